#include "launcher/menu/editor_table.h"

#include <array>
#include <string>

#include "launcher/menu/limits.h"
#include "platform/os/paths.h"

namespace launcher {
namespace {

// The one table of program names: the suite's programs carry the ".exe"
// extension only on Windows.
#ifdef _WIN32
constexpr std::array<std::string_view, kEditorCount> kExecutables = {
    "Pindle.exe", "Korvel.exe", "Ostra.exe", "KorvelOld.exe"};
#else
constexpr std::array<std::string_view, kEditorCount> kExecutables = {
    "Pindle", "Korvel", "Ostra", "KorvelOld"};
#endif

// Start index of each editor button (the close button has none).
constexpr std::array<int, kButtonCount> kStartIndexOfButton = {1, 0, 2, 3, -1};

}  // namespace

std::string_view EditorExecutableName(int startIndex) {
  if (startIndex < 0 || startIndex >= kEditorCount) return {};
  return kExecutables[startIndex];
}

int StartIndexOfButton(int button) {
  if (button < 0 || button >= kButtonCount) return -1;
  return kStartIndexOfButton[button];
}

std::filesystem::path GetLauncherFolder() { return os::AppFolder(); }

std::filesystem::path EditorPath(int startIndex) {
  const std::string_view name = EditorExecutableName(startIndex);
  if (name.empty()) return {};
  std::filesystem::path folder = GetLauncherFolder();
  if (folder.empty()) return {};
  return folder / std::string(name);
}

}  // namespace launcher
