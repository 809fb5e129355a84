/*
 * Searches the event rows for a character event that needs a given fade buffer, and stops at the
 * first one found.
 */
#include "korvel/timeline/tracks/character_buffers.h"

#include "korvel/timeline/panels/timeline_model.h"

namespace korvel::timeline {

bool IsCharacterBufferUnused(TimelineModel& model, int n) {
  constexpr int kCharacters = 3;
  if (n < 0 || n >= 2 * kCharacters) return true;
  // For n = 4 this gives character 1 and shows = false, so only an event that hides character 1
  // makes the buffer needed.
  const int character = n % kCharacters;
  const bool shows = n < kCharacters;
  for (int row = 0; row < model.GetTimelineLineCount(panel::kEvent); ++row) {
    const CCusCtrlTimeline* line = model.GetTimelineLine(panel::kEvent, row);
    for (int i = 0; line && i < line->GetItemCount(); ++i) {
      const DragItem* item = line->TimelineItemAt(i);
      if (!item || !item->m_Event || item->m_Event->m_Type != 0 || !item->m_Event->m_Chara) continue;
      const EventCharaRecord& c = *item->m_Event->m_Chara;
      if (c.character == character && (c.shown != 0) == shows) return false;
    }
  }
  return true;
}

}  // namespace korvel::timeline
