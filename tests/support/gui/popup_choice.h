#pragma once
// A context menu answered as a user answers it: while the press that opens it
// runs, the entry with the command (its action's data) is chosen with the
// keyboard, its submenus opened with Right on the way. For tours of a
// program's context menus.
#include <functional>

namespace testsupport {

// True when the popup offered the command enabled and it was chosen; a greyed
// or missing entry closes the popup and gives false.
bool ChooseFromPopup(const std::function<void()>& openPopup, int command);

}  // namespace testsupport
