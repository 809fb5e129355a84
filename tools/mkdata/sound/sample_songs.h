#pragma once
// The sample pieces of music: their files, tempo, length, harmony and sung
// melody. gen_music synthesises and writes them, the singing sequence
// follows the first one's melody, and the sample project dances to it.
#include <array>
#include <vector>

namespace mkdata {

struct SampleSong {
  const char* file;   // below data/sound/
  int bpm;
  int bars;           // of four beats
  int style;          // 0 pop, 1 ballad, 2 fast
  // The chord of each bar in turn (repeating): the bass root and three notes (MIDI).
  std::vector<std::array<int, 4>> chords;
};

// The pieces, the first the sample project's.
const std::vector<SampleSong>& SampleSongs();

// A piece's length in seconds.
double SongSeconds(const SampleSong& song);

// Where a piece's sections fall: the intro, the verses, the choruses (with
// the melody) and the last bar, in bars.
enum SongSection { kIntro, kVerse, kChorus, kEnding };
SongSection SectionOfBar(const SampleSong& song, int bar);

struct MelodyNote {
  int start;    // in eighth notes from the piece's start (two a beat)
  int eighths;  // length in eighth notes
  int midi;
};

// The melody the choruses sing, deterministic from the seed: notes of the
// bar's chord and the scale between them, on eighths, with rests.
std::vector<MelodyNote> SongMelody(const SampleSong& song, unsigned seed);

// The syllable the voice sings on the melody's n-th note (UTF-8 kana) and its
// mouth shape (0 a, 1 i, 2 u, 3 e, 4 o, 5 closed).
struct SungSyllable {
  const char* kana;
  int mouth;
};
SungSyllable SongSyllable(int note);

}  // namespace mkdata
