#include "platform/media/audio_file_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/media_limits.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace sf = soundfixtures;

namespace {

std::vector<int16_t> ReadAll(media::AudioFileDecoder& d) {
  std::vector<int16_t> out;
  std::vector<int16_t> chunk(4096 * size_t(d.OutputChannels()));
  while (size_t got = d.Read(chunk.data(), 4096)) out.insert(out.end(), chunk.begin(), chunk.begin() + long(got) * d.OutputChannels());
  return out;
}

class DecoderTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const char* name, const std::vector<uint8_t>& bytes) {
    const auto path = m_dir.Path() / name;
    testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  testsupport::TempDir m_dir;
};

// Where the frames after a seek lie in a straight read of the file: the
// offset from the target (within +-search) at which they match best.
long BestOffset(const std::vector<int16_t>& all, const std::vector<int16_t>& part, int64_t target, size_t skip,
                long search) {
  long best = 0;
  long bestErr = -1;
  for (long step = 0; step <= 2 * search; ++step) {
    long off = step % 2 ? -(step + 1) / 2 : step / 2;  // 0, -1, 1, -2, 2, ...
    long at = long(target) + off;
    if (at < 0 || size_t(at) * 2 + part.size() > all.size()) continue;
    long err = 0;
    for (size_t i = skip * 2; i < part.size(); ++i) err += std::labs(long(part[i]) - all[size_t(at) * 2 + i]);
    if (bestErr < 0 || err < bestErr) {
      bestErr = err;
      best = off;
    }
  }
  return best;
}

// A seek lands on the frame asked for: exactly for PCM; for the compressed
// formats within a codec frame (their pages and frames carry coarse times,
// and the first frame after a seek may lack what earlier ones held).
TEST_F(DecoderTest, a_seek_lands_on_the_requested_frame_exactly_for_pcm_and_within_a_frame_when_compressed) {
  // A rising chirp: no stretch of it repeats, so a match has one place.
  std::vector<int16_t> tone(size_t(44100) * 4 * 2);
  for (size_t i = 0; i < tone.size() / 2; ++i) {
    double t = double(i) / 44100;
    tone[2 * i] = int16_t(9000 * std::sin(2 * M_PI * (150 + 120 * t) * t));
    tone[2 * i + 1] = int16_t(7000 * std::sin(2 * M_PI * (300 + 90 * t) * t));
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    long tolerance;
  };
  std::vector<Case> cases;
  cases.push_back({"t.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone)), 0});
  cases.push_back({"t.ogg", sf::EncodeOgg(tone, 2, 44100), 1152});
  if (sf::HaveMp3Encoder()) cases.push_back({"t.mp3", sf::EncodeMp3(tone, 2, 44100), 1152});
  for (const Case& c : cases) {
    const auto path = Write(c.name, c.file);
    auto whole = media::AudioFileDecoder::Open(path);
    ASSERT_TRUE(whole) << c.name;
    const std::vector<int16_t> all = ReadAll(*whole);
    for (int64_t target : {int64_t(100000), int64_t(44100), int64_t(1234)}) {
      auto d = media::AudioFileDecoder::Open(path);
      ASSERT_TRUE(d->SeekToFrame(target)) << c.name;
      EXPECT_EQ(d->Position(), target);
      std::vector<int16_t> part(4000 * 2);
      ASSERT_EQ(d->Read(part.data(), 4000), 4000u) << c.name;
      long offset = BestOffset(all, part, target, c.tolerance ? 1500 : 0, 3000);
      EXPECT_LE(std::labs(offset), c.tolerance) << c.name << " at " << target;
      if (c.tolerance == 0) {
        EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + long(target) * 2));
      }
    }
  }
}

// However many frames a file decodes to, its sample converter is set up once
// (FFmpeg gives the frames of a plain WAV no channel order, which is the
// default order of their count), and again only for a new output or a seek.
TEST_F(DecoderTest, a_file_sets_up_its_sample_converter_once_whatever_its_frames_and_again_only_when_asked) {
  constexpr uint32_t kFrames = 2 * 44100;  // some 90 decoded frames of PCM
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  sf::WavLayout floats;
  floats.formatTag = snd::kFormatIeeeFloat;
  sf::WavLayout extensible;
  extensible.extensible = true;
  extensible.channelMask = 0x3;
  const Case cases[] = {
      {"stereo16.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(sf::Tone16(2, 44100, kFrames)))},
      {"mono8.wav", sf::Wav(snd::MakePcmFormat(1, 44100, 8), sf::Tone8(1, 44100, kFrames))},
      {"six24.wav", sf::Wav(snd::MakePcmFormat(6, 44100, 24), std::vector<uint8_t>(size_t(kFrames) * 18, 0))},
      {"float.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 32), std::vector<uint8_t>(size_t(kFrames) * 8, 0), floats)},
      {"ext24.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 24), std::vector<uint8_t>(size_t(kFrames) * 6, 0),
                            extensible)},
      {"stereo.ogg", sf::EncodeOgg(sf::Tone16(2, 44100, kFrames), 2, 44100)},
  };
  for (const Case& c : cases) {
    auto d = media::AudioFileDecoder::Open(Write(c.name, c.file));
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->ConverterSetUps(), 0) << c.name;
    EXPECT_EQ(ReadAll(*d).size(), size_t(kFrames) * size_t(d->OutputChannels())) << c.name;
    EXPECT_FALSE(d->Failed()) << c.name;
    EXPECT_EQ(d->ConverterSetUps(), 1) << c.name;

    ASSERT_TRUE(d->SeekToFrame(1000)) << c.name;
    ASSERT_TRUE(d->SetOutput(media::PcmFormat::kS16, 1)) << c.name;
    EXPECT_EQ(ReadAll(*d).size(), size_t(kFrames - 1000)) << c.name;
    EXPECT_EQ(d->ConverterSetUps(), 2) << c.name;
    ASSERT_TRUE(d->SeekToFrame(0)) << c.name;
    EXPECT_EQ(ReadAll(*d).size(), size_t(kFrames)) << c.name;
    EXPECT_EQ(d->ConverterSetUps(), 3) << c.name;
  }
}

