#pragma once
// Builds singing-sequence files for tests: a standard MIDI file whose tracks
// carry the sequence text in "DM:nnnn:" text events, with tempo and note
// events, and the raw chunk helpers the hostile-input cases need.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vsqtest {

using Bytes = std::vector<uint8_t>;

inline void Be32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void Be16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void Vlq(Bytes& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = v & 0x7F;
  while (v >>= 7) tmp[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) b.push_back(tmp[--n]);
}

// Events of one track, written with delta times.
class TrackBuilder {
 public:
  TrackBuilder& Meta(uint32_t delta, uint8_t type, const std::string& data) {
    Vlq(m_events, delta);
    m_events.push_back(0xFF);
    m_events.push_back(type);
    Vlq(m_events, uint32_t(data.size()));
    m_events.insert(m_events.end(), data.begin(), data.end());
    return *this;
  }
  TrackBuilder& Tempo(uint32_t delta, uint32_t microsPerQuarter) {
    std::string d{char(microsPerQuarter >> 16), char(microsPerQuarter >> 8), char(microsPerQuarter)};
    return Meta(delta, 0x51, d);
  }
  // The text cut into "DM:nnnn:" pieces of at most piece bytes each.
  TrackBuilder& SequenceText(const std::string& text, size_t piece = 119) {
    for (size_t at = 0, k = 0; at < text.size(); at += piece, ++k) {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "DM:%04u:", unsigned(k % 10000));
      Meta(0, 0x01, prefix + text.substr(at, piece));
    }
    return *this;
  }
  TrackBuilder& Raw(const Bytes& bytes) {
    m_events.insert(m_events.end(), bytes.begin(), bytes.end());
    return *this;
  }
  TrackBuilder& End(uint32_t delta = 0) { return Meta(delta, 0x2F, ""); }

  const Bytes& Events() const { return m_events; }

 private:
  Bytes m_events;
};

inline Bytes Header(uint16_t format, uint16_t tracks, uint16_t division = 480) {
  Bytes b = {'M', 'T', 'h', 'd'};
  Be32(b, 6);
  Be16(b, format);
  Be16(b, tracks);
  Be16(b, division);
  return b;
}

inline void AppendTrack(Bytes& file, const Bytes& events) {
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  Be32(file, uint32_t(events.size()));
  file.insert(file.end(), events.begin(), events.end());
}

inline Bytes File(const std::vector<TrackBuilder>& tracks) {
  Bytes file = Header(1, uint16_t(tracks.size()));
  for (const TrackBuilder& t : tracks) AppendTrack(file, t.Events());
  return file;
}

struct Note {
  int tick;
  int length;
  std::string lyricCp932;  // as the file stores it
};

// The text of one voice track: a singer event at tick 0 and the notes, each
// with its own lyric handle.
inline std::string VoiceTrackText(const std::vector<Note>& notes) {
  std::string t = "[Common]\nVersion=DSB301\nName=Voice1\n[Master]\nPreMeasure=1\n[Mixer]\nMasterVolume=0\n";
  t += "[EventList]\n0=ID#0000\n";
  int last = 0;
  for (size_t i = 0; i < notes.size(); ++i) {
    t += std::to_string(notes[i].tick) + "=ID#" + std::to_string(1000 + i) + "\n";
    last = notes[i].tick + notes[i].length;
  }
  t += std::to_string(last) + "=EOS\n";
  t += "[ID#0000]\nType=Singer\nIconHandle=h#0000\n";
  for (size_t i = 0; i < notes.size(); ++i) {
    t += "[ID#" + std::to_string(1000 + i) + "]\nType=Anote\nLength=" + std::to_string(notes[i].length) +
         "\nNote#=64\nDynamics=64\nPMBendDepth=8\nPMBendLength=0\nLyricHandle=h#" + std::to_string(i + 1) +
         "\nVibratoHandle=h#9999\n";
  }
  t += "[h#0000]\nIconID=$07010000\nIDS=Singer\nOriginal=0\nLength=1\n";
  for (size_t i = 0; i < notes.size(); ++i)
    t += "[h#" + std::to_string(i + 1) + "]\nL0=\"" + notes[i].lyricCp932 + "\",\"a\",0.000000,64,0,0\n";
  t += "[PitchBendBPList]\n0=0\n[DynamicsBPList]\n0=64\n";
  return t;
}

// A master track with the tempo (microseconds per quarter note) and a name.
inline TrackBuilder MasterTrack(uint32_t microsPerQuarter = 500000) {
  TrackBuilder m;
  m.Meta(0, 0x03, "Master Track").Tempo(0, microsPerQuarter).Meta(0, 0x58, std::string("\x04\x02\x18\x08", 4));
  return m.End();
}

inline TrackBuilder VoiceTrack(const std::vector<Note>& notes) {
  TrackBuilder v;
  v.Meta(0, 0x03, "Voice1").SequenceText(VoiceTrackText(notes));
  return v.End(1920);
}

}  // namespace vsqtest
