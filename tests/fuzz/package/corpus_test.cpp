// Every stored fuzz input (the hostile fixtures among them) goes through the
// fuzz targets' code under the ordinary build; a crash or sanitizer report
// fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/package/data_buffer.h"
#include "engine/package/tv_data.h"
#include "tests/fuzz/package/fuzz_entries.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

// A missing folder makes directory_iterator throw, which fails the calling test. The order of the
// files is unspecified, hence the file name in each test's trace.
std::vector<fs::path> CorpusFiles(const char* kind) {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(fs::path(PACKAGE_FUZZ_CORPUS) / kind)) files.push_back(item.path());
  return files;
}

}  // namespace

TEST(PackageFuzzCorpus, archive_inputs_are_read_without_fault) {
  const auto files = CorpusFiles("pac");
  // Without a minimum count, an empty corpus folder would let the loop pass with nothing read.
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

TEST(PackageFuzzCorpus, clear_container_seeds_decode_once_scrambled_as_the_target_does) {
  const auto files = CorpusFiles("tv_clear");
  EXPECT_GE(files.size(), 3u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    std::string bytes = testsupport::ReadFileBytes(f);
    // FuzzTvData scrambles a copy of its own, so bytes is still in the clear for the steps below.
    FuzzTvData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The seed is at byte 10, the two sizes at 12 to 19 and the stream from 20. A shorter file
    // would make size() - 20 wrap round to a huge length, so the test stops here first.
    ASSERT_GE(bytes.size(), 20u);
    const uint8_t seed = uint8_t(bytes[10]);
    ScrambleTvBytes(seed, bytes.data() + 12, 8);
    ScrambleTvBytes(seed, bytes.data() + 20, bytes.size() - 20);
    char* payload = nullptr;
    uint32_t payloadSize = 0;
    uint8_t kind = 0;
    EXPECT_EQ(DecodeTvData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &payload, &payloadSize,
                           nullptr, &kind),
              S_OK);
    // The payload belongs to the caller and is released for each file.
    FreeBuffer(payload);
  }
}

// Uses the same folder as archive_inputs_are_read_without_fault, which already checks that enough
// files are there.
TEST(PackageFuzzCorpus, archive_inputs_mount_and_build_the_parts_database_without_fault) {
  for (const fs::path& f : CorpusFiles("pac")) {
    SCOPED_TRACE(f.filename().string());
    const std::string bytes = testsupport::ReadFileBytes(f);
    FuzzPackageMount(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}
