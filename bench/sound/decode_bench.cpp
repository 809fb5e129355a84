// Decoding speed of the sound files beside FFmpeg's own, measured in the
// same run. The inputs are made here: a 30-second stereo tone at 44.1 kHz
// encoded as Ogg Vorbis (quality 0.6) and MP3 (128 kbit/s behind the metadata
// frame with the LAME tag that encoders write, so the gapless trim runs), and
// the same kind of tone as WAV files: 300 s at 44.1 kHz and 60 s at 192 kHz,
// 16-bit, in the plain header, and 60 s at 192 kHz, 24-bit, in the
// WAVE_FORMAT_EXTENSIBLE header FFmpeg writes at such rates and depths.
//
// Each figure sets one of our paths against FFmpeg's demuxer, default decoder
// and libswresample on the same file, pass by pass in turns, so that a busy
// machine slows both alike:
//  - "engine source" (Ogg, MP3): the engine's source, loaded into a slot and
//    read chunk by chunk (half a second each, as the refills ask) to its end,
//    beside FFmpeg to 16-bit PCM at the file's rate (`ffmpeg -i file -f null -`);
//  - "decoder" (WAV): the media decoder the player, the waveform and the
//    decoded copies read, to 16-bit PCM at the file's rate, beside the same;
//  - "music path" (every file): the movie's music as the assembly reads it,
//    the decoder through the movie's sound reader to 48 kHz stereo, taken an
//    encoder frame (1,024 frames) at a time, beside FFmpeg resampling to
//    48 kHz stereo (`-ar 48000 -ac 2`).
// Prints per figure the median time of a pass with its range, the PCM bytes
// each gave, our time as a multiple of FFmpeg's (the ratio of the medians and
// the median of the pass-by-pass ratios), how often the decoder set up its
// sample converter for the file, and the machine's load.
//
// Usage: bench_sound_decode [passes] [formats]   (default 11 passes; formats
// a comma-separated choice of "ogg", "mp3", "wav", "wav192", "wavext", all by
// default, so that a profiler can watch one).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "platform/media/audio_file_decoder.h"
#include "platform/media/movie_sound_reader.h"
#include "tests/platform/sound/sound_fixtures.h"

namespace {

namespace fs = std::filesystem;
namespace sf = soundfixtures;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kChannels = 2;
constexpr uint32_t kRate = 44100;
constexpr double kCompressedSeconds = 30;
constexpr double kWavSeconds = 300;
constexpr uint32_t kHighRate = 192000;
constexpr double kHighRateSeconds = 60;
constexpr uint32_t kChunkBytes = 88200;
// Frames the movie's PCM encoder takes at a time.
constexpr int64_t kEncoderFrames = 1024;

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

// The tone widened to 24-bit samples, in the extensible header FFmpeg writes
// for them.
std::vector<uint8_t> Extensible24BitWav(const std::vector<int16_t>& pcm, uint32_t rate) {
  std::vector<uint8_t> data;
  data.reserve(pcm.size() * 3);
  for (size_t i = 0; i < pcm.size(); ++i) {
    const int32_t v = int32_t(pcm[i]) * 256 + int32_t(i % 251);
    for (int b = 0; b < 3; ++b) data.push_back(uint8_t(uint32_t(v) >> (8 * b)));
  }
  sf::WavLayout layout;
  layout.extensible = true;
  layout.channelMask = 0x3;  // front left and right
  return sf::Wav(snd::MakePcmFormat(kChannels, rate, 24), data, layout);
}

// One pass through the engine's source; the PCM bytes it gave, -1 when it
// failed to open.
long long DecodeWithEngineSource(const fs::path& path, bool ogg) {
  SoundSlot slot;
  HRESULT hr = ogg ? OpenOggSource(path.c_str(), slot) : OpenMp3Source(path.c_str(), slot);
  if (hr != S_OK) return -1;
  long long bytes = 0;
  while (DecodeSourceChunk(slot, kChunkBytes) && slot.dataChunk.size > 0) bytes += slot.dataChunk.size;
  return bytes;
}

// One pass through the media decoder at the file's rate, as the player and
// the waveform read it; setUps receives how often it set up its converter.
long long DecodeWithMediaDecoder(const fs::path& path, int* setUps) {
  const std::unique_ptr<media::AudioFileDecoder> d = media::AudioFileDecoder::Open(path);
  if (!d) return -1;
  std::vector<uint8_t> chunk(d->OutputFrameBytes() * 16384);
  long long bytes = 0;
  while (const size_t got = d->Read(chunk.data(), 16384)) bytes += (long long)(got * d->OutputFrameBytes());
  *setUps = d->ConverterSetUps();
  return d->Failed() ? -1 : bytes;
}

// The decoder as the movie's sound reader reads the music, as the movie's
// audio track wires it.
class DecoderSource : public media::PcmSource {
 public:
  explicit DecoderSource(media::AudioFileDecoder& decoder) : m_decoder(decoder) {}
  int64_t Read(uint8_t* out, size_t frames) override {
    const size_t got = m_decoder.Read(out, frames);
    return got < frames && m_decoder.Failed() ? -1 : int64_t(got);
  }

