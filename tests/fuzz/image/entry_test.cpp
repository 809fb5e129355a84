// The BMP fuzz entry under the ordinary build, on generated inputs (valid files
// of each depth and cut and bent copies), so the fuzz program's code runs in
// every test pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/util/bmp_image.h"
#include "tests/fuzz/image/bmp_fuzz_entry.h"
#include "tests/support/temp_home.h"

namespace {

TEST(BmpFuzzEntry, generated_inputs_of_every_depth_run_without_fault) {
  for (int bits : {8, 24, 32}) {
    CBmpImage image;
    ASSERT_EQ(image.Create(13, 9, bits), 1);
    const std::vector<uint8_t> file(image.FileImage(), image.FileImage() + image.FileImageSize());
    FuzzBmpImage(file.data(), file.size());
    for (size_t cut = 1; cut < file.size(); cut = cut * 2 + 1) FuzzBmpImage(file.data(), cut);
    for (size_t at = 0; at < 54; ++at) {
      std::vector<uint8_t> bent = file;
      bent[at] ^= 0xA5;
      FuzzBmpImage(bent.data(), bent.size());
    }
  }
  FuzzBmpImage(nullptr, 0);
}

TEST(BmpFuzzEntry, stored_inputs_and_their_cuts_run_without_fault) {
  size_t count = 0;
  for (const auto& item : std::filesystem::directory_iterator(BMP_IMAGE_FUZZ_CORPUS)) {
    const std::string input = testsupport::ReadFileBytes(item.path());
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    for (size_t n = 0; n <= input.size(); n += 1 + n / 8) FuzzBmpImage(bytes, n);
    FuzzBmpImage(bytes, input.size());
    ++count;
  }
  EXPECT_GE(count, 4u);
}

}  // namespace
