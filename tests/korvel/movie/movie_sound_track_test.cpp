#include "korvel/movie/movie_sound_track.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "korvel/media/sound_to_wav.h"
#include "korvel/movie/movie_failure.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/sound_clip_stream.h"
#include "korvel/movie/wave_file_access.h"
#include "platform/media/ffmpeg_allocation_cap.h"
#include "tests/korvel/movie/movie_test_env.h"
#include "tests/platform/sound/sound_fixtures.h"

namespace {

using namespace korvel::movie;
using movietest::DecodedAudio;
using movietest::MovieTest;
using movietest::ProbeStream;

constexpr int kRate = 48000;

SoundClip Clip(const std::filesystem::path& path, double start, double end, double offset = 0.0, bool bgm = false) {
  SoundClip c;
  c.path = path;
  c.start = start;
  c.end = end;
  c.sourceOffset = offset;
  c.projectBgm = bgm;
  return c;
}

// The frame of the loudest left sample from first on.
size_t LoudestFrame(const std::vector<int16_t>& stereo, size_t first = 0, size_t last = SIZE_MAX) {
  size_t best = first;
  last = std::min(last, stereo.size() / 2);
  for (size_t i = first; i < last; ++i)
    if (std::abs(int(stereo[i * 2])) > std::abs(int(stereo[best * 2]))) best = i;
  return best;
}

// [SECTION] The arithmetic

TEST(MovieSoundArithmetic, the_track_covers_time_0_to_the_range_end_whatever_the_unit) {
  struct Case {
    double rangeEnd;
    int32_t unit;
    int32_t fps;
    int32_t fe;
    int64_t bytes;
  } cases[] = {
      {300, 0, 30, 300, 1920000},    // 10 s of frames
      {300.9, 0, 30, 300, 1920000},  // frames are truncated
      {20, 1, 30, 600, 3840000},     // 20 s in seconds
      {2.5, 1, 24, 48, 384000},      // seconds truncated before the frame rate applies
      {61, 0, 60, 61, 195200},
      {0, 0, 30, 0, 0},
  };
  for (const Case& c : cases) {
    const int32_t fe = RangeFrame(c.rangeEnd, c.unit, c.fps);
    EXPECT_EQ(fe, c.fe) << c.rangeEnd;
    EXPECT_EQ(SoundTrackBytes(fe, c.fps), c.bytes) << c.rangeEnd;
  }
}

TEST(MovieSoundArithmetic, times_map_to_whole_track_frames_even_when_their_product_falls_a_hair_short) {
  EXPECT_EQ(TrackFrameAt(1.0), 48000);
  EXPECT_EQ(TrackFrameAt(0.7), 33600);            // 0.7 × 48,000 is 33599.999… in doubles
  EXPECT_EQ(TrackFrameAt(84.0 / 120.0), 33600);   // a time made of ticks
  EXPECT_EQ(TrackFrameAt(1.0 / 96000.0), 0);      // half a frame is still frame 0
  EXPECT_EQ(TrackFrameAt(-0.5), -24000);
  EXPECT_EQ(TrackFrameAt(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_GT(TrackFrameAt(1e300), int64_t(1) << 59);  // held where sums cannot overflow
  EXPECT_LT(TrackFrameAt(-1e300), -(int64_t(1) << 59));
}

TEST(MovieSoundArithmetic, duplicate_music_clips_are_those_with_the_same_path_and_the_same_start) {
  std::vector<SoundClip> clips = {Clip("a.wav", 1, 5), Clip("a.wav", 1, 9), Clip("a.wav", 1, 5),
                                  Clip("b.wav", 1, 5), Clip("a.wav", 2, 5), Clip("A.wav", 1, 5)};
  RemoveDuplicateMusicClips(clips);
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[0].path, "a.wav");
  EXPECT_EQ(clips[0].end, 5);
  EXPECT_EQ(clips[1].path, "b.wav");
  EXPECT_EQ(clips[2].start, 2);
  EXPECT_EQ(clips[3].path, "A.wav");  // paths compare case-sensitively
}

TEST(MovieSoundArithmetic, clips_are_placed_cut_at_the_range_end_and_kept_inside_both_buffers) {
  const int64_t track = 10 * kRate;  // 10 s
  struct Case {
    const char* name;
    SoundClip clip;
    double S, E;
    bool placed;
    ClipPlacement want;
  } cases[] = {
      // 96,000 values from index 96,000 on, read from index 0.
      {"negative offset counts as 0", Clip("x", 1.0, 2.5, -1.0), 0, 10, true, {48000, 0, 72000}},
      {"offset", Clip("x", 1.0, 2.5, 0.5), 0, 10, true, {48000, 24000, 72000}},
      {"cut at E", Clip("x", 8.0, 12.0), 0, 9, true, {384000, 0, 48000}},
      {"ends at S", Clip("x", 1.0, 2.0), 2, 9, false, {}},
      {"starts at E", Clip("x", 9.0, 12.0), 2, 9, false, {}},
      {"before time 0 (a BGM placed early)", Clip("x", -2.0, 3.0, 0.5), 0, 10, true, {0, 120000, 144000}},
      {"E beyond the track", Clip("x", 9.0, 12.0), 0, 11, true, {432000, 0, 48000}},
      {"in range but all before time 0", Clip("x", -3.0, -1.0), -5, 10, true, {0, 144000, 0}},
  };
  for (const Case& c : cases) {
    const std::optional<ClipPlacement> p = PlaceSoundClip(c.clip, c.S, c.E, track);
    ASSERT_EQ(p.has_value(), c.placed) << c.name;
    if (!p) continue;
    EXPECT_EQ(p->trackFrame, c.want.trackFrame) << c.name;
    EXPECT_EQ(p->sourceFrame, c.want.sourceFrame) << c.name;
    EXPECT_EQ(p->frames, c.want.frames) << c.name;
    EXPECT_LE(p->trackFrame + p->frames, track) << c.name;
  }
}

TEST(MovieSoundArithmetic, a_single_bgm_is_heard_from_its_start_or_from_where_the_range_meets_it) {
  const struct {
    double B, S, T, Ms;
  } cases[] = {{12, 5, 7, 0}, {3, 5, 0, 2}, {5, 5, 0, 0}};
  for (const auto& c : cases) {
    const BgmHandOff h = SingleBgmHandOff(c.B, c.S);
    EXPECT_EQ(h.timelineStart, c.T) << c.B << " " << c.S;
    EXPECT_EQ(h.mediaStart, c.Ms) << c.B << " " << c.S;
  }
}

// [SECTION] The mix

class SoundTrackLoadTest : public ::testing::Test {
 protected:
  std::filesystem::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = m_dir.Path() / name;
    testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  // A 48 kHz stereo WAV clip of frames frames, every one left, right.
  std::filesystem::path Constant(const std::string& name, int64_t frames, int16_t left, int16_t right) {
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (size_t i = 0; i < pcm.size(); i += 2) pcm[i] = left, pcm[i + 1] = right;
    return Put(name, soundfixtures::Wav(snd::MakePcmFormat(2, kRate, 16), soundfixtures::Bytes(pcm)));
  }
  // A fresh track of frames frames in its own file.
  void NewTrack(SoundTrackMix& mix, int64_t frames) {
    m_track = m_dir.Path() / ("track" + std::to_string(m_tracks++) + ".wav");
    ASSERT_EQ(mix.Create(m_track, frames), TrackMixResult::kDone);
  }
  // The values of the last track made, once its mix is closed: a WAV of the
  // track format holding exactly its frames.
  std::vector<int16_t> Values(SoundTrackMix& mix) {
    const int64_t frames = mix.Frames();
    EXPECT_TRUE(mix.Close());
    snd::WaveFormat f;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadWaveFile(m_track, &f, &bytes, SIZE_MAX));
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSec, uint32_t(kRate));
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(bytes.size(), size_t(frames) * 4);
    std::vector<int16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
  }
  testsupport::TempDir m_dir;
  testsupport::TempSystemFolder m_tmp;
  testsupport::MessageBoxScript m_boxes;
  std::filesystem::path m_track;
  int m_tracks = 0;
};

