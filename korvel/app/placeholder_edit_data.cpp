/*
 * Turns down every project load and save with an error box naming the path, and hands out the
 * program's single edit data and editor windows objects.
 */
#include "korvel/app/placeholder_edit_data.h"

#include "korvel/shell/preview_editor_windows.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::app {
namespace {

void Report(const std::string& pathCp932, const char* tailUtf8) {
  // The path is already CP932, so only the UTF-8 tail is converted before joining; converting the
  // whole would garble Japanese paths.
  os::ShowMessageBox("[ " + pathCp932 + " ] " + os::Utf8ToCp932(tailUtf8),
                     os::Utf8ToCp932(korvel::shell::kAppTitleUtf8), os::MB_OK | os::MB_ICONERROR);
}

}  // namespace

int PlaceholderEditData::OpenProjectFile(const std::string& pathCp932) {
  Report(pathCp932, "を読み込めませんでした。\nこの版ではプロジェクトファイルを読み込めません。");
  return 1;
}

bool PlaceholderEditData::SaveProject(const std::string& pathCp932) {
  Report(pathCp932, "に保存できませんでした。\nこの版ではプロジェクトファイルを保存できません。");
  // Nothing was written, so a file already at the path keeps its contents.
  return false;
}

PlaceholderEditData& ProgramEditData() {
  // Built on the first call, then shared by later callers.
  static PlaceholderEditData data;
  return data;
}

korvel::shell::EditorWindowsAccess& ProgramEditorWindows() {
  // No timeline view or property page yet: only the stage screen reaches the preview.
  static korvel::shell::PreviewEditorWindows windows;
  return windows;
}

}  // namespace korvel::app
