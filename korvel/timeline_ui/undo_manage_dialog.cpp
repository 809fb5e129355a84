/*
 * Shows the edit history as a two-column list and turns clicks and navigation keys in it into jump
 * requests. The model decides row positions and the current row; the list widget mirrors it row
 * for row, so each change goes to the model first and the widget is then brought to match. A jump
 * carries no row number: it is a message posted to the top-level window, and the selection has to
 * be in place before that message is handled.
 */
#include "korvel/timeline_ui/undo_manage_dialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "korvel/shell/frame_ids.h"
#include "platform/ui/message_event.h"

namespace korvel::timeline_ui {

namespace {

QTreeWidgetItem* MakeRow(const timeline::HistoryListRow& row) {
  auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(row.operation), QString::fromStdString(row.content)});
  item->setData(0, Qt::UserRole, row.record);
  return item;
}

// Translates Qt keys to Windows virtual-key codes, the form handed to IsHistoryJumpKey; a key
// outside this table becomes 0.
int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Down: return 0x28;
    default: return 0;
  }
}

}  // namespace

CUndoManageDialog::CUndoManageDialog(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QString::fromUtf8("ヒストリー"));
  setAutoFillBackground(true);
  setMinimumSize(200, 150);
  m_list = new QTreeWidget(this);
  ui::SetControlId(m_list, kListId);
  m_list->setRootIsDecorated(false);
  m_list->setItemsExpandable(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setColumnCount(2);
  m_list->setHeaderLabels({QString::fromUtf8("操作"), QString::fromUtf8("内容")});
  const QFontMetrics metrics(m_list->font());
  m_list->setColumnWidth(0, metrics.horizontalAdvance(QString::fromUtf8("アイテムドラッグ")) + 5);
  m_list->setColumnWidth(1, metrics.horizontalAdvance(QString::fromUtf8("イベントタイムライン1")) + 5);
  m_list->installEventFilter(this);
  // Mouse events of an item view arrive at its viewport and key events at the view itself, so both
  // need the filter.
  m_list->viewport()->installEventFilter(this);
  for (int r = 0; r < m_model.RowCount(); ++r) m_list->addTopLevelItem(MakeRow(m_model.Row(r)));
  SelectOnly(m_model.CurrentRow());
  resize(362, 208);
  LayOutList();
}

void CUndoManageDialog::AddHistoryEntry(const std::string& operationUtf8, const std::string& contentUtf8, int index) {
  // The model returns the row the entry landed on. Widget rows from there on are dropped before
  // appending: with 6 rows and a result of 3, rows 5, 4 and 3 go and the new one becomes row 3.
  const int at = m_model.AddHistoryEntry(operationUtf8, contentUtf8, index);
  while (m_list->topLevelItemCount() > at) delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
  m_list->addTopLevelItem(MakeRow(m_model.Row(at)));
  SelectOnly(at);
}

void CUndoManageDialog::TruncateHistory(int start) {
  m_model.TruncateHistory(start);
  while (m_list->topLevelItemCount() > m_model.RowCount())
    delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
}

void CUndoManageDialog::RemoveHistoryRow(int row) {
  if (row < 0 || row >= m_model.RowCount()) return;
  m_model.RemoveRow(row);
  delete m_list->takeTopLevelItem(row);
  SelectOnly(m_model.CurrentRow());
}

void CUndoManageDialog::SelectHistoryRow(int row) {
  if (m_model.SelectHistoryRow(row)) SelectOnly(row);
}

int CUndoManageDialog::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
  return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

void CUndoManageDialog::SelectOnly(int row) {
  QTreeWidgetItem* item = m_list->topLevelItem(row);
  // An empty list or a row out of range leaves the selection as it was.
  if (item == nullptr) return;
  m_list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_list->scrollToItem(item);
}

// Returns true when nothing was selected, which tells the click handler to restore the current row
// instead of jumping.
bool CUndoManageDialog::ReselectCurrentIfNone() {
  if (SelectedRow() >= 0) return false;
  SelectOnly(m_model.CurrentRow());
  return true;
}

void CUndoManageDialog::PostJump() {
  ui::PostWindowMessage(window(), static_cast<uint32_t>(korvel::shell::Bus::kHistoryJump), 0, 0);
}

void CUndoManageDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutList();
}

void CUndoManageDialog::LayOutList() {
  // QRect built from two points includes its bottom-right corner, hence the - 1. At 362 x 208 the
  // list is 312 x 128, leaving 30 on the right and 60 below.
  m_list->setGeometry(QRect(QPoint(20, 20), QPoint(width() - 30 - 1, height() - 60 - 1)));
}

bool CUndoManageDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A press below the rows leaves none selected. The click is answered
      // once the list has handled it.
      const bool onRow = m_list->indexAt(mouse->position().toPoint()).isValid();
      const bool request = event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton;
      // Queued because the filter runs before the list sees the event; acting at once would read
      // the old selection.
      QMetaObject::invokeMethod(
          this,
          [this, onRow, request] {
            if (!onRow) m_list->clearSelection();
            if (!ReselectCurrentIfNone() && request) PostJump();
          },
          Qt::QueuedConnection);
    }
  } else if (watched == m_list && event->type() == QEvent::KeyPress) {
    // The list moves its selection first; the posted request is read after.
    if (timeline::IsHistoryJumpKey(VirtualKeyOf(static_cast<QKeyEvent*>(event)->key()))) PostJump();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvel::timeline_ui