using SoundTrackMixTest = SoundTrackLoadTest;

TEST_F(SoundTrackMixTest, music_replaces_the_later_clip_winning_and_effects_add_within_32766_and_minus_32767) {
  auto mixed = [&](std::vector<std::pair<std::filesystem::path, ClipPlacement>> music,
                   std::vector<std::pair<std::filesystem::path, ClipPlacement>> effects) {
    SoundTrackMix mix;
    NewTrack(mix, 8);
    for (const auto& [file, p] : music) EXPECT_EQ(mix.MixClip(file, nullptr, p, false), TrackMixResult::kDone);
    for (const auto& [file, p] : effects) EXPECT_EQ(mix.MixClip(file, nullptr, p, true), TrackMixResult::kDone);
    return Values(mix);
  };
  // A later music clip over the first one's end.
  EXPECT_EQ(mixed({{Constant("m1.wav", 8, 1000, -1000), {0, 0, 6}}, {Constant("m2.wav", 8, 2000, -2000), {4, 0, 4}}},
                  {}),
            (std::vector<int16_t>{1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000, 2000, -2000, 2000, -2000, 2000,
                                  -2000, 2000, -2000}));

  const std::vector<int16_t> effects = mixed({}, {{Constant("e1.wav", 8, 30000, -30000), {0, 0, 8}},
                                                  {Constant("e2.wav", 8, 10000, -10000), {0, 0, 2}},
                                                  {Constant("e3.wav", 8, -100, 100), {1, 0, 1}}});
  EXPECT_EQ(effects[0], 32766);
  EXPECT_EQ(effects[1], -32767);
  EXPECT_EQ(effects[2], 32666);  // clamped first, then the third effect
  EXPECT_EQ(effects[3], -32667);
  EXPECT_EQ(effects[4], 30000);

}

// A clip is read from where its placement takes it for its whole stretch,
// however far past the track's length that lies in its file (music that
// starts before time 0 is read from its middle on): its frames land in
// place, silence only where the file ends.
TEST_F(SoundTrackMixTest, a_clip_read_from_past_the_tracks_length_gives_its_frames_up_to_its_files_end) {
  // 20 frames, frame i holding (i + 1) x 100 on both sides.
  std::vector<int16_t> ramp(40);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t((i / 2 + 1) * 100);
  const auto file = Put("ramp.wav", soundfixtures::Wav(snd::MakePcmFormat(2, kRate, 16), soundfixtures::Bytes(ramp)));
  struct Case {
    ClipPlacement p;
    std::vector<int16_t> left;  // the track's 8 frames, left side
  };
  const Case cases[] = {
      {{0, 6, 4}, {700, 800, 900, 1000, 0, 0, 0, 0}},
      {{2, 14, 6}, {0, 0, 1500, 1600, 1700, 1800, 1900, 2000}},
      {{0, 18, 8}, {1900, 2000, 0, 0, 0, 0, 0, 0}},  // the file ends two frames in
      {{3, 25, 5}, {0, 0, 0, 0, 0, 0, 0, 0}},        // from past the file's end
  };
  for (const bool add : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.p.sourceFrame) + (add ? ", added" : ", replacing"));
      SoundTrackMix mix;
      NewTrack(mix, 8);
      ASSERT_EQ(mix.MixClip(file, nullptr, c.p, add), TrackMixResult::kDone);
      const std::vector<int16_t> track = Values(mix);
      for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(track[i * 2], c.left[i]) << "frame " << i;
        EXPECT_EQ(track[i * 2 + 1], c.left[i]) << "frame " << i;
      }
    }
  }
}

