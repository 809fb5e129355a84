#pragma once
// TimelineModel: the timeline window's panels without the window. It owns the
// nine timeline panels (the three character panels, effect, camera, text and
// event, the all-rows and favourites overviews), the item-box panel and the
// item clipboard they share, and answers them by panel index. The timeline
// window hands it to the shell's editor access, so GetTimelinePanel and the
// row queries are cheap lookups.
#include <array>
#include <memory>
#include <vector>

#include "korvel/timeline/items/timeline_clipboard.h"
#include "korvel/timeline/panels/overview_panel.h"
#include "korvel/timeline/panels/panel_kinds.h"

namespace korvel::timeline {

class TimelineModel final : public PanelDirectory {
 public:
  // The time base and the project host must outlive the model; the ports are
  // handed to every panel.
  TimelineModel(const TimeBase& time, RowHost& project, const PanelPorts& ports);
  TimelineModel(const TimelineModel&) = delete;
  TimelineModel& operator=(const TimelineModel&) = delete;
  ~TimelineModel() override;

  // Panels 0..8 and the item-box panel 10; null for any other index.
  TimelinePanel* GetTimelinePanel(int index) override;
  CTimelineChara& Character(int index) { return *m_characters[static_cast<std::size_t>(index)]; }
  CTimelineEffect& Effect() { return *m_effect; }
  CTimelineCamera& Camera() { return *m_camera; }
  CTimelineText& Text() { return *m_text; }
  CTimelineEvent& Event() { return *m_event; }
  CTimelineAll& AllPanel() { return *m_all; }
  CTimelineAll& FavoritePanel() { return *m_favorites; }
  CTimelineItemBox& ItemBoxPanel() { return *m_itemBox; }

  // The rows of panels 0..6 as the track lists and the history walk them:
  // the count (0 for another panel) and row n (null outside).
  int GetTimelineLineCount(int panelIndex);
  CCusCtrlTimeline* GetTimelineLine(int panelIndex, int n);

  // The display state the window hands every panel: zoom, end mark, scroll.
  void SetScale(double scale);
  void SetEndMark(int endMark);

  TimelineClipboard& Clipboard() { return m_clipboard; }

 private:
  TimelineClipboard m_clipboard;
  std::array<std::unique_ptr<CTimelineChara>, 3> m_characters;
  std::unique_ptr<CTimelineEffect> m_effect;
  std::unique_ptr<CTimelineCamera> m_camera;
  std::unique_ptr<CTimelineText> m_text;
  std::unique_ptr<CTimelineEvent> m_event;
  std::unique_ptr<CTimelineAll> m_all;
  std::unique_ptr<CTimelineAll> m_favorites;
  std::unique_ptr<CTimelineItemBox> m_itemBox;
  std::array<TimelinePanel*, kTimelinePanelCount> m_table{};  // panels 0..8 by index
};

}  // namespace korvel::timeline
