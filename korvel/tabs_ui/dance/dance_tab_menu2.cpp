/*
 * Keeps two lists and two length fields in step with the toolbar's default blend. A chosen list
 * entry goes to the toolbar at once, while lengths go through ApplyLengths, which rereads both
 * fields, turns their text into ticks, shows the resulting text and hands the ticks on. Reset and
 * SetLengths fill the fields first and then call ApplyLengths, so the field texts are what the
 * ticks come from. SetPorts has to run before lengths can take effect, since ApplyLengths returns
 * early without a toolbar.
 */
#include "korvel/tabs_ui/dance/dance_tab_menu2.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "korvel/tabs/dance/interpolation_bar_model.h"
#include "korvel/tabs/shared/side_panel_layout.h"
#include "platform/ui/colorref.h"

namespace korvel::tabs_ui {
namespace {

// The position in each array is the number sent to the toolbar, so changing the order changes what
// a choice means, not just how the list looks.
const char* const kKindNames[] = {"通常", "等速", "初速速い", "初速遅い", "中間速い", "しない"};
const char* const kAxisNames[] = {"左足 [完全固定]", "右足 [完全固定]", "腰　　[完全固定]", "左足", "右足", "腰"};

QLabel* Label(const char* text, const QRect& r, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(r);
  return label;
}

}  // namespace

CDanceTabMenu2::CDanceTabMenu2(const tabs::PageServices& services, QWidget* parent)
    : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("DanceTabMenu2"));
  resize(tabs::kBarWidth, tabs::kBarHeight);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, ui::ToQColor(0xC0C0C0));
  setPalette(p);
  Label("補間の種類", QRect(4, 2, 100, 16), this);
  Label("補間の軸", QRect(110, 2, 130, 16), this);
  Label("前方", QRect(280, 2, 60, 16), this);
  Label("後方", QRect(350, 2, 60, 16), this);
  m_kind = new QComboBox(this);
  m_kind->setObjectName(QStringLiteral("BlendKindList"));
  for (const char* name : kKindNames) m_kind->addItem(QString::fromUtf8(name));
  m_kind->setGeometry(4, 19, 100, 22);
  m_axis = new QComboBox(this);
  m_axis->setObjectName(QStringLiteral("BlendAxisList"));
  for (const char* name : kAxisNames) m_axis->addItem(QString::fromUtf8(name));
  m_axis->setGeometry(110, 19, 160, 22);
  m_forward = new QLineEdit(QString::fromUtf8(tabs::kResetForwardText), this);
  m_forward->setObjectName(QStringLiteral("BlendForwardEdit"));
  m_backward = new QLineEdit(QString::fromUtf8(tabs::kResetBackwardText), this);
  m_backward->setObjectName(QStringLiteral("BlendBackwardEdit"));
  for (QLineEdit* edit : {m_forward, m_backward}) {
    edit->setMaxLength(3);
    edit->setAlignment(Qt::AlignRight);
    // The focus events go to the fields and not to this widget, so eventFilter is how the bar sees
    // them.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, &CDanceTabMenu2::ApplyLengths);
  }
  m_forward->setGeometry(280, 19, 60, 22);
  m_backward->setGeometry(350, 19, 60, 22);
  // Unlike currentIndexChanged, activated also fires when the user picks the entry already shown.
  connect(m_kind, &QComboBox::activated, this, [this](int index) {
    if (m_ports.toolbar) m_ports.toolbar->SetDefaultBlendKind(index);
  });
  connect(m_axis, &QComboBox::activated, this, [this](int index) {
    if (m_ports.toolbar) m_ports.toolbar->SetDefaultBlendAxis(index);
  });
}

void CDanceTabMenu2::SetPorts(const InterpolationBarPorts& ports) {
  // Stored first, because Reset sends through the new ports and takes the frame rate from them.
  m_ports = ports;
  Reset();
}

int CDanceTabMenu2::TicksPerFrame() const {
  const int fps = m_ports.fps ? m_ports.fps() : 30;
  // A second has 120 ticks: 30 fps gives 4 per frame, 60 gives 2. A rate of 0, below 0 or above
  // 120 counts as 30, which avoids a division by zero and keeps the result at 1 or more.
  return 120 / (fps > 0 && fps <= 120 ? fps : 30);
}

void CDanceTabMenu2::Reset() {
  m_kind->setCurrentIndex(0);
  m_axis->setCurrentIndex(0);
  // Setting the lists in code is no choice of the user's: the toolbar is told
  // here, or new items would blend by what the lists showed before.
  if (m_ports.toolbar) {
    m_ports.toolbar->SetDefaultBlendKind(0);
    m_ports.toolbar->SetDefaultBlendAxis(0);
  }
  m_forward->setText(QString::fromUtf8(tabs::kResetForwardText));
  m_backward->setText(QString::fromUtf8(tabs::kResetBackwardText));
  ApplyLengths();
}

void CDanceTabMenu2::SetLengths(int forwardTicks, int backwardTicks) {
  const tabs::BlendBarLengths l = tabs::BlendLengthsFromTicks(forwardTicks, backwardTicks, TicksPerFrame());
  m_forward->setText(QString::fromStdString(l.forwardText));
  m_backward->setText(QString::fromStdString(l.backwardText));
  // The toolbar takes the loaded lengths too, so that new items match the bar.
  ApplyLengths();
}

void CDanceTabMenu2::ApplyLengths() {
  // Without a toolbar nothing is converted or stored, and the fields keep the text as it was
  // typed.
  if (!m_ports.toolbar) return;
  const tabs::BlendBarLengths l =
      tabs::ApplyBlendLengths(m_forward->text().toStdString(), m_backward->text().toStdString(), TicksPerFrame());
  m_forward->setText(QString::fromStdString(l.forwardText));
  m_backward->setText(QString::fromStdString(l.backwardText));
  if (m_ports.storeLengths) m_ports.storeLengths(l.forwardTicks, l.backwardTicks);
  m_ports.toolbar->SetDefaultBlendLengths(timeline::PackBlendLengths(l.forwardTicks, l.backwardTicks));
}

bool CDanceTabMenu2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_forward || watched == m_backward) {
    if (event->type() == QEvent::FocusIn && m_services.windows) m_services.windows->RefreshCurrentPosition();
    if (event->type() == QEvent::FocusOut) ApplyLengths();
  }
  // The event goes on to the field, which still needs it for its own cursor and focus handling.
  return QWidget::eventFilter(watched, event);
}

void CDanceTabMenu2::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ApplyLengths();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace korvel::tabs_ui