// Every clip, WAV or not, whatever its rate, channels and sample size, comes
// to the track at 48 kHz stereo with its sound at the same time.
TEST_F(SoundTrackLoadTest, every_format_lands_in_the_track_format_with_its_click_in_place) {
  namespace sf = soundfixtures;
  // A click 0.25 s into each file, on silence.
  auto clickAt = [](uint16_t channels, uint32_t rate, int16_t value) {
    std::vector<int16_t> pcm(size_t(rate / 2) * channels, 0);
    for (uint16_t c = 0; c < channels; ++c) pcm[size_t(rate / 4) * channels + c] = value;
    return pcm;
  };
  auto floats = [](const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> out;
    for (int16_t v : pcm) {
      const float f = float(v) / 32768.0f;
      const auto* b = reinterpret_cast<const uint8_t*>(&f);
      out.insert(out.end(), b, b + 4);
    }
    return out;
  };
  auto bits24 = [](const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> out;
    for (int16_t v : pcm) out.insert(out.end(), {0, uint8_t(v), uint8_t(uint16_t(v) >> 8)});
    return out;
  };
  std::vector<uint8_t> mono8(11025, 0x80);
  mono8[22050 / 4] = 0xFF;
  snd::WaveFormat float48 = snd::MakePcmFormat(2, 48000, 32);
  float48.formatTag = snd::kFormatIeeeFloat;
  sf::WavLayout floatLayout;
  floatLayout.formatTag = snd::kFormatIeeeFloat;
  struct Case {
    const char* name;
    std::filesystem::path file;
    bool exact;  // sample for sample
  };
  std::vector<Case> cases = {
      {"48 kHz stereo", Put("c48.wav", sf::Wav(snd::MakePcmFormat(2, 48000, 16), sf::Bytes(clickAt(2, 48000, 30000)))),
       true},
      {"44.1 kHz stereo", Put("c44.WAV", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(clickAt(2, 44100, 30000)))),
       false},
      {"22.05 kHz mono 8-bit", Put("c22.wav", sf::Wav(snd::MakePcmFormat(1, 22050, 8), mono8)), false},
      {"48 kHz float, 16-byte fmt", Put("cf.wav", sf::Wav(float48, floats(clickAt(2, 48000, 30000)), floatLayout)),
       true},
      {"48 kHz 24-bit with a LIST chunk",
       Put("c24.wav", sf::Wav(snd::MakePcmFormat(2, 48000, 24), bits24(clickAt(2, 48000, 30000)), {18, true})), true},
      {"44.1 kHz Ogg Vorbis", Put("c44.ogg", sf::EncodeOgg(clickAt(2, 44100, 30000), 2, 44100)), false},
  };
  for (const Case& c : cases) {
    SoundTrackMix mix;
    NewTrack(mix, kRate);  // 1 s
    ASSERT_EQ(mix.MixClip(c.file, nullptr, {0, 0, kRate}, false), TrackMixResult::kDone) << c.name;
    const std::vector<int16_t> track = Values(mix);
    const size_t at = LoudestFrame(track);
    EXPECT_NEAR(double(at), 12000.0, 1.0) << c.name;
    EXPECT_GT(track[at * 2], 15000) << c.name;
    EXPECT_NEAR(track[at * 2], track[at * 2 + 1], 1) << c.name;
    if (c.exact) {
      EXPECT_EQ(at, 12000u) << c.name;
      EXPECT_EQ(track[at * 2], 30000) << c.name;
      EXPECT_EQ(std::count(track.begin(), track.end(), int16_t(0)), long(track.size() - 2)) << c.name;
    }
    // The rest of the track beyond the file's half second is silence.
    for (size_t i = size_t(0.55 * kRate) * 2; i < track.size(); ++i) ASSERT_EQ(track[i], 0) << c.name;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(m_tmp.Path()));  // decoded copies are gone
}

