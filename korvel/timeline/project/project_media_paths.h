#pragma once
// Where the music and voice of a loaded project are found. Projects keep the
// paths as they were saved, often on Windows: a drive letter, '\' separators,
// a folder of another machine. A stored path that names an existing file is
// used as it is (data paths resolve '\' and letter case already); otherwise
// the path without its drive letter, then the path taken relative to the
// project's folder, then the bare file name in the project's folder, each
// component matched without regard to case. A path found nowhere is kept.
#include <string>

namespace korvel::timeline {

// The CP932 path to use for stored (CP932) in the project at projectPathCp932.
std::string MapProjectMediaPath(const std::string& storedCp932, const std::string& projectPathCp932);

}  // namespace korvel::timeline
