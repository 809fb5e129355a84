#include <gtest/gtest.h>

extern "C" {
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/ffmpeg_allocation_cap.h"
#include "platform/media/movie_sound_reader.h"
#include "platform/media/pcm_stream_converter.h"

namespace {

constexpr int kOutRate = media::kMovieAudioRate;
constexpr int kMarkSeconds = 10;

// A quiet tone with a loud click on every channel at each whole ten seconds,
// so that each stretch of the track can be found in the output.
std::vector<int16_t> MarkedSound(int channels, int rate, size_t frames) {
  std::vector<int16_t> pcm(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    const auto v = int16_t(std::lround(1000.0 * std::sin(2.0 * M_PI * 441.0 * double(i) / rate)));
    for (int c = 0; c < channels; ++c) pcm[i * size_t(channels) + size_t(c)] = v;
  }
  for (size_t at = size_t(rate) * kMarkSeconds; at < frames; at += size_t(rate) * kMarkSeconds)
    for (int c = 0; c < channels; ++c) pcm[at * size_t(channels) + size_t(c)] = 30000;
  return pcm;
}

// Converts the input the track of `seconds` takes, as the movie's mix hands
// it over: the frames the track needs and the resampler's look-ahead, in the
// pieces its reader reads, then what the resampler still holds; the frames
// made are counted in *made and the track's frames returned.
std::vector<int16_t> ConvertTrack(const std::vector<int16_t>& pcm, const media::PcmLayout& layout, int seconds,
                                  int64_t* made) {
  const size_t outFrames = size_t(seconds) * kOutRate;
  const size_t inFrames = std::min(media::PcmInputFramesFor(layout, kOutRate, outFrames),
                                   pcm.size() / size_t(layout.channels));
  std::vector<int16_t> track;
  std::vector<uint8_t> bytes;
  auto take = [&] {
    const size_t at = track.size();
    track.resize(at + bytes.size() / 2);
    std::memcpy(track.data() + at, bytes.data(), bytes.size() / 2 * 2);
    bytes.clear();
  };
  media::PcmStreamConverter stream;
  *made = -1;
  if (!stream.Start(layout, media::kMovieAudioChannels, kOutRate)) return track;
  const auto* in = reinterpret_cast<const uint8_t*>(pcm.data());
  const size_t frameBytes = media::PcmFrameBytes(layout);
  const size_t piece = media::PcmPieceInputFrames(layout, kOutRate);
  for (size_t at = 0; at < inFrames; at += piece) {
    if (!stream.Convert(in + at * frameBytes, std::min(piece, inFrames - at), &bytes)) return track;
    take();
  }
  if (!stream.Finish(&bytes)) return track;
  take();
  *made = int64_t(std::min(track.size() / media::kMovieAudioChannels, outFrames));
  track.resize(outFrames * media::kMovieAudioChannels);
  return track;
}

// A track of a dance's length converts whole with FFmpeg's allocations capped
// as the programs cap them, a sound that must be resampled as well as one in
// the track's own format: every frame is made, each ten-second click lands on
// its frame, and the stretch a shorter track also holds is sample for sample
// that track's.
TEST(MovieSoundConversion, tracks_far_past_two_minutes_convert_whole_under_the_allocation_cap_and_match_shorter_ones) {
  media::CapFfmpegAllocations(av_max_alloc);
  const int lengths[] = {100, 180, 600};
  const int longest = 600;
  const struct {
    const char* name;
    media::PcmLayout layout;
  } sounds[] = {
      {"44.1 kHz mono, resampled", {1, 44100, media::PcmSampleType::kS16}},
      {"48 kHz stereo, taken as it is", {2, 48000, media::PcmSampleType::kS16}},
  };
  for (const auto& sound : sounds) {
    const media::PcmLayout& l = sound.layout;
    const std::vector<int16_t> pcm = MarkedSound(l.channels, l.sampleRate, size_t(longest + 1) * size_t(l.sampleRate));
    int64_t longestMade = 0;
    const std::vector<int16_t> whole = ConvertTrack(pcm, l, longest, &longestMade);
    ASSERT_EQ(longestMade, int64_t(longest) * kOutRate) << sound.name << ", " << longest << " s";
    for (int seconds : lengths) {
      const std::string name = std::string(sound.name) + ", " + std::to_string(seconds) + " s";
      const size_t frames = size_t(seconds) * kOutRate;
      int64_t made = 0;
      const std::vector<int16_t> out = seconds == longest ? whole : ConvertTrack(pcm, l, seconds, &made);
      if (seconds == longest) made = longestMade;
      ASSERT_EQ(made, int64_t(frames)) << name;
      for (int mark = kMarkSeconds; mark < seconds; mark += kMarkSeconds) {
        const size_t expected = size_t(mark) * kOutRate;
        size_t loudest = expected - kOutRate / 2;
        for (size_t i = loudest; i < expected + kOutRate / 2; ++i)
          if (out[i * 2] > out[loudest * 2]) loudest = i;
        ASSERT_NEAR(double(loudest), double(expected), 1.0) << name << ", click at " << mark << " s";
        ASSERT_GT(out[loudest * 2], 15000) << name << ", click at " << mark << " s";
        ASSERT_EQ(out[loudest * 2], out[loudest * 2 + 1]) << name << ", click at " << mark << " s";
      }
      ASSERT_TRUE(std::equal(out.begin(), out.begin() + long(frames * 2), whole.begin()))
          << name << ": the stretch the " << longest << " s track holds too";
    }
  }
}

}  // namespace
