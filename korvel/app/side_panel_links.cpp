#include "korvel/app/side_panel_links.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

#include "editors/open_dialog_ui/character_open_dialog.h"
#include "korvel/app/camera_editor_link.h"
#include "korvel/app/character_thumbnail_link.h"
#include "korvel/app/face_editor_link.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/stage_page_links.h"
#include "korvel/media/voice_segments.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs/stage/stage_page_model.h"
#include "korvel/tabs_ui/dance/dance_property_dialog.h"
#include "korvel/tabs_ui/dance/dance_tab_menu2.h"
#include "korvel/tabs_ui/camera/camera_tab.h"
#include "korvel/tabs_ui/effect/effect_tab.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/tabs_ui/project/property_tab.h"
#include "korvel/tabs_ui/stage/stage_tab.h"
#include "korvel/tabs_ui/text/text_tab.h"
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"
#include "korvel/timeline/items/dance_blend_defaults.h"
#include "korvel/timeline/project/project_hosts.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline_ui/timeline_row_window.h"

namespace korvel::app {
namespace {

// The default blend of new dance items as the timeline toolbar keeps it.
korvel::timeline::DanceBlendDefaults& ProgramDanceBlendDefaults() {
  static korvel::timeline::DanceBlendDefaults defaults;
  return defaults;
}

// The characters' idle pose measured again where they stand (slot -1: all
// three), the base their ground offset is taken from, and the scene posed
// again at the current position (the measure leaves the bodies unposed).
void MeasureIdleBases(int slot) {
  korvel::timeline::TimelineSceneRuntime* runtime = ProgramSceneRuntime();
  if (!runtime) return;
  for (int c = 0; c < 3; ++c)
    if (slot < 0 || slot == c) runtime->Motion().ResetCharacterToIdleMotion(c);
  ProgramEditorWindows().RefreshCurrentPositionKeepFocus();
}

// A new project's reset as far as the side panel shows it: the live previews
// end, the dance strips go back to their defaults and the first page shows,
// from its top; an opened project's page shows from its top too.
class SidePanelPagesPort final : public korvel::timeline::EditorWindowsPagesPort {
 public:
  explicit SidePanelPagesPort(korvel::tabs_ui::CPropertyDialog* panel)
      : EditorWindowsPagesPort(ProgramEditorWindows()), m_panel(panel) {}

  void ResetPages() override {
    if (!m_panel) return;
    m_panel->ShowPagesFromTop();
    m_panel->ClearTabPreviews();
    m_panel->ResetDanceStrips();
    m_panel->ResetEffectStrips();
    m_panel->ResetCameraStrips();
    m_panel->GetStageTab()->Page().ResetForNewProject();
    m_panel->GetPropertyTab()->ResetFromProject();
    m_panel->GetEventTab()->ResetFields();
    m_panel->GetEventTab()->SetNextEventId(0);
    m_panel->GetTextTab()->ResetFields();
    m_panel->GetTextTab()->SetNextTextId(0);
  }
  // The new project's stage 0 shows black behind it, not the colour the
  // custom stage of the old one showed.
  void ResetStagePage(int32_t backColor) override {
    if (m_panel) m_panel->GetStageTab()->Page().SetBackColor(static_cast<uint32_t>(backColor), true);
  }
  void ShowLoadedProject() override {
    ProgramEditorWindows().ShowProjectSound(ProgramEditData().GetVolume(), ProgramEditData().IsMuted() != 0);
    if (!m_panel) return;
    m_panel->ShowPagesFromTop();
    m_panel->GetPropertyTab()->ShowLoadedProject();
    const korvel::timeline::CEditData& edit = ProgramEditData();
    m_panel->GetDanceTabMenu2()->SetLengths(edit.GetInterpolationLength(0), edit.GetInterpolationLength(1));
    m_panel->GetEffectTab()->RebuildListForStage();
    m_panel->GetCameraTab()->RebuildCameraTable();
    m_panel->GetStageTab()->Page().ShowProjectSettings();
    // New events are numbered after the loaded ones.
    int next = 0;
    if (auto* window = ProgramTimelineWindow()) {
      korvel::timeline::TimelinePanel& events = window->Model().Event();
      for (int r = 0; r < events.GetLineCount(); ++r)
        for (const korvel::timeline::DragItem* item : events.GetAllItems(r))
          next = std::max(next, item->m_ContentId + 1);
    }
    m_panel->GetEventTab()->SetNextEventId(next);
  }
  // A project made on a stage this installation lacks: its effect and camera
  // items are re-pointed from that stage's names to stage 0's (the stage's
  // number stands for its camera set, which is unknown without its record).
  // The tracks are built again before the next play.
  void MoveStageItemsToFirstStage(int32_t missingStage) override {
    auto* window = ProgramTimelineWindow();
    if (!window) return;
    korvel::tabs::ApplyStageChangeToTimelines(window->Model(), missingStage, 0);
    window->Controller().SetTracksDirty(1);
  }
  void SelectFirstTabs() override {
    EditorWindowsPagesPort::SelectFirstTabs();
    if (m_panel) m_panel->SelectTab(0);
  }

