#pragma once
// The sample content tree a benchmark reads: its first argument when given,
// else $TEVORA_SAMPLE_DATA, else the bin/data folder beside the bench folder.
#include <cstdlib>
#include <filesystem>

namespace bench {

inline std::filesystem::path SampleDataFolder(int argc, char** argv) {
  if (argc > 1) return argv[1];
  if (const char* env = std::getenv("TEVORA_SAMPLE_DATA")) return env;
  return std::filesystem::path(argv[0]).parent_path().parent_path() / "bin" / "data";
}

}  // namespace bench
