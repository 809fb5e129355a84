#pragma once
// Writes singing-sequence files (".vsq"): a standard MIDI file of a master
// track with the tempo and one voice track whose text events carry the
// sequence as text sections ("DM:nnnn:" pieces), as the dance editor's
// lip-sync reader takes them.
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

struct VsqNote {
  int tick;    // start, 480 ticks a quarter note
  int length;  // ticks
  int midi;
  std::string lyricCp932;
};

std::vector<std::uint8_t> WriteVsqImage(int bpm, const std::vector<VsqNote>& notes);

}  // namespace mkdata