 private:
  media::AudioFileDecoder& m_decoder;
};

// One pass through the movie's music path: decoded, converted to 48 kHz
// stereo and taken an encoder frame at a time.
long long MusicPath(const fs::path& path, int* setUps) {
  const std::unique_ptr<media::AudioFileDecoder> d = media::AudioFileDecoder::Open(path);
  if (!d || !d->SetOutput(media::PcmFormat::kS16, media::kMovieAudioChannels)) return -1;
  DecoderSource source(*d);
  media::MovieSoundReader reader;
  if (!reader.Start(&source, {media::kMovieAudioChannels, d->Info().sampleRate, media::PcmSampleType::kS16}))
    return -1;
  std::vector<int16_t> frame(size_t(kEncoderFrames) * media::kMovieAudioChannels);
  long long bytes = 0;
  for (;;) {
    const int64_t got = reader.Take(frame.data(), kEncoderFrames);
    if (got < 0) return -1;
    bytes += got * media::kMovieAudioChannels * 2;
    if (got < kEncoderFrames) break;
  }
  *setUps = d->ConverterSetUps();
  return bytes;
}

// Times ours against theirs, pass by pass in turns, and prints the figure.
void Compare(const char* what, double seconds, int passes, const std::function<long long(int*)>& ours,
             const std::function<long long()>& theirs) {
  std::vector<double> our, their, ratios;
  long long ourBytes = 0, theirBytes = 0;
  int setUps = -1;
  // One unmeasured pass each first, so that neither pays for a cold cache.
  for (int pass = -1; pass < passes; ++pass) {
    auto a = Clock::now();
    ourBytes = ours(&setUps);
    auto b = Clock::now();
    theirBytes = theirs();
    auto c = Clock::now();
    if (pass < 0) continue;
    our.push_back(Ms(a, b));
    their.push_back(Ms(b, c));
    ratios.push_back(Ms(a, b) / Ms(b, c));
  }
  bench::Spread o = bench::SpreadOf(our), t = bench::SpreadOf(their), r = bench::SpreadOf(ratios);
  std::printf("  %s:\n", what);
  std::printf("    ours    %8.2f ms a pass (%.2f .. %.2f), %lld PCM bytes, %.0f x real time", o.median, o.low, o.high,
              ourBytes, seconds * 1000 / o.median);
  if (setUps >= 0) std::printf(", converter set up %d x", setUps);
  std::printf("\n    FFmpeg  %8.2f ms a pass (%.2f .. %.2f), %lld PCM bytes, %.0f x real time\n", t.median, t.low,
              t.high, theirBytes, seconds * 1000 / t.median);
  std::printf("    ours / FFmpeg: %.2f x its time (medians), %.2f x (median of pass ratios, %.2f .. %.2f)\n",
              o.median / t.median, r.median, r.low, r.high);
}

void Run(const char* name, const char* description, const std::vector<uint8_t>& file, double seconds, int passes) {
  if (file.empty()) {
    std::printf("%s: no encoder, skipped\n", name);
    return;
  }
  const fs::path path = fs::temp_directory_path() / ("tevora-decode-bench-" + std::to_string(getpid()) + "." + name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  const std::string kind = name;
  std::printf("%s: %s, %.0f s of audio, %zu file bytes, %d passes each:\n", name, description, seconds, file.size(),
              passes);
  if (kind == "ogg" || kind == "mp3") {
    Compare("engine source, 16-bit at the file's rate", seconds, passes,
            [&](int*) { return DecodeWithEngineSource(path, kind == "ogg"); },
            [&] { return bench::DecodeWithFfmpeg(path); });
  } else {
    Compare("decoder, 16-bit at the file's rate", seconds, passes,
            [&](int* setUps) { return DecodeWithMediaDecoder(path, setUps); },
            [&] { return bench::DecodeWithFfmpeg(path); });
  }
  Compare("music path, 48 kHz stereo 16-bit", seconds, passes, [&](int* setUps) { return MusicPath(path, setUps); },
          [&] { return bench::DecodeWithFfmpeg(path, media::kMovieAudioRate, media::kMovieAudioChannels); });
  fs::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[passes] [ogg,mp3,wav,wav192,wavext]")) return 0;
  const bench::OwnHome home;
  int passes = argc > 1 ? std::atoi(argv[1]) : bench::Runs(11);
  if (passes < 1) passes = 1;
  const std::string formats = argc > 2 ? argv[2] : "ogg,mp3,wav,wav192,wavext";
  auto wanted = [&](const std::string& name) { return ("," + formats + ",").find("," + name + ",") != std::string::npos; };
  std::printf("load average before: %s\n", bench::LoadAverage().c_str());
  if (wanted("ogg") || wanted("mp3")) {
    const std::vector<int16_t> pcm = sf::Tone16(kChannels, kRate, uint32_t(kRate * kCompressedSeconds));
    if (wanted("ogg"))
      Run("ogg", "Ogg Vorbis, 44.1 kHz stereo", sf::EncodeOgg(pcm, kChannels, kRate), kCompressedSeconds, passes);
    if (wanted("mp3")) Run("mp3", "MP3, 44.1 kHz stereo", TaggedMp3(pcm), kCompressedSeconds, passes);
  }
  if (wanted("wav")) {
    const std::vector<int16_t> pcm = sf::Tone16(kChannels, kRate, uint32_t(kRate * kWavSeconds));
    Run("wav", "WAV, 44.1 kHz stereo 16-bit, plain header",
        sf::Wav(snd::MakePcmFormat(kChannels, kRate, 16), sf::Bytes(pcm)), kWavSeconds, passes);
  }
  if (wanted("wav192") || wanted("wavext")) {
    const std::vector<int16_t> pcm = sf::Tone16(kChannels, kHighRate, uint32_t(kHighRate * kHighRateSeconds));
    if (wanted("wav192"))
      Run("wav192", "WAV, 192 kHz stereo 16-bit, plain header",
          sf::Wav(snd::MakePcmFormat(kChannels, kHighRate, 16), sf::Bytes(pcm)), kHighRateSeconds, passes);
    if (wanted("wavext"))
      Run("wavext", "WAV, 192 kHz stereo 24-bit, extensible header", Extensible24BitWav(pcm, kHighRate),
          kHighRateSeconds, passes);
  }
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  return 0;
}
