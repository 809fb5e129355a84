/*
 * Turns a caller's data path into a real file below the application folder. Both public functions
 * first pass the path through RelativeDataPath, which refuses anything that leads outside, and
 * only then touch the disk. A name with wildcards is matched against one folder's listing instead
 * of being resolved.
 */
#include "engine/package/loose_file.h"

#include <cstring>
#include <string>
#include <system_error>

#include "engine/package/path_match.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"

namespace {

namespace fs = std::filesystem;

std::string LowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// The data path as a path relative to the application folder (UTF-8), or
// nothing when it points elsewhere.
std::optional<std::string> RelativeDataPath(const char* path) {
  if (path == nullptr) return std::nullopt;
  if (IsSafeDataName(path)) return os::Cp932ToUtf8(path);
  // An absolute path is accepted only below the application folder.
  const std::string utf8 = os::NormalizeSeparators(os::Cp932ToUtf8(path));
  if (utf8.empty() || utf8.front() != '/') return std::nullopt;
  const fs::path normal = fs::path(utf8).lexically_normal();
  // The comparison works on the path text alone. With the application folder at /app,
  // "/app/x/../mot/a.anm" becomes "mot/a.anm", while "/etc/a" becomes "../etc/a" and is refused
  // for its leading "..".
  const fs::path relative = normal.lexically_relative(os::AppFolder().lexically_normal());
  if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return std::nullopt;
  return relative.generic_string();
}

}  // namespace

std::optional<fs::path> ResolveLooseDataPath(const char* path) {
  const std::optional<std::string> relative = RelativeDataPath(path);
  if (!relative) return std::nullopt;
  std::optional<fs::path> found = os::ResolveDataPath(os::AppFolder(), *relative);
  std::error_code ec;
  // A folder may resolve too, but it cannot be read as a data file, so it counts as not found.
  if (found && !fs::is_regular_file(*found, ec)) return std::nullopt;
  return found;
}

bool LooseDataFileExists(const char* path) {
  const std::optional<std::string> relative = RelativeDataPath(path);
  if (!relative) return false;
  if (relative->find_first_of("*?") == std::string::npos) return ResolveLooseDataPath(path).has_value();
  const std::string normal = os::NormalizeSeparators(*relative);
  const size_t slash = normal.rfind('/');
  const std::string pattern = LowerAscii(normal.substr(slash == std::string::npos ? 0 : slash + 1));
  fs::path folder = os::AppFolder();
  if (slash != std::string::npos) {
    if (normal.substr(0, slash).find_first_of("*?") != std::string::npos) return false;
    std::optional<fs::path> resolved = os::ResolveDataPath(folder, normal.substr(0, slash));
    if (!resolved) return false;
    folder = *resolved;
  }
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Has its own error code, because an error in ec ends the loop: one entry that cannot be
    // examined is skipped and the listing goes on.
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    if (WildcardMatch(pattern.c_str(), LowerAscii(it->path().filename().string()).c_str())) return true;
  }
  return false;
}
