#pragma once
// CAllSpeedChangeDialog: asks for a play-speed percentage. Mode 0 is the
// row's speed ("タイムラインの再生速度設定"), any other mode the selected
// items' ("再生速度設定"). The edit takes digits only; when it loses the
// focus its number is clamped into [minimum, maximum], and OK answers the
// clamped number; Cancel answers -100.
#include <QDialog>

class QLabel;
class QLineEdit;

namespace korvel::timeline_ui {

class CAllSpeedChangeDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTemplateId = 968;
  static constexpr int kEditId = 1076;
  static constexpr int kExplanationId = 1455;
  static constexpr int kRangeId = 1456;
  static constexpr int kCancelled = -100;

  CAllSpeedChangeDialog(QWidget* parent, int mode, int initial, int maximum, int minimum);

  // Runs the dialog modally: the percentage, or kCancelled.
  int Run();
  // The edit's text read as a number (non-numbers 0) and clamped.
  int ClampedValue() const;
  // What the edit does when it loses the focus.
  void ClampEdit();
  QLineEdit* Edit() const { return m_edit; }
  int Result() const { return m_result; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnOk();

  QLineEdit* m_edit = nullptr;
  int m_maximum;
  int m_minimum;
  int m_result = kCancelled;
};

}  // namespace korvel::timeline_ui