// A WAV in the extensible header (what FFmpeg writes above 48 kHz, two
// channels or 16 bits) is read as directly as the same samples in the plain
// header: the same track, sample for sample, with nothing decoded; its
// speakers count (a centre channel goes to both sides).
TEST_F(SoundTrackLoadTest, an_extensible_wav_of_pcm_or_float_is_mixed_as_directly_as_its_plain_form) {
  namespace sf = soundfixtures;
  // A click 0.25 s into half a second of silence, a track frame long, on
  // every channel or on the first only, in samples of the given tag and size.
  auto clickAt = [](uint16_t channels, uint32_t rate, uint16_t tag, uint16_t bits, bool firstOnly) {
    std::vector<uint8_t> out;
    const uint32_t first = rate / 4, last = first + std::max(rate / 48000, 1u);
    for (uint32_t i = 0; i < rate / 2; ++i) {
      for (uint16_t c = 0; c < channels; ++c) {
        const double v = i >= first && i < last && (c == 0 || !firstOnly) ? 0.9 : 0.0;
        if (tag == snd::kFormatIeeeFloat) {
          const float x = float(v);
          const auto* b = reinterpret_cast<const uint8_t*>(&x);
          out.insert(out.end(), b, b + 4);
        } else {
          const int64_t x = int64_t(v * double(int64_t(1) << (bits - 1)));
          for (int b = 0; b < bits / 8; ++b) out.push_back(uint8_t(uint64_t(x) >> (8 * b)));
        }
      }
    }
    return out;
  };
  struct Case {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint16_t tag, bits;
    uint32_t mask;
  };
  const Case cases[] = {
      {"48 kHz stereo 24-bit", 2, 48000, snd::kFormatPcm, 24, 0x3},
      {"96 kHz stereo 16-bit", 2, 96000, snd::kFormatPcm, 16, 0x3},
      {"192 kHz stereo 32-bit float, no speakers named", 2, 192000, snd::kFormatIeeeFloat, 32, 0},
      {"44.1 kHz mono 16-bit, front centre", 1, 44100, snd::kFormatPcm, 16, 0x4},
      {"48 kHz 5.1 16-bit, back speakers", 6, 48000, snd::kFormatPcm, 16, 0x3F},
  };
  auto mixed = [&](const std::filesystem::path& file) {
    SoundTrackMix mix;
    NewTrack(mix, kRate);
    EXPECT_EQ(mix.MixClip(file, nullptr, {0, 0, kRate}, false), TrackMixResult::kDone) << file;
    return Values(mix);
  };
  const uint64_t decodes = korvel::GetSoundDecodeCountForTesting();
  for (const Case& c : cases) {
    snd::WaveFormat format = snd::MakePcmFormat(c.channels, c.rate, c.bits);
    const std::vector<uint8_t> samples = clickAt(c.channels, c.rate, c.tag, c.bits, false);
    sf::WavLayout plain, extensible;
    plain.formatTag = extensible.formatTag = c.tag;
    extensible.extensible = true;
    extensible.channelMask = c.mask;
    const std::vector<int16_t> track = mixed(Put("ext.wav", sf::Wav(format, samples, extensible)));
    EXPECT_EQ(track, mixed(Put("plain.wav", sf::Wav(format, samples, plain)))) << c.name;
    const size_t at = LoudestFrame(track);
    EXPECT_NEAR(double(at), 12000.0, 1.0) << c.name;
    EXPECT_GT(track[at * 2], 15000) << c.name;
  }
  // A click on the first of two channels that stand for the centre and the
  // low-frequency speaker is heard on both sides.
  sf::WavLayout centre;
  centre.extensible = true;
  centre.channelMask = 0x4 | 0x8;
  const std::vector<int16_t> track = mixed(Put(
      "centre.wav",
      sf::Wav(snd::MakePcmFormat(2, 48000, 16), clickAt(2, 48000, snd::kFormatPcm, 16, true), centre)));
  const size_t at = LoudestFrame(track);
  EXPECT_EQ(at, 12000u);
  EXPECT_GT(track[at * 2], 10000);
  EXPECT_EQ(track[at * 2], track[at * 2 + 1]);
  EXPECT_EQ(korvel::GetSoundDecodeCountForTesting(), decodes) << "read directly, not decoded";
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(m_tmp.Path()));
}

// A sound the preview's track build decoded already comes to the track from
// that copy, sample for sample as from a decode of its file, and the file is
// not decoded again; a copy that cannot be read leaves the file to a decode.
TEST_F(SoundTrackLoadTest, a_decoded_copy_gives_the_samples_of_a_decode_without_decoding_again) {
  namespace sf = soundfixtures;
  struct Case {
    const char* name;
    std::filesystem::path file;
  };
  std::vector<Case> cases = {
      {"44.1 kHz mono Ogg Vorbis", Put("m44.ogg", sf::EncodeOgg(sf::Tone16(1, 44100, 22050), 1, 44100))},
      {"48 kHz stereo Ogg Vorbis longer than the track",
       Put("s48.ogg", sf::EncodeOgg(sf::Tone16(2, 48000, 2 * 48000), 2, 48000))},
  };
  if (sf::HaveMp3Encoder()) cases.push_back({"MP3", Put("s44.mp3", sf::EncodeMp3(sf::Tone16(2, 44100, 22050), 2, 44100))});
  for (const Case& c : cases) {
    // The whole track from the clip, as a music clip lays it.
    auto mixed = [&](const std::vector<uint8_t>* decoded) {
      SoundTrackMix mix;
      NewTrack(mix, kRate);
      EXPECT_EQ(mix.MixClip(c.file, decoded, {0, 0, kRate}, false), TrackMixResult::kDone) << c.name;
      return Values(mix);
    };
    const std::vector<int16_t> fromFile = mixed(nullptr);
    ASSERT_GT(std::count_if(fromFile.begin(), fromFile.end(), [](int16_t v) { return v != 0; }), kRate / 4)
        << c.name << ": the clip has sound";
    const std::vector<uint8_t> copy = korvel::DecodeSoundToWaveImage(c.file);
    ASSERT_FALSE(copy.empty()) << c.name;

    const uint64_t decodes = korvel::GetSoundDecodeCountForTesting();
    EXPECT_EQ(mixed(&copy), fromFile) << c.name;
    EXPECT_EQ(korvel::GetSoundDecodeCountForTesting(), decodes) << c.name << ": not decoded again";

    const std::vector<uint8_t> broken(copy.begin() + 4, copy.end());
    EXPECT_EQ(mixed(&broken), fromFile) << c.name;
    EXPECT_EQ(korvel::GetSoundDecodeCountForTesting(), decodes + 1) << c.name << ": decoded";
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(m_tmp.Path()));
}

