#pragma once
// The side panel without its widgets: its nine pages and the windows that
// belong to them, the private messages between the panel, its pages and their
// strips (kept as numbers; the widgets carry them as Qt signals), what a page
// change prepares and shows, which page a timeline tab change selects, and the
// page numbers the tab preview tells apart.
#include <array>
#include <cstdint>

namespace korvel::tabs {

// The pages, in tab order.
enum PanelPage : int {
  kPageDance = 0,
  kPageFace = 1,
  kPageLip = 2,
  kPageEffect = 3,
  kPageCamera = 4,
  kPageText = 5,
  kPageEvent = 6,
  kPageStage = 7,
  kPageProperty = 8,
};
inline constexpr int kPanelPageCount = 9;

// The panel's private messages (wParam: a category, a page or a question).
enum PanelMessage : uint32_t {
  kMsgDanceStripSetCategory = 0x8010,   // panel -> dance strip
  kMsgDanceCategoryPicked = 0x8011,     // category list or strip -> panel
  kMsgDanceStripTookCategory = 0x8012,  // strip -> panel: rebuild the page
  kMsgCameraStripSetCategory = 0x8013,
  kMsgCameraCategoryPicked = 0x8014,
  kMsgCameraStripTookCategory = 0x8015,
  kMsgEffectStripSetCategory = 0x8016,
  kMsgEffectCategoryPicked = 0x8017,
  kMsgEffectStripTookCategory = 0x8018,
  kMsgSideScrollStripClick = 0x8019,
  kMsgTapButton = 0x801C,
  kMsgThumbnailDragCancel = 0x801D,
  kMsgSelectPage = 0x801F,
  kMsgInsertQuestion = 0x8020,
  kMsgEventStripSetCategory = 0x8021,
  kMsgEventCategoryPicked = 0x8022,
  kMsgEventStripTookCategory = 0x8023,
};

// The windows the panel shows and hides on a page change.
enum PanelWindow : int {
  kWndDancePage,
  kWndDanceStrip,
  kWndInterpolationBar,
  kWndFacePage,
  kWndLipPage,
  kWndEffectPage,
  kWndEffectStrip,
  kWndCameraPage,
  kWndCameraStrip,
  kWndCustomCameraBar,
  kWndTextPage,
  kWndEventPage,
  kWndEventStrip,
  kWndStagePage,
  kWndPropertyPage,
};
inline constexpr int kPanelWindowCount = 15;

// The camera page's category whose cameras are the user's own; the custom
// camera bar shows only with it.
inline constexpr int kCustomCameraCategory = 5;

struct PageChangePlan {
  // The page whose contents are rebuilt (0..4), -1 when none: only a change to
  // another page rebuilds.
  int prepare = -1;
  std::array<bool, kPanelWindowCount> shown{};
  // Leaving the event page puts the characters back where the project places them.
  bool restoreCharacters = false;
  bool showCharacterThumbnail = false;
};

PageChangePlan PlanPageChange(int previousPage, int selectedPage, int cameraCategory);

// The tab preview's page number (TabPreviewPage: 0 other, 1 dance, 2 face,
// 3 effect, 4 camera) of a panel page.
int TabPreviewPageOf(int panelPage);

}  // namespace korvel::tabs
