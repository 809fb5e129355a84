/*
 * Builds a two-track MIDI file in memory, from the byte level up. The small helpers append
 * big-endian numbers, variable-length quantities and meta events to a byte vector. The notes first
 * become one block of sequence text, which is then cut into text events of the voice track. Each
 * track is gathered in a buffer of its own, because its chunk header states the byte count before
 * the events.
 */
#include "tools/mkdata/sound/vsq_writer.h"

#include <cstdio>

namespace mkdata {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
void Be16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v >> 8));
  b.push_back(std::uint8_t(v));
}
// A variable-length quantity: seven bits a byte, the high bit marking more.
void Vlq(Bytes& b, std::uint32_t v) {
  // Five groups of seven bits hold any 32-bit value. They are gathered lowest first and written in
  // reverse: 1920 gives 0x00, then 0x8F, and goes out as 8F 00.
  std::uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = std::uint8_t(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}
void Meta(Bytes& b, std::uint32_t delta, std::uint8_t type, const std::string& data) {
  Vlq(b, delta);
  b.push_back(0xFF);
  b.push_back(type);
  Vlq(b, std::uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
}
void Track(Bytes& file, const Bytes& events) {
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  Be32(file, std::uint32_t(events.size()));
  file.insert(file.end(), events.begin(), events.end());
}

// The voice track's sequence text: the event list, one note event per note
// with its lyric handle, and the lyric sections.
std::string SequenceText(const std::vector<VsqNote>& notes) {
  std::string t = "[Common]\nVersion=DSB301\nName=Voice1\nColor=181,162,123\nDynamicsMode=1\nPlayMode=1\n";
  t += "[Master]\nPreMeasure=1\n[Mixer]\nMasterFeder=0\nMasterPanpot=0\nMasterMute=0\nOutputMode=0\nTracks=1\n";
  t += "Feder0=0\nPanpot0=0\nMute0=0\nSolo0=0\n[EventList]\n0=ID#0000\n";
  // End of the last note in the list, not the latest end of all, so the notes must come in time
  // order; with no notes, EOS falls at tick 0.
  int last = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    t += std::to_string(notes[i].tick) + "=ID#" + std::to_string(1001 + i) + "\n";
    last = notes[i].tick + notes[i].length;
  }
  t += std::to_string(last) + "=EOS\n";
  t += "[ID#0000]\nType=Singer\nIconHandle=h#0000\n";
  for (size_t i = 0; i < notes.size(); ++i) {
    // Note i has event ID 1001 + i and lyric handle 1 + i, since handle 0 is the singer's; the
    // lyric loop below must number alike.
    t += "[ID#" + std::to_string(1001 + i) + "]\nType=Anote\nLength=" + std::to_string(notes[i].length) +
         "\nNote#=" + std::to_string(notes[i].midi) + "\nDynamics=64\nPMBendDepth=8\nPMBendLength=0\n" +
         "LyricHandle=h#" + std::to_string(1 + i) + "\n";
  }
  t += "[h#0000]\nIconID=$07010000\nIDS=Voice\nOriginal=0\nCaption=\nLength=1\nLanguage=0\nProgram=0\n";
  for (size_t i = 0; i < notes.size(); ++i)
    t += "[h#" + std::to_string(1 + i) + "]\nL0=\"" + notes[i].lyricCp932 + "\",\"a\",0.000000,64,0,0\n";
  t += "[PitchBendBPList]\n0=0\n[PitchBendSensBPList]\n0=2\n[DynamicsBPList]\n0=64\n";
  return t;
}

}  // namespace

std::vector<std::uint8_t> WriteVsqImage(int bpm, const std::vector<VsqNote>& notes) {
  Bytes master;
  Meta(master, 0, 0x03, "Master Track");
  // Microseconds per quarter note: 120 BPM gives 500000, stored as 07 A1 20. The value must fit
  // three bytes, so bpm must be at least 4.
  const std::uint32_t micros = std::uint32_t(60000000 / bpm);
  Meta(master, 0, 0x51, std::string{char(micros >> 16), char(micros >> 8), char(micros)});
  Meta(master, 0, 0x58, std::string("\x04\x02\x18\x08", 4));
  Meta(master, 0, 0x2F, "");

  Bytes voice;
  Meta(voice, 0, 0x03, "Voice1");
  const std::string text = SequenceText(notes);
  // The text in pieces of at most 119 bytes, each with its "DM:nnnn:" prefix.
  constexpr size_t kPiece = 119;
  // The eight-byte prefix brings a full piece to 127 bytes, the most a one-byte length can state.
  // Cuts go by bytes and may split a two-byte character, so the text is whole only once the pieces
  // are joined.
  for (size_t at = 0, k = 0; at < text.size(); at += kPiece, ++k) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "DM:%04u:", unsigned(k % 10000));
    Meta(voice, 0, 0x01, prefix + text.substr(at, kPiece));
  }
  Meta(voice, 1920, 0x2F, "");

  Bytes file = {'M', 'T', 'h', 'd'};
  Be32(file, 6);
  Be16(file, 1);  // format 1: tracks played together
  Be16(file, 2);
  Be16(file, 480);
  Track(file, master);
  Track(file, voice);
  return file;
}

}  // namespace mkdata
