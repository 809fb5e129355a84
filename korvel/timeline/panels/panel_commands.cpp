// The commands a panel answers for all its rows: delete, copy, cut and paste
// of the selected items, the selection commands, the item speed commands of
// the row menu, and the text and event pages following the selection.
#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline/commands/row_commands.h"
#include "korvel/timeline/commands/row_edits.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::timeline {

namespace {

namespace cmd = item_command;

// The event type an event page category stands for; -1 for none.
int CategoryEventType(int category) {
  // SyncEditTabs starts its comparison from this type; with -1 the first event sets the measure
  // instead.
  switch (category) {
    case 0: return 0;
    case 1: return 4;
    case 2: return 5;
    default: return -1;
  }
}

}  // namespace

// True says only that the command belongs to the panel, even if nothing was selected to act on;
// false leaves it to the caller.
bool TimelinePanel::RunPanelCommand(int command, ItemMenuPort& port) {
  switch (command) {
    case cmd::kDelete: OnDelete(); return true;
    case row_command::kItemCopy: OnCopy(); return true;
    case row_command::kItemPaste: OnPaste(); return true;
    case cmd::kSelectAll: OnSelectAll(); return true;
    case cmd::kCut: OnCut(); return true;
    case cmd::kSelectBefore: OnSelectBefore(); return true;
    case cmd::kSelectAfter: OnSelectAfter(); return true;
    case cmd::kSpeed25: OnSpeedFactor(0.25); return true;
    case cmd::kSpeed50: OnSpeedFactor(0.5); return true;
    case cmd::kSpeed200: OnSpeedFactor(2.0); return true;
    case cmd::kSpeedInput: OnSpeedInput(port); return true;
    case cmd::kSpeedDefault: OnSpeedDefault(); return true;
    case cmd::kSpeedTempo: OnSpeedTempo(); return true;
    case cmd::kLengthInitial: OnResetLength(); return true;
    case row_command::kAddKindRow: AddKindLine(); return true;
    default: return false;
  }
}

// Closes both edit pages before the items go, because SyncEditTabs may have loaded one of those
// items into a page.
void TimelinePanel::OnDelete() {
  Tabs().SetTextEditMode(0);
  Tabs().SetEventEditMode(0, -1);
  DeleteSelectedItems();
}

void TimelinePanel::OnCopy() {
  if (CCusCtrlTimeline* row = LineAt(m_selectedLine)) RunRowCommand(*row, row_command::kItemCopy);
}

void TimelinePanel::OnPaste() {
  if (CCusCtrlTimeline* row = LineAt(m_selectedLine)) RunRowCommand(*row, row_command::kItemPaste);
}

void TimelinePanel::OnCut() {
  // The copy has to be taken while the items still exist.
  OnCopy();
  Tabs().SetTextEditMode(0);
  Tabs().SetEventEditMode(0, -1);
  // Only the selected row loses items, the same row that OnCopy read; OnDelete works on the whole
  // panel.
  if (m_selectedLine >= 0) DeleteSelectedItemsInLine(m_selectedLine);
}

void TimelinePanel::OnSelectAll() {
  CCusCtrlTimeline* row = LineAt(m_selectedLine);
  if (row == nullptr) return;
  SelectAllRowItems(*row);
  // Runs after the selection has changed, and counts the selected items of all rows in use, not
  // just of this one.
  SyncEditTabs();
}

void TimelinePanel::OnSelectBefore() {
  CCusCtrlTimeline* row = LineAt(m_selectedLine);
  if (row == nullptr) return;
  SelectBeforeCurrent(*row, Window().GetCurrentPosition());
  SyncEditTabs();
}

void TimelinePanel::OnSelectAfter() {
  CCusCtrlTimeline* row = LineAt(m_selectedLine);
  if (row == nullptr) return;
  SelectAfterCurrent(*row, Window().GetCurrentPosition());
  SyncEditTabs();
}

void TimelinePanel::OnSpeedFactor(double ratio) {
  // The indices are taken once, so that each pass below goes over the same rows.
  const std::vector<int> lines = LinesInUse();
  // Every row under the item-change code, so that the step takes its code
  // from whichever row comes first.
  for (int i : lines) LineAt(i)->SetPendingOperation(op_code::kItemChange);
  for (int i : lines) ApplyItemSpeedFactor(*LineAt(i), ratio, LineAt(i)->GetKind());
  bool changed = false;
  // One row with a change is enough to commit the step for the panel.
  for (int i : lines) changed = changed || !LineAt(i)->GetChangeListForEdit().Empty();
  if (changed) {
    CommitAllChangeLists();
  } else {
    // A cancelled question or nothing selected: no step.
    ResetAllChangeLists();
    // Takes back the code set above, so that kItemChange does not linger on rows that recorded
    // nothing.
    for (int i : lines) LineAt(i)->SetPendingOperation(op_code::kNone);
  }
  Window().RefreshCurrentPositionKeepFocus();
}

