/*
 * Works out where the program's folders lie, and finds files on disk whose given names may differ
 * in case or use backslashes. The per-user and system folders are read from the environment on
 * each call, where a set TEVORA_HOME outranks the other variables. Path lookup walks one component
 * at a time through StepInto, which tries the exact name and then a cached folder listing.
 * ResolveDataPath gives up at a missing entry, while ToFileSystemPath keeps it as written and so
 * can name a file yet to be made. The override and the listing cache each have their own mutex.
 */
#include "platform/os/paths.h"

#include "platform/os/cp932.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

namespace os {
namespace {

std::mutex g_appFolderMutex;
std::filesystem::path g_appFolderOverride;

std::filesystem::path EnvPath(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty string counts as unset, so the callers' defaults apply.
  return (value && *value) ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
  std::filesystem::path home = EnvPath("HOME");
  return home.empty() ? std::filesystem::path("/tmp") : home;
}

std::filesystem::path TevoraHome() { return EnvPath("TEVORA_HOME"); }

std::filesystem::path RealAppFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::filesystem::path();
  return exe.parent_path();
}

// Bytes outside A-Z pass unchanged whatever the locale, so the bytes of a multibyte UTF-8
// character must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// Listings of folders in which a name had to be matched without case, kept
// with the folder's change time so that a changed folder is listed again.
struct Listing {
  struct timespec changed {};
  std::vector<std::string> names;  // sorted, so that the first match is stable
};

std::mutex g_listingMutex;
std::map<std::string, Listing> g_listings;
constexpr size_t kMaxCachedListings = 512;

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The entry of folder whose name equals name without regard to ASCII case.
std::optional<std::string> FindNoCase(const std::filesystem::path& folder, const std::string& name) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  // Held through the search too, since the iterator and the names it reaches belong to the shared
  // map.
  std::lock_guard<std::mutex> lock(g_listingMutex);
  auto it = g_listings.find(folder.string());
  if (it == g_listings.end() || !SameTime(it->second.changed, st.st_mtim)) {
    // A full cache is dropped whole. This may free the entry that "it" points to, which is why
    // "it" is set again after the insertion below.
    if (g_listings.size() >= kMaxCachedListings) g_listings.clear();
    Listing listing;
    // This time was read before the listing, so a change made meanwhile that moves the folder's
    // time causes a new listing at the next lookup.
    listing.changed = st.st_mtim;
    std::error_code ec;
    for (std::filesystem::directory_iterator dir(folder, ec), end; !ec && dir != end; dir.increment(ec)) {
      listing.names.push_back(dir->path().filename().string());
    }
    std::sort(listing.names.begin(), listing.names.end());
    it = g_listings.insert_or_assign(folder.string(), std::move(listing)).first;
  }
  for (const std::string& entry : it->second.names) {
    // With both "DATA" and "Data" on disk, "data" finds "DATA", because capitals sort first.
    if (EqualNoCase(entry, name)) return entry;
  }
  return std::nullopt;
}

bool Exists(const std::filesystem::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The components of a '/'-separated path, without empty and "." ones.
std::vector<std::string> SplitComponents(const std::string& normal) {
  std::vector<std::string> parts;
  size_t pos = 0;
  // At pos == size the part is empty and is skipped, so "a//./b/" gives just "a" and "b".
  while (pos <= normal.size()) {
    size_t next = normal.find('/', pos);
    if (next == std::string::npos) next = normal.size();
    std::string part = normal.substr(pos, next - pos);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    pos = next + 1;
  }
  return parts;
}

// The entry named part inside folder: the exact name when it exists, else the
// first entry equal to it without regard to case.
std::optional<std::filesystem::path> StepInto(const std::filesystem::path& folder, const std::string& part) {
  std::filesystem::path exact = folder / part;
  // Trying the exact name first spares the listing, and lets it win over entries that differ only
  // in case.
  if (Exists(exact)) return exact;
  if (auto match = FindNoCase(folder, part)) return folder / *match;
  return std::nullopt;
}

}  // namespace

std::filesystem::path AppFolder() {
  {
    std::lock_guard<std::mutex> lock(g_appFolderMutex);
    if (!g_appFolderOverride.empty()) return g_appFolderOverride;
  }
  // Looked up once, on the first call that finds no override. The override is checked before it,
  // so a test can set or clear one at any time.
  static const std::filesystem::path real = RealAppFolder();
  return real;
}

