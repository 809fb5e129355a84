#pragma once
// CCusCtrlTimeline: one timeline row without its window. A row holds items of
// one kind in list order and owns them; the panels give it its identity and
// route commands to it, playback reads its items. This is the row's data, its
// item list with the operations that add, remove, find, select and order
// items, the rules that place a new item, and its change list with the hand-off
// to the history recorder. Its window (header picture and drawing window)
// lives in the timeline's Qt layer and shows this model.
//
// [SECTION] identity and flags
// [SECTION] item list
// [SECTION] queries
// [SECTION] selection
// [SECTION] change list
// [SECTION] mouse editing (row_mouse_editing.cpp, row_item_drag.cpp,
//           row_edge_drag.cpp)
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "korvel/timeline/items/change_list.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/items/time_base.h"
#include "korvel/timeline/rows/history_recorder.h"
#include "korvel/timeline/rows/row_edit_host.h"
#include "korvel/timeline/rows/row_host.h"
#include "korvel/timeline/rows/row_mouse_input.h"

namespace korvel::timeline {

// Panel indices as rows know them.
namespace panel {
inline constexpr int kCharacter1 = 0;
inline constexpr int kEffect = 3;
inline constexpr int kCamera = 4;
inline constexpr int kText = 5;
inline constexpr int kEvent = 6;
inline constexpr int kAll = 7;
inline constexpr int kFavorites = 8;
inline constexpr int kItemBox = 10;
}  // namespace panel

inline constexpr int kCustomCameraBase = 10000;

// The native length in ticks of content number n of a kind 0..4 (dance to
// camera) as the engine's content tables hold it; 0 when there is none.
int InstalledContentLength(int kind, int number);
inline constexpr std::size_t kMaxItemNameBytes = 259;

// A fade band drawn on a camera row, in ticks.
struct LinkPoint {
  int32_t start = 0;
  int32_t end = 0;
  int32_t flag = 0;
};

// The auto-scroll message's parameter at a zoom scale: step x 65536 +
// direction (1 right, 0 left); scale 1 gives step 7 right, 2 gives 10, 5 gives 24.
uint32_t AutoScrollWParam(double scale, bool right);

class CCusCtrlTimeline : public RowMouseInput {
 public:
  // The time base and the host must outlive the row.
  CCusCtrlTimeline(const TimeBase& time, RowHost& host);
  CCusCtrlTimeline(const CCusCtrlTimeline&) = delete;
  CCusCtrlTimeline& operator=(const CCusCtrlTimeline&) = delete;
  ~CCusCtrlTimeline() override;

  // What the row reads its time and project values from (its painting too).
  const TimeBase& GetTimeBase() const { return m_time; }
  const RowHost& GetHost() const { return m_host; }

  // [SECTION] identity and flags
  void SetIdentity(int kind, int panelIndex, int rowIndex);
  int GetKind() const { return m_kind; }
  int GetCategory() const { return m_panelIndex; }
  int GetRowIndex() const { return m_rowIndex; }
  // The row's key in the undo history: panel index x 10 + row index.
  int GetHistoryKey() const { return m_panelIndex * 10 + m_rowIndex; }
  void SetFavorite(bool on) { m_favorite = on ? 1 : 0; }
  bool IsFavorite() const { return m_favorite != 0; }
  void SetDisabled(bool on) { m_disabled = on ? 1 : 0; }
  bool IsDisabled() const { return m_disabled != 0; }
  void SetLocked(int value) { m_locked = value; }
  // 0 idle, 1 click or rubber band, 2 dragging items, 3 trimming.
  void SetDragState(int state, bool mirrored) {
    m_dragState = state;
    m_dragMirrored = mirrored;
  }
  int GetDragState() const { return m_dragState; }
  bool IsDragMirrored() const { return m_dragMirrored; }
  void CancelDrag() {
    m_dragState = 0;
    m_dragMirrored = false;
  }
  // The project end in tenths of a frame at scale 1, kept divided by the scale.
  void SetEndMark(int endMark) { m_endMark = endMark; }
  int GetEndMark() const { return m_endMark; }
  void SetScrollPos(int position);
  int GetScrollPos() const { return m_scroll; }
  // Stores the zoom (frames per 40 pixels) and divides the end mark by it.
  void SetScale(double scale);
  double GetScale() const { return m_drawScale; }
  // The marked range in ticks (press and release) and whether it is shown.
  void SetRange(int start, int end, bool active);
  int GetClickTime() const { return m_rangeStart; }
  int GetReleaseTime() const { return m_rangeEnd; }
  bool HasMarkedRange() const { return m_rangeActive != 0; }
  // Keeps the position (ticks) where the current-position line is drawn: 0
  // when it lies below the end mark, else the end mark is kept and 1 returned.
  int ClampPositionLine(int position);
  int GetClampedFrame() const { return m_clampedFrame; }
  void SetLinkPoints(const std::vector<LinkPoint>& points);
  const std::vector<LinkPoint>& GetLinkPoints() const { return m_linkPoints; }
  // The blend pair of the blend commands (cleared with the selection).
  void SetBlendPair(DragItem* first, DragItem* second);
  std::pair<DragItem*, DragItem*> GetBlendPair() const { return {m_blendFirst, m_blendSecond}; }
  // The blend style the row's next ApplyBlends writes (target 0..2, fully
  // fixed 0 or 1, blend type 0..4); all 0 when the row is made.
  struct DefaultBlend {
    int8_t target = 0;
    int8_t fixed = 0;
    int8_t type = 0;
  };
  void SetDefaultBlend(DefaultBlend blend) { m_defaultBlend = blend; }
  DefaultBlend GetDefaultBlend() const { return m_defaultBlend; }
  // Where (row coordinates) the last press or pointer move was.
  RowPoint GetPressPoint() const { return m_pressPoint; }
  // Called whenever the row's items changed in a way that needs a redraw.
  void SetRedrawHandler(std::function<void()> handler) { m_redraw = std::move(handler); }

