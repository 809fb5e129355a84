#pragma once
// What a row's mouse editing and commands reach around the row, besides the
// project values of RowHost: the timeline's current position, the snapping
// options, the toolbar, the history recorder, the drag points that every row
// of a gesture shares, the item clipboard, the insert question, and the
// auto-scroll of the timeline window. The timeline window implements it
// (TimelineRowEditHost); every operation has a harmless default (nothing
// happens, no snapping, cancel), so a row edits on its own in a test.
//
// RowWindowPort is the row's own window as the editing needs it: the 32 ms
// auto-scroll timer, the drawing window's tooltip and edge cursor, its right
// edge and the mapping to the screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvel::timeline {

class CCusCtrlTimeline;
class TimelineClipboard;
class TimelineHistoryRecorder;
struct DragItem;

// A point in row client or screen coordinates (the 162-pixel header included).
struct RowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const RowPoint&) const = default;
};

// A horizontal span on the screen: where auto-scroll starts.
struct ScreenSpan {
  int left = 0;
  int right = 0;
};

class RowEditHost {
 public:
  virtual ~RowEditHost() = default;

  // [SECTION] project options
  // Beat snapping option 0 (item starts), 1 (item ends) or 2 (range
  // positions), each together with the global snap switch.
  virtual bool IsBeatSnapOn(int option) const {
    (void)option;
    return false;
  }

  // [SECTION] position and preview
  virtual int GetCurrentPosition() const { return 0; }
  // Moves the current position and poses the scene there.
  virtual void SetCurrentPosition(int ticks) { (void)ticks; }
  // True while the preview plays and is not paused.
  virtual bool IsPreviewPlaying() const { return false; }
  // Undoes the live-preview switch that playback made for itself.
  virtual void RestoreLivePreview() {}
  // When the side panel shows the event page with its preview check on, the
  // three characters go back to their initial positions and directions.
  virtual void RestoreCharactersForEventPreview() {}

  // [SECTION] toolbar, tabs and strips
  // The toolbar's play-speed list: 0 a quarter, 1 half, 2 normal, 3 other.
  virtual void SetPlaySpeedIndex(int index) { (void)index; }
  virtual void StoreAuxValue(int value) { (void)value; }
  // The ruler, tempo and waveform strips and the current panel follow.
  virtual void UpdateTimelineGui() {}
  // The scene is posed again at the current position, the focus kept.
  virtual void RefreshCurrentPositionKeepFocus() {}
  // The text and event pages switch to inserting a new item.
  virtual void SetTabsInsertMode() {}

  // [SECTION] history, clipboard, questions, drops
  virtual TimelineHistoryRecorder* History() { return nullptr; }
  virtual TimelineClipboard* Clipboard() { return nullptr; }
  // The insert question (modes 0..4): as the three-way box, or as a plain
  // OK/Cancel box when plain is set. 1 go on (shift), 0 shrink, 2 cancel.
  virtual int AskInsertQuestion(int mode, bool plain) {
    (void)mode;
    (void)plain;
    return 2;
  }
  // The next serial number of a new text (kind 5) or event (kind 6) item,
  // as the text and event pages count them.
  virtual int NextSerial(int kind) const { return kind == 5 ? m_serials[0] : m_serials[1]; }
  virtual void SetNextSerial(int kind, int value) { (kind == 5 ? m_serials[0] : m_serials[1]) = value; }
  // A camera item's fade links follow its new place (the timeline window's
  // fade functions); the other items of the fades laid out again, the items
  // that carry a fade towards it included.
  virtual std::vector<DragItem*> RelinkItemFades(CCusCtrlTimeline& row, DragItem& item) {
    (void)row;
    (void)item;
    return {};
  }

  // [SECTION] row commands
  // The detail text of the next history step (UTF-8).
  virtual void SetPendingOperationName(const std::string& textUtf8) { (void)textUtf8; }
  // A row added to the effect, camera, text or event panel (3..6), as one
  // history step keyed by the new row; nothing when the panel is full.
  virtual void AddRowToPanel(int panelIndex) { (void)panelIndex; }
  // A row of this row's kind, added to the panel the current tab shows.
  virtual void AddRowOfKind(CCusCtrlTimeline& row) { (void)row; }
  // The row is deleted from its panel as one history step (not a character row).
  virtual void DeleteRow(CCusCtrlTimeline& row) { (void)row; }
  // The row left the favourites: the favourites tab lays its rows out again.
  virtual void FavouriteRemoved(CCusCtrlTimeline& row) { (void)row; }
  // A fade of the type between the two selected camera items over the row's
  // range, recorded by the camera panel; and the fade under the last
  // right-click taken off by the panel of the current tab.
  virtual void FadeOn(CCusCtrlTimeline& row, int type) {
    (void)row;
    (void)type;
  }
  virtual void FadeOff() {}
  // The text page opens for a new text on the row.
  virtual void InsertText(CCusCtrlTimeline& row) { (void)row; }
  // The item menu of a right click at a screen point (the menu is built by
  // its own part; by default nothing opens).
  virtual void OpenItemMenu(CCusCtrlTimeline& row, RowPoint screen) {
    (void)row;
    (void)screen;
  }

  // [SECTION] the shared drag points and auto-scroll
  // The press point of the current item drag (row client coordinates), shared
  // by every row of the gesture; the timeline's step scroll moves its x.
  virtual RowPoint GetDragOrigin() const { return m_dragOrigin; }
  virtual void SetDragOrigin(RowPoint point) { m_dragOrigin = point; }
  // The last pointer point of the drag, shared the same way.
  RowPoint GetLastDragPoint() const { return m_lastPoint; }
  void SetLastDragPoint(RowPoint point) { m_lastPoint = point; }
  // The visible strip of the rows on the screen: the left edge of the first
  // row's drawing window and that left + the timeline window's width - 177
  // (the item box's window for item-box rows).
  virtual ScreenSpan AutoScrollStrip(bool itemBox) const {
    (void)itemBox;
    return {0, 1 << 30};
  }
  // Message 0x8002 to the timeline window (the item box's for item-box rows).
  virtual void PostHorizontalScroll(uint32_t wParam, bool itemBox) {
    (void)wParam;
    (void)itemBox;
  }

 private:
  RowPoint m_dragOrigin;
  RowPoint m_lastPoint;
  int m_serials[2] = {0, 0};
};

class RowWindowPort {
 public:
  virtual ~RowWindowPort() = default;
  // Timer 0 of the row: a tick every 32 ms while a gesture runs.
  virtual void StartAutoScroll() {}
  virtual void StopAutoScroll() {}
  // The drawing window's tip: a frame number, -1 for its default text.
  virtual void SetTipNumber(int number) { (void)number; }
  // The left-right arrow while the pointer rests on an item edge.
  virtual void SetEdgeCursor(bool on) { (void)on; }
  // The drawing window's right edge in row coordinates.
  virtual int ViewRight() const { return 1 << 20; }
  // A row client point on the screen.
  virtual RowPoint ToScreen(RowPoint client) const { return client; }
};

}  // namespace korvel::timeline
