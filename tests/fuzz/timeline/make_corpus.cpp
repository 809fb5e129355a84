// Writes the seed corpus of the timeline block fuzz target: an empty block and
// a block with every item kind and every event type.
//   timeline_fuzz_corpus <folder>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/korvel/timeline/timeline_block_fixture.h"

using namespace korvel::timeline;

namespace {

bool Write(const std::string& path, testing::Panels& panels) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!EncodeTimelineBlock(CollectTimelineBlock(panels.model, 4), testing::TwoFaces{}, bytes, error)) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: timeline_fuzz_corpus <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  testing::Panels empty;
  testing::Panels full;
  testing::FillEveryKind(full.model);
  if (!Write(folder + "/empty.block", empty) || !Write(folder + "/every_kind.block", full)) {
    std::cerr << "cannot write the corpus in " << folder << "\n";
    return 1;
  }
  return 0;
}
