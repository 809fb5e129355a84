// Writes the start picture fuzz corpus: pictures as the editors store them,
// a small one under a key, a one-pixel one under an empty key, and a wide
// strip under the longest key.
//
//   start_picture_fuzz_corpus <corpus folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editors/startup/start_picture.h"
#include "tests/editors/startup/start_picture_fixture.h"

using startpicturetest::PatternPicture;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: start_picture_fuzz_corpus <corpus folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::filesystem::create_directories(root);
  bool ok = pindle::WriteStartPicture(root / "small.bin", "0123456789abcdef", PatternPicture(16, 12));
  ok &= pindle::WriteStartPicture(root / "one_pixel.bin", "", PatternPicture(1, 1));
  ok &= pindle::WriteStartPicture(root / "strip_long_key.bin", std::string(256, 'k'), PatternPicture(300, 2));
  if (!ok) std::fprintf(stderr, "start_picture_fuzz_corpus: could not write every file\n");
  return ok ? 0 : 1;
}