  // [SECTION] item list
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // The item at a list position, null outside the list.
  DragItem* TimelineItemAt(int index) const;
  // The list position of an item, -1 for null or an item of another row.
  int TimelineItemIndex(const DragItem* item) const;
  // The item itself when it is one of the row's, else null.
  DragItem* FindItemInRow(const DragItem* item) const;
  DragItem* ContainsItem(const DragItem* item) const { return FindItemInRow(item); }

  // Makes an item of the row's kind and appends it (not normalised). The
  // length is rounded up to whole frames except on the text panel; with a
  // target length (paste and speed fitting) the speed or the adjustment is fitted
  // to it instead. fadePair, when given, points to two links; an empty name is
  // no name.
  DragItem* AddItem(int contentId, double start, double length, uint32_t flags, float speed,
                    const DragItemTextData* text, const FadeLink* fadePair, uint8_t blendStyle,
                    std::string_view name, int sourceLength, bool keepLinks = false,
                    double targetLength = -1, double trimIn = 0, double trimOut = 0);
  // Makes an item for a content dropped or inserted from a tab page, stretched
  // to the project tempo, and appends it; length -1 takes the content's own.
  DragItem* CreateItemForContent(int kind, int contentId, int start, int length = -1);
  // A new default item at list position n (appended when n is past the end).
  DragItem* InsertNewItemAt(int n);
  // Removes the item at a list position with its attachments and repairs the
  // blends of its neighbours; with record, each changed neighbour enters the
  // change list. False when there is no such item.
  bool RemoveItemNode(int index, bool record);
  void ClearItems();
  // Takes every item out of the row in list order, each object as it is, so
  // that another row adopts it with every pointer to it still valid (fade
  // partners, the history's live entries). The row is left empty.
  std::vector<std::unique_ptr<DragItem>> TakeItems();
  // Appends items taken from another row of the same panel, each given this
  // row's row index; every other field stays as it was.
  void AdoptItems(std::vector<std::unique_ptr<DragItem>> items);
  // Sorts the items by plain start and pushes each overlapping follower right
  // by the overlap; true when an item moved.
  bool NormalizeLine();
  // Moves every item so that its plain start falls on a whole frame and
  // grows its length adjustment so that its visible length is whole frames
  // (text items by their display length, events by their source length, the
  // others by the trimmed source length, each at the item's speed).
  void SnapItemsToFrames();
  // Takes every camera fade link that points to item off it, here and through
  // the host in the other camera rows.
  void UnlinkFadesTo(const DragItem* item);

