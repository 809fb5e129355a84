/*
 * Settles which event wins at a frame by walking the event list. Events that cannot play are
 * passed over through EventCounts, and overlapping ones are ranked by Line, the higher row
 * winning. The music and character queries rely on the list being in order of start frame.
 */
#include "korvel/timeline/tracks/event_queries.h"

namespace korvel::timeline {

bool EventCounts(const PlayTrackItem& e, const EventRowDisabled& disabled) {
  // The callback is tested first, because calling an empty std::function throws.
  return !e.IsContentMissing() && !(disabled && disabled(e));
}

bool IsMusicChangeEvent(const PlayTrackItem& e) { return (e.eventType == 3 || e.eventType == 4) && e.param0 != 0; }

bool IsTopBgmEventAt(const PlayTrackTables& tables, const EventRowDisabled& disabled, const PlayTrackItem& item,
                     int frame) {
  for (const PlayTrackItem& e : tables.List(kEventList)) {
    // In start order, no later event can cover the frame or overlap the item.
    if (e.startFrame > frame || e.startFrame >= item.EndFrame()) break;
    if (&e == &item || !IsMusicChangeEvent(e) || !EventCounts(e, disabled)) continue;
    // Both ends count here: an event from 10 to 20 covers frames 10 and 20, unlike in the weather
    // test.
    if (e.EndFrame() >= frame && e.EndFrame() >= item.startFrame && e.Line() > item.Line()) return false;
  }
  return true;
}

bool IsTopWeatherEventAt(const PlayTrackTables& tables, const EventRowDisabled& disabled, const PlayTrackItem& item,
                         int frame) {
  for (const PlayTrackItem& e : tables.List(kEventList)) {
    if (&e == &item || e.eventType != item.eventType || !EventCounts(e, disabled)) continue;
    if (e.startFrame < frame && frame < e.EndFrame() && e.Line() > item.Line()) return false;
  }
  return true;
}

int FindEventCoveringFrame(const PlayTrackTables& tables, const EventRowDisabled& disabled, int frame, int type) {
  const auto& events = tables.List(kEventList);
  int best = -1;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const PlayTrackItem& e = events[i];
    // An event from 10 to 20 covers frames 11 to 20, but not 10.
    if (e.eventType != type || !EventCounts(e, disabled) || !(e.startFrame < frame && frame <= e.EndFrame())) continue;
    if (best < 0 || e.Line() > events[static_cast<std::size_t>(best)].Line()) best = static_cast<int>(i);
  }
  return best;
}

bool PreviousCharacterEventShows(const PlayTrackTables& tables, const EventRowDisabled& disabled, int character,
                                 int show, int frame) {
  const PlayTrackItem* last = nullptr;
  for (const PlayTrackItem& e : tables.List(kEventList)) {
    // Each match replaces the one before, so the latest start remains.
    if (e.eventType == 0 && e.param0 == character && e.startFrame < frame && EventCounts(e, disabled)) last = &e;
  }
  return last && last->param1 == show;
}

}  // namespace korvel::timeline
