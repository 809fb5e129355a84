#pragma once
// The folders the programs use and the resolution of data paths below them.
//
// TEVORA_HOME, when set, roots every per-user and shared folder (tests set it so
// that nothing touches a real home):
//   user config  $TEVORA_HOME/config    else $XDG_CONFIG_HOME/Tevora (~/.config/Tevora)
//   system cfg   $TEVORA_HOME/system    else $TEVORA_SYSTEM_CONFIG or /etc/tevora
//   app data     $TEVORA_HOME/data      else $XDG_DATA_HOME (~/.local/share)
//   common data  $TEVORA_HOME/common    else $TEVORA_COMMON_DATA, else the app data folder
//   runtime      $TEVORA_HOME/run       else $XDG_RUNTIME_DIR/Tevora, else the user config folder / "run"
//   user cache   $TEVORA_HOME/cache     else $XDG_CACHE_HOME/Tevora (~/.cache/Tevora)
// The user data home and the common data folder are the app data and common data
// folders followed by "Tevora".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The folder that holds the running program (from /proc/self/exe), or the test override.
std::filesystem::path AppFolder();

// Makes AppFolder() return the given folder; an empty path restores the real one.
void SetAppFolderForTesting(const std::filesystem::path& folder);

// Root of the per-user INI registry store.
std::filesystem::path UserConfigFolder();

// Folder of the per-machine INI registry store (may be read-only).
std::filesystem::path SystemConfigFolder();

// The per-user folder of things that live only while programs run (the lock
// files of the named mutexes).
std::filesystem::path RuntimeFolder();

// The per-user folder of what a program keeps only to start or run faster
// and can make again when it is gone.
std::filesystem::path UserCacheFolder();

// The per-user application-data folder (what Windows calls CSIDL_APPDATA).
std::filesystem::path AppDataFolder();

// The shared application-data folder (CSIDL_COMMON_APPDATA).
std::filesystem::path CommonAppDataFolder();

// The per-user data folder of the suite: AppDataFolder() / "Tevora".
std::filesystem::path UserDataHome();

// The shared data folder of the suite: CommonAppDataFolder() / "Tevora".
std::filesystem::path CommonDataFolder();

// Replaces every '\' by '/'.
std::string NormalizeSeparators(std::string_view path);

// Finds an existing file or folder below base for a relative data path that may
// use '\' and may differ in case from the stored names: each component is taken
// as written when it exists, else matched against the folder's entries without
// regard to ASCII case. Absolute or escaping paths (a ".." component) and
// empty components are refused. Never consults the working directory (a
// relative base is taken as given). Returns nothing when no match exists.
std::optional<std::filesystem::path> ResolveDataPath(const std::filesystem::path& base,
                                                     std::string_view relative);

// Turns a path as the engine holds it (CP932, '\' or '/', relative to the
// application folder unless absolute) into a file-system path: UTF-8, '/'
// separators, each existing component matched without case when the exact name
// is missing; the components from the first one that matches nothing on are kept
// as written (so that the path can be created). Empty for an empty path.
std::filesystem::path ToFileSystemPath(std::string_view cp932Path);

// Forgets the cached folder listings used by ResolveDataPath (after files were
// added or renamed behind its back).
void ClearDataPathCache();

}  // namespace os
