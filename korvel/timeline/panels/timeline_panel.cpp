/*
 * Keeps a fixed table of rows whose first m_lineCount entries are in use; later entries stay
 * allocated but hidden, ready to be shown again. Adding, inserting and deleting rows leaves the
 * row objects in their table places and moves the items between them, after which identity, scale
 * and layout are handed out afresh. The table holds plain pointers, while m_ownedRows owns the
 * slots a panel created. For undo, the rows' items or change lists are gathered into parallel
 * lists of keys and changes and given to the history recorder as one step.
 */
#include "korvel/timeline/panels/timeline_panel.h"

#include <algorithm>
#include <unordered_set>

#include "korvel/timeline/commands/row_edits.h"
#include "korvel/timeline/rows/item_badges.h"

namespace korvel::timeline {

namespace {

// The recorder of a panel that was given none: it keeps nothing.
class NullHistoryRecorder final : public TimelineHistoryRecorder {
 public:
  void RecordTimelineHistoryForItem(int, const ChangeList&, int, int) override {}
  void RecordTimelineHistory(const std::vector<int>&, const std::vector<ChangeList>&, int, int) override {}
  void RecordTimelineHistoryForLine(int, int, int) override {}
};

// Fills each missing port with a function-local static, shared by all panels that lack that port
// and alive until the program ends. The accessors such as Window() and History() can therefore
// dereference their pointer without a null check.
PanelPorts WithDefaults(PanelPorts ports) {
  static PanelWindowPort window;
  static TabPagePort tabs;
  static SceneRebuildPort scene;
  static TrackUpdatePort tracks;
  static ItemBoxWindowPort itemBox;
  static NullHistoryRecorder history;
  if (!ports.window) ports.window = &window;
  if (!ports.tabs) ports.tabs = &tabs;
  if (!ports.scene) ports.scene = &scene;
  if (!ports.tracks) ports.tracks = &tracks;
  if (!ports.itemBox) ports.itemBox = &itemBox;
  if (!ports.history) ports.history = &history;
  return ports;
}

}  // namespace

// The table gets its full size here with null entries, and the count stays 0, so no row is in use
// until rows are created and the count is raised.
TimelinePanel::TimelinePanel(const TimeBase& time, RowHost& project, const PanelPorts& ports, int capacity)
    : m_time(time), m_project(project), m_ports(WithDefaults(ports)), m_lines(static_cast<std::size_t>(capacity)) {}

TimelinePanel::~TimelinePanel() = default;

// [SECTION] rows and placement

PanelRowSlot* TimelinePanel::GetSlot(int i) const {
  // The bound is the table size, not the row count, so hidden spare rows can be reached too. A
  // selected row of -1 ends here as null, which the selected-row queries rely on.
  if (i < 0 || i >= Capacity()) return nullptr;
  return m_lines[static_cast<std::size_t>(i)];
}

const RowPlacement* TimelinePanel::GetPlacement(int i) const {
  const PanelRowSlot* slot = GetSlot(i);
  return slot ? &slot->placement : nullptr;
}

RowPlacement* TimelinePanel::GetPlacement(int i) {
  PanelRowSlot* slot = GetSlot(i);
  return slot ? &slot->placement : nullptr;
}

CCusCtrlTimeline* TimelinePanel::LineAt(int i) const {
  const PanelRowSlot* slot = GetSlot(i);
  return slot ? slot->row.get() : nullptr;
}

CCusCtrlTimeline* TimelinePanel::GetLine(int i) { return LineAt(i); }

// Empty entries are skipped, so the positions may have gaps. Callers loop over this list and
// dereference LineAt(i) without a check; a change here has to keep that guarantee.
std::vector<int> TimelinePanel::LinesInUse() const {
  std::vector<int> lines;
  for (int i = 0; i < m_lineCount && i < Capacity(); ++i) {
    if (LineAt(i)) lines.push_back(i);
  }
  return lines;
}

void TimelinePanel::TellLayoutChanged() {
  if (m_layoutListener) m_layoutListener();
}

void TimelinePanel::LayoutLines() {
  if (LineAt(0) == nullptr) return;
  for (PanelRowSlot* slot : m_lines) {
    // Spare slots take the width as well, while Relayout below touches just the rows in use.
    if (slot) slot->placement.width = m_clientWidth;
  }
  Relayout(m_scroll, -1);
}

void TimelinePanel::Relayout(int scroll, int endMark) {
  // An empty first entry means there are no rows to place. The call then leaves the stored scroll
  // and end mark as they were.
  if (LineAt(0) == nullptr) return;
  // Since -1 means "keep the stored mark", a mark of -1 can't be set through this path.
  if (endMark != -1) m_endMark = endMark;
  m_scroll = scroll;
  for (int i : LinesInUse()) {
    PanelRowSlot& slot = *GetSlot(i);
    // Rows an overview borrowed come back to this panel's window here.
    slot.placement.host = this;
    slot.placement.y = PanelRowY(i);
    slot.placement.width = m_clientWidth;
    slot.placement.shown = true;
    slot.row->SetEndMark(m_endMark);
    slot.row->SetScrollPos(m_scroll);
  }
  // The listener is told once, after the loop, so it sees all rows in their new places rather than
  // a half-finished layout.
  TellLayoutChanged();
}

void TimelinePanel::ShowLines() {
  for (int i : LinesInUse()) GetSlot(i)->placement.shown = true;
  TellLayoutChanged();
}

void TimelinePanel::FitHeight() { m_height = m_lineCount * kPanelRowPitch; }

void TimelinePanel::FitWindowHeight() {
  FitHeight();
  // The window height is worked out from the row count and not from m_height, so a kind that
  // overrides FitHeight does not alter what the window is asked for.
  Window().FitHeight(m_lineCount * kPanelRowPitch + kPanelFitExtraHeight);
}

void TimelinePanel::RebuildOverviews() {
  if (m_directory == nullptr) return;
  for (int index : {panel::kAll, panel::kFavorites}) {
    if (TimelinePanel* overview = m_directory->GetTimelinePanel(index)) overview->RebuildLineTable();
  }
}

// [SECTION] display state

void TimelinePanel::SetPanelIndex(int index) {
  // A row's identity is its kind, the panel index and its table position. Only rows in use receive
  // it, so the row count must be up to date before this is called.
  m_panelIndex = index;
  for (int i : LinesInUse()) LineAt(i)->SetIdentity(GetLineType(i, true), index, i);
}

void TimelinePanel::SetScale(double scale) {
  // A zoom of 2.75 is kept as 2 here, while the rows and m_exactScale get 2.75. Code that
  // reapplies the zoom passes m_exactScale; going through GetScale would drop the fraction.
  m_scale = static_cast<int>(scale);
  m_exactScale = scale;
  for (int i : LinesInUse()) LineAt(i)->SetScale(scale);
}

void TimelinePanel::SetEndMark(int value) {
  for (int i : LinesInUse()) LineAt(i)->SetEndMark(value);
  m_endMark = value;
}

void TimelinePanel::SetLinesLocked(int value) {
  m_locked = value;
  for (int i : LinesInUse()) LineAt(i)->SetLocked(value);
}

// [SECTION] row access and queries

int TimelinePanel::GetItemCount(int i) const {
  const CCusCtrlTimeline* row = LineAt(i);
  return row ? row->GetItemCount() : 0;
}

DragItem* TimelinePanel::GetItemAt(int i, int n) const {
  const CCusCtrlTimeline* row = LineAt(i);
  return row ? row->TimelineItemAt(n) : nullptr;
}

int TimelinePanel::GetItemIndex(int i, const DragItem* item) const {
  const CCusCtrlTimeline* row = LineAt(i);
  return row ? row->TimelineItemIndex(item) : -1;
}

int TimelinePanel::GetSelectedLineKind() const {
  const CCusCtrlTimeline* row = LineAt(m_selectedLine);
  return row ? row->GetKind() : 0;
}

int TimelinePanel::GetSelectedLineCategory() const {
  const CCusCtrlTimeline* row = LineAt(m_selectedLine);
  return row ? row->GetCategory() : 0;
}

int TimelinePanel::GetSelectedLineRow() const {
  const CCusCtrlTimeline* row = LineAt(m_selectedLine);
  return row ? row->GetRowIndex() : 0;
}

int TimelinePanel::CountLinesWithSelection() const {
  int count = 0;
  for (int i : LinesInUse()) {
    if (LineAt(i)->TimelineSelectedCount() > 0) ++count;
  }
  return count;
}

DragItem* TimelinePanel::FindItem(int i, int contentId) const {
  const CCusCtrlTimeline* row = LineAt(i);
  if (row == nullptr) return nullptr;
  // Items are tried in row order, so when a content id occurs more than once the first one is
  // returned.
  for (int n = 0; n < row->GetItemCount(); ++n) {
    DragItem* item = row->TimelineItemAt(n);
    if (item->m_ContentId == contentId) return item;
  }
  return nullptr;
}

CCusCtrlTimeline* TimelinePanel::GetSelectedOrFirstLine() {
  CCusCtrlTimeline* row = LineAt(m_selectedLine);
  return row ? row : LineAt(0);
}

std::vector<DragItem*> TimelinePanel::GetAllItems(int i) const {
  std::vector<DragItem*> items;
  if (const CCusCtrlTimeline* row = LineAt(i)) {
    for (int n = 0; n < row->GetItemCount(); ++n) items.push_back(row->TimelineItemAt(n));
  }
  return items;
}

std::vector<DragItem*> TimelinePanel::GetSelectedItems(int i) const {
  const CCusCtrlTimeline* row = LineAt(i);
  return row ? row->SelectedItems() : std::vector<DragItem*>{};
}

void TimelinePanel::ClearSelectionAll() {
  for (int i : LinesInUse()) {
    LineAt(i)->TimelineClearSelection();
    LineAt(i)->CancelDrag();
  }
}

bool TimelinePanel::NormalizeLine(int i) {
  CCusCtrlTimeline* row = LineAt(i);
  return row ? row->NormalizeLine() : false;
}

bool TimelinePanel::NormalizeAllLines() {
  bool moved = false;
  // The call stands left of the || on purpose of its side effect: with the operands swapped,
  // short-circuiting would leave the rows after the first moved one unnormalized.
  for (int i : LinesInUse()) moved = NormalizeLine(i) || moved;
  return moved;
}

void TimelinePanel::SnapLinesToFrames() {
  for (int i : LinesInUse()) LineAt(i)->SnapItemsToFrames();
}

void TimelinePanel::ClearLineItems(int i) {
  if (CCusCtrlTimeline* row = LineAt(i)) row->ClearItems();
}

void TimelinePanel::ClearAllItems() {
  for (int i : LinesInUse()) ClearLineItems(i);
}

// Changes header pictures and the tabs' target but not m_selectedLine, which SetSelectedLine sets.
// An n that matches no row in use leaves all headers plain.
void TimelinePanel::SelectLine(int n) {
  for (int i : LinesInUse()) {
    const int kind = GetLineType(i, true);
    // On an overview the table position differs from the row's place in its own panel, and both
    // the header picture and the edit tabs need the latter.
    const int own = MapLineIndex(i);
    GetSlot(i)->placement.headerBitmapId =
        GetTimelineHeaderBitmapId(LineAt(i)->GetCategory(), kind, own, i == n);
    if (i != n) continue;
    if (kind == kKindText) Tabs().SetTextTargetLine(own);
    if (kind == kKindEvent) Tabs().SetEventTargetLine(own);
  }
  TellLayoutChanged();
}

// [SECTION] adding, inserting and deleting rows

void TimelinePanel::CreateLines(const std::vector<int>& headerBitmapIds, int n, bool hidden) {
  // Fills table entries without touching m_lineCount; the caller decides how many of the new rows
  // count as in use.
  for (int i = 0; i < n && i < Capacity(); ++i) {
    auto slot = std::make_unique<PanelRowSlot>();
    slot->row = std::make_unique<CCusCtrlTimeline>(m_time, *this);
    slot->placement.host = this;
    slot->placement.y = PanelRowY(i);
    slot->placement.width = m_clientWidth;
    slot->placement.shown = !hidden;
    slot->placement.headerBitmapId = i < static_cast<int>(headerBitmapIds.size()) ? headerBitmapIds[i] : 0;
    // New rows start with the image end mark, so SetImageEndMark has an effect here only if it was
    // called earlier. The next Relayout replaces it with m_endMark on the rows in use.
    slot->row->SetEndMark(m_imageEndMark);
    // The raw pointer must be taken before the move below empties slot. It stays valid when
    // m_ownedRows grows, because each slot is a separate heap object.
    m_lines[static_cast<std::size_t>(i)] = slot.get();
    m_ownedRows.push_back(std::move(slot));
  }
  TellLayoutChanged();
}

void TimelinePanel::CreateRowsOfKind(int panelIndex, int kind) {
  std::vector<int> ids;
  for (int i = 0; i < kMaxPanelRows; ++i) ids.push_back(GetTimelineHeaderBitmapId(panelIndex, kind, i, false));
  CreateLines(ids, kMaxPanelRows, true);
  // The count is set before SetPanelIndex, which walks the rows in use; with a count of 0 the
  // first row would get no identity.
  m_lineCount = 1;
  SetPanelIndex(panelIndex);
}

bool TimelinePanel::ShowNextRow() {
  // The table may be smaller than the ten-row limit, as with a capacity of 3, so both bounds are
  // tested.
  if (m_lineCount >= kMaxPanelRows || m_lineCount >= Capacity()) return false;
  PanelRowSlot* slot = GetSlot(m_lineCount);
  if (slot == nullptr) return false;
  slot->placement.y = PanelRowY(m_lineCount);
  slot->placement.shown = true;
  slot->row->SetDisabled(false);
  // Raised before the next three calls so that the new row is included when identity, zoom, scroll
  // and end mark are handed out.
  ++m_lineCount;
  SetPanelIndex(m_panelIndex);
  SetScale(m_exactScale);
  Relayout(m_scroll, -1);
  return true;
}

void TimelinePanel::AddLine() {
  if (!ShowNextRow()) return;
  // The window is resized only when the current tab number equals the kind of this panel's first
  // row; adding a row to a panel in the background leaves the window height alone.
  if (Window().GetCurrentTab() == GetLineType(0, true)) FitWindowHeight();
  RebuildOverviews();
  if (Window().GetCurrentTab() == panel::kFavorites) Window().PostAddToSelectedLine();
  Window().SelectTab();
  Window().UpdateLineScrollRange();
}

void TimelinePanel::AddLines(int n) {
  for (int k = 0; k < n; ++k) AddKindLine();
}

// Clears the target row when the kinds match, so anything there must already have been moved or
// deleted. With different kinds the items stay where they are and just the two flags are copied.
void TimelinePanel::MoveRowContents(int from, int to) {
  CCusCtrlTimeline* source = LineAt(from);
  CCusCtrlTimeline* target = LineAt(to);
  if (source == nullptr || target == nullptr) return;
  if (source->GetKind() == target->GetKind()) {
    target->ClearItems();
    std::vector<std::unique_ptr<DragItem>> items = source->TakeItems();
    // The addresses are noted before the vector is handed over, because afterwards it no longer
    // holds the items.
    std::unordered_set<const DragItem*> moved;
    for (const auto& item : items) moved.insert(item.get());
    target->AdoptItems(std::move(items));
    // The items keep their addresses, so fade partners still reach them; only
    // the row that the links name changes.
    for (int i = 0; i < Capacity(); ++i) {
      const CCusCtrlTimeline* row = LineAt(i);
      for (int n = 0; row && n < row->GetItemCount(); ++n) {
        for (FadeLink& link : row->TimelineItemAt(n)->m_FadeLinks) {
          if (moved.count(link.pTarget)) link.targetRow = static_cast<int16_t>(to);
        }
      }
    }
  }
  target->SetDisabled(source->IsDisabled());
  target->SetFavorite(source->IsFavorite());
}

void TimelinePanel::VacateRow(int i) {
  PanelRowSlot* slot = GetSlot(i);
  if (slot == nullptr) return;
  // The slot comes back empty when a later AddLine shows it again.
  slot->row->ClearItems();
  slot->row->SetFavorite(false);
  slot->row->SetDisabled(false);
  slot->placement.shown = false;
}

bool TimelinePanel::DeleteSelectedRowContents() {
  CCusCtrlTimeline* row = LineAt(m_selectedLine);
  // A panel keeps its last row: a panel without rows could take no item and
  // no row could be added back through the row menu.
  if (row == nullptr || m_selectedLine >= m_lineCount || m_lineCount <= 1) return false;
  row->SetFavorite(false);
  SelectAllRowItems(*row);
  // The deleted copies go into the change list of this row object. MoveRowContents does not carry
  // change lists along, so the list stays at the selected position for the caller to use or free.
  TimelineDeleteSelected(*row, true);
  row->TimelineClearSelection();
  // Runs upwards from the gap so that each target has already been emptied or moved on. With 4
  // rows and row 1 selected, 2 goes to 1 and 3 to 2, then slot 3 is vacated and the count becomes
  // 3.
  for (int p = m_selectedLine + 1; p < m_lineCount; ++p) MoveRowContents(p, p - 1);
  VacateRow(m_lineCount - 1);
  --m_lineCount;
  SetPanelIndex(m_panelIndex);
  SetScale(m_exactScale);
  Relayout(m_scroll, -1);
  return true;
}

int TimelinePanel::DeleteSelectedLine() {
  if (!DeleteSelectedRowContents()) return 1;
  FitWindowHeight();
  // The old index would now name the row that moved up into the gap, or no row at all.
  m_selectedLine = -1;
  RebuildOverviews();
  Window().SelectTab();
  TellLayoutChanged();
  return 0;
}

void TimelinePanel::RemoveLine(int index) {
  const int remembered = m_selectedLine;
  const int target = index == -1 ? m_lineCount - 1 : index;
  if (target < 0 || target >= m_lineCount) return;
  // DeleteLine works on the selected row, so the target is selected for the duration of the call.
  // The remembered index is put back at the end because the deletion may have reset it to -1.
  m_selectedLine = target;
  DeleteLine(0, 0);
  // The deleted copies are in the change list of the row object at target.
  if (CCusCtrlTimeline* row = LineAt(target)) row->FreeChangeList();
  m_selectedLine = remembered;
}

void TimelinePanel::DeleteLinesButFirst() {
  // Going from the last row to row 1 means no rows have to move up and the remaining indices stay
  // valid.
  for (int n = m_lineCount - 1; n >= 1; --n) {
    m_selectedLine = n;
    DeleteLine(0, 0);
  }
}

// Undo puts a whole panel back from its record: it adds the rows it lacks at
// the end (-1) and refills every row, so it never needs the rows moved down
// that an insertion in the middle makes.
void TimelinePanel::InsertLine(int position) {
  // Comparing the count before and after is how a full panel is noticed, as AddKindLine returns
  // nothing.
  const int before = m_lineCount;
  AddKindLine();
  if (position == -1) return;
  // A full panel adds no row; shifting then would push the last row's items out.
  if (m_lineCount == before || position < 0 || position >= m_lineCount - 1) return;
  // Works from the bottom up, since each move clears its target. Inserting at 1 into 3 rows gives
  // a count of 4, then 2 goes to 3 and 1 goes to 2.
  for (int p = m_lineCount - 2; p >= position; --p) MoveRowContents(p, p + 1);
  // The row at the position keeps full copies for the caller to replace; the
  // originals moved down with every link that points at them.
  CCusCtrlTimeline* source = LineAt(position + 1);
  CCusCtrlTimeline* row = LineAt(position);
  // With different kinds the move left the items in place, so there is nothing to copy back.
  if (source && row && source->GetKind() == row->GetKind()) {
    std::vector<std::unique_ptr<DragItem>> copies;
    for (int n = 0; n < source->GetItemCount(); ++n) {
      copies.push_back(std::make_unique<DragItem>(*source->TimelineItemAt(n)));
    }
    row->AdoptItems(std::move(copies));
  }
}

// [SECTION] items

int TimelinePanel::TextDisplayLength(int contentId, int rowIndex) const {
  for (int i = 0; i < m_lineCount; ++i) {
    const CCusCtrlTimeline* row = LineAt(i);
    for (int n = 0; row && n < row->GetItemCount(); ++n) {
      const DragItem* item = row->TimelineItemAt(n);
      // The row index compared is the one the item carries, not its table position. An item that
      // now stands in another row can still answer, which is why all rows in use are searched.
      if (item && item->m_Text && item->m_ContentId == contentId && item->m_RowIndex == rowIndex)
        return item->m_Text->m_DisplayLength;
    }
  }
  return m_project.TextDisplayLength(contentId, rowIndex);
}

// This overload and the next differ only in the last argument: a text pointer here, an int source
// length there. A literal 0 selects the int version, so a text item without text data needs
// nullptr.
DragItem* TimelinePanel::AddItem(int i, int contentId, double start, double length, uint32_t flags, float stretch,
                                 const DragItemTextData* text) {
  CCusCtrlTimeline* row = LineAt(i);
  return row ? row->AddItem(contentId, start, length, flags, stretch, text, nullptr, 0, {}, 0) : nullptr;
}

DragItem* TimelinePanel::AddItem(int i, int contentId, double start, double length, uint32_t flags, float stretch,
                                 int sourceLength) {
  CCusCtrlTimeline* row = LineAt(i);
  return row ? row->AddItem(contentId, start, length, flags, stretch, nullptr, nullptr, 0, {}, sourceLength)
             : nullptr;
}

DragItem* TimelinePanel::AddItem(int i, int contentId, double start, double length, uint32_t flags, float stretch,
                                 uint8_t extra, std::string_view name, int sourceLength) {
  CCusCtrlTimeline* row = LineAt(i);
  return row ? row->AddItem(contentId, start, length, flags, stretch, nullptr, nullptr, extra, name, sourceLength)
             : nullptr;
}

DragItem* TimelinePanel::AddItem(int i, int contentId, int32_t start, int32_t length, uint32_t flags, float stretch,
                                 const FadeLink* fadeLinks, int sourceLength) {
  CCusCtrlTimeline* row = LineAt(i);
  return row ? row->AddItem(contentId, start, length, flags, stretch, nullptr, fadeLinks, 0, {}, sourceLength)
             : nullptr;
}

int TimelinePanel::DeleteItemById(int i, int contentId, int flag) {
  (void)flag;
  CCusCtrlTimeline* row = LineAt(i);
  // FindItem returns null for a missing row too, so row is not dereferenced when it is null. No
  // undo step is recorded here.
  if (DragItem* item = FindItem(i, contentId)) row->RemoveItemNode(row->TimelineItemIndex(item), false);
  return 0;
}

void TimelinePanel::ClearClipboard() {
  if (m_clipboard) m_clipboard->TimelineClearClipboard();
}

void TimelinePanel::UnlinkFadesToInOtherRows(const DragItem* item) {
  // Fade links are raw pointers, so one left pointing at a destroyed item would dangle. Hidden
  // rows and the item's own row are searched too, and the item is only compared by address, not
  // read.
  for (int i = 0; i < Capacity(); ++i) {
    const CCusCtrlTimeline* row = LineAt(i);
    for (int n = 0; row && n < row->GetItemCount(); ++n) {
      for (FadeLink& link : row->TimelineItemAt(n)->m_FadeLinks) {
        if (link.pTarget == item) ClearFadeLink(link);
      }
    }
  }
}

// [SECTION] change lists and undo steps

int TimelinePanel::HistoryKeyOf(int i) const {
  // The factor of ten leaves room for positions 0 to 9: row 9 of panel 2 has key 29, while a
  // position of 10 would collide with row 0 of panel 3.
  if (m_panelIndex <= panel::kEvent) return m_panelIndex * 10 + i;
  const CCusCtrlTimeline* row = LineAt(i);
  return row ? row->GetHistoryKey() : 0;
}

void TimelinePanel::AddToChangeList(int i, DragItem* item) {
  CCusCtrlTimeline* row = LineAt(i);
  if (row == nullptr) return;
  if (item) {
    row->GetChangeListForEdit().PushLive(item);
  } else {
    row->GetChangeListForEdit().PushMarker();
  }
}

ChangeList TimelinePanel::GetChangeList(int i) const {
  const CCusCtrlTimeline* row = LineAt(i);
  // The list is returned by value, so it outlasts a reset of the row's own list.
  return row ? row->GetChangeList() : ChangeList{};
}

void TimelinePanel::ResetChangeList(int i) {
  if (CCusCtrlTimeline* row = LineAt(i)) row->ResetChangeList();
}

void TimelinePanel::ResetAllChangeLists() {
  // Goes by the row limit and not the count, so hidden rows are reset as well. In a table of 3,
  // positions 3 to 9 find no row and nothing happens.
  for (int i = 0; i < kMaxPanelRows; ++i) ResetChangeList(i);
}

void TimelinePanel::CommitAllChangeLists() {
  const std::vector<int> lines = LinesInUse();
  if (lines.empty()) return;
  // The first row's pending code speaks for the whole step; codes pending on other rows are not
  // looked at, but are cleared below with the rest.
  const int code = LineAt(lines.front())->GetPendingOperation();
  std::vector<int> keys;
  std::vector<ChangeList> lists;
  for (int i : lines) {
    keys.push_back(HistoryKeyOf(i));
    lists.push_back(GetChangeList(i));
  }
  // As a single row does, a list without a pending code records nothing.
  if (code != op_code::kNone) History().RecordTimelineHistory(keys, lists, code, 1);
  for (int i : lines) {
    LineAt(i)->ResetChangeList();
    LineAt(i)->SetPendingOperation(op_code::kNone);
  }
}

// Builds its lists from the current selection and leaves the rows' own change lists untouched. A
// row without a selection still contributes its key with an empty list, keeping keys and lists
// paired by position.
void TimelinePanel::RecordSelectedItems(int code) {
  std::vector<int> keys;
  std::vector<ChangeList> lists;
  for (int i : LinesInUse()) {
    keys.push_back(HistoryKeyOf(i));
    ChangeList list;
    for (DragItem* item : LineAt(i)->SelectedItems()) list.push_back({item, false});
    lists.push_back(std::move(list));
  }
  History().RecordTimelineHistory(keys, lists, code, 1);
}

void TimelinePanel::RecordSelectedWithNeighbours() {
  std::vector<int> keys;
  std::vector<ChangeList> lists;
  for (int i : LinesInUse()) {
    const CCusCtrlTimeline& row = *LineAt(i);
    const std::vector<DragItem*> selected = row.SelectedItems();
    if (selected.empty()) continue;
    ChangeList list;
    for (const DragItem* item : selected) {
      const double speed = item->m_Speed;
      // The played span begins after the leading trim, scaled by speed. With start 100, speed 2,
      // source length 50 and trims of 10 and 5, it runs from 100 + 20 = 120 to 120 + 2 x 35 = 190;
      // the searches below then look up to 119 and from 191.
      const int start = static_cast<int>(item->m_Start + speed * item->m_TrimIn);
      const int end =
          static_cast<int>(start + speed * (item->m_SourceLength - item->m_TrimIn - item->m_TrimOut));
      // Duplicates are not filtered, so a neighbour shared by two selected items is listed twice.
      if (DragItem* before = row.TimelineItemAt(row.FindLastItemUpTo(start - 1, false))) list.push_back({before, false});
      if (DragItem* after = row.TimelineItemAt(row.FindFirstItemFrom(end + 1, false))) list.push_back({after, false});
    }
    // The neighbours are live entries of the row, never copies of removed
    // items, whatever the code says about the section before the marker.
    list.push_back({nullptr, false});
    for (DragItem* item : selected) list.push_back({item, false});
    keys.push_back(HistoryKeyOf(i));
    lists.push_back(std::move(list));
  }
  History().RecordTimelineHistory(keys, lists, op_code::kItemDelete, 1);
}

// Each entry must name an existing row, as LineAt is dereferenced unchecked; both callers see to
// that.
void TimelinePanel::DeleteSelectedAndRecord(const std::vector<int>& lines) {
  std::vector<int> keys;
  std::vector<ChangeList> lists;
  for (int i : lines) {
    TimelineDeleteSelected(*LineAt(i), true);
    keys.push_back(HistoryKeyOf(i));
    lists.push_back(GetChangeList(i));
  }
  History().RecordTimelineHistory(keys, lists, op_code::kItemDelete, 1);
  // Freed only after recording, because the lists passed to the recorder refer to the deleted
  // copies that these change lists hold.
  for (int i : lines) LineAt(i)->FreeChangeList();
}

void TimelinePanel::DeleteSelectedItems() {
  DeleteSelectedAndRecord(LinesInUse());
  Window().RefreshCurrentPositionKeepFocus();
}

void TimelinePanel::DeleteSelectedItemsInLine(int i) {
  // A hidden spare row is no row of the panel.
  if (LineAt(i) == nullptr || i >= m_lineCount) return;
  DeleteSelectedAndRecord({i});
  Window().RefreshCurrentPositionKeepFocus();
}

}  // namespace korvel::timeline