TEST_F(SoundTrackLoadTest, a_clip_longer_than_the_track_fills_it_and_files_that_cannot_be_loaded_fail) {
  const std::vector<int16_t> long48 = soundfixtures::Tone16(2, 48000, 48000);
  const auto tone = Put("long.wav", soundfixtures::Wav(snd::MakePcmFormat(2, 48000, 16), soundfixtures::Bytes(long48)));
  SoundTrackMix mix;
  NewTrack(mix, 4800);
  ASSERT_EQ(mix.MixClip(tone, nullptr, {0, 0, 4800}, false), TrackMixResult::kDone);

  const struct {
    const char* name;
    std::filesystem::path file;
    size_t messages;
  } cases[] = {
      {"a missing WAV", m_dir.Path() / "gone.wav", 0},
      {"a WAV that is no RIFF", Put("text.wav", {'t', 'e', 'x', 't'}), 0},
      {"a sound file that cannot be decoded", Put("text.mp3", {'t', 'e', 'x', 't'}), 1},
  };
  for (const auto& c : cases) {
    const size_t before = m_boxes.Count();
    EXPECT_EQ(mix.MixClip(c.file, nullptr, {0, 0, 4800}, true), TrackMixResult::kClipFailed) << c.name;
    EXPECT_EQ(m_boxes.Count(), before + c.messages) << c.name;
  }
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "処理に失敗しました");
  // The clips that failed left the track as the long one laid it.
  EXPECT_EQ(Values(mix), std::vector<int16_t>(long48.begin(), long48.begin() + 9600));
}

// A clip's file that cannot be read on part way (made shorter on disk while
// it is read) fails as a read: the rest of its sound is not taken for
// silence in the track.
TEST_F(SoundTrackLoadTest, a_clip_that_cannot_be_read_on_fails_its_read_instead_of_turning_to_silence) {
  const auto file = Put("long.wav", soundfixtures::Wav(snd::MakePcmFormat(2, kRate, 16),
                                                       soundfixtures::Bytes(soundfixtures::Tone16(2, kRate, 2 * kRate))));
  SoundClipStream clip;
  ASSERT_TRUE(clip.Open(file, nullptr, 2 * kRate));
  std::vector<int16_t> out(size_t(kRate) * 2);
  ASSERT_TRUE(clip.Next(out.data(), 1000));
  std::filesystem::resize_file(file, 44 + 4 * 20000);
  EXPECT_FALSE(clip.Next(out.data(), kRate));
  EXPECT_FALSE(clip.CutShortAt());
}

// A three-minute clip that needs resampling, the length that failed before
// its conversion was bounded, mixes whole under the allocation cap the
// programs set: as music from its start and as an effect taken from far into
// the file, each click of the file at its place to within a frame.
TEST_F(SoundTrackLoadTest, a_three_minute_clip_that_needs_resampling_mixes_whole_under_the_allocation_cap) {
  media::CapFfmpegAllocations(av_max_alloc);
  constexpr int kSeconds = 180, kIn = 44100;
  // Mono 44.1 kHz, silent but for a click at each whole ten seconds.
  std::vector<int16_t> pcm(size_t(kSeconds) * kIn, 0);
  for (size_t at = size_t(10) * kIn; at < pcm.size(); at += size_t(10) * kIn) pcm[at] = 30000;
  const auto file = Put("song.wav", soundfixtures::Wav(snd::MakePcmFormat(1, kIn, 16), soundfixtures::Bytes(pcm)));
  const int64_t frames = int64_t(kSeconds) * kRate;
  SoundTrackMix mix;
  NewTrack(mix, frames);
  ASSERT_EQ(mix.MixClip(file, nullptr, {0, 0, frames}, false), TrackMixResult::kDone);
  // From 125.5 s of the file on, from the track's 2 s on, for 50 s: its clicks
  // at 130 s to 170 s of the file land at 6.5 s to 46.5 s, over the music's.
  const int64_t offset = 125 * kRate + kRate / 2;
  ASSERT_EQ(mix.MixClip(file, nullptr, {2 * kRate, offset, 50 * kRate}, true), TrackMixResult::kDone);
  const std::vector<int16_t> track = Values(mix);
  auto clickNear = [&](double seconds) {
    const size_t at = size_t(seconds * kRate);
    return LoudestFrame(track, at - kRate / 4, at + kRate / 4);
  };
  for (int s = 10; s < kSeconds; s += 10) {
    EXPECT_NEAR(double(clickNear(s)), double(s) * kRate, 1.0) << "the music's click at " << s << " s";
    EXPECT_GT(track[clickNear(s) * 2], 15000) << s << " s";
  }
  for (int s = 130; s <= 170; s += 10) {
    const double at = s - 125.5 + 2.0;
    EXPECT_NEAR(double(clickNear(at)), at * kRate, 1.0) << "the effect's click from " << s << " s of the file";
    EXPECT_GT(track[clickNear(at) * 2], 15000) << s << " s of the file";
  }
  EXPECT_TRUE(std::filesystem::is_empty(m_tmp.Path()));
}

// [SECTION] The stage, through the real assembly

