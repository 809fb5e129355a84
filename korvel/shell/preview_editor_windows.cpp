/*
 * Relays stage screen and engine tick calls to the preview, turning a failed picture or video load
 * into a message box and a false result.
 */
#include "korvel/shell/preview_editor_windows.h"

#include "engine/runtime/engine_tick.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/shell/shell_messages.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace korvel::shell {

namespace {

bool Report(const std::string& pathCp932, HRESULT hr) {
  if (d3dx::Succeeded(hr)) return true;
  // The path is already CP932, so the UTF-8 tail is converted before the two are joined.
  std::string text = "[ " + pathCp932 + os::Utf8ToCp932(kMsgRecoveryLoadFailedTail);
  if (!korvel::StageScreenError().empty()) text += "\n(" + korvel::StageScreenError() + ")";
  os::ShowMessageBox(text, os::Utf8ToCp932(kAppTitleUtf8), os::MB_OK | os::MB_ICONERROR);
  return false;
}

}  // namespace

bool PreviewEditorWindows::SetStageScreenImage(const std::string& pathCp932) {
  // The load runs as Report's argument, so it has returned before Report reads StageScreenError
  // for the reason.
  return Report(pathCp932, korvel::SetStageScreenImage(pathCp932.c_str()));
}

bool PreviewEditorWindows::SetStageScreenMovie(const std::string& pathCp932) {
  return Report(pathCp932, korvel::SetStageScreenMovie(pathCp932.c_str()));
}

void PreviewEditorWindows::ClearStageScreen() { korvel::ClearStageScreen(); }

void PreviewEditorWindows::RunEngineTickWithoutRendering() { RunEngineTick(0); }

}  // namespace korvel::shell
