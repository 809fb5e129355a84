// FFmpeg's allocations stay within the media layer's cap: the small files
// that declare huge sizes cost no block above it through any of the player's
// openers, and real files at the sizes the programs take (4K pictures, the
// largest movie picture through every kind of encoder, a long WAV, a sound
// with a large cover picture, chained Ogg links) are still written, open and
// decode whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/audio_file_decoder.h"
#include "platform/media/dib_frame.h"
#include "platform/media/encoder_catalogue.h"
#include "platform/media/media_duration.h"
#include "platform/media/media_limits.h"
#include "platform/media/segment_avi_writer.h"
#include "platform/media/segment_video_encoder.h"
#include "platform/media/video_file_decoder.h"
#include "tests/fuzz/player/fuzz_entries.h"
#include "tests/fuzz/player/hostile_media.h"
#include "tests/support/allocation/largest_allocation.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;
namespace sf = soundfixtures;

namespace {

int64_t DecodedFrames(media::AudioFileDecoder& d) {
  std::vector<int16_t> chunk(4096 * size_t(d.OutputChannels()));
  int64_t frames = 0;
  while (size_t got = d.Read(chunk.data(), 4096)) frames += int64_t(got);
  return frames;
}

TEST(FfmpegAllocationCap, small_files_declaring_huge_sizes_take_no_block_above_the_cap) {
  testsupport::TempDir dir;
  for (const playerfuzz::HostileFile& file : playerfuzz::HostileMediaFiles()) {
    const fs::path path = dir.Path() / file.name;
    testsupport::WriteFileBytes(path, file.bytes);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.bytes.data());
    testsupport::ResetLargestAllocation();
    // Every way the player opens a file: sound decoding, the movie picture,
    // the length on the timeline.
    FuzzPlayerAudio(bytes, file.bytes.size());
    FuzzPlayerMovie(bytes, file.bytes.size());
    media::MediaFileDuration100ns(path);
    EXPECT_LE(testsupport::LargestAllocation(), media::kMaxFfmpegAllocationBytes) << file.name;
  }
}

