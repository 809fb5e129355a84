// The editors' start-up checks, in their order: the suite's
// single-instance lock, the display's colour depth and size, and the package
// archives. The environment is passed in, so the checks run without a screen.
#pragma once

#include <cstdint>
#include <string>

#include <functional>

#include "platform/os/named_mutex.h"

namespace pindle {

struct StartupEnvironment {
  int colourDepth = 32;  // bits per pixel of the display
  int screenWidth = 1024, screenHeight = 768;
  // Mounts the package archives; a negative result means none was found.
  std::function<long()> mountPackages;
};

enum class StartupOutcome {
  kContinue,    // go on and create the window
  kRefused,     // start-up fails (another editor runs): the program returns
  kEndProcess,  // the process ends at once with exit code 0
};

// Takes the lock (kept in mutex until the program ends) and runs the checks;
// every failure is told in a message box captioned with the editor's title.
StartupOutcome RunStartupChecks(os::NamedMutex& mutex, const StartupEnvironment& env);

// Shows a message box with UTF-8 text; an empty caption shows the program's
// title (EditScreen::SetEditorTitle).
int ShowEditorMessage(const char* textUtf8, unsigned flags, const char* captionUtf8 = nullptr);
// "セーブ失敗" with the reason for the failed save on the next line (a full
// disk, a read-only or missing folder) and the path below, broken into lines
// that fit the box; the path is also the caption.
void ShowSaveFailed(const std::string& pathUtf8);
// "ロード失敗" for the file at the path that a loader expecting the container
// kind refused, with what is wrong with the file and the path, as above.
void ShowLoadFailed(const std::string& pathUtf8, uint8_t expectedKind);

}  // namespace pindle
