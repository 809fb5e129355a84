#include "launcher/app/launcher_dialog.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>

#include "launcher/app/launcher_bitmaps.h"
#include "launcher/menu/limits.h"
#include "launcher/resources/launcher_resources.h"

namespace launcher {

LauncherDialog::LauncherDialog(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8(kMenuCaption));
  setWindowIconText(QString::fromUtf8(kMenuCaption));  // the name task bars show
  setWindowIcon(LauncherIcon());
  setFixedSize(kMenuWidth, kMenuHeight);
  setMouseTracking(true);
  // Every pixel is painted by paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // The pictures are loaded once; they never change while the launcher runs.
  for (int id : {kBitmapPicture, kBitmapBar}) m_bitmaps[id] = LoadLauncherBitmap(id);
  for (const HotItem& item : m_menu.Items()) {
    for (int id : {item.normalBitmap, item.hoverBitmap, item.pressedBitmap}) m_bitmaps[id] = LoadLauncherBitmap(id);
  }

  m_clickTimer.setSingleShot(true);
  m_clickTimer.setInterval(kClickDelayMs);
  connect(&m_clickTimer, &QTimer::timeout, this, [this] { m_menu.OnClickTimer(); });
  m_hoverTimer.setInterval(kHoverPollMs);
  connect(&m_hoverTimer, &QTimer::timeout, this, &LauncherDialog::PollHover);
  m_hoverTimer.start();

  // The tray icon only shows the program is there: clicking it does nothing.
  // Without a tray (a desktop that has none) the launcher works the same.
  m_tray = new QSystemTrayIcon(LauncherIcon(), this);
  m_tray->setToolTip(QString::fromUtf8(kTrayTip));
  if (QSystemTrayIcon::isSystemTrayAvailable()) m_tray->show();

  // Centred on the screen, as the menu opens.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kMenuWidth / 2, kMenuHeight / 2));
  }
}

LauncherDialog::~LauncherDialog() {
  // A started editor outlives the launcher: the process object lets go of it
  // instead of ending it.
  if (m_editor) {
    m_editor->disconnect(this);
    m_editor->setParent(nullptr);
    m_editor = nullptr;  // left running on purpose; the system reaps it
  }
}

bool LauncherDialog::TrayIconShown() const { return m_tray && m_tray->isVisible(); }

void LauncherDialog::Repaint() { update(); }

void LauncherDialog::ArmClickTimer() { m_clickTimer.start(); }

// The launcher waits for the editor without blocking its thread: the menu is
// hidden and the event loop goes on running until QProcess reports the end.
// A blocked thread would leave the tray icon and the hidden window without
// answers to the window system and the tray host (which give up on, or mark
// as hung, a client that does not reply), while nothing of the menu can be
// clicked in the meantime anyway; LauncherMenu ignores every click, move and
// timer until the editor has ended, so the user sees the same behaviour.
bool LauncherDialog::StartEditor(const std::filesystem::path& program) {
  auto* process = new QProcess(this);
  // The absolute path in the launcher's folder, no arguments and no shell; the
  // editor gets the launcher's environment, working folder and console.
  process->setProgram(QFile::decodeName(QByteArray::fromStdString(program.native())));
  process->setArguments({});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  connect(process, &QProcess::finished, this, [this, process] { EditorEnded(process); });
  connect(process, &QProcess::errorOccurred, this, [this, process, program](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || process != m_editor) return;
    m_editor = nullptr;
    process->deleteLater();
    m_menu.OnEditorFailedToStart(program);
  });
  m_editor = process;
  process->start();
  if (process->state() != QProcess::NotRunning) return true;
  if (m_editor == process) m_editor = nullptr;
  process->deleteLater();
  return false;
}

void LauncherDialog::EditorEnded(QProcess* process) {
  if (process != m_editor) return;
  m_editor = nullptr;
  process->deleteLater();
  m_menu.OnEditorEnded();
}

void LauncherDialog::HideMenu() { hide(); }

void LauncherDialog::ShowMenuOnTop() {
  // Kept above other windows from the first return on. Changing the flag of a
  // shown window hides it, so it is changed before the window is shown again.
  if (!(windowFlags() & Qt::WindowStaysOnTopHint)) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  showNormal();
  raise();
  activateWindow();
}

void LauncherDialog::CloseMenu() { close(); }

void LauncherDialog::closeEvent(QCloseEvent* event) {
  // While an editor runs the launcher keeps waiting for it.
  if (m_menu.EditorRunning()) {
    event->ignore();
    return;
  }
  event->accept();
  EndMenu();
}

void LauncherDialog::CloseOnRequest() {
  hide();
  EndMenu();
}

void LauncherDialog::EndMenu() {
  m_hoverTimer.stop();
  m_clickTimer.stop();
  RemoveTrayIcon();
  emit launcherClosed();
}

void LauncherDialog::RemoveTrayIcon() {
  if (m_tray) m_tray->hide();
}

void LauncherDialog::PollHover() {
  const QPoint p = mapFromGlobal(QCursor::pos());
  m_menu.OnHoverPoll(p.x(), p.y());
}

void LauncherDialog::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  m_menu.OnMouseMove(p.x(), p.y());
}

void LauncherDialog::mousePressEvent(QMouseEvent* event) {
  // Only the left button does anything; the right one is ignored everywhere.
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  m_menu.OnLeftButtonDown(p.x(), p.y());
}

const QPixmap& LauncherDialog::Bitmap(int id) const {
  static const QPixmap kNone;
  const auto it = m_bitmaps.find(id);
  return it == m_bitmaps.end() ? kNone : it->second;
}

void LauncherDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgb(kMenuBackgroundRgb));
  painter.drawPixmap(kPictureRect.x, kPictureRect.y, Bitmap(kBitmapPicture));
  DrawBar(painter);
  DrawHotItems(painter);
}

void LauncherDialog::DrawBar(QPainter& painter) {
  painter.drawPixmap(kBarRect.x, kBarRect.y, Bitmap(kBitmapBar));
}

void LauncherDialog::DrawHotItems(QPainter& painter) {
  for (const HotItem& item : m_menu.Items()) painter.drawPixmap(item.x, item.y, Bitmap(item.currentBitmap));
}

}  // namespace launcher
