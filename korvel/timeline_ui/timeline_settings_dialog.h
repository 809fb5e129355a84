#pragma once
// CTimelineSetingDialog: the modal "その他の設定" dialog. It shows the editing
// options of the project state (beat guides, beat snapping with its three
// targets, live preview, automatic backup, the save question), writes them
// back on OK and describes the option group under the mouse. Cancel changes
// nothing.
#include <QDialog>
#include <array>
#include <functional>

#include "korvel/timeline/project/timeline_settings.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QTreeWidget;

namespace korvel::timeline_ui {

class CTimelineSetingDialog : public QDialog {
  Q_OBJECT

 public:
  // rebuildTracks runs when OK switches the live preview on; keyPath is where
  // the options are stored.
  CTimelineSetingDialog(timeline::CEditData& edit, const char* keyPath, std::function<void()> rebuildTracks,
                        QWidget* parent = nullptr);

  // The radio button with the given control id (1161, 1397, 1162, 1163,
  // 1164, 1165, 1166, 1167, 1360), null for another id.
  QRadioButton* Radio(int id) const;
  QTreeWidget* SnapTree() const { return m_tree; }
  QLabel* Description() const { return m_description; }
  QGroupBox* Group(int index) const { return m_groups[static_cast<std::size_t>(index)]; }
  // Shows the description of the group at the dialog's y (the mouse moved there).
  void DescribeAt(int y);

 public slots:
  void accept() override;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  timeline::TimelineSettingsValues ReadControls() const;

  timeline::CEditData& m_edit;
  const char* m_keyPath;
  std::function<void()> m_rebuildTracks;
  std::array<QGroupBox*, timeline::kSettingsGroupCount> m_groups{};
  std::array<QRadioButton*, 9> m_radios{};
  QTreeWidget* m_tree = nullptr;
  QLabel* m_description = nullptr;
  int m_describedGroup = -1;
};

}  // namespace korvel::timeline_ui