 private:
  QPointer<korvel::tabs_ui::CPropertyDialog> m_panel;
};

}  // namespace

void LinkSidePanel(korvel::tabs_ui::CPropertyDialog* panel, korvel::timeline_ui::CTimelineViewDialog* timeline) {
  static std::unique_ptr<korvel::tabs_ui::TimelineRowsDropPort> drop;
  static std::unique_ptr<SidePanelPagesPort> pages;
  if (!panel) return;
  pages = std::make_unique<SidePanelPagesPort>(panel);
  SetProgramPagesPort(pages.get());
  // A new project leaves no music or lip-sync voice of the old one behind.
  SetPropertyPageReset([guard = QPointer<korvel::tabs_ui::CPropertyDialog>(panel)] {
    if (!guard) return;
    guard->GetPropertyTab()->DiscardBgm();
    guard->GetPropertyTab()->DiscardVoice();
  });
  // Leaving the event page and a new project undo the page's placement
  // preview: the characters stand where the project places them.
  SetCharacterPlacementReset([guard = QPointer<korvel::tabs_ui::CPropertyDialog>(panel)] {
    if (guard) guard->GetEventTab()->Page().PutCharactersBack();
  });
  // The project page opens the character dialog over the panel; its steps go
  // into the timeline window's history, and its time fields lay the timeline
  // window out again (queued, as the window may be inside a call of its own).
  QPointer<korvel::timeline_ui::CTimelineViewDialog> window(timeline);
  korvel::tabs_ui::ProjectPageLinks links;
  links.openDialog = [panel](editors::CharacterLoadRequest& request, int32_t* costumeFromCharacter) {
    return editors::RunCharacterOpenDialog(request, costumeFromCharacter, {korvel::shell::kAppTitleUtf8}, panel);
  };
  links.history = timeline ? &timeline->Recorder() : nullptr;
  links.renderThumbnail = MakeCharacterThumbnailRenderer();
  links.time.requestLayout = [window] {
    QMetaObject::invokeMethod(
        window, [window] { if (window) window->Controller().ApplyZoom(); }, Qt::QueuedConnection);
  };
  links.time.setMultiBeat = [window](bool multi) {
    if (window) window->Controller().SetMultiFlag(multi ? 1 : 0);
  };
  // A new tempo shows on the tempo strip, and the preview's seek bar takes
  // the project's new span.
  links.time.redrawTempoStrip = [window] {
    if (window && window->TempoWidget()) window->TempoWidget()->SetScrollPos(window->Controller().ScrollPos());
  };
  links.time.repaintPreview = [] { RefreshProgramPreview(); };
  // A new music start moves the voice's mouth segments with it.
  links.time.rebuildVoiceSegments = [] { GenerateRandomVoiceSegments(); };
  // A new frame rate reaches the event page's one-second caption and the
  // dance page's default blend lengths.
  links.time.frameRateChanged = [panel, window](int) {
    panel->GetEventTab()->UpdateOneSecondLabel();
    panel->GetDanceTabMenu2()->ApplyLengths();
    if (window) window->ApplyTabSelection();
  };
  // A character put on stage gets its timeline tab, and the tracks are built
  // again before the next play.
  links.afterCharacterChanged = [window](int slot) {
    MeasureIdleBases(slot);
    if (!window) return;
    window->SetTabImage(slot, true);
    window->Controller().SetTracksDirty(1);
  };
  links.characterMoved = [](int slot) { MeasureIdleBases(slot); };
  panel->GetPropertyTab()->Connect(&ProgramEditData(), std::move(links));
  // Undo and redo of the page's steps show the restored settings on the page
  // and in the scene.
  QPointer<korvel::tabs_ui::CPropertyTab> page(panel->GetPropertyTab());
  QPointer<korvel::tabs_ui::CStageTab> stage(panel->GetStageTab());
  ProgramEditData().History().SetSettingRestoredHandler([page, stage](int code, int key) {
    if (code == korvel::tabs::kOpStageChange) {
      if (stage) stage->Page().ShowRestoredStage();
      return;
    }
    if (!page) return;
    page->OnSettingRestored(code, key);
    // An undone or redone load, discard or move leaves the characters where
    // their idle bases are measured again.
    MeasureIdleBases(-1);
  });
  LinkStagePage(panel, timeline);
  LinkCameraEditor(panel, timeline);
  LinkFaceEditor(panel->GetFaceTab(), timeline);
  // The toolbar's copy is what dropped items take; the project keeps the same
  // lengths with its file, and the rows' blend command reads them there.
  panel->GetDanceTabMenu2()->SetPorts({&ProgramDanceBlendDefaults(), [] { return ProgramEditData().GetFps(); },
                                       [](int forwardTicks, int backwardTicks) {
                                         ProgramEditData().SetInterpolationLength(0, forwardTicks);
                                         ProgramEditData().SetInterpolationLength(1, backwardTicks);
                                       }});
  if (!timeline) return;
  timeline->SetPropertyPages(panel);
  // The dance rows' "プロパティ" opens the dance item property dialog.
  static korvel::tabs_ui::DialogDancePropertyEditor danceProperties;
  timeline->SetDancePropertyEditor(&danceProperties);
  timeline->SetTabPages(panel);
  // A press on the timeline's rows or strips while the event page previews a
  // placement puts the characters back at the project's placement first.
  timeline->Controller().SetEventPreviewRestore([guard = QPointer<korvel::tabs_ui::CPropertyDialog>(panel)] {
    if (guard && guard->ShownPage() == korvel::tabs::kPageEvent) guard->GetEventTab()->Page().RestoreInitialPlacements();
  });
  const auto repaintRows = [window] {
    if (!window) return;
    for (const auto& entry : window->Rows().Entries())
      if (entry.window) entry.window->update();
  };
  // The event page writes its events into the event panel's rows.
  korvel::tabs_ui::EventPageLinks eventLinks;
  eventLinks.project = &ProgramEditData();
  eventLinks.eventPanel = &timeline->Model().Event();
  eventLinks.history = &timeline->Recorder();
  eventLinks.repaintRows = repaintRows;
  eventLinks.motion = []() -> korvel::timeline::CharacterMotion* {
    return ProgramSceneRuntime() ? &ProgramSceneRuntime()->Motion() : nullptr;
  };
  panel->GetEventTab()->Connect(std::move(eventLinks));
  // The text page writes its texts into the text panel's rows.
  korvel::tabs_ui::TextPageLinks textLinks;
  textLinks.project = &ProgramEditData();
  textLinks.textPanel = &timeline->Model().Text();
  textLinks.history = &timeline->Recorder();
  textLinks.repaintRows = repaintRows;
  panel->GetTextTab()->Connect(std::move(textLinks));
  korvel::timeline::RowDropPorts ports;
  ports.pages = panel;
  // A drop is one undo step of the timeline window's history.
  ports.history = &timeline->Recorder();
  ports.defaults = &ProgramDanceBlendDefaults();
  ports.askInsertQuestion = [panel](int question, bool plain) { return panel->OnInsertQuestion(question, plain); };
  ports.refreshCurrentPosition = [] { ProgramEditorWindows().RefreshCurrentPositionKeepFocus(); };
  drop = std::make_unique<korvel::tabs_ui::TimelineRowsDropPort>(
      timeline->Model(), timeline->Rows(), [] { return ProgramEditorWindows().CurrentTab(); }, std::move(ports));
  panel->SetDropPort(drop.get());
}

}  // namespace korvel::app
