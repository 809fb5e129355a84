// The movie's sound path below its files: the one converter and the one read,
// convert and take loop, at rates far from the movie's.
#include "platform/media/movie_sound_reader.h"

#include <gtest/gtest.h>
#include <malloc.h>

extern "C" {
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/avi_output.h"
#include "platform/media/encoder_open.h"
#include "platform/media/ffmpeg_allocation_cap.h"
#include "platform/media/media_limits.h"
#include "platform/media/movie_audio_track.h"
#include "platform/media/pcm_stream_converter.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kOut = media::kMovieAudioRate;

// Interleaved 16-bit PCM held in memory, read as a file would be; a read
// from failAt frames on fails.
class MemorySource : public media::PcmSource {
 public:
  MemorySource(std::vector<int16_t> pcm, int channels, size_t failAt = SIZE_MAX)
      : m_pcm(std::move(pcm)), m_channels(size_t(channels)), m_failAt(failAt) {}
  int64_t Read(uint8_t* out, size_t frames) override {
    if (m_at >= m_failAt) return -1;
    const size_t n = std::min(frames, m_pcm.size() / m_channels - m_at);
    std::memcpy(out, m_pcm.data() + m_at * m_channels, n * m_channels * 2);
    m_at += n;
    return int64_t(n);
  }

 private:
  std::vector<int16_t> m_pcm;
  size_t m_channels;
  size_t m_failAt;
  size_t m_at = 0;
};

// Bytes the process holds from the heap now.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Mono silence with a click at every whole second.
std::vector<int16_t> ClickEverySecond(int rate, int seconds) {
  std::vector<int16_t> pcm(size_t(rate) * size_t(seconds), 0);
  for (int s = 1; s < seconds; ++s) pcm[size_t(s) * size_t(rate)] = 30000;
  return pcm;
}

// Where a click's pulse stands: the centre of the frames that reach half its
// peak, in the left channel of stereo frames first to last.
double PulseCentre(const std::vector<int16_t>& stereo, size_t first, size_t last, int* peak) {
  *peak = 0;
  for (size_t i = first; i < last; ++i) *peak = std::max(*peak, std::abs(int(stereo[i * 2])));
  double sum = 0, weight = 0;
  for (size_t i = first; i < last; ++i) {
    const int v = std::abs(int(stereo[i * 2]));
    if (v * 2 < *peak) continue;
    sum += double(i) * v;
    weight += v;
  }
  return weight > 0 ? sum / weight : -1.0;
}

// A minute of clicks at the lowest rate taken (100 Hz) and at 200 Hz, rates
// only an odd or damaged file header claims, and at 8 kHz comes out at the
// movie's rate under the allocation cap the programs set: every click at its
// time, both sides alike, and the heap never holding more than a few pieces
// (each piece is sized by the frames it gives: one sized by its input would
// ask a quarter of a gigabyte at 200 Hz).
TEST(MovieSoundReader, clips_at_100_and_200_hz_and_8_khz_come_out_at_48_khz_with_clicks_in_place_in_bounded_memory) {
  media::CapFfmpegAllocations(av_max_alloc);
  constexpr int kSeconds = 60;
  for (const int rate : {media::kMinAudioSampleRate, 200, 8000}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz");
    MemorySource source(ClickEverySecond(rate, kSeconds), 1);
    const size_t before = HeapInUse();
    size_t most = 0;
    media::MovieSoundReader reader;
    ASSERT_TRUE(reader.Start(&source, {1, rate, media::PcmSampleType::kS16}));
    std::vector<int16_t> out;
    std::vector<int16_t> piece(4800 * 2);
    for (;;) {
      const int64_t got = reader.Take(piece.data(), 4800);
      ASSERT_GE(got, 0);
      most = std::max(most, HeapInUse() - std::min(HeapInUse(), before));
      out.insert(out.end(), piece.begin(), piece.begin() + got * 2);
      if (got < 4800) break;
    }
    const size_t frames = out.size() / 2;
    EXPECT_NEAR(double(frames), double(kSeconds) * kOut, double(kOut / rate) * 64);
    // The output itself aside.
    EXPECT_LT(most - std::min(most, out.capacity() * 2), size_t(4) << 20);
    for (int s = 1; s < kSeconds; ++s) {
      const size_t at = size_t(s) * kOut;
      int peak = 0;
      const double centre = PulseCentre(out, at - kOut / 4, at + kOut / 4, &peak);
      ASSERT_NEAR(centre, double(at), 2.0) << "the click at " << s << " s";
      ASSERT_GT(peak, 15000) << s << " s";
      ASSERT_EQ(out[at * 2], out[at * 2 + 1]) << s << " s";
    }
    EXPECT_FALSE(reader.CutShortAt(0, 0));
  }
}

// A rate below the lowest taken is a damaged header, never a recording: it is
// refused before libswresample builds a filter for it, which at 1 and 2 Hz
// takes 48 to 99 MB.
TEST(MovieSoundReader, a_sound_at_a_rate_below_the_lowest_taken_is_refused) {
  for (const int rate : {1, 2, 20, media::kMinAudioSampleRate - 1}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz");
    MemorySource source(ClickEverySecond(rate, 2), 8);
    media::MovieSoundReader reader;
    EXPECT_FALSE(reader.Start(&source, {8, rate, media::PcmSampleType::kS16}));
    EXPECT_EQ(media::PcmFrameBytes({8, rate, media::PcmSampleType::kS16}), 0u);
    media::PcmStreamConverter converter;
    EXPECT_FALSE(converter.Start(2, rate, 2, kOut));
  }
  MemorySource lowest(ClickEverySecond(media::kMinAudioSampleRate, 2), 8);
  media::MovieSoundReader reader;
  EXPECT_TRUE(reader.Start(&lowest, {8, media::kMinAudioSampleRate, media::PcmSampleType::kS16}));
}

// A sound fed a frame at a time converts as it does in one piece, at a rate
// the resampler takes several frames to give one frame of: a frame that
// gives nothing yet is kept for the next, never dropped.
TEST(PcmStreamConverter, a_sound_fed_a_frame_at_a_time_converts_as_it_does_in_one_piece) {
  const struct {
    int channels;
    int rate;
  } cases[] = {{2, 768000}, {2, 96000}, {1, 44100}, {2, 48000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz");
    const size_t frames = size_t(c.rate) / 10;
    std::vector<int16_t> pcm(frames * size_t(c.channels));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t((i * 7919) % 20000 - 10000);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
    const size_t frameBytes = size_t(c.channels) * 2;
    media::PcmStreamConverter whole, single;
    ASSERT_TRUE(whole.Start(c.channels, c.rate, 2, kOut));
    ASSERT_TRUE(single.Start(c.channels, c.rate, 2, kOut));
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(whole.Convert(bytes, frames, &a));
    ASSERT_TRUE(whole.Finish(&a));
    for (size_t i = 0; i < frames; ++i) ASSERT_TRUE(single.Convert(bytes + i * frameBytes, 1, &b)) << i;
    ASSERT_TRUE(single.Finish(&b));
    EXPECT_NEAR(double(a.size() / 4), double(kOut) / 10, 2.0);
    EXPECT_EQ(a, b);
  }
}

// A conversion that fails leaves what earlier ones gave and nothing more, and
// stops the converter.
TEST(PcmStreamConverter, a_conversion_that_fails_adds_nothing_and_stops_the_stream) {
  std::vector<int16_t> pcm(44100 * 2, 1000);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
  media::PcmStreamConverter converter;
  ASSERT_TRUE(converter.Start(2, 44100, 2, kOut));
  std::vector<uint8_t> out;
  ASSERT_TRUE(converter.Convert(bytes, 16, &out));
  const std::vector<uint8_t> before = out;
  // The resampler cannot grow its buffers for a larger piece.
  av_max_alloc(64);
  const bool converted = converter.Convert(bytes, 20000, &out);
  av_max_alloc(media::kMaxFfmpegAllocationBytes);
  EXPECT_FALSE(converted);
  EXPECT_EQ(out, before);
  EXPECT_FALSE(converter.IsStarted());
  EXPECT_FALSE(converter.Convert(bytes, 16, &out));
}

// A source that fails mid-way fails the take, as a read and not as the
// sound's end; one that ends before the length its file declares says where.
TEST(MovieSoundReader, a_failed_read_is_a_failure_and_an_early_end_says_where_the_sound_ends) {
  const std::vector<int16_t> second(48000 * 2, 500);
  std::vector<int16_t> out(96000 * 2);
  {
    MemorySource source(second, 2, 20000);
    media::MovieSoundReader reader;
    ASSERT_TRUE(reader.Start(&source, {2, 48000, media::PcmSampleType::kS16}));
    EXPECT_EQ(reader.Take(out.data(), 48000), -1);
    EXPECT_EQ(reader.failure(), media::MovieSoundReader::Failure::kRead);
  }
  MemorySource source(second, 2);
  media::MovieSoundReader reader;
  ASSERT_TRUE(reader.Start(&source, {2, 48000, media::PcmSampleType::kS16}));
  EXPECT_EQ(reader.Take(out.data(), 40000), 40000);
  EXPECT_FALSE(reader.CutShortAt(0, 96000)) << "not ended yet";
  EXPECT_EQ(reader.Take(out.data(), 40000), 8000);
  EXPECT_EQ(reader.failure(), media::MovieSoundReader::Failure::kNone);
  EXPECT_EQ(reader.CutShortAt(0, 96000), 1.0);
  EXPECT_EQ(reader.CutShortAt(24000, 96000), 1.5) << "read from half a second into its file";
  EXPECT_FALSE(reader.CutShortAt(0, 48000)) << "the whole of what it declares";
  EXPECT_FALSE(reader.CutShortAt(0, 0)) << "declares nothing";
}

}  // namespace

// [SECTION] The movie's music stream over a real file

class MovieAudioTrackTest : public ::testing::Test {
 protected:
  std::filesystem::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto path = m_dir.Path() / name;
    testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }
  static AVCodecContext* PcmEncoder() {
    std::string error;
    return media::OpenAudioEncoder(nullptr, {}, {}, &error);
  }
  testsupport::TempDir m_dir;
};

