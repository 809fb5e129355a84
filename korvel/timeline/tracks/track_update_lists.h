#pragma once
// The update lists that undo and redo hand the runtime track update, made
// from a step's stored lists of row positions (-1 between groups) with the
// rows as they stand before the step is taken back or done again: entries
// naming items that are in the rows then become those items' track indexes,
// the groups change places where the step's direction turns them round, and
// the undo of an item add marks its groups with kUndoAddGroupMarker.
#include <functional>
#include <vector>

namespace korvel::timeline {

inline constexpr int kUndoAddGroupMarker = -60000;

// The track index of the item now at a row position of the list's row; a
// negative answer (no item there) leaves the entry out.
using TrackIndexAt = std::function<int(int position)>;

// One stored list taken back: an item delete [A, -1, B] gives [B without its
// markers, -1, A]; a row delete the same after its leading row entry; an item
// add [X, -1, Y, -1, Z] gives Z's first group as track indexes, its later
// groups ended by kUndoAddGroupMarker (a second marker in a row ends them
// with -1), then Y, -1, X; an item insert gives its first group as track
// indexes and the rest as stored; any other operation the list as stored.
std::vector<int> UndoTrackUpdateList(int operation, const std::vector<int>& stored, const TrackIndexAt& trackIndexAt);

// One stored list done again: an item delete and a row delete (after its row
// entry) give their first group as track indexes and the rest as stored; an
// item add its first two groups (the items it removed and changed) as track
// indexes and the rest as stored; any other operation the list as stored.
std::vector<int> RedoTrackUpdateList(int operation, const std::vector<int>& stored, const TrackIndexAt& trackIndexAt);

// Whether undo and redo hand the track update lists for a step at all: not
// for a row addition, the setting steps, or a step of the item box.
bool StepHasTrackUpdateLists(int operation, const std::vector<int>& keys);

}  // namespace korvel::timeline
