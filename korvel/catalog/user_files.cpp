/*
 * Finds and removes files in one folder through std::filesystem, while callers deal only in CP932
 * strings that are converted at the edges.
 */
#include "korvel/catalog/user_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/os/cp932.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

std::vector<std::string> ListUserFiles(const std::string& folderCp932, const char* extension, size_t limit) {
  std::vector<std::string> names;
  const fs::path folder = os::ToFileSystemPath(folderCp932);
  std::error_code ec;
  // A folder that cannot be opened sets ec, which ends the loop at once with an empty list instead
  // of an exception.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    // Only the file's side is lowered, so extension must come in lower case: A.FC matches .fc.
    if (LowerAscii(it->path().extension().string()) != extension) continue;
    names.push_back(name);
  }
  // Directory order is arbitrary here; name order keeps the numbers stable.
  std::sort(names.begin(), names.end());
  // Cut after sorting, so the first names survive: c, a, b with limit 2 gives a, b.
  if (names.size() > limit) names.resize(limit);
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(folderCp932 + "/" + os::Utf8ToCp932Path(name));
  return paths;
}

void DeleteUserFiles(const std::string& folderCp932, const std::vector<std::string>& namesCp932,
                     std::vector<std::string>* deleted, std::vector<std::string>* failed) {
  for (const std::string& name : namesCp932) {
    const bool plain = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
    std::error_code ec;
    // A file that is already gone makes remove return false without an error, so its name goes to
    // failed.
    const bool removed = plain && fs::remove(os::ToFileSystemPath(folderCp932 + "/" + name), ec) && !ec;
    std::vector<std::string>* into = removed ? deleted : failed;
    if (into) into->push_back(name);
  }
}
