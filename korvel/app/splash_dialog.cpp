/*
 * Builds a fixed-size, modeless start-up window whose picture is painted from code, with no image
 * file to load. The constructor lays a status label and a progress bar over the picture; both
 * belong to the dialog through Qt's parent link, so nothing here deletes them. SetProgress moves
 * the bar and forces a repaint, which runs paintEvent to redraw the picture beneath the two child
 * widgets.
 */
#include "korvel/app/splash_dialog.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>

#include "korvel/app/app_layout.h"
#include "platform/ui/font_map.h"

namespace korvel::app {
namespace {

// The splash picture: a night-blue stage with a spotlight and the program's name.
void DrawSplashPicture(QPainter& p, const QRect& r) {
  QLinearGradient sky(r.topLeft(), r.bottomLeft());
  sky.setColorAt(0.0, QColor(18, 24, 72));
  sky.setColorAt(0.7, QColor(70, 60, 140));
  sky.setColorAt(1.0, QColor(230, 200, 240));
  p.fillRect(r, sky);
  QRadialGradient spot(QPointF(r.center().x(), r.height() * 0.35), r.width() * 0.45);
  spot.setColorAt(0.0, QColor(255, 255, 255, 120));
  spot.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillRect(r, spot);
  p.setPen(QColor(255, 255, 255));
  QFont title = ui::MakeFont("MS UI Gothic", -44, 700);
  p.setFont(title);
  // The name's band starts at a sixth of the height and is a third high, so it ends at the middle;
  // the second line's band starts 8 pixels above that. At a height of 300 the bands are 50..150
  // and 142..192.
  p.drawText(QRect(r.left(), r.top() + r.height() / 6, r.width(), r.height() / 3), Qt::AlignCenter,
             QStringLiteral("Tevora"));
  p.setFont(ui::MakeFont("MS UI Gothic", -22, 700));
  p.drawText(QRect(r.left(), r.top() + r.height() / 2 - 8, r.width(), r.height() / 6), Qt::AlignCenter,
             QString::fromUtf8("-コルヴェル-"));
}

}  // namespace

CSplashDialog::CSplashDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kSplashTitleUtf8));
  setFixedSize(kSplashWidth, kSplashHeight);
  setModal(false);

  m_status = new QLabel(QString::fromUtf8(kSplashStatusUtf8), this);
  m_status->setFont(ui::DialogFont());
  // Blue text straight on the picture.
  QPalette pal = m_status->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
  m_status->setPalette(pal);
  m_status->setAutoFillBackground(false);
  m_status->setAttribute(Qt::WA_TranslucentBackground);
  m_status->setGeometry(kSplashStatusRect);

  m_progress = new QProgressBar(this);
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_progress->setTextVisible(false);
  m_progress->setGeometry(kSplashProgressRect);
}

// QProgressBar ignores a value outside its range, so SetProgress(120) leaves the bar, and what
// Progress returns, at the earlier value.
void CSplashDialog::SetProgress(int percent) {
  m_progress->setValue(percent);
  repaint();
}

int CSplashDialog::Progress() const { return m_progress->value(); }

void CSplashDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawSplashPicture(p, rect());
}

}  // namespace korvel::app
