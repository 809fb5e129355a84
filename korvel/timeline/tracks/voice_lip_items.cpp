/*
 * Fills the gaps in a lip row with items made from voice segments. It first takes the spans of the
 * row's items and sets every segment's active flag from them, then creates items for the active
 * segments. The spans are taken before any creation, so new items never count as cover for later
 * segments.
 */
#include "korvel/timeline/tracks/voice_lip_items.h"

#include <vector>

#include "korvel/media/voice_segments.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

int AddVoiceLipItems(CCusCtrlTimeline& row, VoiceSegmentTable& voice) {
  const TimeBase& time = row.GetTimeBase();
  struct Span {
    int start, end;
  };
  std::vector<Span> lips;
  for (int n = 0; n < row.GetItemCount(); ++n) {
    const DragItem* item = row.TimelineItemAt(n);
    lips.push_back({DragItemVisibleStart(item, true, time), DragItemVisibleEnd(item, true, time)});
  }
  const int count = voice.segments ? voice.count : 0;
  for (int n = 0; n < count; ++n) {
    VoiceSegment& s = voice.segments[n];
    const int end = s.startFrame + s.lengthFrames;
    s.active = 1;
    for (const Span& lip : lips) {
      if (lip.start <= end && lip.end >= s.startFrame) {
        s.active = 0;
        break;
      }
    }
  }

  TimelineChangeList& changes = row.GetChangeListForEdit();
  changes.Free();
  // The first two groups stay empty because nothing is removed or changed; the new items form the
  // third.
  changes.PushMarker();
  changes.PushMarker();
  const int ticksPerFrame = time.TicksPerFrame();
  int last = 0;
  for (int n = 0; n < count; ++n) {
    const VoiceSegment& s = voice.segments[n];
    if (s.active == 0) continue;
    int start = s.startFrame * ticksPerFrame;
    int length = s.lengthFrames * ticksPerFrame;
    // In ticks, with last at 100, a segment at 90 of length 30 becomes one at 100 of length 20.
    // One of length 10 is left with 0 and skipped.
    if (start < last) {
      length += start - last;
      start = last;
    }
    if (length <= 0) continue;
    last = start + length;
    DragItem* item = row.CreateItemForContent(kKindLip, s.mouthShape, start, length);
    if (item == nullptr) continue;
    item->m_MouthSize = s.level;
    changes.PushLive(item);
  }
  changes.PushMarker();
  return 1;
}

}  // namespace korvel::timeline
