/*
 * Checks a path's stored length and tells the user when it is too long.
 */
#include "korvel/shell/stored_path.h"

#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"

namespace korvel::shell {

std::string InvalidNameTextCp932(const std::string& pathCp932) {
  // The text is put together in UTF-8, so the path is converted first and the whole converted back
  // afterwards.
  return os::Utf8ToCp932Shown(os::InvalidNameText(os::Cp932ToUtf8(pathCp932), os::kPathTooLongText));
}

bool CheckStoredPathLength(const std::string& pathCp932) {
  if (StoredPathFits(pathCp932)) return true;
  os::ShowMessageBox(InvalidNameTextCp932(pathCp932), os::Utf8ToCp932Shown(kAppTitleUtf8), os::MB_OK | os::MB_ICONERROR);
  return false;
}

}  // namespace korvel::shell
