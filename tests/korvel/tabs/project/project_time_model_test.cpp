// The project page's time and tempo block against a real project state: the
// numeric check, the reset values, the recalculations of the edge-case table,
// the frame-rate round trip and the tempo's bars.
#include "korvel/tabs/project/project_time_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/tabs/project/project_page_keys.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

using F = TimeField;

// Drives the page's time and tempo fields as a user would, by typing and leaving, against a real
// project. Times are stored in ticks, 120 to a second, while the fields show minutes and seconds,
// frames and bars; the tests check that these views agree after each kind of edit and that the
// stored length survives a change of frame rate. The window double lets a test say whether a
// timeline view exists and whether playback runs. Separate tests cover the number check and the
// page's key handling.
class TimelineWindows final : public fixtures::RecordingPageWindows {
 public:
  bool TimelineViewExists() const override { return timeline; }
  bool timeline = true;
};

struct TimeModelFixture {
  explicit TimeModelFixture(bool timelineExists = true) {
    // Must be set before ResetFromProject below, whose result depends on whether the timeline view
    // exists.
    windows.timeline = timelineExists;
    ProjectTimePorts ports;
    ports.project = &project;
    ports.windows = &windows;
    ports.requestLayout = [this] { ++layouts; };
    model = std::make_unique<ProjectTimeModel>(ports);
    model->ResetFromProject();
  }
  // Types the text into the field as a whole and leaves it.
  void Enter(F field, const std::string& text) {
    // Typing and leaving are separate calls on purpose: tests that fill several fields before
    // leaving call OnTextChanged directly and use Enter for the last field.
    model->OnTextChanged(field, text);
    model->OnFocusLost(field);
  }
  std::string Time(F minutes, F seconds) const {
    // Seconds of one digit get a leading zero, so 5 minutes and "0" read "5:00".
    return model->Text(minutes) + ":" + (model->Text(seconds).size() < 2 ? "0" : "") + model->Text(seconds);
  }

  testsupport::TempHome home;  // the settings and backups the project writes
  korvel::timeline::CEditData project;
  TimelineWindows windows;
  int layouts = 0;
  std::unique_ptr<ProjectTimeModel> model;
};

TEST(ValidateNumberEdit, EmptyOrNonNumericTextsFallBackAndNumbersAreClamped) {
  struct Case {
    const char* text;
    const char* expected;
    int caretShift;
  };
  const std::vector<Case> cases = {
      {"", "42", -1},  {"abc", "42", -1},   {"-", "42", -1},      {"12x", "42", -1},
      {"6000", "5000", 0}, {"-99999", "-5000", 0}, {"１２", "12", 0}, {"77", "77", 0},
  };
  for (const Case& c : cases) {
    // The fallback is "42" and the range -5000 to 5000. A text with any stray character is refused
    // whole, so "12x" gives 42 and not 12, while a number out of range moves to the nearer limit.
    // Full-width digits count as digits and come back as plain ones.
    const NumberEditCheck check = ValidateNumberEdit(c.text, "42", -5000, 5000);
    EXPECT_EQ(check.text, c.expected) << c.text;
    EXPECT_EQ(check.caretShift, c.caretShift) << c.text;
  }
  // The caret never moves before the first character.
  EXPECT_EQ(CaretAfterCheck(0, ValidateNumberEdit("", "42", 0, 99)), 0);
  EXPECT_EQ(CaretAfterCheck(2, ValidateNumberEdit("", "42", 0, 99)), 1);
}

TEST(ProjectTimeModel, ResetWithoutTimelineWindowShowsTheDefaults) {
  TimeModelFixture f(false);
  EXPECT_EQ(f.model->Text(F::kBpm), "120");
  EXPECT_EQ(f.model->Text(F::kBeatsPerBar), "1");
  // 300 s at 120 BPM are 600 beats, with one beat to a bar 600 bars; at 30 frames a second they
  // are 9000 frames.
  EXPECT_EQ(f.model->Text(F::kBars), "600");
  EXPECT_EQ(f.model->FrameRate(), 30);
  EXPECT_EQ(f.model->Text(F::kFrameCount), "9000");
  EXPECT_EQ(f.Time(F::kStartMinutes, F::kStartSeconds), "0:00");
  EXPECT_EQ(f.Time(F::kEndMinutes, F::kEndSeconds), "5:00");
}

