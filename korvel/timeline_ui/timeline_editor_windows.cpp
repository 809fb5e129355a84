/*
 * Forwards the main frame's calls to the timeline window and the history window, and gives a fixed
 * answer when the window concerned is absent. Both are held as QPointers, which turn null when the
 * window is destroyed, so each call tests the pointer afresh instead of relying on an earlier one.
 * Most timeline calls go through Controller(), some on to its current panel; the undo, history and
 * row commands use the window's recorder, edit data and model.
 */
#include "korvel/timeline_ui/timeline_editor_windows.h"

#include "korvel/timeline/commands/row_clipboard.h"
#include "korvel/timeline/project/timeline_line_commands.h"
#include "platform/os/cp932.h"

namespace korvel::timeline_ui {

// The result belongs to the window, so it is fetched for each call and not kept. A non-null result
// also proves that m_window is set, which several methods below rely on.
timeline::TimelineController* TimelineEditorWindows::Controller() const {
  return m_window ? &m_window->Controller() : nullptr;
}

bool TimelineEditorWindows::IsUpdateEnabled() const {
  const timeline::TimelineController* c = Controller();
  return c != nullptr && c->IsUpdateEnabled();
}

void TimelineEditorWindows::SetUpdateEnabled(bool on) {
  if (timeline::TimelineController* c = Controller()) c->SetUpdateEnabled(on);
}

void TimelineEditorWindows::SetStopRequest(int request) {
  if (timeline::TimelineController* c = Controller()) c->SetStopRequest(request != 0);
}

void TimelineEditorWindows::RefreshCurrentPosition() {
  if (timeline::TimelineController* c = Controller()) c->RefreshCurrentPosition();
}

void TimelineEditorWindows::RefreshCurrentPositionKeepFocus() {
  if (timeline::TimelineController* c = Controller()) c->RefreshCurrentPositionKeepFocus();
}

void TimelineEditorWindows::UpdateTimelineGui() {
  if (timeline::TimelineController* c = Controller()) c->UpdateTimelineGui();
}

void TimelineEditorWindows::SelectTab() {
  // The index is zero-based, so 0 is the first tab.
  if (m_window) m_window->SelectTab(0);
}

void TimelineEditorWindows::PostToSelectedRow(int command) {
  if (m_window) m_window->PostToSelectedLine(command);
}

bool TimelineEditorWindows::IsCopyBlocked() const {
  const timeline::TimelineController* c = Controller();
  const timeline::TimelinePanel* panel = c ? c->CurrentPanel() : nullptr;
  // Blocked is the answer for no panel, for no row with a selection and for two or more: a count
  // of 1 alone lets copying through.
  return panel == nullptr || panel->CountLinesWithSelection() != 1;
}

bool TimelineEditorWindows::IsPasteBlocked() const {
  const timeline::CCusCtrlTimeline* row = m_window ? m_window->GetSelectedLineOfCurrentPanel() : nullptr;
  // Without a window the row is null and the test stops there, so m_window is only dereferenced
  // when it exists.
  return row == nullptr || m_window->Model().Clipboard().IsPasteBlocked(row->GetKind());
}

void TimelineEditorWindows::CopySelection() {
  if (timeline::CCusCtrlTimeline* row = m_window ? m_window->GetSelectedLineOfCurrentPanel() : nullptr)
    timeline::TimelineItemCopy(*row, m_window->Model().Clipboard());
}

void TimelineEditorWindows::DeleteSelection() {
  timeline::TimelineController* c = Controller();
  timeline::TimelinePanel* panel = c ? c->CurrentPanel() : nullptr;
  // The panel records the step and re-poses the scene, the focus kept.
  if (panel != nullptr) panel->DeleteSelectedItems();
}

void TimelineEditorWindows::SendToCurrentPanel(int command) {
  timeline::TimelineController* c = Controller();
  if (timeline::TimelinePanel* panel = c ? c->CurrentPanel() : nullptr)
    panel->RunPanelCommand(command, m_window->ItemMenuPort());
}

int TimelineEditorWindows::CurrentTab() const {
  const timeline::TimelineController* c = Controller();
  // Tab 0 is a real tab, so -1 stands for no window.
  return c ? c->CurrentTab() : -1;
}

int TimelineEditorWindows::ShownPanelIndex() const {
  const timeline::TimelineController* c = Controller();
  const timeline::TimelinePanel* panel = c ? c->CurrentPanel() : nullptr;
  // Like the tab, the panel index uses -1 for none, which covers both a missing window and a
  // missing current panel.
  return panel ? panel->GetPanelIndex() : -1;
}

bool TimelineEditorWindows::CurrentPanelHasSelectedRow() const {
  return m_window && m_window->GetSelectedLineOfCurrentPanel() != nullptr;
}

int TimelineEditorWindows::CurrentPanelRowCount() const {
  const timeline::TimelineController* c = Controller();
  const timeline::TimelinePanel* panel = c ? c->CurrentPanel() : nullptr;
  return panel ? panel->GetLineCount() : 0;
}

int TimelineEditorWindows::GetCurrentPosition() const {
  const timeline::TimelineController* c = Controller();
  return c ? c->GetCurrentPosition() : 0;
}

void TimelineEditorWindows::SetCurrentPosition(int ticks) {
  if (timeline::TimelineController* c = Controller()) c->SetCurrentPosition(ticks);
}

void TimelineEditorWindows::KeepPositionVisible() {
  if (timeline::TimelineController* c = Controller()) c->KeepPositionVisible();
}

int TimelineEditorWindows::ZoomValue() const {
  const timeline::TimelineController* c = Controller();
  // The qualified name calls the base class's version directly; a plain ZoomValue() would call
  // this override again without end.
  return c ? c->GetZoomValue() : EditorWindowsAccess::ZoomValue();
}

int TimelineEditorWindows::ZoomSelection() const {
  const timeline::TimelineController* c = Controller();
  return c ? c->GetZoomIndex() : 0;
}

void TimelineEditorWindows::RestoreZoomSelection(int selection) {
  timeline::TimelineController* c = Controller();
  if (c == nullptr) return;
  // The order matters: ShowZoomIndex takes no argument, so the controller must hold the new index
  // before the toolbar shows it. The zoom is then applied with the index read back from the
  // controller, which keeps toolbar and rows on the same entry.
  c->SetZoomIndex(selection);
  m_window->GetTimelineComonDialog()->ShowZoomIndex();
  c->OnZoomSelected(c->GetZoomIndex());
}

void TimelineEditorWindows::SetToolbarChecks(int stickTempo, int previewEnabled) {
  if (m_window) m_window->GetTimelineComonDialog()->SetChecks(stickTempo, previewEnabled);
}

// [SECTION] edit history

void TimelineEditorWindows::UndoTimeline(int refresh) {
  if (m_window) m_window->Recorder().UndoTimeline(refresh);
}

void TimelineEditorWindows::RedoTimeline(int refresh) {
  if (m_window) m_window->Recorder().RedoTimeline(refresh);
}

int TimelineEditorWindows::GetHistoryIndex() const {
  // 0 is also the answer without a window, so a caller cannot tell the two cases apart by this
  // value.
  return m_window ? m_window->EditData().History().GetIndex() : 0;
}

int TimelineEditorWindows::GetHistoryCount() const {
  return m_window ? m_window->EditData().History().GetRecordCount() : 0;
}

void TimelineEditorWindows::OnProjectReplaced(int dirty) {
  if (m_window) m_window->OnProjectReplaced(dirty);
}

void TimelineEditorWindows::ClearTimelines() {
  if (!m_window) return;
  m_window->EditData().History().Clear();
  for (int i = 0; i < timeline::kTimelinePanelCount; ++i) {
    // A panel index may have no panel behind it, and such an index is skipped.
    if (timeline::TimelinePanel* p = m_window->Model().GetTimelinePanel(i)) p->ResetAllChangeLists();
  }
}

void TimelineEditorWindows::ResetToolbarAndRows() {
  if (!m_window) return;
  timeline::TimelineController& controller = m_window->Controller();
  // The toolbar is reset first because the zoom index read further down must be the one it went
  // back to.
  controller.ResetToolbar();
  timeline::ResetTimelineLines(m_window->Model());
  // The toolbar shows the zoom it went back to, and the rows, strips and
  // slider take it too: left at the old zoom, they would be scrolled and
  // scaled by a zoom the toolbar no longer holds.
  m_window->GetTimelineComonDialog()->ShowZoomIndex();
  controller.OnZoomSelected(controller.GetZoomIndex());
  m_window->update();
}

void TimelineEditorWindows::SnapshotAllPanels() {
  if (m_window) m_window->EditData().History().SyncMirror();
}

void TimelineEditorWindows::AddTimelineRow() {
  // CurrentTab() would give -1 without a window, but the test before it keeps that value from
  // reaching the command.
  if (m_window) timeline::AddTimelineLine(m_window->Model(), m_window->Recorder(), CurrentTab());
}

void TimelineEditorWindows::DeleteTimelineRow() {
  if (m_window) timeline::DeleteTimelineLine(m_window->Model(), m_window->Recorder(), CurrentTab());
}

// [SECTION] history window

void TimelineEditorWindows::AddHistoryEntry(const std::string& operationUtf8, const std::string& contentCp932) {
  // Only the content arrives in CP932 and is converted; the operation is UTF-8 already. The index
  // is read at the time of the call, so the history must already stand at the record this entry
  // describes.
  if (m_history) m_history->AddHistoryEntry(operationUtf8, os::Cp932ToUtf8(contentCp932), GetHistoryIndex());
}

void TimelineEditorWindows::SetPendingOperationName(const std::string& textUtf8) {
  if (m_history) m_history->SetPendingOperationName(textUtf8);
}

// -1 means no history window, since row 0 can be a real selection.
int TimelineEditorWindows::SelectedHistoryRow() const { return m_history ? m_history->SelectedRow() : -1; }

void TimelineEditorWindows::AddHistoryEntryAt(const std::string& operationUtf8, const std::string& contentUtf8,
                                              int index) {
  // Here both texts are UTF-8 and the caller names the index, so nothing is converted and the
  // history's own index is not consulted.
  if (m_history) m_history->AddHistoryEntry(operationUtf8, contentUtf8, index);
}

void TimelineEditorWindows::TruncateHistory(int start) {
  if (m_history) m_history->TruncateHistory(start);
}

void TimelineEditorWindows::RemoveHistoryRow(int row) {
  if (m_history) m_history->RemoveHistoryRow(row);
}

void TimelineEditorWindows::SelectHistoryRow(int row) {
  if (m_history) m_history->SelectHistoryRow(row);
}

}  // namespace korvel::timeline_ui
