// The movie's sound track mixing one clip (SoundTrackMix, as the sound stage
// mixes music beside sound effects): 60 s of 96 kHz stereo 24-bit samples in
// a WAV with the plain header and the same samples in the
// WAVE_FORMAT_EXTENSIBLE header FFmpeg writes at such rates and depths, each
// mixed whole into a 48 kHz stereo track, beside FFmpeg's own demux, decode
// and resample of the extensible file to 48 kHz stereo 16-bit, pass by pass
// in turns. Prints the median time of a pass with its range for each, their
// ratios, how many files the mix decoded to a temporary WAV first, and the
// machine's load.
//
// Usage: bench_movie_sound_track [passes]   (default 9)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/sound/ffmpeg_decode_anchor.h"
#include "korvel/media/sound_to_wav.h"
#include "korvel/movie/movie_sound_track.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
namespace sf = soundfixtures;
using Clock = std::chrono::steady_clock;
using korvel::movie::SoundTrackMix;
using korvel::movie::TrackMixResult;

constexpr uint16_t kChannels = 2;
constexpr uint32_t kRate = 96000;
constexpr uint32_t kSeconds = 60;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The tone as 24-bit samples, in the plain or the extensible header.
std::vector<uint8_t> Wav24(const std::vector<int16_t>& pcm, bool extensible) {
  std::vector<uint8_t> data;
  data.reserve(pcm.size() * 3);
  for (size_t i = 0; i < pcm.size(); ++i) {
    const int32_t v = int32_t(pcm[i]) * 256 + int32_t(i % 251);
    for (int b = 0; b < 3; ++b) data.push_back(uint8_t(uint32_t(v) >> (8 * b)));
  }
  sf::WavLayout layout;
  layout.extensible = extensible;
  layout.channelMask = 0x3;  // front left and right
  return sf::Wav(snd::MakePcmFormat(kChannels, kRate, 24), data, layout);
}

// One pass: the clip mixed whole into a track of its length; false when it failed.
bool Mix(const fs::path& clip, const fs::path& track) {
  const int64_t frames = int64_t(kSeconds) * 48000;
  SoundTrackMix mix;
  return mix.Create(track, frames) == TrackMixResult::kDone &&
         mix.MixClip(clip, nullptr, {0, 0, frames}, false) == TrackMixResult::kDone && mix.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[passes]")) return 0;
  const bench::OwnHome home;
  int passes = argc > 1 ? std::atoi(argv[1]) : bench::Runs(9);
  if (passes < 1) passes = 1;
  std::printf("load average before: %s\n", bench::LoadAverage().c_str());
  testsupport::TempDir dir;
  const std::vector<int16_t> pcm = sf::Tone16(kChannels, kRate, kRate * kSeconds);
  const fs::path plain = dir.Path() / "plain.wav", extensible = dir.Path() / "extensible.wav",
                 track = dir.Path() / "soundbuf.wav";
  testsupport::WriteFileBytes(plain, [&] {
    const std::vector<uint8_t> b = Wav24(pcm, false);
    return std::string(b.begin(), b.end());
  }());
  testsupport::WriteFileBytes(extensible, [&] {
    const std::vector<uint8_t> b = Wav24(pcm, true);
    return std::string(b.begin(), b.end());
  }());

  std::vector<double> plainMs, extensibleMs, ffmpegMs;
  uint64_t plainDecodes = 0, extensibleDecodes = 0;
  long long ffmpegBytes = 0;
  // One unmeasured pass each first, so that none pays for a cold cache.
  for (int pass = -1; pass < passes; ++pass) {
    const uint64_t d0 = korvel::GetSoundDecodeCountForTesting();
    const auto a = Clock::now();
    if (!Mix(plain, track)) return std::printf("the plain clip did not mix\n"), 1;
    const auto b = Clock::now();
    const uint64_t d1 = korvel::GetSoundDecodeCountForTesting();
    if (!Mix(extensible, track)) return std::printf("the extensible clip did not mix\n"), 1;
    const auto c = Clock::now();
    const uint64_t d2 = korvel::GetSoundDecodeCountForTesting();
    ffmpegBytes = bench::DecodeWithFfmpeg(extensible, 48000, 2);
    const auto d = Clock::now();
    if (pass < 0) continue;
    plainMs.push_back(Ms(a, b));
    extensibleMs.push_back(Ms(b, c));
    ffmpegMs.push_back(Ms(c, d));
    plainDecodes += d1 - d0;
    extensibleDecodes += d2 - d1;
  }
  const bench::Spread p = bench::SpreadOf(plainMs), e = bench::SpreadOf(extensibleMs), f = bench::SpreadOf(ffmpegMs);
  std::printf("a clip of %u s at %u Hz, stereo 24-bit, mixed whole into the movie's sound track, %d passes each:\n",
              kSeconds, kRate, passes);
  std::printf("  plain header       %8.2f ms a pass (%.2f .. %.2f), decoded first %.0f times a pass\n", p.median,
              p.low, p.high, double(plainDecodes) / passes);
  std::printf("  extensible header  %8.2f ms a pass (%.2f .. %.2f), decoded first %.0f times a pass\n", e.median,
              e.low, e.high, double(extensibleDecodes) / passes);
  std::printf("  FFmpeg, the extensible file to 48 kHz stereo 16-bit: %.2f ms a pass (%.2f .. %.2f), %lld PCM bytes\n",
              f.median, f.low, f.high, ffmpegBytes);
  std::printf("  extensible / plain: %.2f x; plain / FFmpeg: %.2f x; extensible / FFmpeg: %.2f x (medians)\n",
              e.median / p.median, p.median / f.median, e.median / f.median);
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  return 0;
}