TEST(ProjectTimeModel, ResetFromProjectCountsWholeBarsOfTheLength) {
  struct Case {
    int tempo, beats, length, fps;
    const char* bars;
    const char* frames;
  };
  // 72000 ticks are 600 s: 1500 beats at 150 BPM.
  const std::vector<Case> cases = {
      {150, 1, 72000, 60, "1500", "36000"},
      {150, 4, 72000, 60, "375", "36000"},
      {120, 3, 7200, 30, "40", "1800"},
  };
  // In the last case 7200 ticks are 60 s, which gives 120 beats or 40 bars of three, and 1800
  // frames at 30.
  for (const Case& c : cases) {
    TimeModelFixture f;
    f.project.SetTempo(c.tempo);
    f.project.SetBeatsPerBar(c.beats);
    f.project.SetLength(c.length);
    f.project.SetFps(c.fps);
    // A start of 10 s, so a model that shows the length as the end fails the sum below.
    f.project.SetStartTime(1200);
    f.model->ResetFromProject();
    EXPECT_EQ(f.model->Text(F::kBars), c.bars) << c.tempo << "/" << c.beats;
    EXPECT_EQ(f.model->Text(F::kFrameCount), c.frames);
    EXPECT_EQ(f.model->FrameRate(), c.fps);
    // The end is the start plus the length.
    EXPECT_EQ(f.Time(F::kStartMinutes, F::kStartSeconds), "0:10");
    EXPECT_EQ(f.project.GetStartTime() + f.project.GetLength(),
              (std::stoi(f.model->Text(F::kEndMinutes)) * 60 + std::stoi(f.model->Text(F::kEndSeconds))) * 120);
  }
}

TEST(ProjectTimeModel, LeavingTheEndFieldGivesBarsAndFrames) {
  TimeModelFixture f;
  // The minutes are typed but not left, so the end is complete at 1:00 when the seconds field is
  // left: 60 s, 7200 ticks.
  f.model->OnTextChanged(F::kEndMinutes, "1");
  f.Enter(F::kEndSeconds, "0");
  EXPECT_EQ(f.model->Text(F::kBars), "120");
  EXPECT_EQ(f.model->Text(F::kFrameCount), "1800");
  EXPECT_EQ(f.project.GetLength(), 7200);
  EXPECT_EQ(f.project.GetBarCount(), 120);
}

TEST(ProjectTimeModel, BarsMoveTheEndUpToTheLongestProject) {
  struct Case {
    const char* bars;
    const char* shownBars;
    const char* end;
  };
  // 100000 is taken as 65535 bars; the end stops at 59:59, which holds 1799.
  const std::vector<Case> cases = {{"200", "200", "6:40"}, {"100000", "1799", "59:59"}};
  for (const Case& c : cases) {
    TimeModelFixture f;
    // Entered before the bars, because the end depends on it: 200 bars of four are 800 beats, 400
    // s at 120 BPM, or 6:40.
    f.Enter(F::kBeatsPerBar, "4");
    f.Enter(F::kBars, c.bars);
    EXPECT_EQ(f.Time(F::kEndMinutes, F::kEndSeconds), c.end) << c.bars;
    EXPECT_EQ(f.model->Text(F::kBars), c.shownBars);
    EXPECT_EQ(f.project.GetLength(),
              (std::stoi(f.model->Text(F::kEndMinutes)) * 60 + std::stoi(f.model->Text(F::kEndSeconds))) * 120);
  }
}

TEST(ProjectTimeModel, TypedFramesKeepTheirCountWhileTheEndTakesWholeSeconds) {
  TimeModelFixture f;
  f.Enter(F::kFrameCount, "95");
  EXPECT_EQ(f.Time(F::kEndMinutes, F::kEndSeconds), "0:03");
  EXPECT_EQ(f.model->Text(F::kFrameCount), "95");
  // 95 frames of 4 ticks each. The end shows the 3 whole seconds in them, but the 20 ticks left
  // over stay in the length.
  EXPECT_EQ(f.project.GetLength(), 380);
}