void SetAppFolderForTesting(const std::filesystem::path& folder) {
  std::lock_guard<std::mutex> lock(g_appFolderMutex);
  g_appFolderOverride = folder;
}

std::filesystem::path UserConfigFolder() {
  if (auto home = TevoraHome(); !home.empty()) return home / "config";
  std::filesystem::path xdg = EnvPath("XDG_CONFIG_HOME");
  return (xdg.empty() ? HomeFolder() / ".config" : xdg) / "Tevora";
}

std::filesystem::path SystemConfigFolder() {
  if (auto home = TevoraHome(); !home.empty()) return home / "system";
  std::filesystem::path configured = EnvPath("TEVORA_SYSTEM_CONFIG");
  return configured.empty() ? std::filesystem::path("/etc/tevora") : configured;
}

std::filesystem::path RuntimeFolder() {
  if (auto home = TevoraHome(); !home.empty()) return home / "run";
  std::filesystem::path xdg = EnvPath("XDG_RUNTIME_DIR");
  return xdg.empty() ? UserConfigFolder() / "run" : xdg / "Tevora";
}

std::filesystem::path UserCacheFolder() {
  if (auto home = TevoraHome(); !home.empty()) return home / "cache";
  std::filesystem::path xdg = EnvPath("XDG_CACHE_HOME");
  return (xdg.empty() ? HomeFolder() / ".cache" : xdg) / "Tevora";
}

std::filesystem::path AppDataFolder() {
  if (auto home = TevoraHome(); !home.empty()) return home / "data";
  std::filesystem::path xdg = EnvPath("XDG_DATA_HOME");
  // "Tevora" is not added here as it is in the folders above; UserDataHome() and
  // CommonDataFolder() append it themselves.
  return xdg.empty() ? HomeFolder() / ".local" / "share" : xdg;
}

// On a desktop the shared folder defaults to the user's own data folder, so that
// the default choice of the shared folder stays writable; a site that wants a
// real shared folder sets TEVORA_COMMON_DATA.
std::filesystem::path CommonAppDataFolder() {
  if (auto home = TevoraHome(); !home.empty()) return home / "common";
  std::filesystem::path configured = EnvPath("TEVORA_COMMON_DATA");
  return configured.empty() ? AppDataFolder() : configured;
}

std::filesystem::path UserDataHome() { return AppDataFolder() / "Tevora"; }

std::filesystem::path CommonDataFolder() { return CommonAppDataFolder() / "Tevora"; }

std::string NormalizeSeparators(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<std::filesystem::path> ResolveDataPath(const std::filesystem::path& base,
                                                     std::string_view relative) {
  std::string normal = NormalizeSeparators(relative);
  // Checked after the separators are normalised, so a leading backslash is refused as well.
  if (normal.empty() || normal.front() == '/') return std::nullopt;
  std::filesystem::path current = base;
  bool any = false;
  for (const std::string& part : SplitComponents(normal)) {
    // Refused wherever it stands, even where the path would stay below base, as in "a/../b".
    if (part == "..") return std::nullopt;
    auto next = StepInto(current, part);
    if (!next) return std::nullopt;
    current = std::move(*next);
    any = true;
  }
  // A path such as "./" has no components left; without this check it would return base itself.
  if (!any) return std::nullopt;
  return current;
}

std::filesystem::path ToFileSystemPath(std::string_view cp932Path) {
  // Converted before the backslashes are replaced: the second byte of a CP932 character can be
  // 0x5C, the backslash's own value, and replacing it first would split the character.
  std::string normal = NormalizeSeparators(Cp932ToUtf8(cp932Path));
  if (normal.empty()) return {};
  // A relative path starts at the program's folder, not at the working directory.
  std::filesystem::path current = (normal.front() == '/') ? std::filesystem::path("/") : AppFolder();
  bool resolving = true;
  for (const std::string& part : SplitComponents(normal)) {
    if (resolving && part != "..") {
      if (auto next = StepInto(current, part)) {
        current = std::move(*next);
        continue;
      }
    }
    // Below a missing entry nothing can be matched, so the disk is no longer asked: when "new" is
    // missing, "Data/new/X.txt" may become "data/new/X.txt", with the tail as written. A ".."
    // turns matching on again, as it may lead back to a folder that exists.
    resolving = part == "..";
    current /= part;
  }
  return current;
}

// Makes the next lookup without case list its folder afresh, even when the folder's change time is
// the same as before.
void ClearDataPathCache() {
  std::lock_guard<std::mutex> lock(g_listingMutex);
  g_listings.clear();
}

}  // namespace os
