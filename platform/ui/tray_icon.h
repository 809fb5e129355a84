#pragma once
// An icon in the desktop's notification area that reports clicks to a window
// as a message: the icon's id as the first parameter, the mouse message
// (button up, double click) as the second, as a tray callback expects.
#include <QIcon>
#include <cstdint>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace ui {

// What an added icon keeps; RemoveTrayIcon takes it away again.
struct TrayIconData {
  QWidget* window = nullptr;
  int id = 0;
  uint32_t callbackMessage = 0;
  std::shared_ptr<QSystemTrayIcon> icon;
};

// Fills data and shows the icon; false where the desktop has no notification area.
bool AddTrayIcon(QWidget* window, int id, uint32_t callbackMessage, TrayIconData* data, const QIcon& icon);
// Hides and frees the icon of data; false when it holds none.
bool RemoveTrayIcon(TrayIconData* data);

// The mouse message a click of the given kind on the icon reports (0 for none).
uint32_t TrayMouseMessage(int activationReason);

}  // namespace ui