class FakeSoundHost : public MovieSoundHost {
 public:
  std::vector<SoundClip> CollectMusicClips(int32_t fs, int32_t fe) override {
    musicRange = {fs, fe};
    return music;
  }
  std::vector<SoundClip> CollectSoundEffectClips() override { return effects; }
  std::filesystem::path GetBgmPath() override { return bgmPath; }
  bool IsBgmHoldOpen() override { return holdOpen; }
  void CloseBgmHold() override { holdOpen = false; }
  void EnableMovieControls(int32_t enable) override { enabled.push_back(enable); }
  void SetRunState(int32_t state) override { runStates.push_back(state); }

  std::vector<SoundClip> music, effects;
  std::filesystem::path bgmPath;
  bool holdOpen = true;
  std::pair<int32_t, int32_t> musicRange{-1, -1};
  std::vector<int32_t> enabled;
  std::vector<int32_t> runStates;
};

class SoundStageTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    SelectVideoCompressor("Motion JPEG");
    m_settings.frameRate = 30;
    m_settings.outputPath = Output();
  }
  void TearDown() override {
    SetSoundTrackAllocationFailureForTesting(false);
    DeleteMovieSoundBuffer();
    MovieTest::TearDown();
  }
  // The range S to E seconds, entered in frames; segments for its frames and
  // one more, as the run writes them.
  void Range(double S, double E) {
    m_settings.rangeStartSeconds = S;
    m_settings.rangeEndSeconds = E;
    m_settings.rangeStart = S * 30;
    m_settings.rangeEnd = E * 30;
    Segments({int(std::lround((E - S) * 30)) + 1});
    ASSERT_EQ(BuildMovieTimeline(), S_OK);
  }
  std::filesystem::path Wav(const std::string& name, const std::vector<int16_t>& stereo, int rate) {
    const auto path = m_dir.Path() / name;
    EXPECT_TRUE(movietest::WriteWav(path, stereo, rate));
    return path;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> v;
    for (const auto& r : m_boxes.Requests()) v.push_back(r.TextUtf8());
    return v;
  }

  testsupport::TempSystemFolder m_tmp;
  FakeSoundHost m_host;
  MovieSoundSettings m_settings;
};

TEST_F(SoundStageTest, music_and_clicks_at_48_and_44_1_khz_land_within_one_sample_of_their_project_time) {
  Range(1.0, 2.0);
  // Music: quiet noise from the project's time 0.5 on, taking the file from 0.1 s.
  const std::vector<int16_t> music = movietest::ClickTrack(3 * kRate, 0);
  // Clicks 0.25 s into their files; at 48 kHz placed at 1.5 s, at 44.1 kHz at 1.2 s.
  std::vector<int16_t> click48(size_t(kRate) * 2, 0), click44(size_t(44100) * 2, 0);
  click48[size_t(kRate / 4) * 2] = click48[size_t(kRate / 4) * 2 + 1] = 30000;
  click44[size_t(44100 / 4) * 2] = click44[size_t(44100 / 4) * 2 + 1] = 30000;
  m_host.music = {Clip(Wav("music.wav", music, kRate), 0.5, 3.5, 0.1, true)};
  m_host.effects = {Clip(Wav("click48.wav", click48, kRate), 1.5, 2.5),
                    Clip(Wav("click44.wav", click44, 44100), 1.2, 2.2),
                    Clip(Wav("early.wav", click48, kRate), 0.0, 0.9)};  // before the range: skipped
  m_settings.bgmOutput = m_settings.seOutput = true;

  BuildMovieSoundTrack(m_host, m_settings, S_OK);
  EXPECT_EQ(m_host.runStates, std::vector<int32_t>{kRunStateAssembling});
  // The music is asked for through the frame after the range end: the run
  // writes the end frame too.
  EXPECT_EQ(m_host.musicRange, (std::pair<int32_t, int32_t>{30, 61}));
  EXPECT_FALSE(m_host.holdOpen);  // closed before any file is read
  EXPECT_EQ(MovieSoundBufferPath(), RunFolderPath() / "soundbuf.wav");
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(m_boxes.Count(), 0u);

  const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
  // 31 frames of video (1 s to 2 s, both ends): the track covers all 31.
  ASSERT_GE(audio.size(), size_t(kRate) * 2);
  EXPECT_EQ(audio.size(), size_t(kRate) * 31 / 30 * 2);
  // Movie sample k is project time 1 s + k / 48,000: the music's sample from
  // (1.0 − 0.5 + 0.1) s on, except where a click adds.
  const size_t musicFrom = size_t(0.6 * kRate);
  const size_t click48At = size_t(0.75 * kRate);  // 1.75 s
  const size_t click44At = size_t(0.45 * kRate);  // 1.45 s
  for (size_t k = 0; k < size_t(kRate); ++k) {
    if ((k >= click44At - 40 && k <= click44At + 40) || k == click48At) continue;
    ASSERT_EQ(audio[k * 2], music[(musicFrom + k) * 2]) << "sample " << k;
    ASSERT_EQ(audio[k * 2 + 1], music[(musicFrom + k) * 2 + 1]) << "sample " << k;
  }
  EXPECT_EQ(audio[click48At * 2], std::min(30000 + music[(musicFrom + click48At) * 2], 32766));
  EXPECT_NEAR(double(LoudestFrame(audio, click44At - 100, click44At + 100)), double(click44At), 1.0);
}

