#pragma once
// The row context menu's surroundings in the timeline window: the panels
// from the model, the tab and the fade test from the controller, the
// characters and the default blend lengths from the project state. The
// window hands in the two dialogs and the runtime tracks' missing marks as
// functions; an unset one keeps the harmless default of ItemMenuPort.
#include <functional>

#include "korvel/timeline/commands/item_menu_port.h"
#include "korvel/timeline/controller/timeline_controller.h"
#include "korvel/timeline/panels/timeline_panel.h"
#include "korvel/timeline/project/edit_data.h"

namespace korvel::timeline {

class TimelineItemMenuPort final : public ItemMenuPort {
 public:
  struct WindowLinks {
    std::function<int(int mode, int initial, int maximum, int minimum)> askSpeedPercent;
    std::function<void(int kind, int trackIndex, bool missing)> setTrackContentMissing;
  };

  // Both must outlive the port.
  TimelineItemMenuPort(CEditData& edit, TimelineController& controller) : m_edit(edit), m_controller(controller) {}
  void SetWindowLinks(WindowLinks links) { m_links = std::move(links); }
  // The dance property dialog (not owned; null: none).
  void SetDanceProperties(DancePropertyEditor* editor) { m_danceProperties = editor; }

  TimelinePanel* Panel(int index) const override;
  TimelinePanel* ParentPanel(const CCusCtrlTimeline& row) const override;
  int CurrentTab() const override { return m_controller.CurrentTab(); }
  bool CanCreateFade() const override;
  void SetFadeDisablePos(const CCusCtrlTimeline& row, RowPoint client) override;
  bool IsCharacterInUse(int n) const override { return n >= 1 && n <= 3 && m_edit.GetHeaderValue(n - 1) == 1; }
  int DefaultBlendLength(int which) const override { return m_edit.GetInterpolationLength(which); }
  int AskSpeedPercent(int mode, int initial, int maximum, int minimum) override {
    return m_links.askSpeedPercent ? m_links.askSpeedPercent(mode, initial, maximum, minimum)
                                   : ItemMenuPort::AskSpeedPercent(mode, initial, maximum, minimum);
  }
  DancePropertyEditor* DanceProperties() const override { return m_danceProperties; }
  void SetTrackContentMissing(int kind, int trackIndex, bool missing) override {
    if (m_links.setTrackContentMissing) m_links.setTrackContentMissing(kind, trackIndex, missing);
  }

 private:
  CEditData& m_edit;
  TimelineController& m_controller;
  WindowLinks m_links;
  DancePropertyEditor* m_danceProperties = nullptr;
};

}  // namespace korvel::timeline