TEST(ProjectTimeModel, SpansAndStartsFollowTheEdgeRules) {
  struct Case {
    const char *startSeconds, *endMinutes, *endSeconds;
    const char *start, *end, *bars;
  };
  const std::vector<Case> cases = {
      {"30", "0", "10", "0:10", "0:10", "0"},  // an end before the start moves the start
      {"0", "0", "1", "0:00", "0:01", "1"},    // less than one bar is one bar
      {"5", "0", "5", "0:05", "0:05", "0"},    // no span, no bars
  };
  for (const Case& c : cases) {
    TimeModelFixture f;
    f.Enter(F::kBeatsPerBar, "4");
    // All three texts are typed before a field is left, so the edge rules meet the finished
    // combination. In the second case 1 s holds 2 beats, half a bar of four, and still counts as
    // one bar.
    f.model->OnTextChanged(F::kStartSeconds, c.startSeconds);
    f.model->OnTextChanged(F::kEndMinutes, c.endMinutes);
    f.Enter(F::kEndSeconds, c.endSeconds);
    EXPECT_EQ(f.Time(F::kStartMinutes, F::kStartSeconds), c.start);
    EXPECT_EQ(f.Time(F::kEndMinutes, F::kEndSeconds), c.end);
    EXPECT_EQ(f.model->Text(F::kBars), c.bars);
    EXPECT_GE(f.project.GetLength(), 0);
    // Skips the "0:" in front of the seconds, which works because the expected starts all lie in
    // minute 0.
    EXPECT_EQ(f.project.GetStartTime(), std::stoi(c.start + 2) * 120);
  }
}

TEST(ProjectTimeModel, TypingTheEndDigitByDigitNeverStoresANegativeLength) {
  TimeModelFixture f;
  f.Enter(F::kStartMinutes, "2");
  // With the start at 2:00, an end of "1" on the way to "12" lies 60 s before it, and a plain
  // subtraction would store -7200 ticks.
  for (const char* typed : {"", "1", "12", "1"}) {
    f.model->OnTextChanged(F::kEndMinutes, typed);
    EXPECT_GE(f.project.GetLength(), 0) << typed;
  }
}

TEST(ProjectTimeModel, FrameRateRoundTripConvertsOnlyTheShownFrames) {
  TimeModelFixture f;
  f.Enter(F::kBgmStartFrame, "301");
  const int length = f.project.GetLength();
  const int bgmStart = f.project.GetBgmStartTime();
  // Frame 301 at 4 ticks a frame. The number is chosen so that it does not divide evenly at 24
  // frames a second.
  ASSERT_EQ(bgmStart, 1204);
  f.model->OnFrameRateSelected(60);
  EXPECT_EQ(f.model->Text(F::kFrameCount), "18000");
  EXPECT_EQ(f.model->Text(F::kBgmStartFrame), "602");
  EXPECT_EQ(f.project.GetLength(), length);
  EXPECT_EQ(f.project.GetBgmStartTime(), bgmStart);
  EXPECT_EQ(f.project.GetFps(), 60);
  EXPECT_EQ(f.project.GetTimeBase().TicksPerFrame(), 2);
  EXPECT_EQ(f.project.IsFpsChanged(), 1);
  f.model->OnFrameRateSelected(24);
  EXPECT_EQ(f.model->Text(F::kFrameCount), "7200");
  // A frame now lasts 5 ticks and 1204 / 5 is 240.8, shown as 240. Writing the shown frame back
  // would give 1200, so the stored start must stay out of the conversion.
  EXPECT_EQ(f.model->Text(F::kBgmStartFrame), "240");
  EXPECT_EQ(f.project.GetLength(), length);
  EXPECT_EQ(f.project.GetBgmStartTime(), bgmStart);
  // The frames shown still measure the project: leaving the field keeps it.
  f.model->OnFocusLost(F::kFrameCount);
  EXPECT_EQ(f.project.GetLength(), length);
}

