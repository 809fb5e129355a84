// The sample sounds under data/sound/: a two-bar music loop at 120 BPM
// (drums, bass, chords and an arpeggio, synthesised here) written as WAV,
// Ogg Vorbis and MP3; three pieces of music of a minute or more at 120, 90
// and 140 BPM (sample_songs.h), in Ogg Vorbis, with a kick on every beat; and
// the event sounds (WAV): a chime, a hand clap and a whoosh; and the singing
// sequence "voice_song_01.vsq" of the first piece's melody, for lip-sync.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/cp932.h"
#include "platform/sound/riff.h"
#include "platform/sound/wave_format.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/sound/audio_encoders.h"
#include "tools/mkdata/sound/sample_songs.h"
#include "tools/mkdata/sound/vsq_writer.h"

namespace mkdata {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr double kBeat = 0.5;  // the loop's, at 120 BPM
constexpr int kLoopBeats = 8;
constexpr double kTwoPi = 6.283185307179586;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A stereo buffer that wraps: a note that rings past the end continues at
// the start, so the loop plays seamlessly.
class LoopBuffer {
 public:
  explicit LoopBuffer(size_t frames) : m_left(frames), m_right(frames) {}
  size_t Frames() const { return m_left.size(); }
  void Add(size_t frame, double value, double pan) {
    const size_t i = frame % m_left.size();
    m_left[i] += value * std::sqrt(0.5 * (1 - pan));
    m_right[i] += value * std::sqrt(0.5 * (1 + pan));
  }
  // Interleaved 16-bit samples, softly limited and normalised to `peak`.
  std::vector<std::int16_t> Samples(double peak) const {
    double top = 1e-9;
    for (size_t i = 0; i < m_left.size(); ++i)
      top = std::max({top, std::fabs(std::tanh(m_left[i])), std::fabs(std::tanh(m_right[i]))});
    std::vector<std::int16_t> out;
    out.reserve(m_left.size() * 2);
    for (size_t i = 0; i < m_left.size(); ++i)
      for (double v : {m_left[i], m_right[i]})
        out.push_back(std::int16_t(std::lround(std::tanh(v) / top * peak * 32767.0)));
    return out;
  }

 private:
  std::vector<double> m_left, m_right;
};

size_t At(double seconds) { return size_t(std::lround(seconds * kRate)); }

void Kick(LoopBuffer& b, double start, double level = 0.9) {
  double phase = 0;
  for (size_t i = 0; i < At(0.3); ++i) {
    const double t = double(i) / kRate;
    const double hz = 45 + 85 * std::exp(-t * 30);
    phase += kTwoPi * hz / kRate;
    b.Add(At(start) + i, level * std::sin(phase) * std::exp(-t * 9), 0);
  }
}

void Snare(LoopBuffer& b, double start, SeededRandom& noise, double level = 0.35) {
  double low = 0;
  for (size_t i = 0; i < At(0.2); ++i) {
    const double t = double(i) / kRate;
    const double n = noise.Range(-1, 1);
    low += 0.3 * (n - low);
    const double body = std::sin(kTwoPi * 190 * t) * std::exp(-t * 30);
    b.Add(At(start) + i, level * ((n - low) * std::exp(-t * 18) + 0.6 * body), 0.1);
  }
}

void HiHat(LoopBuffer& b, double start, SeededRandom& noise, double level) {
  double last = 0;
  for (size_t i = 0; i < At(0.06); ++i) {
    const double t = double(i) / kRate;
    const double n = noise.Range(-1, 1);
    const double high = n - last;  // a first difference keeps the hiss
    last = n;
    b.Add(At(start) + i, level * high * std::exp(-t * 70), -0.35);
  }
}

// A plucked, slightly buzzy tone: a few harmonics under a decaying envelope.
void Pluck(LoopBuffer& b, double start, double length, int midi, double level, double pan, int harmonics) {
  const double hz = NoteHz(midi);
  for (size_t i = 0; i < At(length + 0.15); ++i) {
    const double t = double(i) / kRate;
    const double attack = std::min(1.0, t / 0.005);
    const double release = t > length ? std::exp(-(t - length) * 40) : 1.0;
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(kTwoPi * hz * h * t) / (h * h);
    b.Add(At(start) + i, level * v * attack * release * std::exp(-t * 5), pan);
  }
}

// A soft pad: two slightly detuned sines per note, slow swell.
void Pad(LoopBuffer& b, double start, double length, const std::vector<int>& notes, double level) {
  for (size_t n = 0; n < notes.size(); ++n) {
    const double hz = NoteHz(notes[n]);
    for (size_t i = 0; i < At(length + 0.3); ++i) {
      const double t = double(i) / kRate;
      const double env = std::min(1.0, t / 0.25) * (t > length ? std::exp(-(t - length) * 12) : 1.0);
      b.Add(At(start) + i, level * env * std::sin(kTwoPi * hz * 1.003 * t), -0.5);
      b.Add(At(start) + i, level * env * std::sin(kTwoPi * hz * 0.997 * t), 0.5);
    }
  }
}

std::vector<std::int16_t> MusicLoop(unsigned seed) {
  SeededRandom noise(seed, 0x4D75);
  LoopBuffer b(At(kBeat * kLoopBeats));
  // C, G, A minor, F: two beats each.
  const std::vector<std::vector<int>> chords = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
  const int roots[] = {36, 43, 45, 41};
  for (int beat = 0; beat < kLoopBeats; ++beat) {
    const double t = beat * kBeat;
    Kick(b, t);
    if (beat % 2 == 1) Snare(b, t, noise);
    HiHat(b, t + kBeat / 2, noise, 0.22);
    HiHat(b, t, noise, 0.1);
    const int chord = beat / 2;
    for (int e = 0; e < 2; ++e) Pluck(b, t + e * kBeat / 2, kBeat / 2 * 0.8, roots[chord], 0.45, 0, 6);
    // The arpeggio climbs the chord in sixteenths, panned side to side.
    for (int s = 0; s < 4; ++s) {
      const auto& c = chords[size_t(chord)];
      const int note = c[size_t((beat * 4 + s) % 3)] + ((s == 3) ? 12 : 0);
      Pluck(b, t + s * kBeat / 4, kBeat / 4 * 0.6, note + 12, 0.12, s % 2 ? 0.6 : -0.6, 3);
    }
    if (beat % 2 == 0) Pad(b, t, kBeat * 2 - 0.05, chords[size_t(chord)], 0.05);
  }
  return b.Samples(0.85);
}

// A sung-like lead: a soft square-ish tone with a little vibrato.
void Lead(LoopBuffer& b, double start, double length, int midi, double level) {
  const double hz = NoteHz(midi);
  double phase = 0;
  for (size_t i = 0; i < At(length + 0.1); ++i) {
    const double t = double(i) / kRate;
    const double env = std::min(1.0, t / 0.02) * (t > length ? std::exp(-(t - length) * 30) : 1.0);
    phase += kTwoPi * hz * (1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3)) / kRate;
    const double v = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
    b.Add(At(start) + i, level * env * v, 0.15);
  }
}

