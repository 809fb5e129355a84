#pragma once
// The picture menu window: the large picture, the bar and the column of picture
// buttons, the tray icon, and the started editor. What the buttons do lives in
// LauncherMenu; this window feeds it events and carries out its requests.
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <map>

#include "launcher/menu/launcher_menu.h"

class QProcess;
class QSystemTrayIcon;

namespace launcher {

class LauncherDialog : public QWidget, public LauncherHost {
  Q_OBJECT

 public:
  explicit LauncherDialog(QWidget* parent = nullptr);
  ~LauncherDialog() override;

  const LauncherMenu& Menu() const { return m_menu; }
  // Whether the tray icon is shown (never where there is no tray).
  bool TrayIconShown() const;
  // Whether the click timer is armed.
  bool ClickPending() const { return m_clickTimer.isActive(); }

  // LauncherHost.
  void Repaint() override;
  void ArmClickTimer() override;
  bool StartEditor(const std::filesystem::path& program) override;
  void HideMenu() override;
  void ShowMenuOnTop() override;
  void CloseMenu() override;
  // A close the system asks for (a termination signal): the menu ends even
  // while an editor runs, which is left running as at any other end.
  void CloseOnRequest();

 signals:
  // The menu was closed: the launcher ends.
  void launcherClosed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void DrawBar(QPainter& painter);
  void DrawHotItems(QPainter& painter);
  void PollHover();
  void EditorEnded(QProcess* process);
  void RemoveTrayIcon();
  void EndMenu();
  const QPixmap& Bitmap(int id) const;

  LauncherMenu m_menu{*this};
  QTimer m_clickTimer;  // the one-shot delay between a click and its action
  QTimer m_hoverTimer;  // the hover check for a mouse that left the window
  QProcess* m_editor = nullptr;
  QSystemTrayIcon* m_tray = nullptr;
  std::map<int, QPixmap> m_bitmaps;
};

}  // namespace launcher
