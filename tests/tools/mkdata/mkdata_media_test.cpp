// The generated sounds and textures: the music loop as WAV, Ogg Vorbis and
// MP3 of the same length, the event chime, and the weather textures.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/tools/mkdata/sample_model.h"

namespace {

using mkdatatest::ReadSample;

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

TEST(SampleSounds, wave_files_are_stereo_16_bit_pcm_of_the_intended_length) {
  struct Case {
    const char* file;
    double seconds;
  };
  for (const Case& c : {Case{"sound/loop_120bpm.wav", 4.0}, Case{"sound/se_chime.wav", 1.5},
                        Case{"sound/se_clap.wav", 0.5}, Case{"sound/se_whoosh.wav", 0.95}}) {
    SCOPED_TRACE(c.file);
    const auto b = ReadSample(c.file);
    ASSERT_GT(b.size(), 46u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U16(b, 20), 1);      // PCM
    EXPECT_EQ(U16(b, 22), 2);      // channels
    EXPECT_EQ(U32(b, 24), 44100u);
    EXPECT_EQ(U16(b, 34), 16);
    const size_t data = 20 + U32(b, 16);
    ASSERT_EQ(std::memcmp(b.data() + data, "data", 4), 0);
    EXPECT_NEAR(double(U32(b, data + 4)) / (44100 * 4), c.seconds, 1e-3);
  }
}

struct MemoryFile {
  const std::vector<std::uint8_t>* bytes;
  size_t at = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  const size_t n = std::min(size * count, f->bytes->size() - f->at);
  std::memcpy(out, f->bytes->data() + f->at, n);
  f->at += n;
  return size ? n / size : 0;
}

TEST(SampleSounds, the_ogg_loop_decodes_to_the_same_length_as_the_wave) {
  const auto bytes = ReadSample("sound/loop_120bpm.ogg");
  ASSERT_FALSE(bytes.empty());
  MemoryFile file{&bytes};
  OggVorbis_File vf;
  ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  ASSERT_EQ(ov_open_callbacks(&file, &vf, nullptr, 0, callbacks), 0);
  const vorbis_info* info = ov_info(&vf, -1);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->rate, 44100);
  long total = 0;
  char pcm[8192];
  int section = 0;
  for (long n; (n = ov_read(&vf, pcm, sizeof pcm, 0, 2, 1, &section)) > 0;) total += n;
  EXPECT_NEAR(double(total) / (44100 * 4), 4.0, 0.01);
  ov_clear(&vf);
}

// Mono samples of a whole Ogg Vorbis file (the left channel), or none.
std::vector<float> DecodeOggLeft(const std::vector<std::uint8_t>& bytes) {
  std::vector<float> out;
  MemoryFile file{&bytes};
  OggVorbis_File vf;
  ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return out;
  std::int16_t pcm[4096];
  int section = 0;
  for (long n; (n = ov_read(&vf, reinterpret_cast<char*>(pcm), sizeof pcm, 0, 2, 1, &section)) > 0;)
    for (long i = 0; i + 1 < n / 2; i += 2) out.push_back(pcm[i] / 32768.0f);
  ov_clear(&vf);
  return out;
}

// Each piece lasts a minute or more, and its loudness rises at every beat of
// its tempo: the kick a dance follows.
TEST(SampleSounds, the_music_pieces_last_a_minute_and_beat_at_their_tempo) {
  struct Case {
    const char* file;
    double bpm;
  };
  for (const Case& c : {Case{"sound/song_01_120bpm.ogg", 120}, Case{"sound/song_02_90bpm.ogg", 90},
                        Case{"sound/song_03_140bpm.ogg", 140}}) {
    SCOPED_TRACE(c.file);
    const std::vector<float> left = DecodeOggLeft(ReadSample(c.file));
    ASSERT_GE(left.size(), size_t(60 * 44100));
    auto energy = [&](double seconds) {
      double e = 0;
      const size_t from = size_t(seconds * 44100);
      for (size_t i = from; i < from + 1764 && i < left.size(); ++i) e += left[i] * left[i];
      return e;
    };
    const double beat = 60.0 / c.bpm;
    int beats = 0, onBeat = 0;
    for (double t = 0; t + beat < 60; t += beat, ++beats) onBeat += energy(t) > 1.5 * energy(t + beat * 0.4);
    EXPECT_GT(onBeat, beats * 9 / 10) << onBeat << " of " << beats;
  }
}

