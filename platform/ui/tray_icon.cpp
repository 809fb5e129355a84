/*
 * Shows a tray icon and turns clicks on it into messages for a window. Each activation with a
 * matching mouse message is posted with the icon's id as first parameter and that mouse message as
 * second.
 */
#include "platform/ui/tray_icon.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/ui/message_event.h"
#include "platform/ui/window_messages.h"

namespace ui {

uint32_t TrayMouseMessage(int activationReason) {
  switch (static_cast<QSystemTrayIcon::ActivationReason>(activationReason)) {
    case QSystemTrayIcon::Trigger: return msg::kLButtonUp;
    case QSystemTrayIcon::DoubleClick: return msg::kLButtonDblClk;
    case QSystemTrayIcon::Context: return msg::kRButtonUp;
    // 0 marks an activation without a mouse message, such as a middle click; the caller posts
    // nothing for it.
    default: return 0;
  }
}

bool AddTrayIcon(QWidget* window, int id, uint32_t callbackMessage, TrayIconData* data, const QIcon& icon) {
  if (!data) return false;
  data->window = window;
  data->id = id;
  data->callbackMessage = callbackMessage;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  auto tray = std::make_shared<QSystemTrayIcon>(icon);
  // Becomes null when the window is destroyed, so a later click is dropped.
  QPointer<QWidget> to(window);
  QObject::connect(tray.get(), &QSystemTrayIcon::activated, tray.get(),
                   [to, id, callbackMessage](QSystemTrayIcon::ActivationReason reason) {
                     const uint32_t mouse = TrayMouseMessage(reason);
                     if (to && mouse) PostWindowMessage(to, callbackMessage, static_cast<uintptr_t>(id), mouse);
                   });
  tray->show();
  // Keeps the icon alive after this function returns, until RemoveTrayIcon resets it.
  data->icon = std::move(tray);
  return true;
}

bool RemoveTrayIcon(TrayIconData* data) {
  if (!data || !data->icon) return false;
  data->icon->hide();
  data->icon.reset();
  return true;
}

}  // namespace ui
