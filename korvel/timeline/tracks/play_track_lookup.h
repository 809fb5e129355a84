#pragma once
// What playback and the scene build ask of the runtime track lists: the record
// at a frame on a line, the camera or camera fade at a frame, and the active
// chains from a start frame. Records on switched-off rows and records whose
// content is missing are passed over.
#include <array>

#include "korvel/timeline/tracks/event_queries.h"
#include "korvel/timeline/tracks/play_track.h"

namespace korvel::timeline {

class TimelineModel;

// True when the row a record of list came from is switched off: row
// (list - 1) / 3 of the character panel for lists 1..9, the record's own line
// of panel list - 7 for lists 10..13.
bool IsPlayTrackRowDisabled(TimelineModel& model, int list, const PlayTrackItem& record);
// The event queries' and the movie plans' test of the event panel's rows
// (the model must outlive it).
EventRowDisabled DisabledEventRows(TimelineModel& model);

// The first record of list on line that covers frame, with its content and
// an enabled row; -1 when none.
int FindPlayTrackAtLine(TimelineModel& model, const PlayTrackTables& tables, int frame, int list, int line);
// As above without the row and content tests, skipping one index.
int FindPlayTrackAtLineExcept(const PlayTrackTables& tables, int frame, int list, int line, int excluded);
// The camera panel's lines from the last down; the first hit.
int FindCameraItemAtAnyLine(TimelineModel& model, const PlayTrackTables& tables, int frame, int list);

struct CameraFadeHalf {
  int found = 0;
  int itemIndex = -1;
  int distance = 0;     // frame - window start
  int windowStart = 0;
  int windowEnd = 0;
  int partnerIndex = -1;
  int kind = 0;         // the fade kind
};
// [0] windows of the fade in from the partner, [1] of the fade out into it.
struct CameraFadeHit {
  CameraFadeHalf half[2];
};

// The fade windows of one camera line at frame; true when either half was
// found in this call. A partner index outside the camera list is no partner.
bool FindCameraFadeAtLine(TimelineModel& model, const PlayTrackTables& tables, int frame, int line,
                          CameraFadeHit& hit, bool inclusive);
// 0: on a camera item (its index written), 1: inside a fade (hit filled),
// -1: neither. A fade wins over an item on the same or a lower line.
int FindCameraAtPosition(TimelineModel& model, const PlayTrackTables& tables, int frame, int* itemIndex,
                         CameraFadeHit& hit, bool inclusive);

// Entry J: the first record of list J still to run from the seek frame.
using PlayTrackCursors = std::array<PlayTrackRef, kPlayTrackCursorCount>;

// Rebuilds every list's active chain from frame: the records that end at or
// after it, in list order; the lip lists take in their character's voice
// segments in time order. Sets each list's cursor to its chain's first record.
void SeekPlayTrackCursors(TimelineModel& model, PlayTrackTables& tables, int frame, PlayTrackCursors& cursors);

}  // namespace korvel::timeline
