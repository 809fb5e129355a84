#pragma once
// An up-down control beside a number field: its upper half steps the field's
// integer up by one, its lower half down, within its range (one beyond the
// field's own bounds, so the field's check does the clamping). The field's
// Up and Down keys step it too. After a step the field holds the new text and
// Stepped is raised; the owner treats it as a typed and committed change.
#include <QWidget>

class QLineEdit;

namespace korvel::tabs_ui {

class CUpDownControl : public QWidget {
  Q_OBJECT

 public:
  CUpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent);

  // One step (+1 up, -1 down) of the buddy's integer.
  void Step(int delta);

 signals:
  void Stepped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_buddy;
  int m_minimum;
  int m_maximum;
};

}  // namespace korvel::tabs_ui