TEST(ProjectTimeModel, TempoGivesTheSameBarsAsARecalculation) {
  TimeModelFixture f;
  f.Enter(F::kBeatsPerBar, "4");
  f.Enter(F::kBpm, "150");
  // 300 s at 150 BPM are 750 beats, 187 whole bars of four.
  EXPECT_EQ(f.model->Text(F::kBars), "187");
  EXPECT_EQ(f.project.GetBarCount(), 187);
  EXPECT_EQ(f.project.GetTempo(), 150);
  // Reaches the bars from the times instead of the tempo; both ways must drop the half bar left
  // over from 750 beats.
  f.model->RecalcTimeFields(RecalcReason::kTime);
  EXPECT_EQ(f.model->Text(F::kBars), "187");
  // A tempo of 0 left in the field becomes 1.
  f.Enter(F::kBpm, "0");
  EXPECT_EQ(f.model->Text(F::kBpm), "1");
  EXPECT_EQ(f.project.GetTempo(), 1);
}

TEST(ProjectTimeModel, LeavingAFieldWhilePlayingChangesNothingUntilPlaybackStops) {
  TimeModelFixture f;
  f.windows.playing = true;
  f.model->OnTextChanged(F::kBars, "10");
  f.model->OnFocusLost(F::kBars);
  EXPECT_EQ(f.Time(F::kEndMinutes, F::kEndSeconds), "5:00");
  f.windows.playing = false;
  // The "10" typed during playback is still in the field, so leaving it again is enough: 10 bars
  // of one beat at 120 BPM are 5 s, 600 ticks.
  f.model->OnFocusLost(F::kBars);
  EXPECT_EQ(f.Time(F::kEndMinutes, F::kEndSeconds), "0:05");
  EXPECT_EQ(f.project.GetLength(), 600);
}

TEST(ProjectPageKeys, EnterRunsTheFocusedControlAndMovesTheFocusToItsButton) {
  namespace pp = project_page;
  struct Case {
    int control;
    pp::EnterAction action;
    int focusAfter;
  };
  const std::vector<Case> cases = {
      {pp::kDiscardCharacter, pp::EnterAction::kButton, pp::kLoadCharacter},
      {pp::kDiscardBgm, pp::EnterAction::kButton, pp::kSelectBgm},
      {pp::kDiscardVoice, pp::EnterAction::kButton, pp::kSelectVoice},
      {pp::kPrevCharacter, pp::EnterAction::kButton, pp::kPrevCharacter},
      {pp::kBars, pp::EnterAction::kTimeField, 0},
      {pp::kFrameRate, pp::EnterAction::kFrameRate, 0},
      {pp::kBgmStartFrame, pp::EnterAction::kNothing, 0},
      {pp::kPositionX, pp::EnterAction::kNothing, 0},
      {pp::kThumbnail, pp::EnterAction::kNothing, 0},
  };
  // A focusAfter of 0 goes with the controls that are not buttons. The BGM start frame and the
  // position are number fields too, yet Enter does nothing there, unlike in the bars field.
  for (const Case& c : cases) {
    const pp::EnterRoute route = pp::RouteEnter(c.control);
    EXPECT_EQ(route.action, c.action) << c.control;
    EXPECT_EQ(route.focusAfter, c.focusAfter) << c.control;
  }
}

TEST(ProjectPageKeys, OnlyTheNumberFieldsKeepTheirKeysFromTheShortcuts) {
  namespace pp = project_page;
  for (int control : {pp::kBpm, pp::kBgmStartFrame, pp::kEndSeconds, pp::kPositionX, pp::kDirection})
    EXPECT_TRUE(pp::KeepsKeysFromShortcuts(control)) << control;
  // The 0 stands for a control number that is none of the page's fields; it must leave the
  // shortcuts working.
  for (int control : {pp::kLoadCharacter, pp::kFrameRate, pp::kThumbnail, 0})
    EXPECT_FALSE(pp::KeepsKeysFromShortcuts(control)) << control;
}

}  // namespace
}  // namespace korvel::tabs