  // [SECTION] queries (ticks; plain starts, see PlainStart)
  int FindFirstItemFrom(int t, bool includeSelected) const;
  int FindLastItemAtOrBefore(int t, bool includeSelected) const;
  int FindLastItemUpTo(int t, bool includeSelected) const { return FindLastItemAtOrBefore(t, includeSelected); }
  int EndOfItemBefore(int t, bool includeSelected) const;
  // The plain start of the item found from t; when none, the project length
  // with *none set to 1.
  int StartOfItemFrom(int t, bool includeSelected, int* none = nullptr) const;
  int ItemStartAt(int index) const;
  int ItemStartFrame(const DragItem* item) const;
  int ItemLength(const DragItem* item) const;
  // Whether the row knows no content length for the dance, effect or camera
  // item (its content is not installed): its length on the row is then its
  // adjustment alone (or its source length), whatever its speed.
  bool LengthIsItsAdjustment(const DragItem& item) const;
  // Whether each item starts at or after the end of the one before it, as a
  // row keeps them once its edits are done; not while a drag overlaps them.
  // The answer is kept while the same items stand in the list and no item's
  // place or length nor the content tables changed (every such change is
  // counted where it is made); rows whose lengths the host gives are walked
  // every time. Not for calls from two threads at once.
  bool ItemsInOrderAndApart() const;
  // The native length of a content in ticks; kind -1 is the row's kind.
  int ContentLength(int contentId, int rowIndex, int kind = -1, const DragItem* item = nullptr) const;
  int ContentIndexOf(int contentId, int kind = -1) const;
  int ScaledLengthFrames(const DragItem* item, double factor) const;
  // The last item with plain start + margin <= t < plain start + length, or -1.
  int HitTestTicks(int t, int margin) const;
  // The items whose span overlaps the closed range between a and b.
  std::vector<int> ItemsInRange(int a, int b) const;
  // Where the item's track goes in the runtime list of its kind: the tracks
  // before it (on its frame, those of rows above it).
  int GetInsertIndex(const DragItem* item) const;

  // [SECTION] selection
  int SelectItemsInRange(int a, int b);
  int SelectItemAt(int index);
  int TimelineClearSelection();
  int IsItemSelected(int index) const;
  std::vector<int> TimelineSelectedIndices() const;
  std::vector<DragItem*> SelectedItems() const;
  int TimelineSelectedCount() const;

  // [SECTION] change list
  void SetPendingOperation(int opCode) { m_opCode = opCode; }
  int GetPendingOperation() const { return m_opCode; }
  TimelineChangeList& GetChangeListForEdit() { return m_changeList; }
  // A copy of the entries (the same pointers in the same order).
  ChangeList GetChangeList() const { return m_changeList.Entries(); }
  // Hands the list to the recorder under the row's key with the pending code
  // (nothing is recorded for -1), then empties it and sets the code to -1.
  // The list's own copies are freed after the recorder has read them.
  CCusCtrlTimeline& CommitChangeList(TimelineHistoryRecorder& recorder);
  // The same with a recorder that may be missing: then nothing is recorded,
  // and the list is still emptied and the code set to -1.
  CCusCtrlTimeline& CommitChangeList(TimelineHistoryRecorder* recorder);
  // Both empty the list; neither touches a live item, and the copies the list
  // owns go with it.
  void FreeChangeList() { m_changeList.Free(); }
  void ResetChangeList() { m_changeList.Free(); }

  // [SECTION] mouse editing. Positions are row client coordinates; key flags
  // carry the Shift (0x4) and Ctrl (0x8) bits. A press on the item area
  // starts a gesture: 1 a click or a range sweep, 2 dragging the selected
  // items, 3 dragging an item edge (stretching a dance, effect or camera
  // item, lengthening the others); the release ends it and records its step.
  void SetWindowPort(RowWindowPort* port) { m_window = port; }
  RowEditHost& EditHost() const;
  void OnLButtonDown(uint32_t keyFlags, int x, int y) override;
  void OnMouseMove(uint32_t keyFlags, int x, int y) override;
  void OnLButtonUp(uint32_t keyFlags, int x, int y) override;
  // The right button prepares the item menu: an unselected item under it is
  // selected (Ctrl keeps the others), the range is kept when the click lies
  // inside it and collapses onto the click otherwise, the current position
  // moves there; then the menu opens. While the preview plays it is a left
  // click. The header makes the row its panel's active row.
  void OnRButtonDown(uint32_t keyFlags, int x, int y) override;
  void OnMouseLeave() override;
  // Every item loses its hover mark; the row is drawn again.
  void ClearHover();
  // The panel's share of a gesture that started on another of its rows.
  void OnItemMouseDown(int x, int y);
  void BeginSelectionDrag(int x, int y);
  void PanelDragTo(int x, int y);
  void PanelRelease(int x);
  bool IsDraggingItems() const { return !m_dragItems.empty(); }
  bool IsRangeActive() const { return m_rangeActive != 0; }
  int GetRangeEnd() const { return m_rangeEnd; }
  // Whether the current item drag moved an item (cleared by the release).
  bool HasMovedItems() const { return m_moved != 0; }
  // -1 none, 1 the left and 2 the right edge of GetEdgeItem under the pointer.
  int GetTrimEdge() const { return m_trimEdge; }
  DragItem* GetEdgeItem() const { return m_edgeItem; }
  // Moves the dragged items by the pointer's travel from the press point
  // (pointer time t at row x), between their unselected neighbours, snapped
  // as the options say.
  void DragMoveItems(int t, int x, int y, int kind);
  // Puts item index at the raw start; with start and end snapping both on
  // its end is stretched or lengthened to the next beat when there is room.
  // 0 when the item already started there, else 1.
  int FitItemToBeat(int index, int start);
  // The snapping units in ticks: one beat rounded down to whole frames (at
  // least one frame), and the unit of an option (the beat when it is on).
  int BeatUnit() const;
  int SnapUnit(int option) const;
  // The tick under a row x at the row's scroll and zoom.
  int TimeAtX(int x) const;
  // One tick of the auto-scroll timer; leftDown is the polled left button.
  // The timer stops itself (through the window port) once the button is up.
  void OnAutoScrollTimer(bool leftDown);
  bool HasAutoScrolled() const { return m_autoScrolled != 0; }
  // Asks the row's window to draw the row again (through the redraw handler).
  void Redraw();

