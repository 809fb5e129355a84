#pragma once
// CUndoManageDialog: the history list window "ヒストリー", a two-column list
// ("操作", "内容") with one row per history record and the current record
// selected. The history adds, cuts and selects its rows; a click on a row or
// a selection key posts the history jump to the main frame, which steps the
// history to the selected row.
#include <QWidget>
#include <string>

#include "korvel/timeline/project/history_list.h"

class QTreeWidget;

namespace korvel::timeline_ui {

class CUndoManageDialog : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kListId = 1446;

  // The jump requests go to the top-level window this window sits in.
  explicit CUndoManageDialog(QWidget* parent = nullptr);

  void AddHistoryEntry(const std::string& operationUtf8, const std::string& contentUtf8, int index);
  void TruncateHistory(int start);
  void RemoveHistoryRow(int row);
  void SelectHistoryRow(int row);
  void SetPendingOperationName(const std::string& nameUtf8) { m_model.SetPendingOperationName(nameUtf8); }
  // The list's selected row, -1 when none.
  int SelectedRow() const;

  const timeline::HistoryListModel& Model() const { return m_model; }
  QTreeWidget* List() const { return m_list; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOutList();
  void SelectOnly(int row);
  // A click that leaves no row selected selects the current row again.
  bool ReselectCurrentIfNone();
  void PostJump();

  timeline::HistoryListModel m_model;
  QTreeWidget* m_list = nullptr;
};

}  // namespace korvel::timeline_ui