// A whole piece: four bars of intro (kick, hats and pad), then verses
// (drums, bass, arpeggio) and choruses (the same with the melody and the
// snare doubled) in turn, and a last bar that rings out. The kick falls on
// every beat, so a dance can follow it.
std::vector<std::int16_t> Song(const SampleSong& song, unsigned seed) {
  SeededRandom noise(seed, 0x536F + std::uint64_t(song.bpm));
  const double beat = 60.0 / song.bpm;
  // Two seconds past the end, so that nothing that rings out wraps to the start.
  LoopBuffer b(At(SongSeconds(song) + 2.0));
  for (int bar = 0; bar < song.bars; ++bar) {
    const SongSection section = SectionOfBar(song, bar);
    const auto& chord = song.chords[size_t(bar) % song.chords.size()];
    const std::vector<int> notes = {chord[1], chord[2], chord[3]};
    const double t0 = bar * 4 * beat;
    if (section == kEnding) {
      Kick(b, t0);
      Snare(b, t0, noise, 0.3);
      Pluck(b, t0, 2 * beat, chord[0], 0.5, 0, 6);
      Pad(b, t0, 3 * beat, notes, 0.06);
      continue;
    }
    Pad(b, t0, 4 * beat - 0.05, notes, section == kIntro || song.style == 1 ? 0.06 : 0.035);
    for (int k = 0; k < 4; ++k) {
      const double t = t0 + k * beat;
      Kick(b, t, song.style == 1 && k % 2 ? 0.55 : 0.9);
      HiHat(b, t + beat / 2, noise, section == kIntro ? 0.12 : 0.2);
      if (section == kIntro) continue;
      if (k % 2 == 1) Snare(b, t, noise, section == kChorus ? 0.4 : 0.32);
      if (section == kChorus && song.style == 2) HiHat(b, t + beat / 4, noise, 0.08);
      // The bass on the beat and, but in the ballad, on the off-beat an octave up.
      Pluck(b, t, beat / 2 * 0.8, chord[0], 0.45, 0, 6);
      if (song.style != 1) Pluck(b, t + beat / 2, beat / 2 * 0.7, chord[0] + (song.style == 2 ? 12 : 0), 0.35, 0, 6);
      // The arpeggio: sixteenths, or eighths in the ballad.
      const int steps = song.style == 1 ? 2 : 4;
      for (int s = 0; s < steps; ++s) {
        const int note = notes[size_t((k * steps + s) % 3)] + ((s == steps - 1) ? 12 : 0);
        Pluck(b, t + s * beat / steps, beat / steps * 0.6, note + 12, section == kChorus ? 0.08 : 0.11,
              s % 2 ? 0.6 : -0.6, 3);
      }
    }
  }
  const double eighth = beat / 2;
  for (const MelodyNote& n : SongMelody(song, seed)) Lead(b, n.start * eighth, n.eighths * eighth * 0.9, n.midi, 0.1);
  return b.Samples(0.85);
}