TEST(FfmpegAllocationCap, sounds_with_large_packets_or_pictures_and_chained_links_decode_whole) {
  testsupport::TempDir dir;
  struct Sound {
    const char* name;
    std::vector<uint8_t> bytes;
    int64_t frames;    // what plays
    int64_t slack;     // frames a compressed format may differ by
  };
  std::vector<Sound> sounds;
  const std::vector<int16_t> tone = sf::Tone16(2, 44100, 44100 * 2);
  sounds.push_back({"long.wav", sf::Wav(snd::MakePcmFormat(2, 48000, 16), std::vector<uint8_t>(48000 * 4 * 60, 7)),
                    48000 * 60, 0});
  std::vector<uint8_t> chained = sf::EncodeOgg(tone, 2, 44100, 1);
  const std::vector<uint8_t> second = sf::EncodeOgg(sf::Tone16(2, 44100, 22050), 2, 44100, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  // FFmpeg decodes the seam between links to a short block more.
  sounds.push_back({"chained.ogg", chained, 44100 * 2 + 22050, 256});
  const std::vector<uint8_t> mp3 = sf::EncodeMp3(tone, 2, 44100);
  EXPECT_EQ(mp3.empty(), !sf::HaveMp3Encoder());
  if (!mp3.empty()) {
    // An ID3v2.3 tag ahead of the frames with a 6 MB cover picture.
    const uint32_t pictureBytes = 6u << 20;
    std::vector<uint8_t> frame = {0, 'i', 'm', 'a', 'g', 'e', '/', 'j', 'p', 'e', 'g', 0, 3, 0, 0xFF, 0xD8, 0xFF};
    frame.resize(frame.size() + pictureBytes, 0x11);
    const auto size = uint32_t(frame.size());
    std::vector<uint8_t> tagged = {'A', 'P', 'I', 'C', uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                                   uint8_t(size), 0, 0};
    tagged.insert(tagged.end(), frame.begin(), frame.end());
    const auto tagSize = uint32_t(tagged.size());
    std::vector<uint8_t> file = {'I', 'D', '3', 3, 0, 0, uint8_t((tagSize >> 21) & 0x7F), uint8_t((tagSize >> 14) & 0x7F),
                                 uint8_t((tagSize >> 7) & 0x7F), uint8_t(tagSize & 0x7F)};
    file.insert(file.end(), tagged.begin(), tagged.end());
    file.insert(file.end(), mp3.begin(), mp3.end());
    // The plain frames decode to what the tagged file must give.
    testsupport::WriteFileBytes(dir.Path() / "plain.mp3", std::string(mp3.begin(), mp3.end()));
    auto plain = media::AudioFileDecoder::Open(dir.Path() / "plain.mp3");
    ASSERT_TRUE(plain);
    sounds.push_back({"pictured.mp3", file, DecodedFrames(*plain), 0});
  }
  for (const Sound& s : sounds) {
    const fs::path path = dir.Path() / s.name;
    testsupport::WriteFileBytes(path, std::string(s.bytes.begin(), s.bytes.end()));
    testsupport::ResetLargestAllocation();
    std::string error;
    auto d = media::AudioFileDecoder::Open(path, &error);
    ASSERT_TRUE(d) << s.name << ": " << error;
    EXPECT_NEAR(double(DecodedFrames(*d)), double(s.frames), double(s.slack)) << s.name;
    EXPECT_LE(testsupport::LargestAllocation(), media::kMaxFfmpegAllocationBytes) << s.name;
  }

}

// Decodes every frame of the movie; the frame count, or -1 when it does not
// open or a frame is not width x height.
int DecodedPictures(const fs::path& path, int width, int height) {
  std::string error;
  auto v = media::VideoFileDecoder::Open(path, &error);
  if (!v) return -1;
  int frames = 0;
  media::Rgb24Frame picture;
  while (v->NextFrame(&picture)) {
    if (picture.width != width || picture.height != height) return -1;
    ++frames;
  }
  return frames;
}

// Movies at the largest sizes: a 4K one stored uncompressed (its packets are
// the largest a movie's segments hold), a 4K one whose decoder hands on four
// bytes a pixel (ZMBV), and the largest movie picture through FFV1, whose
// encoder takes a packet far above the readers' cap for it.
TEST(FfmpegAllocationCap, movies_at_the_largest_sizes_are_written_and_decode_whole) {
  testsupport::TempDir dir;
  constexpr int kFrames = 2;
  struct Movie {
    const char* name;
    const char* encoder;  // display name in the catalogue; null: uncompressed
    int width, height;
    size_t largestBlock;  // the frame or packet the decoding must hold
  };
  const Movie movies[] = {
      {"4k_dib.avi", nullptr, 4096, 2160, size_t{4096} * 2160 * 3},
      {"4k_zmbv.avi", "Zip Motion Blocks Video", 4096, 2160, size_t{4096} * 2160 * 4},
      {"1080_ffv1.avi", "FFV1 Lossless", 1920, 1080, size_t{1920} * 1080 * 3},
  };
  for (const Movie& m : movies) {
    SCOPED_TRACE(m.name);
    const fs::path path = dir.Path() / m.name;
    media::Bgra32Picture picture{m.width, m.height, std::vector<uint8_t>(size_t(m.width) * m.height * 4, 0x60)};
    if (!m.encoder) {
      auto w = media::SegmentAviWriter::Create(path, m.width, m.height, 10);
      ASSERT_TRUE(w);
      for (int k = 0; k < kFrames; ++k) {
        media::DibFrame f;
        ASSERT_TRUE(media::ConvertToDibFrame(picture.View(), 0, m.width, m.height, &f));
        ASSERT_TRUE(w->WriteFrame(f));
      }
      ASSERT_TRUE(w->Close());
    } else {
      const media::EncoderEntry* entry = media::FindEncoder(media::EncoderKind::kVideo, m.encoder);
      ASSERT_NE(entry, nullptr);
      std::string error;
      auto e = media::SegmentVideoEncoder::Create(path, {entry, {}}, m.width, m.height, 10, 1, &error);
      ASSERT_TRUE(e) << error;
      for (int k = 0; k < kFrames; ++k) ASSERT_TRUE(e->Encode(picture.View(), 0));
      ASSERT_TRUE(e->Close());
    }
    testsupport::ResetLargestAllocation();
    EXPECT_EQ(DecodedPictures(path, m.width, m.height), kFrames);
    EXPECT_GE(testsupport::LargestAllocation(), m.largestBlock) << "the sizes are those of the test";
    EXPECT_LE(testsupport::LargestAllocation(), media::kMaxFfmpegAllocationBytes);
  }
}

}  // namespace
