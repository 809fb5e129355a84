#pragma once
// The length a path takes where a project, an item box or a request field
// stores it: its CP932 bytes, in which a character CP932 cannot hold takes
// seven (a Hangul or emoji name grows sevenfold), checked where the user picks
// the file, so a name too long to keep is refused there and never breaks a
// later save.
#include <cstddef>
#include <string>

namespace korvel::shell {

// The most bytes a stored path holds, its terminator not counted.
inline constexpr std::size_t kMaxStoredPathBytes = 259;

// True when the CP932 path (as the program holds it) fits a stored field.
inline bool StoredPathFits(const std::string& pathCp932) { return pathCp932.size() <= kMaxStoredPathBytes; }

// "<path>\n上記のファイル名は無効です。" in CP932 with the path wrapped and
// why on the line below: what the user is told of a name that cannot be kept.
std::string InvalidNameTextCp932(const std::string& pathCp932);

// True when the path fits; else shows the invalid-name text (error icon, the
// application's title) and gives false.
bool CheckStoredPathLength(const std::string& pathCp932);

}  // namespace korvel::shell