TEST_F(DecoderTest, reports_the_stored_format_and_mixes_more_channels_down_to_two) {
  std::vector<uint8_t> six(size_t(6) * 2 * 4410, 0);
  auto d = media::AudioFileDecoder::Open(Write("six.wav", sf::Wav(snd::MakePcmFormat(6, 44100, 16), six)));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Info().channels, 6);
  EXPECT_EQ(d->Info().bitsPerSample, 16);
  EXPECT_EQ(d->OutputChannels(), 2);
  EXPECT_NEAR(d->Info().durationSeconds, 0.1, 1e-6);
  EXPECT_EQ(ReadAll(*d).size(), size_t(4410 * 2));

  auto eight = media::AudioFileDecoder::Open(
      Write("eight.wav", sf::Wav(snd::MakePcmFormat(1, 8000, 8), std::vector<uint8_t>{0, 128, 255, 7})));
  ASSERT_TRUE(eight);
  EXPECT_EQ(eight->Info().bitsPerSample, 8);
  ASSERT_TRUE(eight->SetOutput(media::PcmFormat::kU8, 1));
  uint8_t u8[8] = {};
  EXPECT_EQ(eight->Read(u8, 8), 4u);
  EXPECT_EQ(std::vector<uint8_t>(u8, u8 + 4), (std::vector<uint8_t>{0, 128, 255, 7}));
  EXPECT_TRUE(eight->AtEnd());

  auto deep = media::AudioFileDecoder::Open(
      Write("deep.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 24), std::vector<uint8_t>(600, 0))));
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Info().bitsPerSample, 24);
  EXPECT_FALSE(deep->Info().hasVideo);
}

TEST_F(DecoderTest, names_are_only_local_files_and_damaged_files_are_refused) {
  std::string error;
  EXPECT_FALSE(media::AudioFileDecoder::Open("http://127.0.0.1:9/a.wav", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(media::AudioFileDecoder::Open(m_dir.Path() / "missing.wav"));
  EXPECT_FALSE(media::AudioFileDecoder::Open(Write("zeros.wav", std::vector<uint8_t>(4096, 0))));
  // A WAV cut inside its data still decodes what is there.
  std::vector<uint8_t> cut = sf::Wav(snd::MakePcmFormat(1, 8000, 16), std::vector<uint8_t>(16000, 1));
  cut.resize(cut.size() - 7001);
  auto d = media::AudioFileDecoder::Open(Write("cut.wav", cut));
  ASSERT_TRUE(d);
  EXPECT_EQ(ReadAll(*d).size(), size_t(8999 / 2));
}

// Each refusal says what it is: a rate below the lowest taken gives the rate
// its header claims, and the lowest itself opens.
TEST_F(DecoderTest, a_refusal_says_what_it_is_and_a_rate_below_the_lowest_taken_is_one) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    media::AudioOpenRefusal refusal;
  };
  const std::vector<int16_t> second(size_t(media::kMinAudioSampleRate), 100);
  const Case cases[] = {
      {"twenty.wav", sf::Wav(snd::MakePcmFormat(1, 20, 16), sf::Bytes(second)), media::AudioOpenRefusal::kRateTooLow},
      {"one.wav", sf::Wav(snd::MakePcmFormat(8, 1, 16), sf::Bytes(second)), media::AudioOpenRefusal::kRateTooLow},
      {"zeros.wav", std::vector<uint8_t>(4096, 0), media::AudioOpenRefusal::kNotMedia},
  };
  for (const Case& c : cases) {
    media::AudioOpenError error;
    EXPECT_FALSE(media::AudioFileDecoder::Open(Write(c.name, c.bytes), &error)) << c.name;
    EXPECT_EQ(error.refusal, c.refusal) << c.name;
    EXPECT_FALSE(error.text.empty()) << c.name;
  }
  media::AudioOpenError error;
  media::AudioFileDecoder::Open(Write("twenty.wav", cases[0].bytes), &error);
  EXPECT_EQ(error.sampleRate, 20);
  EXPECT_FALSE(media::AudioFileDecoder::Open(m_dir.Path() / "missing.wav", &error));
  EXPECT_EQ(error.refusal, media::AudioOpenRefusal::kNotMedia);
  auto lowest = media::AudioFileDecoder::Open(
      Write("lowest.wav", sf::Wav(snd::MakePcmFormat(1, media::kMinAudioSampleRate, 16), sf::Bytes(second))));
  ASSERT_TRUE(lowest);
  EXPECT_EQ(ReadAll(*lowest).size(), second.size());
}

// A cut Ogg file declares the length of its last whole page, where it ends:
// what tells it cut is that this page does not end its stream, and the file
// then claims more than any length.
TEST_F(DecoderTest, an_ogg_file_cut_short_ends_inside_its_stream) {
  const std::vector<uint8_t> whole = sf::EncodeOgg(sf::Tone16(2, 44100, 2 * 44100), 2, 44100);
  auto d = media::AudioFileDecoder::Open(Write("whole.ogg", whole));
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->Info().endsInsideStream);
  EXPECT_EQ(media::ClaimedFrames(d->Info()), d->Info().declaredFrames);
  auto cut = media::AudioFileDecoder::Open(
      Write("cut.ogg", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2))));
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->Info().endsInsideStream);
  EXPECT_EQ(media::ClaimedFrames(cut->Info()), INT64_MAX);
}

}  // namespace
