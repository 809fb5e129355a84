#pragma once
// The voice segment tracks: the lip-sync segments of the voice file that no
// lip item of the character covers, as runtime records beside the lip list.
#include "korvel/timeline/tracks/play_track.h"

struct VoiceSegmentTable;

namespace korvel::timeline {

// Rebuilds the voice segment list of character (0..2) from the table: a
// segment is kept (its active flag set) unless a lip record of the character
// reaches into it; the flag is written back into the table, so it holds the
// last character's result. Returns the number of records made. A character
// outside 0..2 makes nothing.
int BuildVoiceSegmentTrack(PlayTrackTables& tables, VoiceSegmentTable& voice, int character);

}  // namespace korvel::timeline
