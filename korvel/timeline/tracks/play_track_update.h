#pragma once
// The runtime track lists brought in line with the rows after an edit, an
// undo or a redo, without a full rebuild: only the lists of the rows named
// change, only the new dances' motions are read, and only the characters
// concerned get their ground offsets and event paths again.
#include <vector>

#include "korvel/timeline/tracks/play_track_build.h"

namespace korvel::timeline {

class TimelineModel;

// The update codes beyond the history's operations: the undo of an item
// delete, of a row delete, of an item add and of an item insert.
namespace update_code {
inline constexpr int kUndoItemAdd = 10;
inline constexpr int kUndoItemInsert = 11;
inline constexpr int kUndoItemDelete = 12;
inline constexpr int kUndoRowDelete = 13;
}  // namespace update_code

// The update code that the undo of an operation hands the track update: 12,
// 13, 10 and 11 for item delete, row delete, item add and item insert; any
// other operation is its own code.
int UndoUpdateCode(int operation);

// Brings the lists of the rows named by keys (panel x 10 + row, panels
// 0..6; other keys are passed over) in line with the rows after operation.
// Each row named is converted again whole: its records leave its list and
// its items come back at their sorted place (start frame, then line, then
// row order), so the lists end as a full build leaves them. A row delete and
// its undo (5, 13) renumber the rows of the panel, so the whole panel is
// converted again; so is the whole camera panel for any camera row, since
// camera records link to items of other camera rows. The groups name the
// touched items and positions (-1 separators); converting whole rows needs
// none of them, so they are not read, and no index from them can reach the
// lists. Operation 9, or a key naming a row the panel does not have, runs the
// full build instead. Then the camera partners are resolved again, the
// motions of the dances that no buffer holds yet are read, the characters
// whose dances changed get their ground offsets again, and where events
// exist, a changed dance row or event row gives its characters their event
// paths again, leaving the six event flags set as a build does.
// False, with nothing changed, while another build or update runs, while
// live preview is off, or without a time base.
bool UpdatePlayTracks(TimelineModel& model, PlayTrackTables& tables, const PlayTrackBuildContext& context,
                      const std::vector<int>& keys, const std::vector<std::vector<int>>& groups, int operation);

// The lookups of a single item's record. The update above converts whole rows
// again and so needs neither; they answer where an item's record is, or would
// go, in the lists as they stand.
// The record of item in its list (DragItemPlayTrackList): the one whose start
// frame is the item's visible start, on the item's row for the panels 3..6
// (a character list holds one row); -1 when none.
int FindPlayTrackIndex(const PlayTrackTables& tables, const DragItem& item, const TimeBase& time);
// Where a record for item goes in its list: before the first record that
// starts later, or at the same frame on the item's row or a later one;
// the list's size when there is none.
int FindPlayTrackInsertIndex(const PlayTrackTables& tables, const DragItem& item, const TimeBase& time);

}  // namespace korvel::timeline