TEST_F(SoundStageTest, the_project_bgm_alone_goes_in_as_its_own_file_and_needs_bgm_output) {
  const std::vector<int16_t> bgm = movietest::ClickTrack(2 * kRate, kRate / 2);
  const auto bgmFile = Wav("bgm.wav", bgm, kRate);
  // B 1.2 s, S 1.0 s: heard from its start 0.2 s into the movie.
  Range(1.0, 1.5);
  m_host.music = {Clip(bgmFile, 1.2, 3.2, 0, true), Clip(bgmFile, 1.2, 3.2, 0, true)};  // a duplicate
  m_host.bgmPath = bgmFile;
  m_settings.bgmStartSeconds = 1.2;
  m_settings.bgmOutput = true;
  BuildMovieSoundTrack(m_host, m_settings, S_OK);
  EXPECT_TRUE(MovieSoundBufferPath().empty());
  EXPECT_TRUE(m_host.holdOpen);  // kept until the run ends
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "soundbuf.wav"));
  const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
  const size_t T = size_t(0.2 * kRate);
  ASSERT_GT(audio.size(), (T + kRate / 4) * 2);
  for (size_t i = 0; i < T * 2; ++i) ASSERT_EQ(audio[i], 0) << i;
  for (size_t i = 0; i < size_t(kRate / 4) * 2; ++i) ASSERT_EQ(audio[T * 2 + i], bgm[i]) << i;

  // Without "BGM出力" the movie has no sound, even with "SE出力" on.
  SharedMovieWriterState().stage = kStageFramesDone;
  Range(1.0, 1.5);
  m_settings.bgmOutput = false;
  m_settings.seOutput = true;
  BuildMovieSoundTrack(m_host, m_settings, S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(ProbeStream(Output(), "a", "codec_name"), "");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SoundStageTest, a_single_sound_event_marked_as_bgm_is_mixed_from_its_own_file_and_times) {
  const std::vector<int16_t> sound = movietest::ClickTrack(kRate, kRate / 4);
  Range(0.0, 1.0);
  // Not the project's BGM: its own start (0.5 s) and offset (0.1 s) count.
  m_host.music = {Clip(Wav("event.wav", sound, kRate), 0.5, 1.5, 0.1)};
  m_host.bgmPath = m_dir.Path() / "project_bgm.wav";
  m_settings.bgmOutput = true;
  BuildMovieSoundTrack(m_host, m_settings, S_OK);
  EXPECT_EQ(MovieSoundBufferPath(), m_dir.Path() / "soundbuf.wav");
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
  EXPECT_EQ(LoudestFrame(audio), size_t(0.5 * kRate) + size_t(0.25 * kRate) - size_t(0.1 * kRate));
}

// A music file cut short on disk still makes a whole movie, handed over on its
// own or mixed with an effect: its sound up to the cut, silence after it, and
// the completion says once which file it was and where its sound ends. An Ogg
// file declares the length of its last whole page, which is where a cut one
// ends, but that page does not end its stream. A whole file shorter than its
// item is told as music that ends before its item.
TEST_F(SoundStageTest, a_music_file_cut_short_on_disk_gives_silence_after_the_cut_and_the_completion_says_where) {
  namespace sf = soundfixtures;
  const std::vector<int16_t> tone = sf::Tone16(2, 44100, 2 * 44100, 441.0f);
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint8_t> bytes;
    bool declaresMore;
  };
  std::vector<Case> cases = {
      {"WAV", "song.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone)), true},
      {"Ogg Vorbis", "song.ogg", sf::EncodeOgg(tone, 2, 44100), true},
      // Whole, of half the length: as it is on disk.
      {"a whole Ogg Vorbis of a second", "short.ogg", {}, false},
  };
  const std::vector<int16_t> second(tone.begin(), tone.begin() + long(tone.size() / 2));
  if (sf::HaveMp3Encoder()) cases.push_back({"MP3", "song.mp3", movietest::TaggedMp3(tone, 44100), true});
  const auto effect = Wav("tick.wav", movietest::ClickTrack(kRate / 20, 10), kRate);
  for (const Case& c : cases) {
    for (const bool mixed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (mixed ? ", mixed" : ", on its own"));
      // About its first second stays.
      const auto file = m_dir.Path() / c.file;
      if (c.bytes.empty()) {
        const std::vector<uint8_t> whole = sf::EncodeOgg(second, 2, 44100);
        testsupport::WriteFileBytes(file, std::string(whole.begin(), whole.end()));
      } else {
        testsupport::WriteFileBytes(file, std::string(c.bytes.begin(), c.bytes.begin() + long(c.bytes.size() / 2)));
      }
      SharedMovieWriterState().stage = kStageFramesDone;
      Range(0.0, 1.8);
      m_host = FakeSoundHost{};
      m_host.music = {Clip(file, 0.0, 2.0, 0, true)};
      m_host.bgmPath = file;
      if (mixed) m_host.effects = {Clip(effect, 1.7, 1.75)};
      m_settings.bgmOutput = true;
      m_settings.seOutput = mixed;
      BuildMovieSoundTrack(m_host, m_settings, S_OK);
      ASSERT_EQ(PollToEnd(), kStageCompleted);
      EXPECT_EQ(m_boxes.Count(), 0u);
      const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
      ASSERT_GE(audio.size(), size_t(1.7 * kRate) * 2);
      const auto loud = std::count_if(audio.begin() + long(0.1 * kRate) * 2, audio.begin() + long(0.8 * kRate) * 2,
                                      [](int16_t v) { return std::abs(int(v)) > 100; });
      EXPECT_GT(loud, long(0.3 * kRate)) << "the sound before the cut";
      for (size_t i = size_t(1.1 * kRate) * 2; i < size_t(1.65 * kRate) * 2; ++i) ASSERT_EQ(audio[i], 0) << i;

      const std::string message = MovieCompletionMessage("ムービー出力が完了しました。");
      const char* notice = c.declaresMore ? "ムービー出力が完了しました。\n音声ファイルが途中で切れている"
                                          : "ムービー出力が完了しました。\nBGMの音声ファイルが項目より短いため、ファイルの ";
      EXPECT_EQ(message.find(notice), 0u) << message;
      EXPECT_EQ(message.substr(message.size() - file.string().size()), file.string()) << message;
      EXPECT_NEAR(movietest::SoundEndSecondsIn(message), 1.0, file.extension() == ".ogg" ? 0.25 : 0.15) << message;
      EXPECT_EQ(MovieCompletionMessage("done"), "done") << "said once";
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(m_tmp.Path()));
}

