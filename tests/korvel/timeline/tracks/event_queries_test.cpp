// The event list's questions of which event wins where: the higher row wins
// among overlapping music changes and among overlapping weather events, the
// weather event covering a frame, a character's previous show or hide; an
// event whose content is missing or whose row is switched off never plays,
// so it never wins either.
#include "korvel/timeline/tracks/event_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "korvel/timeline/tracks/movie_audio_plan.h"

namespace korvel::timeline {
namespace {

struct Event {
  int type, start, length, row;
  int param0 = 1;  // the music flag, or the character
  int param1 = 0;  // the show flag
  bool missing = false;
};

PlayTrackTables Events(const std::vector<Event>& events) {
  PlayTrackTables t;
  for (const Event& e : events) {
    PlayTrackItem r;
    r.trackKind = kTrackEvent;
    r.eventType = e.type;
    r.startFrame = e.start;
    r.lengthFrames = e.length;
    r.lineBits = static_cast<uint8_t>(e.row);
    r.param0 = e.param0;
    r.param1 = e.param1;
    if (e.missing) r.flags |= item_flags::kContentMissing;
    t.List(kEventList).push_back(r);
  }
  return t;
}

// Rows 4 and 5 switched off, as the timeline's rows say.
bool OnSwitchedOffRow(const PlayTrackItem& e) { return e.Line() == 4 || e.Line() == 5; }

TEST(EventQueries, AHigherRowWinsOnlyWithContentThatCanPlayOnARowThatIsOn) {
  struct Case {
    const char* what;
    bool missing;
    EventRowDisabled disabled;
    bool lowerMusicIsTop, lowerWeatherIsTop;
    int covering;  // the weather event covering frame 30
  };
  for (const Case& c : {Case{"both present", false, nullptr, false, false, 1},
                        Case{"the higher one missing", true, nullptr, true, true, 0},
                        Case{"the higher one on a row switched off", false, OnSwitchedOffRow, true, true, 0}}) {
    SCOPED_TRACE(c.what);
    // Music changes on rows 2 and 5 and weather events on rows 1 and 4,
    // the higher of each overlapping the lower from frame 20 on.
    const PlayTrackTables t = Events({{4, 0, 100, 2}, {4, 20, 50, 5, 1, 0, c.missing}});
    const PlayTrackItem& lower = t.List(kEventList)[0];
    EXPECT_EQ(IsTopBgmEventAt(t, c.disabled, lower, 30), c.lowerMusicIsTop);
    EXPECT_TRUE(IsTopBgmEventAt(t, c.disabled, lower, 10)) << "before the overlap";
    EXPECT_EQ(FindFirstBgmEventBetween(t, 0, 100), c.missing ? 100 : 20);
    const PlayTrackTables w = Events({{5, 0, 100, 1}, {5, 20, 50, 4, 0, 0, c.missing}});
    EXPECT_EQ(IsTopWeatherEventAt(w, c.disabled, w.List(kEventList)[0], 30), c.lowerWeatherIsTop);
    EXPECT_EQ(FindEventCoveringFrame(w, c.disabled, 30, 5), c.covering);
  }
}

TEST(EventQueries, APreviousCharacterEventCountsOnlyWithItsContentOnARowThatIsOn) {
  // Character 1 shown at frame 10, hidden at frame 40 by an event whose
  // content is missing and at frame 50 by one on a row switched off.
  const PlayTrackTables t =
      Events({{0, 10, 5, 0, 1, 1}, {0, 40, 5, 1, 1, 0, true}, {0, 20, 5, 2, 2, 0}, {0, 50, 5, 4, 1, 0}});
  EXPECT_TRUE(PreviousCharacterEventShows(t, OnSwitchedOffRow, 1, 1, 60)) << "neither hide played";
  EXPECT_FALSE(PreviousCharacterEventShows(t, OnSwitchedOffRow, 1, 0, 60));
  EXPECT_TRUE(PreviousCharacterEventShows(t, nullptr, 1, 0, 60)) << "with its row on, the last hide counts";
  EXPECT_FALSE(PreviousCharacterEventShows(t, OnSwitchedOffRow, 1, 1, 10)) << "nothing before its first event";
  EXPECT_TRUE(PreviousCharacterEventShows(t, OnSwitchedOffRow, 2, 0, 30)) << "each character its own";
}

}  // namespace
}  // namespace korvel::timeline
