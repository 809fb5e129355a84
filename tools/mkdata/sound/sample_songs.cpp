#include "tools/mkdata/sound/sample_songs.h"

#include "tools/mkdata/files/content_files.h"

namespace mkdata {

const std::vector<SampleSong>& SampleSongs() {
  static const std::vector<SampleSong> songs = {
      // C G Am F, four to the floor.
      {"song_01_120bpm.ogg", 120, 32, 0, {{36, 60, 64, 67}, {43, 59, 62, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}}},
      // Am F C G, slow and wide.
      {"song_02_90bpm.ogg", 90, 24, 1, {{45, 57, 60, 64}, {41, 57, 60, 65}, {36, 55, 60, 64}, {43, 55, 59, 62}}},
      // Am G F G, driving.
      {"song_03_140bpm.ogg", 140, 40, 2, {{45, 57, 60, 64}, {43, 55, 59, 62}, {41, 57, 60, 65}, {43, 55, 59, 62}}},
  };
  return songs;
}

double SongSeconds(const SampleSong& song) { return 60.0 / song.bpm * 4 * song.bars; }

SongSection SectionOfBar(const SampleSong& song, int bar) {
  if (bar < 4) return kIntro;
  if (bar >= song.bars - 1) return kEnding;
  // Eight-bar verses and choruses in turn after the intro.
  return ((bar - 4) / 8) % 2 == 0 ? kVerse : kChorus;
}

std::vector<MelodyNote> SongMelody(const SampleSong& song, unsigned seed) {
  SeededRandom random(seed, 0x4D656C + std::uint64_t(song.bpm));
  // Every piece keeps to the notes of C major (A minor).
  const int scale[] = {0, 2, 4, 5, 7, 9, 11};
  std::vector<MelodyNote> out;
  int previous = song.chords[0][2] + 12;
  for (int bar = 0; bar < song.bars; ++bar) {
    if (SectionOfBar(song, bar) != kChorus) continue;
    const auto& chord = song.chords[size_t(bar) % song.chords.size()];
    // The same two-bar phrase rhythm each time: long notes on the first beats.
    const int rhythm[2][6] = {{0, 2, 3, 4, 6, -1}, {0, 1, 2, 4, -1, -1}};
    const int* starts = rhythm[bar % 2];
    for (int k = 0; k < 6 && starts[k] >= 0; ++k) {
      const int next = k + 1 < 6 && starts[k + 1] >= 0 ? starts[k + 1] : 8;
      int note;
      if (k == 0) {
        note = chord[1 + random.Next() % 3] + 12;  // a chord note on the bar's first beat
      } else {
        // A step or two along the scale from the last note.
        const int step = int(random.Next() % 5) - 2;
        int degree = 0, octave = previous / 12;
        for (int d = 0; d < 7; ++d)
          if (scale[d] <= previous % 12) degree = d;
        degree += step;
        while (degree < 0) degree += 7, --octave;
        while (degree >= 7) degree -= 7, ++octave;
        note = octave * 12 + scale[degree];
      }
      while (note > 81) note -= 12;
      while (note < 64) note += 12;
      previous = note;
      const int length = next - starts[k];
      out.push_back({bar * 8 + starts[k], length > 1 ? length - 1 : 1, note});
    }
  }
  return out;
}

SungSyllable SongSyllable(int note) {
  static const SungSyllable kLyrics[] = {{"き", 1}, {"ら", 0}, {"き", 1}, {"ら", 0}, {"ひ", 1}, {"か", 0}, {"る", 2},
                                         {"よ", 4}, {"ぞ", 4}, {"ら", 0}, {"の", 4}, {"ほ", 4}, {"し", 1}, {"お", 4},
                                         {"ど", 4}, {"ろ", 4}, {"う", 2}, {"え", 3}, {"が", 0}, {"お", 4}, {"ん", 5}};
  constexpr int kCount = int(sizeof kLyrics / sizeof kLyrics[0]);
  return kLyrics[((note % kCount) + kCount) % kCount];
}

}  // namespace mkdata
