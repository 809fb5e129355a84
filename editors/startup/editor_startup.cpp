/*
 * Decides whether an editor may start and shows its messages. RunStartupChecks stops at the first
 * failure, and the lock comes first, so a second editor is turned away before any packages are
 * mounted. Every message goes through ShowEditorMessage, which converts text and caption from
 * UTF-8 to CP932.
 */
#include "editors/startup/editor_startup.h"

#include <cstdio>

#include "engine/package/data_file_trouble.h"
#include "engine/package/tv_data.h"

#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"

namespace pindle {

int ShowEditorMessage(const char* textUtf8, unsigned flags, const char* captionUtf8) {
  // No caption: the program's title (the character editor's until one is set).
  const std::string& title = EditScreen::EditorTitle();
  const char* caption = captionUtf8 && *captionUtf8 ? captionUtf8 : !title.empty() ? title.c_str() : kEditorTitle;
  return os::ShowMessageBox(os::Utf8ToCp932Shown(textUtf8), os::Utf8ToCp932Shown(caption), flags);
}

void ShowSaveFailed(const std::string& pathUtf8) {
  ShowEditorMessage(os::FailureMessageText(kMsgSaveFailed, os::LastSaveErrorText(), pathUtf8).c_str(), os::MB_OK,
                    pathUtf8.c_str());
}

void ShowLoadFailed(const std::string& pathUtf8, uint8_t expectedKind) {
  // The file is diagnosed through its CP932 path, while the message is put together from the UTF-8
  // one.
  const std::string path = os::Utf8ToCp932Path(pathUtf8);
  const char* reason = DataFileTroubleText(DiagnoseDataFile(path.c_str(), expectedKind), expectedKind);
  ShowEditorMessage(os::FailureMessageText(kMsgLoadFailed, reason, pathUtf8).c_str(), os::MB_OK, pathUtf8.c_str());
}

StartupOutcome RunStartupChecks(os::NamedMutex& mutex, const StartupEnvironment& env) {
  // A lock that cannot be made at all is refused like one that is held; a
  // crashed editor's lock went with its process.
  if (mutex.Acquire(kSuiteMutexName) != os::NamedMutex::Result::kOwned) {
    mutex.Release();
    ShowEditorMessage(kMsgAnotherEditorRuns, os::MB_OK);
    return StartupOutcome::kRefused;
  }
  if (env.colourDepth <= 8) {
    ShowEditorMessage(kMsgTooFewColours, os::MB_OK);
    return StartupOutcome::kEndProcess;
  }
  // Either side being short is enough: 1280 x 720 fails on its height.
  if (env.screenWidth < 1024 || env.screenHeight < 768) {
    char text[160];
    std::snprintf(text, sizeof text, kMsgScreenTooSmallFormat, 1024, 768);
    ShowEditorMessage(text, os::MB_OK);
    return StartupOutcome::kEndProcess;
  }
  // The empty test has to come first, because calling an empty std::function throws. From here on
  // a failure leaves the lock held in the caller's mutex.
  if (!env.mountPackages || env.mountPackages() < 0) {
    ShowEditorMessage(kMsgNoPackages, os::MB_OK);
    return StartupOutcome::kEndProcess;
  }
  return StartupOutcome::kContinue;
}

}  // namespace pindle