std::vector<std::int16_t> Chime() {
  LoopBuffer b(At(1.5));
  const double base = NoteHz(84);
  const double partials[] = {1.0, 2.76, 5.40, 8.93};
  for (size_t i = 0; i < At(1.45); ++i) {
    const double t = double(i) / kRate;
    double v = 0;
    for (size_t p = 0; p < 4; ++p) v += std::sin(kTwoPi * base * partials[p] * t) * std::exp(-t * (3 + 4 * p)) / (1 + p);
    b.Add(i, 0.6 * v * std::min(1.0, t / 0.002), 0);
  }
  return b.Samples(0.7);
}

// A hand clap: three quick bursts of band-limited noise and a short tail.
std::vector<std::int16_t> Clap(unsigned seed) {
  SeededRandom noise(seed, 0x436C);
  LoopBuffer b(At(0.5));
  double low = 0, band = 0;
  for (size_t i = 0; i < At(0.45); ++i) {
    const double t = double(i) / kRate;
    const double n = noise.Range(-1, 1);
    low += 0.5 * (n - low);
    band += 0.2 * ((n - low) - band);
    double env = std::exp(-(t - 0.024) * 22);
    for (double burst : {0.0, 0.008, 0.016})
      if (t >= burst && t < burst + 0.008) env = std::exp(-(t - burst) * 250);
    b.Add(i, band * env, 0);
  }
  return b.Samples(0.8);
}

// A whoosh: noise through a band that sweeps up and back down, swelling and fading.
std::vector<std::int16_t> Whoosh(unsigned seed) {
  SeededRandom noise(seed, 0x5768);
  constexpr double kLength = 0.9;
  LoopBuffer b(At(kLength + 0.05));
  double low = 0, band = 0;
  for (size_t i = 0; i < At(kLength); ++i) {
    const double t = double(i) / kRate, u = t / kLength;
    const double cut = 0.02 + 0.25 * std::sin(3.14159 * u);  // the filter's share per sample
    const double n = noise.Range(-1, 1);
    low += cut * (n - low);
    band += cut * ((n - low) - band) + cut * (low - band);
    const double env = std::sin(3.14159 * u) * std::sin(3.14159 * u);
    b.Add(i, band * env, -0.8 + 1.6 * u);
  }
  return b.Samples(0.7);
}

// The singing sequence of the first piece: its chorus melody, one syllable a
// note, for the lip-sync of a voice that sings along.
std::vector<std::uint8_t> SongVoice(const SampleSong& song, unsigned seed) {
  std::vector<VsqNote> notes;
  int k = 0;
  for (const MelodyNote& n : SongMelody(song, seed))
    notes.push_back({n.start * 240, n.eighths * 240, n.midi, os::Utf8ToCp932(SongSyllable(k++).kana)});
  return WriteVsqImage(song.bpm, notes);
}

bool WriteWav(const std::filesystem::path& data, const std::string& name, const std::vector<std::int16_t>& s,
              std::string* error) {
  const snd::WaveFormat format = snd::MakePcmFormat(kChannels, kRate, 16);
  const auto image = snd::BuildWaveImage(format, reinterpret_cast<const std::uint8_t*>(s.data()), s.size() * 2);
  return WriteContentFile(data, name, image, error);
}

}  // namespace

bool GenerateMusic(const std::filesystem::path& data, unsigned seed, std::string* error) {
  const std::vector<std::int16_t> loop = MusicLoop(seed);
  std::vector<std::uint8_t> bytes;
  if (!WriteWav(data, "sound/loop_120bpm.wav", loop, error)) return false;
  if (!WriteWav(data, "sound/se_chime.wav", Chime(), error)) return false;
  if (!WriteWav(data, "sound/se_clap.wav", Clap(seed), error)) return false;
  if (!WriteWav(data, "sound/se_whoosh.wav", Whoosh(seed), error)) return false;
  if (!WriteContentFile(data, "sound/voice_song_01.vsq", SongVoice(SampleSongs()[0], seed), error)) return false;
  for (const SampleSong& song : SampleSongs()) {
    if (!EncodeOggVorbis(Song(song, seed), kChannels, kRate, int(0x7E0B0000u ^ seed) + song.bpm, 0.3f, &bytes, error))
      return false;
    if (!WriteContentFile(data, std::string("sound/") + song.file, bytes, error)) return false;
  }
  if (!EncodeOggVorbis(loop, kChannels, kRate, int(0x7E0A0000u ^ seed), 0.4f, &bytes, error)) return false;
  if (!WriteContentFile(data, "sound/loop_120bpm.ogg", bytes, error)) return false;
  if (!EncodeMp3(loop, kChannels, kRate, 160000, &bytes, error)) return false;
  return WriteContentFile(data, "sound/loop_120bpm.mp3", bytes, error);
}

}  // namespace mkdata
