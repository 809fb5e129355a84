/*
 * Checks that a WAV file written piece by piece equals the image BuildWaveImage makes in one go,
 * and that an unfinished write leaves the target as it was. Each test works in its own temporary
 * folder and counts the entries there, so a leftover working file shows up as well as wrong
 * contents.
 */
#include "platform/sound/wave_stream_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/file_io.h"
#include "platform/sound/riff.h"
#include "tests/support/temp_home.h"

namespace {

std::string Image(const snd::WaveFormat& f, const std::vector<uint8_t>& data) {
  const std::vector<uint8_t> image = snd::BuildWaveImage(f, data.data(), data.size());
  return std::string(image.begin(), image.end());
}

size_t EntriesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(WaveStreamWriter, pieces_written_in_turn_make_the_file_the_whole_image_would) {
  testsupport::TempDir dir;
  const snd::WaveFormat f = snd::MakePcmFormat(2, 48000, 16);
  // An empty sound, an even one and an odd one (which needs its pad byte).
  for (size_t total : {size_t(0), size_t(4000), size_t(4001)}) {
    std::vector<uint8_t> data(total);
    for (size_t i = 0; i < total; ++i) data[i] = uint8_t(i * 7 + 3);
    const auto path = dir.Path() / ("s" + std::to_string(total) + ".wav");
    snd::WaveStreamWriter w;
    ASSERT_TRUE(w.Open(path, f));
    // 999 divides neither size, so the last piece is short: 4001 bytes end with one of 5. For the
    // empty sound Write is never called, and Open and Close alone must make the file.
    for (size_t at = 0; at < total; at += 999) {
      const size_t n = std::min<size_t>(999, total - at);
      ASSERT_TRUE(w.Write(data.data() + at, n));
    }
    // Nothing is at the target before the file is complete.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(w.DataBytes(), total);
    EXPECT_EQ(testsupport::ReadFileBytes(path), Image(f, data)) << total << " bytes";
  }
  EXPECT_EQ(EntriesIn(dir.Path()), 3u);
}

TEST(WaveStreamWriter, a_write_that_fails_or_is_dropped_keeps_the_previous_file_and_leaves_nothing) {
  testsupport::TempDir dir;
  const auto path = dir.Path() / "track.wav";
  testsupport::WriteFileBytes(path, "the previous track");
  const snd::WaveFormat f = snd::MakePcmFormat(1, 22050, 8);
  const std::vector<uint8_t> data(100, 0x80);
  {
    // A full disk half-way through.
    os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
    snd::WaveStreamWriter w;
    // Only Open runs with the hook set; the failure may be reported by Open, Write or Close, as
    // long as one of them returns false.
    const bool opened = w.Open(path, f);
    os::SetWriteFailureHookForTesting(nullptr);
    EXPECT_FALSE(opened && w.Write(data.data(), data.size()) && w.Close());
  }
  {
    // More than a WAV file can describe is refused before anything is read.
    snd::WaveStreamWriter w;
    ASSERT_TRUE(w.Open(path, f));
    ASSERT_TRUE(w.Write(data.data(), data.size()));
    // With 100 bytes already in, this goes over the limit by 100. The buffer holds only 100 bytes,
    // so the size must be judged first; after the refusal Close has to fail too.
    EXPECT_FALSE(w.Write(data.data(), size_t(snd::kMaxWaveDataBytes)));
    EXPECT_FALSE(w.Close());
  }
  {
    // Dropped without Close.
    snd::WaveStreamWriter w;
    ASSERT_TRUE(w.Open(path, f));
    ASSERT_TRUE(w.Write(data.data(), data.size()));
  }
  // Checked after the blocks end, so the three writers' destructors have run.
  EXPECT_EQ(testsupport::ReadFileBytes(path), "the previous track");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
  snd::WaveStreamWriter w;
  // The parent folder doesn't exist, so Open fails, and Close without an open file must report
  // failure too.
  EXPECT_FALSE(w.Open(dir.Path() / "missing" / "x.wav", f));
  EXPECT_FALSE(w.Close());
}

}  // namespace
