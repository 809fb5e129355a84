#pragma once
// The voice segments that no lip item covers, made into lip items of a
// character's lip row (after a sequence file was read), so that the user can
// edit them like any other lip item.
struct VoiceSegmentTable;

namespace korvel::timeline {

class CCusCtrlTimeline;

// Marks each segment of voice that a lip item of row overlaps inactive (an
// item overlaps when it starts at or before the segment's end and ends at or
// after its start, in frames) and the others active, then appends a lip item
// for each active segment: its mouth shape as content, its level as the
// mouth size, its frames as ticks, cut so that it begins no earlier than the
// end of the item made before it; a segment left without length makes none.
// The row's change list is started again and ends as an item add's:
// [marker, marker, the new items, marker]; the caller records it. Returns 1.
int AddVoiceLipItems(CCusCtrlTimeline& row, VoiceSegmentTable& voice);

}  // namespace korvel::timeline
