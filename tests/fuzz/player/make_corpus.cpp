// Writes the movie seeds of the media player's movie decoder fuzz target:
// small uncompressed AVI files as the movie output's segments are written (a
// few frames; one with rows padded to four bytes, one at another rate), and
// the small movie and sound files that declare huge sizes (hostile_media.h)
// into the movie and the player's own sound seeds.
//
//   player_fuzz_corpus <movie corpus folder> <sound corpus folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/media/dib_frame.h"
#include "platform/media/segment_avi_writer.h"
#include "tests/fuzz/player/hostile_media.h"

namespace fs = std::filesystem;

namespace {

bool WriteMovie(const fs::path& path, int width, int height, int fps, int frames) {
  auto w = media::SegmentAviWriter::Create(path, width, height, fps);
  if (!w) return false;
  for (int k = 0; k < frames; ++k) {
    media::DibFrame f;
    f.width = width;
    f.height = height;
    const auto header = media::DibHeader(width, height);
    f.block.assign(header.begin(), header.end());
    f.block.resize(media::kDibHeaderSize + f.ImageSize());
    for (uint32_t i = 0; i < f.ImageSize(); ++i) f.Pixels()[i] = uint8_t(i * 13 + 40 * k);
    if (!w->WriteFrame(f)) return false;
  }
  return w->Close();
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: player_fuzz_corpus <movie corpus folder> <sound corpus folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path sound = argv[2];
  fs::create_directories(root);
  fs::create_directories(sound);
  bool ok = WriteMovie(root / "plain.avi", 8, 6, 30, 4);
  ok &= WriteMovie(root / "padded_rows.avi", 7, 5, 30, 3);
  ok &= WriteMovie(root / "slow_rate.avi", 4, 4, 1, 3);
  for (const playerfuzz::HostileFile& file : playerfuzz::HostileMediaFiles())
    ok &= WriteBytes((file.movie ? root : sound) / file.name, file.bytes);
  if (!ok) std::fprintf(stderr, "player_fuzz_corpus: a seed could not be written\n");
  return ok ? 0 : 1;
}