TEST(SampleSounds, the_mp3_loop_is_a_stream_of_mpeg1_layer3_frames_lasting_four_seconds) {
  const auto b = ReadSample("sound/loop_120bpm.mp3");
  ASSERT_GT(b.size(), 4u);
  static const int kBitRates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  size_t at = 0, frames = 0;
  while (at + 4 <= b.size()) {
    ASSERT_EQ(b[at], 0xFF) << "at " << at;
    ASSERT_EQ(b[at + 1] & 0xE0, 0xE0);
    ASSERT_EQ((b[at + 1] >> 3) & 3, 3);  // MPEG-1
    ASSERT_EQ((b[at + 1] >> 1) & 3, 1);  // Layer III
    ASSERT_EQ((b[at + 2] >> 2) & 3, 0);  // 44,100 Hz
    const int rate = kBitRates[b[at + 2] >> 4];
    ASSERT_GT(rate, 0);
    at += size_t(144 * rate * 1000 / 44100 + ((b[at + 2] >> 1) & 1));
    ++frames;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_NEAR(double(frames) * 1152 / 44100, 4.0, 0.1);
}

TEST(SampleTextures, weather_textures_are_32_bit_tga_of_their_sprite_shapes) {
  struct Case {
    const char* file;
    int width, height;
  };
  const Case cases[] = {{"eff/Weather/effect_rain_01.tga", 16, 64},  {"eff/Weather/effect_snow_01.tga", 32, 32},
                        {"eff/Weather/effect_snow_02.tga", 32, 32},  {"eff/Weather/effect_snow_03.tga", 32, 32},
                        {"eff/Weather/effect_cherryb.tga", 32, 32},  {"stage/stage_000_floor.tga", 128, 128},
                        {"stage/stage_000_screen.tga", 128, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto b = ReadSample(c.file);
    ASSERT_EQ(b.size(), 18u + size_t(c.width * c.height * 4));
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(U16(b, 12), c.width);
    EXPECT_EQ(U16(b, 14), c.height);
    EXPECT_EQ(b[16], 32);
    // Not blank: some texels are see-through and some are not (or all opaque for the stage).
    int opaque = 0;
    for (size_t i = 18 + 3; i < b.size(); i += 4) opaque += b[i] > 128;
    EXPECT_GT(opaque, 0);
  }
}

// A snowflake fills its particle as a round, soft disc, so that the falling
// snow reads as flakes: a fifth or more of the texels well covered, no arm
// reaching out past the others (the covered radius the same all round), and
// the corners clear.
TEST(SampleTextures, snowflakes_are_round_soft_discs_that_fill_the_particle) {
  for (const char* file : {"eff/Weather/effect_snow_01.tga", "eff/Weather/effect_snow_02.tga",
                           "eff/Weather/effect_snow_03.tga"}) {
    SCOPED_TRACE(file);
    const auto b = ReadSample(file);
    ASSERT_EQ(b.size(), 18u + 32 * 32 * 4);
    const auto alpha = [&](int x, int y) { return int(b[18 + size_t(y * 32 + x) * 4 + 3]); };
    int covered = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) covered += alpha(x, y) > 128;
    EXPECT_GE(covered, 32 * 32 / 5) << "a full flake, not a point";
    // How far the covered part reaches from the middle, in twelve directions.
    float nearest = 99, farthest = 0;
    for (int k = 0; k < 12; ++k) {
      const float a = 6.2831853f * float(k) / 12 + 0.1f;
      float reach = 0;
      for (float r = 0; r < 16; r += 0.25f) {
        const int x = int(15.5f + r * std::cos(a)), y = int(15.5f + r * std::sin(a));
        if (x < 0 || y < 0 || x > 31 || y > 31 || alpha(x, y) <= 128) break;
        reach = r;
      }
      nearest = std::min(nearest, reach);
      farthest = std::max(farthest, reach);
    }
    EXPECT_GE(nearest, 0.7f * farthest) << "round, without arms";
    EXPECT_EQ(alpha(0, 0) + alpha(31, 0) + alpha(0, 31) + alpha(31, 31), 0);
  }
}

}  // namespace
