#include "korvel/timeline_ui/item_context_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusTipEvent>

#include "korvel/resources/menus.h"
#include "korvel/timeline/commands/item_menu_ids.h"
#include "korvel/timeline_ui/row_editing_hint.h"

namespace korvel::timeline_ui {

namespace {

// Fills menu from entries[i] up to the end of its popup; answers the index
// after it.
int FillMenu(QMenu& menu, const res::MenuEntry* entries, int count, int i, const timeline::ItemMenuState& state) {
  while (i < count) {
    const res::MenuEntry& entry = entries[i];
    if (entry.command == res::kPopupEnd) return i + 1;
    if (res::IsPopupBegin(entry.command)) {
      const timeline::ItemMenuEntryState s = state.Get(entry.command);
      if (s.removed) {
        // Skip the whole popup.
        QMenu scratch;
        i = FillMenu(scratch, entries, count, i + 1, state);
        continue;
      }
      QMenu* sub = menu.addMenu(QString::fromUtf8(entry.textUtf8));
      sub->setObjectName(QStringLiteral("Popup%1").arg(-entry.command));
      sub->menuAction()->setEnabled(s.enabled);
      i = FillMenu(*sub, entries, count, i + 1, state);
      continue;
    }
    if (entry.command == 0) {
      menu.addSeparator();
    } else if (const timeline::ItemMenuEntryState s = state.Get(entry.command); !s.removed) {
      QAction* action = menu.addAction(QString::fromUtf8(entry.textUtf8));
      action->setObjectName(QStringLiteral("Command%1").arg(entry.command));
      action->setData(entry.command);
      action->setEnabled(s.enabled);
      if (const char* prompt = res::ItemMenuPrompt(entry.command)) action->setStatusTip(QString::fromUtf8(prompt));
      if (entry.command == timeline::item_command::kTrim && !s.enabled) {
        // Grayed, trimming says how it becomes available.
        action->setToolTip(QString::fromUtf8(kTrimUnavailableTipUtf8));
        menu.setToolTipsVisible(true);
      }
      if (s.checked) {
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
    ++i;
  }
  return i;
}

// A popup is a window of its own, where a status tip would stop: the prompt
// of the entry under the pointer, in the menu or any of its sub-popups, goes
// to the window the menu belongs to, whose status bar shows it (an entry
// without one clears it).
void ForwardStatusTips(QMenu& menu, QWidget* owner) {
  if (owner == nullptr) return;
  QList<QMenu*> menus = menu.findChildren<QMenu*>();
  menus.prepend(&menu);
  for (QMenu* m : menus) {
    QObject::connect(m, &QMenu::hovered, m, [target = QPointer<QWidget>(owner)](QAction* action) {
      if (target == nullptr) return;
      QStatusTipEvent tip(action->statusTip());
      QCoreApplication::sendEvent(target, &tip);
    });
  }
}

}  // namespace

std::unique_ptr<QMenu> BuildItemMenu(const timeline::ItemMenuState& state, QWidget* parent) {
  if (state.Popup() < 0 || state.Popup() >= res::kItemMenuPopupCount) return nullptr;
  const res::MenuPopup& popup = res::kItemMenu[state.Popup()];
  auto menu = std::make_unique<QMenu>(parent);
  menu->setObjectName(QStringLiteral("ItemMenu%1").arg(res::kItemMenuId));
  FillMenu(*menu, popup.entries, popup.count, 0, state);
  ForwardStatusTips(*menu, parent);
  return menu;
}

int TrackItemMenu(const timeline::ItemMenuState& state, QPoint screen, QWidget* parent) {
  std::unique_ptr<QMenu> menu = BuildItemMenu(state, parent);
  if (menu == nullptr) return 0;
  QAction* chosen = menu->exec(screen);
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace korvel::timeline_ui
