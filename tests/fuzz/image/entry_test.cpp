// The BMP fuzz entry under the ordinary build, on generated inputs (valid files
// of each depth and cut and bent copies), so the fuzz program's code runs in
// every test pass.
#include <gtest/gtest.h>

#include <vector>

#include "engine/util/bmp_image.h"
#include "tests/fuzz/image/bmp_fuzz_entry.h"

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

}  // namespace
