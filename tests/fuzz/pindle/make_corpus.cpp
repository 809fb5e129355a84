// Writes the frame-scale fuzz corpus: a table as the special files hold it
// (a 12-byte head, 48 entries of x, y, z factors and a 128-byte bone name),
// hostile factors with unterminated and empty names, and a file longer than
// its table.
//
//   frame_scale_fuzz_corpus <corpus folder>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/character/character_layout.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kHead = 12;

std::string Table(float x, float y, float z, const std::string& bone) {
  std::string file(kHead + chr::kFrameScaleEntries * chr::kFrameScaleEntryBytes, '\0');
  for (size_t e = 0; e < chr::kFrameScaleEntries; ++e) {
    char* entry = file.data() + kHead + e * chr::kFrameScaleEntryBytes;
    const float f[3] = {x, y + 0.01f * float(e), z};
    std::memcpy(entry, f, sizeof f);
    const std::string name = bone + std::to_string(e);
    std::memcpy(entry + chr::kFrameScaleBoneOffset, name.data(), std::min<size_t>(name.size(), 127));
  }
  return file;
}

bool Save(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_scale_fuzz_corpus <corpus folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  fs::create_directories(root);
  bool ok = Save(root / "plain.dat", Table(1.1f, 0.95f, 1.0f, "DanceBiped_Spine"));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string hostile = Table(nan, std::numeric_limits<float>::infinity(), -1e30f, "");
  // Bone names filling their field without a terminator.
  for (size_t e = 0; e < chr::kFrameScaleEntries; e += 2)
    std::memset(hostile.data() + kHead + e * chr::kFrameScaleEntryBytes + chr::kFrameScaleBoneOffset, 'B', 128);
  ok &= Save(root / "hostile.dat", hostile);

  ok &= Save(root / "longer.dat", Table(0.5f, 2.0f, 1.5f, "Hair_Back") + std::string(300, '\x7f'));
  if (!ok) std::fprintf(stderr, "frame_scale_fuzz_corpus: a seed could not be written\n");
  return ok ? 0 : 1;
}