// A file whose sound cannot be brought to the movie's rate is refused with
// the reason, as is every file the track cannot take.
TEST_F(MovieAudioTrackTest, a_sound_at_a_rate_the_movie_cannot_take_is_refused_with_its_reason) {
  const auto file = Put("fast.wav", soundfixtures::Wav(snd::MakePcmFormat(2, 1000000, 16),
                                                       soundfixtures::Bytes(soundfixtures::Tone16(2, 1000000, 100000))));
  std::string error;
  EXPECT_FALSE(media::MovieAudioTrack::Open({file, 0, 10000000, 0}, PcmEncoder(), &error));
  EXPECT_NE(error.find("1000000 Hz"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(media::MovieAudioTrack::Open({m_dir.Path() / "gone.wav", 0, 10000000, 0}, PcmEncoder(), &error));
  EXPECT_FALSE(error.empty());
}

// A file that cannot be read on mid-way fails the stream with the reason: its
// sound is not taken for silence, nor the movie called complete.
TEST_F(MovieAudioTrackTest, a_file_that_cannot_be_read_on_fails_the_stream_with_its_reason) {
  const auto file = Put("song.wav", soundfixtures::Wav(snd::MakePcmFormat(2, 44100, 16),
                                                       soundfixtures::Bytes(soundfixtures::Tone16(2, 44100, 88200))));
  std::string error;
  auto track = media::MovieAudioTrack::Open({file, 0, 20000000, 0}, PcmEncoder(), &error);
  ASSERT_TRUE(track) << error;
  media::AviOutputError outputError{};
  auto output = media::AviOutput::Create(m_dir.Path() / "movie.avi", &outputError);
  ASSERT_TRUE(output);
  // No packet of the file can be allocated any more.
  av_max_alloc(64);
  const bool encoded = track->EncodeUntil(10000000, false, *output, 0);
  av_max_alloc(media::kMaxFfmpegAllocationBytes);
  EXPECT_FALSE(encoded);
  EXPECT_EQ(track->Error(), "the file could not be read on");
}