void TimelinePanel::OnSpeedInput(ItemMenuPort& port) {
  const int percent = port.AskSpeedPercent(1, kSpeedDialogInitial, kSpeedDialogMaximum, kSpeedDialogMinimum);
  // Leaves before the name is set, so a cancelled dialog names no step.
  if (percent == kSpeedDialogCancelled) return;
  // Must precede OnSpeedFactor, because the commit happens inside that call.
  if (RowEditHost* edit = EditHost()) edit->SetPendingOperationName(RowSpeedDetail(percent));
  // 150 percent gives 1.5; dividing by the integer 100 would cut it to 1.
  OnSpeedFactor(percent / 100.0);
}

void TimelinePanel::OnSpeedDefault() {
  for (int i : LinesInUse()) {
    LineAt(i)->SetPendingOperation(op_code::kItemChange);
    ResetItemSpeed(*LineAt(i));
  }
  // Stands after the loop, so that the changes of all rows are committed together.
  CommitAllChangeLists();
  Window().RefreshCurrentPositionKeepFocus();
}

void TimelinePanel::OnSpeedTempo() {
  const int tempo = ProjectTempo();
  // Keeps a zero tempo out of the division below, and a negative one from giving a negative
  // factor.
  if (tempo <= 0) return;
  for (int i : LinesInUse()) {
    LineAt(i)->SetPendingOperation(op_code::kItemChange);
    // Tempo 120 gives the factor 1; 60 gives 2.0 and 240 gives 0.5.
    ApplyTempoSpeed(*LineAt(i), 120.0 / tempo);
  }
  CommitAllChangeLists();
  Window().RefreshCurrentPositionKeepFocus();
}

void TimelinePanel::OnResetLength() {
  for (int i : LinesInUse()) ApplyItemLengthInitial(*LineAt(i), LineAt(i)->GetKind());
  CommitAllChangeLists();
  Window().RefreshCurrentPositionKeepFocus();
}

// Gathers the selected items of the text and event rows and sets each page by their number: none
// closes it, one loads that item, several give a shared mode. An overview can list both kinds of
// row, so one call may change both pages.
void TimelinePanel::SyncEditTabs() {
  std::vector<DragItem*> texts;
  std::vector<DragItem*> events;
  bool textRows = false;
  bool eventRows = false;
  for (int i : LinesInUse()) {
    const CCusCtrlTimeline& row = *LineAt(i);
    if (row.GetKind() == kKindText) {
      textRows = true;
      for (DragItem* item : row.SelectedItems()) texts.push_back(item);
    } else if (row.GetKind() == kKindEvent) {
      eventRows = true;
      for (DragItem* item : row.SelectedItems()) events.push_back(item);
    }
  }
  // A panel without text rows leaves the text page alone; an empty list closes the page only when
  // there were rows to select in.
  if (textRows) {
    if (texts.empty()) {
      Tabs().SetTextEditMode(0);
    } else if (texts.size() == 1) {
      // An item without m_Text is not loaded, and the page stays as it was.
      if (texts.front()->m_Text) Tabs().LoadTextItemForEdit(*texts.front());
    } else {
      Tabs().SetTextEditMode(2);
    }
  }
  if (eventRows) {
    if (events.empty()) {
      Tabs().SetEventEditMode(0, -1);
    } else if (events.size() == 1) {
      if (events.front()->m_Event) Tabs().LoadEventItemForEdit(*events.front());
    } else {
      // The page's own category is the first measure: with category 1 (type 4), two events of type
      // 5 count as mixed, since the first already differs from 4.
      int previous = CategoryEventType(Tabs().EventCategory());
      bool mixed = false;
      for (const DragItem* item : events) {
        const int type = item->m_Event ? item->m_Event->m_Type : -1;
        if (previous != -1 && type != previous) mixed = true;
        previous = type;
      }
      if (mixed) {
        Tabs().SetEventEditMode(3, -1);
      } else {
        // By now previous holds the type of the last event, which the page gets along with the
        // mode for several items.
        Tabs().SetEventEditMode(2, previous);
      }
    }
  }
}

}  // namespace korvel::timeline
