/*
 * Turns the voice segments that stay clear of a character's lip records into records of that
 * character's voice list. The lip list is only read, so it must be up to date before the call; the
 * voice list is emptied and refilled.
 */
#include "korvel/timeline/tracks/play_voice_track.h"

#include "korvel/media/voice_segments.h"

namespace korvel::timeline {

int BuildVoiceSegmentTrack(PlayTrackTables& tables, VoiceSegmentTable& voice, int character) {
  if (character < 0 || character > 2) return 0;
  static constexpr uint32_t kFlags[3] = {item_flags::kCharacter1Panel, item_flags::kCharacter2Panel,
                                         item_flags::kCharacter3Panel};
  const auto& lips = tables.List(kFirstLipList + character);
  auto& track = tables.List(kFirstVoiceList + character);
  track.clear();
  // A table without a segment array counts as empty, which still leaves the old list cleared.
  const int count = voice.segments ? voice.count : 0;
  for (int n = 0; n < count; ++n) {
    VoiceSegment& s = voice.segments[n];
    const int end = s.startFrame + s.lengthFrames;
    uint8_t keep = 1;
    for (const PlayTrackItem& lip : lips) {
      // Stopping here relies on lip records in ascending start order. Touching counts as overlap:
      // a segment at 10 with length 5 ends at 15, so a lip starting at 15 drops it and one
      // starting at 16 does not.
      if (end < lip.startFrame) break;
      if (lip.EndFrame() >= s.startFrame) {
        keep = 0;
        break;
      }
    }
    s.active = keep;
    if (!keep) continue;
    PlayTrackItem& r = track.emplace_back();
    r.startFrame = s.startFrame;
    r.lengthFrames = s.lengthFrames;
    r.trackKind = kTrackLip;
    r.contentId = s.mouthShape;
    r.flags = kFlags[character];
    r.rate = 1.0f;
    r.ownIndex = static_cast<int32_t>(track.size()) - 1;
  }
  return static_cast<int>(track.size());
}

}  // namespace korvel::timeline
