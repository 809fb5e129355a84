#pragma once
// The main toolbar's edit pictures (cut, copy, paste), drawn in code so that
// they show on desktops whose icon theme has none.
#include <QIcon>

namespace korvel::app {

// The picture for a toolbar command; a null icon for a command without one.
QIcon ToolbarPicture(int command);

}  // namespace korvel::app
