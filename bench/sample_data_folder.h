#pragma once
// The sample content tree a benchmark reads: its first argument when given,
// else $TEVORA_SAMPLE_DATA, else the bin/data folder beside the bench folder;
// made absolute, since a project keeps a relative path as one below the
// program's folder, not the working folder.
#include <cstdlib>
#include <filesystem>

namespace bench {

inline std::filesystem::path SampleDataFolder(int argc, char** argv) {
  std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path();
  if (folder.empty()) {
    if (const char* env = std::getenv("TEVORA_SAMPLE_DATA")) folder = env;
  }
  if (folder.empty()) folder = std::filesystem::path(argv[0]).parent_path().parent_path() / "bin" / "data";
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? folder : absolute;
}

}  // namespace bench
