// Decoding speed of the Ogg Vorbis and MP3 sources beside FFmpeg's own: a
// 30-second stereo tone at 44.1 kHz is encoded (Ogg at quality 0.6; MP3 at
// 128 kbit/s behind the metadata frame with the LAME tag that encoders write,
// so the gapless trim runs), and each pass decodes the file once through our
// source, loaded into a slot and read chunk by chunk (half a second each, as
// the refills ask) to its end, and once straight through FFmpeg (demuxer,
// default decoder, conversion to 16-bit PCM, as `ffmpeg -i file -f null -`).
// The two take turns pass by pass, so that a busy machine slows both alike.
// Prints per format the median time of a pass with its range, the PCM bytes
// each gave, and our time as a multiple of FFmpeg's: the ratio of the medians
// and the median of the pass-by-pass ratios.
//
// Usage: bench_sound_decode [passes] [formats]   (default 11 passes; formats
// "ogg", "mp3" or "ogg,mp3", the default, so that a profiler can watch one).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/sound/ffmpeg_decode_anchor.h"
#include "engine/limits.h"
#include "engine/sound/sound_decoder_state.h"
#include "engine/sound/sound_decoders.h"
#include "engine/sound/sound_slot.h"
#include "tests/platform/sound/sound_fixtures.h"

namespace {

namespace sf = soundfixtures;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kChannels = 2;
constexpr uint32_t kRate = 44100;
constexpr double kSeconds = 30;
constexpr uint32_t kChunkBytes = 88200;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The raw MP3 frames behind an "Info" frame carrying the encoder delay and
// padding, as LAME lays out a file.
std::vector<uint8_t> TaggedMp3(const std::vector<int16_t>& pcm) {
  int delay = 0;
  std::vector<uint8_t> raw = sf::EncodeMp3(pcm, kChannels, kRate, 128000, &delay);
  if (raw.empty()) return raw;
  SoundSlot probe;
  if (OpenMp3Memory(raw, probe) != S_OK) return {};
  uint32_t frames = uint32_t(probe.mp3->frameOffsets.size());
  uint32_t padding = frames * kMp3SamplesPerFrameMpeg1 - uint32_t(delay) - uint32_t(pcm.size() / kChannels);
  std::vector<uint8_t> file = sf::Mp3TagFrame(raw.data(), frames, uint32_t(raw.size()), "LAME3.100",
                                              uint32_t(delay), padding);
  file.insert(file.end(), raw.begin(), raw.end());
  return file;
}

// One pass through our source; the PCM bytes it gave, -1 when it failed to open.
long long DecodeWithOurSource(const std::filesystem::path& path, bool ogg) {
  SoundSlot slot;
  HRESULT hr = ogg ? OpenOggSource(path.c_str(), slot) : OpenMp3Source(path.c_str(), slot);
  if (hr != S_OK) return -1;
  long long bytes = 0;
  while (DecodeSourceChunk(slot, kChunkBytes) && slot.dataChunk.size > 0) bytes += slot.dataChunk.size;
  return bytes;
}

void Run(const char* name, const std::vector<uint8_t>& file, int passes) {
  if (file.empty()) {
    std::printf("%s: no encoder, skipped\n", name);
    return;
  }
  auto path = std::filesystem::temp_directory_path() /
              ("tevora-decode-bench-" + std::to_string(getpid()) + "." + name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const bool ogg = std::string(name) == "ogg";
  std::vector<double> ours, theirs, ratios;
  long long ourBytes = 0, theirBytes = 0;
  // One unmeasured pass each first, so that neither pays for a cold cache.
  for (int pass = -1; pass < passes; ++pass) {
    auto a = Clock::now();
    ourBytes = DecodeWithOurSource(path, ogg);
    auto b = Clock::now();
    theirBytes = bench::DecodeWithFfmpeg(path);
    auto c = Clock::now();
    if (pass < 0) continue;
    ours.push_back(Ms(a, b));
    theirs.push_back(Ms(b, c));
    ratios.push_back(Ms(a, b) / Ms(b, c));
  }
  std::filesystem::remove(path);
  bench::Spread o = bench::SpreadOf(ours), t = bench::SpreadOf(theirs), r = bench::SpreadOf(ratios);
  std::printf("%s, %.0f s of audio, %zu file bytes, %d passes each:\n", name, kSeconds, file.size(), passes);
  std::printf("  ours    %7.2f ms a pass (%.2f .. %.2f), %lld PCM bytes, %.0f x real time\n", o.median, o.low, o.high,
              ourBytes, kSeconds * 1000 / o.median);
  std::printf("  FFmpeg  %7.2f ms a pass (%.2f .. %.2f), %lld PCM bytes, %.0f x real time\n", t.median, t.low, t.high,
              theirBytes, kSeconds * 1000 / t.median);
  std::printf("  ours / FFmpeg: %.2f x its time (medians), %.2f x (median of pass ratios, %.2f .. %.2f)\n",
              o.median / t.median, r.median, r.low, r.high);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[passes] [ogg|mp3|ogg,mp3]")) return 0;
  const bench::OwnHome home;
  int passes = argc > 1 ? std::atoi(argv[1]) : bench::Runs(11);
  if (passes < 1) passes = 1;
  std::string formats = argc > 2 ? argv[2] : "ogg,mp3";
  std::vector<int16_t> pcm = sf::Tone16(kChannels, kRate, uint32_t(kRate * kSeconds));
  if (formats.find("ogg") != std::string::npos) Run("ogg", sf::EncodeOgg(pcm, kChannels, kRate), passes);
  if (formats.find("mp3") != std::string::npos) Run("mp3", TaggedMp3(pcm), passes);
  std::printf("load average: %s\n", bench::LoadAverage().c_str());
  return 0;
}
