#pragma once
// The text sections of a singing-sequence file, as the SMF dump holds them:
// per voice track an "[EventList]" of note start ticks up to "EOS", then one
// "[ID#nnnn]" section per event (its "Length=" and "LyricHandle=h#k"), and
// the "[h#nnnn]" handle sections whose "L0=" line quotes the lyric, beside
// sections of any other kind; a track's text ends at the next "[EventList]" or
// at the dump's end-of-track line. Events pair with the ID sections they name
// and ID sections with the handles they name. Ticks become milliseconds
// through the tempo list at 480 ticks per quarter note.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/media/smf_reader.h"

namespace korvel {

struct VsqNote {
  int32_t tick = 0;
  int32_t lengthTicks = 0;
  // Lyric handle number; -1 when the event names none (a singer event).
  int32_t handle = -1;
  // The lyric (CP932), empty when the handle names no section or no "L0=".
  std::string lyric;
};

// The notes of each voice track in the dump, in track order, at most
// trackCount of them (one per "[EventList]" found).
std::vector<std::vector<VsqNote>> ParseVsqTracks(std::string_view dump, int trackCount);

// Note position and length in milliseconds.
struct VsqNoteTime {
  int64_t startMs = 0;
  int64_t lengthMs = 0;
};

// The tempo map of a sequence: sorted by position, 0 BPM entries dropped, and
// 120 BPM in force before the first change (or throughout when there is none).
std::vector<SmfTempo> NormalizeTempoMap(const std::vector<SmfTempo>& tempos);
// Start and length in ms of a note on a normalised tempo map. Each whole span
// between tempo changes is truncated to whole ms before the note's own part is
// added, and the note's length uses the tempo in force at its start.
VsqNoteTime NoteTimeMs(const std::vector<SmfTempo>& tempoMap, int64_t tick, int64_t lengthTicks);

}  // namespace korvel
