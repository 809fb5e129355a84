#pragma once
// Questions the scene build asks of the event list (list 13): which of two
// overlapping music or weather events wins, which weather event covers a
// frame, and whether a character's previous event showed it. They read the
// records only; an event whose content is missing or whose row is switched
// off never counts, as it never plays (the movie's audio plan passes over
// the same events, so the preview and the movie hear the same music).
#include <functional>

#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

// Whether an event record's row is switched off; the caller knows the rows
// (DisabledEventRows gives the timeline's). An unset one switches no row off.
using EventRowDisabled = std::function<bool(const PlayTrackItem&)>;

// The event can play: its content is there and its row is not switched off.
bool EventCounts(const PlayTrackItem& e, const EventRowDisabled& disabled);

// A music change: a sound or music event (type 3 or 4) with the music flag.
bool IsMusicChangeEvent(const PlayTrackItem& e);
// False when another music change event (type 3 or 4 with the music flag)
// that counts, on a higher row, covers the frame and overlaps the item; else true.
bool IsTopBgmEventAt(const PlayTrackTables& tables, const EventRowDisabled& disabled, const PlayTrackItem& item,
                     int frame);
// False when another event of the item's type that counts, on a higher row,
// covers the frame strictly inside (start < frame < end); else true.
bool IsTopWeatherEventAt(const PlayTrackTables& tables, const EventRowDisabled& disabled, const PlayTrackItem& item,
                         int frame);
// The index of the event of the type that counts with start < frame <= end
// on the highest row (the first of equal rows); -1 when none.
int FindEventCoveringFrame(const PlayTrackTables& tables, const EventRowDisabled& disabled, int frame, int type);
// Whether the last character event of the character that counts and starts
// before the frame has that show flag; false when there is none.
bool PreviousCharacterEventShows(const PlayTrackTables& tables, const EventRowDisabled& disabled, int character,
                                 int show, int frame);

}  // namespace korvel::timeline
