/*
 * Asks for a percentage in a modal dialog and hands back a number inside the limits or the cancel
 * value. The edit is clamped when it loses the focus and read again on OK, and m_result carries
 * the answer from the button handlers to Run().
 */
#include "korvel/timeline_ui/all_speed_change_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace korvel::timeline_ui {

CAllSpeedChangeDialog::CAllSpeedChangeDialog(QWidget* parent, int mode, int initial, int maximum, int minimum)
    : QDialog(parent), m_maximum(maximum), m_minimum(minimum) {
  setObjectName(QStringLiteral("CAllSpeedChangeDialog"));
  setWindowTitle(mode != 0 ? QStringLiteral("再生速度設定") : QStringLiteral("タイムラインの再生速度設定"));
  auto* explanation = new QLabel(QStringLiteral("表示位置及び長さが変更されます。"), this);
  explanation->setObjectName(QStringLiteral("Static%1").arg(kExplanationId));
  m_edit = new QLineEdit(QString::number(initial), this);
  m_edit->setObjectName(QStringLiteral("Edit%1").arg(kEditId));
  m_edit->setAlignment(Qt::AlignRight);
  // The pattern also accepts an empty text, which ClampedValue() has to deal with.
  m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
  m_edit->installEventFilter(this);
  // With limits 10 and 400 this shows "%  (10～400%)"; the bare percent signs are left alone
  // because no digit follows them.
  auto* range = new QLabel(QStringLiteral("%  (%1～%2%)").arg(minimum).arg(maximum), this);
  range->setObjectName(QStringLiteral("Static%1").arg(kRangeId));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    m_result = kCancelled;
    reject();
  });

  auto* fields = new QHBoxLayout;
  fields->addWidget(m_edit);
  fields->addWidget(range);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  m_edit->setFocus();
  m_edit->selectAll();
}

int CAllSpeedChangeDialog::ClampedValue() const {
  bool ok = false;
  const int value = m_edit->text().toInt(&ok, 10);
  // Empty text, or a number too large for int, fails to convert and counts as 0 before clamping.
  // With limits 10 and 400, both give 10, as does 5, while 999 gives 400. The minimum must not
  // exceed the maximum, as std::clamp requires.
  return std::clamp(ok ? value : 0, m_minimum, m_maximum);
}

void CAllSpeedChangeDialog::ClampEdit() { m_edit->setText(QString::number(ClampedValue())); }

bool CAllSpeedChangeDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed: it still goes on, so the edit does its own focus handling.
  if (watched == m_edit && event->type() == QEvent::FocusOut) ClampEdit();
  return QDialog::eventFilter(watched, event);
}

void CAllSpeedChangeDialog::OnOk() {
  // Clamps here as well, since pressing Enter can accept the dialog without the edit losing the
  // focus.
  m_result = ClampedValue();
  accept();
}

int CAllSpeedChangeDialog::Run() {
  // Reset before each run, so that closing by Escape, which bypasses the cancel button's handler,
  // also answers kCancelled.
  m_result = kCancelled;
  exec();
  return m_result;
}

}  // namespace korvel::timeline_ui
