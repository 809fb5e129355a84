// Every stored fuzz input (the hostile fixtures among them) goes through the
// fuzz targets' code under the ordinary build; a crash or sanitizer report
// fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/package/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> CorpusFiles(const char* kind) {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(fs::path(PACKAGE_FUZZ_CORPUS) / kind)) files.push_back(item.path());
  return files;
}

}  // namespace

TEST(PackageFuzzCorpus, archive_inputs_are_read_without_fault) {
  const auto files = CorpusFiles("pac");
  EXPECT_GE(files.size(), 15u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::string bytes = testsupport::ReadFileBytes(f);
    FuzzPacArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

TEST(PackageFuzzCorpus, container_inputs_are_read_without_fault) {
  const auto files = CorpusFiles("tv");
  EXPECT_GE(files.size(), 8u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    const std::string bytes = testsupport::ReadFileBytes(f);
    FuzzTvData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}