 private:
  void RoundToWholeFrames(DragItem& item, int r) const;
  // The item's content length at its speed and trims, in whole ticks, before
  // its adjustment.
  double ContentSpan(const DragItem& item) const;
  void RecordChanged(DragItem* item);
  void RepairBlendsAfterRemoval(DragItem* previous, DragItem* next, bool record);
  void LoseBlendIn(DragItem& item, bool record);
  void LoseBlendOut(DragItem& item, bool record);
  std::string CustomCameraFileName(int contentId) const;
  bool WalkItemsInOrderAndApart() const;

  const TimeBase& m_time;
  RowHost& m_host;
  std::vector<std::unique_ptr<DragItem>> m_items;  // list order; items keep their addresses
  // What the last walk of ItemsInOrderAndApart found, and what it held for.
  struct OrderCheck {
    uint64_t placementChanges = ~0ull;
    uint64_t contentChanges = ~0ull;
    int kind = -1;
    int panelIndex = -1;
    std::vector<const DragItem*> items;
    bool inOrderAndApart = false;
  };
  mutable OrderCheck m_orderCheck;

  int m_kind = 0;
  int m_panelIndex = 0;
  int m_rowIndex = 0;
  int m_favorite = 0;
  int m_disabled = 0;
  int m_locked = 0;
  int m_dragState = 0;
  bool m_dragMirrored = false;
  int m_scroll = 0;
  int m_endMark = 0;
  double m_drawScale = 1.0;
  int m_rangeStart = 0;
  int m_rangeEnd = 0;
  int m_rangeActive = 0;
  int m_clampedFrame = 0;
  RowPoint m_pressPoint;
  // [SECTION] mouse editing
  struct DragEntry {
    int index = 0;       // list position of the item
    int pressStart = 0;  // its plain start at the press
    int offset = 0;      // that start - the grabbed item's plain start
  };
  void StartItemDrag(int anchor, int x, int y);
  void EdgeDrag(int t);
  void StretchEdge(DragItem& item, int t);
  void LengthenEdge(DragItem& item, int t);
  void ShowSpeedOf(const DragItem& item);
  void HoverAt(int hit);
  void TakeEdgeUnder(int hit, int px);
  bool MoveEntry(const DragEntry& entry, int d);
  void ForwardGesture(RowGesture gesture, int x, int y);
  RowWindowPort* m_window = nullptr;
  std::vector<DragEntry> m_dragItems;
  int m_dragMin = 0x7FFFFF;
  int m_dragMax = 0;
  int m_trimEdge = -1;
  DragItem* m_edgeItem = nullptr;
  int m_hoverShown = 0;
  int m_moved = 0;
  int m_autoScrolled = 0;
  RowPoint m_pointerScreen;  // the last pointer point on the screen (auto-scroll)
  RowPoint m_menuPoint;
  std::vector<LinkPoint> m_linkPoints;
  DragItem* m_blendFirst = nullptr;
  DragItem* m_blendSecond = nullptr;
  DefaultBlend m_defaultBlend;
  int m_opCode = op_code::kNone;
  TimelineChangeList m_changeList;
  std::function<void()> m_redraw;
};

}  // namespace korvel::timeline
