// The movie's audio plan over an event list: the music rows laid over a
// range with the higher row winning, an empty music change silencing its
// span, the project's music filling the gaps, disabled rows and missing
// content left out, and the sound-effect list.
#include "korvel/timeline/tracks/movie_audio_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::timeline {
namespace {

struct Event {
  int start, length, row;
  const char* file;
  int music = 1;  // the music flag of a type-4 event
  bool missing = false;
};

PlayTrackTables Events(const std::vector<Event>& events) {
  PlayTrackTables t;
  for (const Event& e : events) {
    PlayTrackItem r;
    r.startFrame = e.start;
    r.lengthFrames = e.length;
    r.lineBits = uint8_t(e.row);
    r.eventType = 4;
    r.param0 = e.music;
    r.names[0] = e.file;
    if (e.missing) r.flags |= item_flags::kContentMissing;
    t.List(kEventList).push_back(r);
  }
  return t;
}

// "file start-end@offset" of each segment, * marking the project's music.
std::vector<std::string> Describe(const std::vector<AudioSegment>& plan) {
  std::vector<std::string> out;
  for (const AudioSegment& s : plan) {
    char text[128];
    std::snprintf(text, sizeof text, "%s%s %.2f-%.2f@%.2f", s.projectMusic ? "*" : "", s.file.c_str(), s.start, s.end,
                  s.offset);
    out.push_back(text);
  }
  return out;
}

// The project's music from 0.5 s (frame 15 at 30 fps), 10 s long.
const AudioPlanProject kProject{"song.wav", 60, 10, 30};

TEST(BuildMusicPlan, LaysTheRowsOverTheRangeWithTheHigherRowWinning) {
  const auto row5 = [](const PlayTrackItem& e) { return e.Line() == 5; };
  struct Case {
    const char* name;
    std::vector<Event> events;
    EventRowDisabled disabled;
    std::vector<std::string> plan;
  } cases[] = {
      {"no music changes: the project's music from its start", {{45, 15, 0, "click.wav", 0}}, nullptr,
       {"*song.wav 0.50-10.50@0.00"}},
      {"rows 2 and 5 overlap: 5 wins the overlap, 2 plays around it, the music fills the rest",
       {{30, 120, 2, "a.wav"}, {90, 30, 5, "b.wav"}},
       nullptr,
       {"*song.wav 0.50-1.00@0.00", "a.wav 1.00-3.00@0.00", "b.wav 3.00-4.00@0.00", "a.wav 4.00-5.00@3.00",
        "*song.wav 5.00-10.00@4.50", "*song.wav 5.00-10.00@4.50"}},
      {"a disabled row counts for nothing",
       {{30, 120, 2, "a.wav"}, {90, 30, 5, "b.wav"}},
       row5,
       {"*song.wav 0.50-1.00@0.00", "a.wav 1.00-5.00@0.00", "*song.wav 5.00-10.00@4.50",
        "*song.wav 5.00-10.00@4.50"}},
      {"missing content counts for nothing",
       {{30, 120, 2, "a.wav"}, {90, 30, 5, "b.wav", 1, true}},
       nullptr,
       {"*song.wav 0.50-1.00@0.00", "a.wav 1.00-5.00@0.00", "*song.wav 5.00-10.00@4.50",
        "*song.wav 5.00-10.00@4.50"}},
      {"an empty music change on the top row silences its span",
       {{0, 300, 1, "a.wav"}, {60, 60, 3, ""}},
       nullptr,
       {"a.wav 0.00-2.00@0.00", "a.wav 4.00-10.00@4.00"}},
  };
  for (const Case& c : cases) {
    const PlayTrackTables t = Events(c.events);
    EXPECT_EQ(Describe(BuildMusicPlan(t, c.disabled, kProject, 0, 300)), c.plan) << c.name;
  }
}

TEST(BuildMusicPlan, TheProjectMusicStartsWhereTheRangeFindsItAndNeverBeforeItsStart) {
  // Range from frame 60 (2 s): the music plays from 2 s, 1.5 s into its file.
  const PlayTrackTables t = Events({{240, 30, 0, "a.wav"}});
  EXPECT_EQ(Describe(BuildMusicPlan(t, nullptr, kProject, 60, 300)),
            (std::vector<std::string>{"*song.wav 2.00-8.00@1.50", "a.wav 8.00-9.00@0.00", "*song.wav 9.00-10.00@8.50",
                                      "*song.wav 9.00-10.00@8.50"}));
  // Without music of its own the gaps stay silent.
  AudioPlanProject silent = kProject;
  silent.bgmPath.clear();
  EXPECT_EQ(Describe(BuildMusicPlan(t, nullptr, silent, 60, 300)), (std::vector<std::string>{"a.wav 8.00-9.00@0.00"}));
}

TEST(BuildMusicPlan, TheProjectMusicEndsAtItsOwnLengthFractionAndAll) {
  AudioPlanProject song = kProject;
  song.bgmLengthSeconds = 3.7;
  // Alone, and filling the gap after a music change: 0.5 s + 3.7 s.
  EXPECT_EQ(Describe(BuildMusicPlan(Events({{45, 15, 0, "click.wav", 0}}), nullptr, song, 0, 300)),
            (std::vector<std::string>{"*song.wav 0.50-4.20@0.00"}));
  EXPECT_EQ(Describe(BuildMusicPlan(Events({{30, 15, 0, "a.wav"}}), nullptr, song, 0, 300)),
            (std::vector<std::string>{"*song.wav 0.50-1.00@0.00", "a.wav 1.00-1.50@0.00", "*song.wav 1.50-4.20@1.00",
                                      "*song.wav 1.50-4.20@1.00"}));
}

TEST(FindFirstBgmEventBetween, TheEarliestMusicChangeStrictlyInsideTheRangeOrItsEnd) {
  // A sound effect at 10, a music change whose file is missing at 20, music
  // changes at 30 and 60 (the later one listed first).
  const PlayTrackTables t =
      Events({{10, 5, 0, "click.wav", 0}, {20, 5, 1, "gone.wav", 1, true}, {60, 5, 2, "b.wav"}, {30, 5, 3, "a.wav"}});
  struct Case {
    int from, to, first;
  } cases[] = {{0, 100, 30}, {30, 100, 60}, {29, 100, 30}, {0, 30, 30}, {0, 25, 25}, {60, 100, 100}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(FindFirstBgmEventBetween(t, c.from, c.to), c.first) << c.from << ".." << c.to;
}

TEST(BuildSoundEffectPlan, ListsEverySoundEffectThatCanPlay) {
  const PlayTrackTables t = Events({{45, 15, 0, "click.wav", 0},
                                    {90, 30, 1, "", 0},                 // no file
                                    {120, 30, 2, "gone.wav", 0, true},  // missing
                                    {150, 30, 3, "music.wav", 1},       // a music change
                                    {600, 60, 4, "late.wav", 0}});      // beyond any range: still listed
  EXPECT_EQ(Describe(BuildSoundEffectPlan(t, nullptr, kProject)),
            (std::vector<std::string>{"click.wav 1.50-2.00@0.00", "late.wav 20.00-22.00@0.00"}));
  EXPECT_TRUE(BuildSoundEffectPlan(t, [](const PlayTrackItem&) { return true; }, kProject).empty());
}

}  // namespace
}  // namespace korvel::timeline
