#pragma once
// The row context menu (menu 161) in Qt: the popup that the menu's state names,
// built from the menu tables with each entry enabled, checked and removed as
// the state says, and tracked at a screen point. Each action carries its
// command number (and is named "Command<number>", each sub-popup
// "Popup<id>", so that tests find them).
#include <QMenu>
#include <QPoint>
#include <memory>

#include "korvel/timeline/commands/item_menu_state.h"

namespace korvel::timeline_ui {

// The popup of the state, or null when the state shows none.
std::unique_ptr<QMenu> BuildItemMenu(const timeline::ItemMenuState& state, QWidget* parent = nullptr);

// Shows the popup at the screen point and answers the chosen command, 0 when
// the menu closed without one.
int TrackItemMenu(const timeline::ItemMenuState& state, QPoint screen, QWidget* parent = nullptr);

}  // namespace korvel::timeline_ui
