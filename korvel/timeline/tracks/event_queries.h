#pragma once
// Questions the scene build asks of the event list (list 13): which of two
// overlapping music or weather events wins, which weather event covers a
// frame, and whether a character's previous event showed it. They read the
// records only; an event whose content is missing never counts, as it never
// plays.
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

// A music change: a sound or music event (type 3 or 4) with the music flag.
bool IsMusicChangeEvent(const PlayTrackItem& e);
// False when another music change event (type 3 or 4 with the music flag)
// on a higher row covers the frame and overlaps the item; else true.
bool IsTopBgmEventAt(const PlayTrackTables& tables, const PlayTrackItem& item, int frame);
// False when another event of the item's type on a higher row covers the
// frame strictly inside (start < frame < end); else true.
bool IsTopWeatherEventAt(const PlayTrackTables& tables, const PlayTrackItem& item, int frame);
// The index of the event of the type with start < frame <= end on the
// highest row (the first of equal rows); -1 when none.
int FindEventCoveringFrame(const PlayTrackTables& tables, int frame, int type);
// Whether the last character event of the character that starts before the
// frame has that show flag; false when there is none.
bool PreviousCharacterEventShows(const PlayTrackTables& tables, int character, int show, int frame);

}  // namespace korvel::timeline
