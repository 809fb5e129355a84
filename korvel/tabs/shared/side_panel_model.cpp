/*
 * Decides what a page change rebuilds, shows and restores, and translates panel pages to the tab
 * preview's numbers. Nothing is carried out here: the plan is plain data for the caller to apply.
 */
#include "korvel/tabs/shared/side_panel_model.h"

#include "korvel/preview/tab_preview.h"

namespace korvel::tabs {

PageChangePlan PlanPageChange(int previousPage, int selectedPage, int cameraCategory) {
  PageChangePlan plan;
  // The range test relies on dance to camera being the first five consecutive page numbers.
  // Selecting the current page again leaves prepare at -1.
  if (selectedPage != previousPage && selectedPage >= kPageDance && selectedPage <= kPageCamera)
    plan.prepare = selectedPage;
  // Every window gets a value on each call, so the plan describes the whole panel and not just the
  // differences. A page number outside the enum hides them all.
  auto show = [&plan](PanelWindow w, bool on) { plan.shown[static_cast<std::size_t>(w)] = on; };
  const int s = selectedPage;
  show(kWndDancePage, s == kPageDance);
  show(kWndDanceStrip, s == kPageDance);
  show(kWndInterpolationBar, s == kPageDance);
  show(kWndFacePage, s == kPageFace);
  show(kWndLipPage, s == kPageLip);
  show(kWndEffectPage, s == kPageEffect);
  show(kWndEffectStrip, s == kPageEffect);
  show(kWndCameraPage, s == kPageCamera);
  show(kWndCameraStrip, s == kPageCamera);
  show(kWndCustomCameraBar, s == kPageCamera && cameraCategory == kCustomCameraCategory);
  show(kWndTextPage, s == kPageText);
  show(kWndEventPage, s == kPageEvent);
  show(kWndEventStrip, s == kPageEvent);
  show(kWndStagePage, s == kPageStage);
  show(kWndPropertyPage, s == kPageProperty);
  plan.restoreCharacters = previousPage == kPageEvent && s != kPageEvent;
  plan.showCharacterThumbnail = s == kPageProperty;
  return plan;
}

int TabPreviewPageOf(int panelPage) {
  switch (panelPage) {
    // The unqualified names are the panel's enum and the korvel:: ones the preview's; the numbers
    // differ, so dance goes from 0 to 1 and face from 1 to 2.
    case kPageDance: return korvel::kPageDance;
    case kPageFace: return korvel::kPageFace;
    case kPageEffect: return korvel::kPageEffect;
    case kPageCamera: return korvel::kPageCamera;
    default: return korvel::kPageOther;
  }
}

}  // namespace korvel::tabs
