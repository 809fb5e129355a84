#pragma once
// Standard MIDI files as singing-sequence files carry them: reads the chunks
// and events, collects the tempo changes, and writes the text dump that the
// sequence's sections are parsed from (the "DM:" text events of a track
// joined up, with one line per other meta event). The file is hostile: every
// chunk is bounded by its stated size and by the file, lengths are variable-
// length quantities, running status is honoured, and the first malformed event
// refuses the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvel {

// One tempo change: its absolute position in its track (ticks) and the tempo
// as 60,000,000 / microseconds per quarter note (integer division).
struct SmfTempo {
  int64_t position = 0;
  int32_t bpm = 0;
};

struct SmfDump {
  uint16_t format = 0;
  uint16_t tracks = 0;
  uint16_t division = 0;
  // The dump (CP932 bytes), lines ended by '\n'.
  std::string text;
  // Tempo changes in file order; a change of 0 microseconds is left out.
  std::vector<SmfTempo> tempos;
};

enum class SmfError {
  kNone,
  kNoHeader,        // not "MThd" with a header length of 6
  kMissingTrack,    // fewer "MTrk" chunks than the header announces
  kTruncatedTrack,  // a track chunk that runs past the end of the file
  kBadEvent,        // an event that does not fit its chunk or has no status
};

// Reads the file's bytes into out. On failure out holds what was read so far.
SmfError ReadSmf(const uint8_t* data, size_t size, SmfDump* out);

}  // namespace korvel
