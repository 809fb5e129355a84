/*
 * Builds the caption in UTF-8: the file name is cut from the CP932 path first and only then
 * converted.
 */
#include "korvel/shell/project_title.h"

#include "engine/util/path_names.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"

namespace korvel::shell {

std::string MakeProjectTitle(const std::string& pathCp932, bool readOnly) {
  return os::Cp932ToUtf8(GetFileNameFromPath(pathCp932)) + (readOnly ? " (読み取り専用)" : "") + " - " +
         kMainWindowTextUtf8;
}

}  // namespace korvel::shell