TEST_F(SoundStageTest, each_error_exit_shows_its_messages_releases_the_assembly_and_returns_to_idle) {
  const auto good = Wav("good.wav", movietest::ClickTrack(kRate, 10), kRate);
  testsupport::WriteFileBytes(m_dir.Path() / "bad.mp3", "not a sound");
  const std::filesystem::path output = Output();
  testsupport::WriteFileBytes(output, "the previous movie");
  struct Case {
    const char* name;
    std::vector<SoundClip> effects;
    bool allocationFails;
    bool movieFileBlocked;  // something that is not a file stands where the render writes
    bool diskRefuses;  // no file may grow past 4 KB
    std::vector<std::string> messages;
  };
  const std::string clipFailed = "エラーが発生しました。\n音声ファイルを読み込めませんでした。";
  std::filesystem::create_directory(m_dir.Path() / "folder.wav");
  // A header of 20 Hz: a rate no recording has.
  const auto low = Wav("low.wav", std::vector<int16_t>(40, 1000), 20);
  const std::vector<Case> cases = {
      {"a clip that cannot be decoded",
       {Clip(good, 0.0, 0.5), Clip(m_dir.Path() / "bad.mp3", 0.1, 0.5)},
       false,
       false,
       false,
       {"処理に失敗しました", clipFailed + "音声として読み込めない形式のファイルです。\n" + (m_dir.Path() / "bad.mp3").string()}},
      {"a missing WAV clip",
       {Clip(m_dir.Path() / "gone.wav", 0.1, 0.5)},
       false,
       false,
       false,
       {clipFailed + "ファイルが見つかりません。\n" + (m_dir.Path() / "gone.wav").string()}},
      {"a clip that is a folder",
       {Clip(m_dir.Path() / "folder.wav", 0.1, 0.5)},
       false,
       false,
       false,
       {clipFailed + "ファイルではなくフォルダです。\n" + (m_dir.Path() / "folder.wav").string()}},
      {"a WAV clip at 20 Hz",
       {Clip(low, 0.1, 0.5)},
       false,
       false,
       false,
       {clipFailed + "サンプリング周波数が 20 Hz と低すぎます（100 Hz 以上の音声をお使いください）。\n" + low.string()}},
      {"no memory for the track", {Clip(good, 0.1, 0.5)}, true, false, false, {"メモリが足りません。"}},
      {"an output that cannot be created",
       {},
       false,
       true,
       false,
       {output.string() + "は現在アクセスできません。\nムービーファイルを書き込めませんでした。同じ名前のフォルダがあります。\n" +
        MovieRenderTemporaryPath().string()}},
      {"a disk that refuses the track's file",
       {Clip(good, 0.1, 0.5)},
       false,
       false,
       true,
       {"エラーが発生しました。\n音声の一時ファイルを書き込めませんでした。\n" + (m_dir.Path() / "soundbuf.wav").string()}},
  };
  for (const Case& c : cases) {
    SharedMovieWriterState().stage = kStageFramesDone;
    Range(0.0, 1.0);
    // What an earlier attempt left under the render's temporary name.
    if (c.movieFileBlocked)
      std::filesystem::create_directory(MovieRenderTemporaryPath());
    else
      testsupport::WriteFileBytes(MovieRenderTemporaryPath(), "partial");
    m_host = FakeSoundHost{};
    m_host.effects = c.effects;
    m_settings.seOutput = true;
    m_settings.outputPath = output;
    SetSoundTrackAllocationFailureForTesting(c.allocationFails);
    const size_t before = m_boxes.Count();

    {
      const movietest::FileSizeLimit limit(c.diskRefuses ? 4096 : 0);
      BuildMovieSoundTrack(m_host, m_settings, S_OK);
    }
    std::vector<std::string> shown = Messages();
    shown.erase(shown.begin(), shown.begin() + long(before));
    EXPECT_EQ(shown, c.messages) << c.name;
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力エラー") << c.name;
    EXPECT_EQ(m_host.runStates, std::vector<int32_t>{kRunStateIdle}) << c.name;
    EXPECT_EQ(m_host.enabled, std::vector<int32_t>{1}) << c.name;
    EXPECT_TRUE(MovieSoundBufferPath().empty()) << c.name;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "soundbuf.wav")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(Segment(0))) << c.name << ": the assembly was not released";
    // What an attempt left under the render's temporary name goes with its
    // failure.
    EXPECT_FALSE(std::filesystem::exists(MovieRenderTemporaryPath())) << c.name;
    EXPECT_EQ(testsupport::ReadFileBytes(output), "the previous movie") << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(m_tmp.Path())) << c.name;
    SetSoundTrackAllocationFailureForTesting(false);
  }
}

}  // namespace
