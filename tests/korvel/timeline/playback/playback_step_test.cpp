// The playback step called frame by frame over small projects: which engine
// calls each frame makes (dance cross-fades, a camera fade, effects, captions,
// faces, mouths, events and music), how the chains and cursors advance, the
// end of the project and the restart of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korvel/timeline/playback/playback_step.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/tracks/movie_audio_plan.h"
#include "korvel/timeline/tracks/play_track_build.h"
#include "korvel/timeline/tracks/play_track_lookup.h"
#include "tests/korvel/timeline/playback/recording_playback_port.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/korvel/timeline/scene/recording_scene_port.h"

namespace korvel::timeline {
namespace {

using testing_records::Dance;

// The defaults give a plain item at rate 1 that covers frames startFrame to startFrame +
// lengthFrames - 1. Its end calls are therefore expected on frame startFrame + lengthFrames.
PlayTrackItem Record(int kind, int line, int startFrame, int lengthFrames, int content = 1) {
  PlayTrackItem r;
  r.trackKind = kind;
  r.lineBits = static_cast<uint8_t>(line);
  r.startFrame = startFrame;
  r.lengthFrames = lengthFrames;
  r.contentId = content;
  r.rate = 1.0f;
  return r;
}

// A music change event (type 4 with the music flag) playing file.
PlayTrackItem MusicChange(int line, int startFrame, int lengthFrames, const char* file) {
  PlayTrackItem e = Record(kTrackEvent, line, startFrame, lengthFrames);
  e.eventType = 4;
  e.param0 = 1;
  e.names[0] = file;
  return e;
}

// The pose recorder and both ports write to one log, m_pose.calls, so a test can compare the order
// of calls that went through different ports. A test fills the lists, numbers the records, plays a
// range of frames and then searches the log.
class PlaybackStepTest : public testing_records::MotionFixture {
 protected:
  PlaybackStepTest() {
    DanceTableEntry entry{};
    entry.movementScale = 1.0f;
    for (int n = 1; n <= 3; ++n) {
      EXPECT_TRUE(SetDanceTableEntry(n, entry, "data/mot/dance_00" + std::to_string(n) + ".anm"));
    }
    // Gives row 0 of these tracks a line in the model. Tests that put records on row 1 add the
    // second line themselves.
    m_model.Camera().AddLine();
    m_model.Effect().AddLine();
    m_model.Event().AddLine();
  }

  std::vector<PlayTrackItem>& List(int j) { return m_tables.List(j); }
  // Sets each record's ownIndex to its place in its list. Call it after the lists are filled and
  // before a step or scene build, because the effect instances and the blink schedule are checked
  // against these indices.
  void NumberRecords() {
    for (auto& list : m_tables.lists) {
      for (std::size_t i = 0; i < list.size(); ++i) list[i].ownIndex = static_cast<int32_t>(i);
    }
  }
  // Plays frames [from, to) with a frame mark in the log before each step.
  void Play(int from, int to, int endFrame = 1000) {
    // Clearing firstStepDone makes the next step begin a new run, so Play can be called again
    // within a test. The cursors, the thread command and the log are left as they are.
    m_state.currentFrame = from;
    m_state.endFrame = endFrame;
    m_state.stepMode = kStepPlaying;
    m_state.firstStepDone = 0;
    // f only labels the log, while the step itself advances currentFrame. The two agree as long as
    // each step moves one frame: Play(10, 26) makes 16 steps and leaves currentFrame at 26.
    for (int f = from; f < to; ++f) {
      m_pose.calls.push_back("-- frame " + std::to_string(f));
      m_stepper.StepPlayback();
    }
  }
  // The frame of the first logged line equal to line; -1 when never logged.
  int FrameOf(const std::string& line) const {
    // Lines logged before the first mark, such as those of a scene build made ahead of Play, also
    // give -1. The mark's prefix is nine characters long, so the number begins at position 9.
    int frame = -1;
    for (const std::string& c : m_pose.calls) {
      if (c.rfind("-- frame ", 0) == 0) frame = std::stoi(c.substr(9));
      if (c == line) return frame;
    }
    return -1;
  }
  int CountOf(const std::string& line) const {
    return static_cast<int>(std::count(m_pose.calls.begin(), m_pose.calls.end(), line));
  }
  // The logged lines of one frame, frame marks left out.
  std::vector<std::string> LinesOf(int frame) const {
    // If the log holds two runs over the same frame, the lines of both are joined. Tests that
    // replay a frame clear the log first.
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& c : m_pose.calls) {
      if (c.rfind("-- frame ", 0) == 0) {
        inside = std::stoi(c.substr(9)) == frame;
      } else if (inside) {
        out.push_back(c);
      }
    }
    return out;
  }

  // The order of these members matters: the scene builder takes the scene port, and the stepper
  // takes both ports, the builder and the state, so each must be constructed before its users.
  RecordingScenePort m_scenePort{m_pose.calls, m_tables};
  RecordingPlaybackPort m_playback{m_pose.calls};
  TimelineScene m_build{m_model, m_tables, m_time, m_motion, m_pose, m_scenePort};
  PlaybackState m_state;
  PlaybackStepper m_stepper{m_model,    m_tables, m_time,  m_motion, m_pose, m_scenePort,
                            m_playback, m_build,  m_state, nullptr};
};

TEST_F(PlaybackStepTest, EffectsAndCaptionsStartAndEndOnTheirFramesAndLeaveTheirChains) {
  // The first effect covers frames 2 to 4 and is hidden on 5. The second starts on 4, while
  // instance 0 is still taken, so it gets instance 1 and is hidden on 6.
  List(kEffectList) = {Record(kTrackEffect, 0, 2, 3, 7), Record(kTrackEffect, 0, 4, 2, 8)};
  List(kTextList) = {Record(kTrackText, 2, 1, 2, 0)};
  TextDisplayEntry caption;
  caption.text = "hi";
  m_tables.texts = {caption};
  NumberRecords();
  Play(0, 8);
  EXPECT_EQ(FrameOf("load effect 0 content 7"), 2);
  EXPECT_EQ(FrameOf("start effect 0"), 2);
  EXPECT_EQ(FrameOf("load effect 1 content 8"), 4) << "the second takes the next free instance";
  EXPECT_EQ(FrameOf("hide effect 0"), 5);
  EXPECT_EQ(FrameOf("hide effect 1"), 6);
  // -1 marks an instance that holds no item.
  EXPECT_EQ(m_build.EffectSlotItem(0), -1);
  EXPECT_EQ(m_build.EffectSlotItem(1), -1);
  EXPECT_EQ(FrameOf("caption 0 hi layer 8"), 1) << "layer 10 - line";
  EXPECT_EQ(CountOf("release text 0"), 2) << "released before the layout and at the end";
  EXPECT_EQ(m_scenePort.updateFlag, 1) << "the update flag comes back after each effect step";
  for (int list : {kEffectList, kTextList}) EXPECT_FALSE(m_state.cursors[list].IsSet()) << list;
  EXPECT_EQ(m_state.currentFrame, 8);
}

TEST_F(PlaybackStepTest, AnEleventhEffectIsNotShownAndAnEndedOneFreesItsInstance) {
  // Contents 100 to 110 all start on frame 0. The first ten fill the instances and content 110
  // finds none free. Item 0 lasts two frames, so instance 0 is free again from frame 2.
  for (int i = 0; i < 11; ++i) List(kEffectList).push_back(Record(kTrackEffect, 0, 0, i == 0 ? 2 : 10, 100 + i));
  // This is item 11. It starts on frame 3 and takes the freed instance 0, which gives that
  // instance its second start.
  List(kEffectList).push_back(Record(kTrackEffect, 0, 3, 5, 200));
  NumberRecords();
  Play(0, 5);
  EXPECT_EQ(CountOf("start effect 0"), 2) << "the first item's instance is taken by the late one";
  EXPECT_EQ(FrameOf("load effect 0 content 200"), 3);
  for (int n = 1; n < 10; ++n) EXPECT_EQ(m_build.EffectSlotItem(n), n);
  // Instance 0 is the only one that becomes free. Item 10 is still within its ten frames then, but
  // an item turned away at its start is not picked up later.
  EXPECT_EQ(FrameOf("load effect 0 content 110"), -1);
  EXPECT_EQ(FrameOf("hide effect 9"), -1) << "the ten keep playing";
}

TEST_F(PlaybackStepTest, StartingInsideAnEffectStartsTheInstanceTheSceneBuildLoaded) {
  List(kEffectList) = {Record(kTrackEffect, 0, 5, 20, 7)};
  NumberRecords();
  // At 4 ticks a frame this builds the scene at frame 10, inside the item's frames 5 to 24. It
  // runs before the first frame mark, so its own calls are not counted as part of a frame.
  m_build.ApplyEffectsAt(10 * 4);
  ASSERT_EQ(m_build.EffectSlotItem(0), 0);
  // The upper bound is exclusive: 26 is needed to step frame 25, where the item ends.
  Play(10, 26);
  EXPECT_EQ(FrameOf("start effect 0"), 10);
  EXPECT_EQ(FrameOf("hide effect 0"), 25) << "the run knows the instance and ends it";
  EXPECT_EQ(m_build.EffectSlotItem(0), -1);
}

TEST_F(PlaybackStepTest, ADanceWithATransitionCrossFadesOverTheGapWithBothTracksFrozen) {
  // The first dance ends at frame 10 and the second starts at 16. The gap of 6 frames is the
  // length of the cross-fade, 6 / 30 = 0.2 seconds.
  Dances() = {Dance(1, 0, 10, item_flags::kBlendOut), Dance(2, 16, 10)};
  NumberRecords();
  // Stops after frame 11, inside the gap, so the track values below are those of the running
  // cross-fade.
  Play(0, 12);
  const auto& body = m_pose.At(0);
  EXPECT_EQ(FrameOf("transition flag 1"), 10);
  EXPECT_EQ(body.trackSet[0], "dance_00110");
  EXPECT_EQ(body.trackSet[1], "dance_00211");
  EXPECT_DOUBLE_EQ(body.fade[0], 6 / 30.0);
  EXPECT_EQ(body.trackSpeed[0], 0.0);
  EXPECT_EQ(body.trackSpeed[1], 0.0);
}

// Without a gap the next dance starts on the transition's own frame, in the
// same walk of the list: the cross-fade is immediate and the next dance plays.
TEST_F(PlaybackStepTest, ATransitionWithoutAGapHandsStraightOverToTheNextDance) {
  Dances() = {Dance(1, 0, 10, item_flags::kBlendOut), Dance(2, 10, 10)};
  NumberRecords();
  Play(0, 12);
  const auto& body = m_pose.At(0);
  EXPECT_EQ(FrameOf("transition flag 1"), 10);
  EXPECT_EQ(FrameOf("track 1 data/mot/dance_002.anm"), 10);
  // Across a gap this track would be held at speed 0 until its dance starts. Here that start falls
  // in the same step, so it already runs.
  EXPECT_EQ(body.trackSpeed[1], 1.0) << "the next dance runs";
}

// Every dance of a row is posed at its start, however many ended before it
// (an ended item leaves the chain with its links, so the walk must not
// follow them).
TEST_F(PlaybackStepTest, EveryDanceOfARowIsPosedAtItsStart) {
  // The first two dances touch at frame 10, and frames 20 to 24 lie empty before the third. The
  // walk thus meets both a direct hand-over and a stretch with no dance.
  Dances() = {Dance(1, 0, 10), Dance(2, 10, 10), Dance(3, 25, 5)};
  NumberRecords();
  Play(0, 27);
  EXPECT_NE(FrameOf("track 1 data/mot/dance_002.anm"), -1);
  EXPECT_NE(FrameOf("track 1 data/mot/dance_003.anm"), -1);
  // An unset cursor is accepted as well. Only one still pointing at dance 0 or 1, both ended by
  // now, fails.
  EXPECT_FALSE(m_state.cursors[kFirstDanceList].IsSet() &&
               m_state.cursors[kFirstDanceList].index < 2)
      << "the cursor has moved past the ended dances";
}

TEST_F(PlaybackStepTest, ACameraFadeComposesTheOutgoingPictureBeforeTheSwitchAndStartsTheTransition) {
  CTimelineCamera& camera = m_model.Camera();
  camera.AddLine();
  auto place = [&](int line, int content, int start, int length) {
    return testing_records::PlaceItem(*camera.GetLine(line), content, start, length);
  };
  DragItem* a = place(0, 1, 0, 240);    // frames 0..60
  DragItem* b = place(1, 2, 200, 240);  // frames 50..110
  // The items overlap in frames 50 to 60. The window fills the last five of these and ends with a,
  // at 240 / 4 = 60.
  b->m_FadeLinks[0] = {2, -20, 40, 0, a, 0, 0, 1};  // window 55..60
  // The tables are built from the model's items here, so the records are not filled in or numbered
  // by hand.
  ASSERT_TRUE(BuildPlayTracks(m_model, m_tables, {{&m_time, nullptr, nullptr, nullptr}, true, nullptr}));
  Play(0, 70);
  EXPECT_EQ(FrameOf("camera item 0"), 0);
  const std::vector<std::string> fade = LinesOf(55);
  const auto capture = std::find(fade.begin(), fade.end(), "capture fade-out picture");
  // Each search starts where the last one ended, so the finds also prove the order: capture,
  // switch, transition. A missing line gives end(), and the later searches from there give end()
  // too.
  const auto switched = std::find(capture, fade.end(), "camera item 1");
  ASSERT_NE(capture, fade.end()) << "the picture of a is composed on the window's first frame";
  EXPECT_NE(switched, fade.end()) << "b becomes the camera after the capture";
  EXPECT_NE(std::find(switched, fade.end(), "transition 5 5 0 1 2"), fade.end());
  EXPECT_FALSE(m_tables.List(kCameraList)[1].activePrev.IsSet()) << "a has left the chain after its end";
  EXPECT_EQ(m_state.cursors[kCameraList].index, 1);
}

TEST_F(PlaybackStepTest, TheEndOfTheProjectSetsTheEndCommandAndRestartReArmsTheRun) {
  List(kEffectList) = {Record(kTrackEffect, 0, 0, 20, 7)};
  NumberRecords();
  // The step of frame 4 moves currentFrame to 5, which is the end frame, and so raises the end
  // command. The effect is longer than the project and does not delay it.
  Play(0, 5, 5);
  EXPECT_EQ(m_state.threadCommand.load(), kCommandEnd);
  EXPECT_EQ(m_state.currentFrame.load(), 5);
  EXPECT_EQ(CountOf("stage play"), 1);

  m_state.threadCommand = kCommandRun;
  // A restart step only returns the mode to playing and re-arms the beginning of the run. The step
  // after it makes the begin calls again and plays a frame.
  m_state.stepMode = kStepRestart;
  m_stepper.StepPlayback();
  EXPECT_EQ(m_state.stepMode.load(), kStepPlaying);
  EXPECT_EQ(m_state.currentFrame.load(), 5) << "a restart steps no frame";
  // currentFrame already stands at the old end, so the end is moved away before stepping on.
  m_state.endFrame = 100;
  m_stepper.StepPlayback();
  EXPECT_EQ(CountOf("stage play"), 2) << "the run begins again";
  EXPECT_EQ(m_state.currentFrame.load(), 6);
}

TEST_F(PlaybackStepTest, AStepOfAStaleRunDoesNothing) {
  // A step given a run number other than liveRun must leave the state alone. firstStepDone still
  // at 0 shows that the stale step did not even begin the run.
  m_state.liveRun = 7;
  m_state.stepMode = kStepPlaying;
  m_stepper.StepPlayback(6);
  EXPECT_EQ(m_state.currentFrame.load(), 0);
  EXPECT_EQ(m_state.firstStepDone, 0);
  m_stepper.StepPlayback(7);
  EXPECT_EQ(m_state.currentFrame.load(), 1);
}

TEST_F(PlaybackStepTest, TheMusicStartsOnTheFirstFrameAtOrAfterAStartBetweenFrames) {
  struct Case {
    int startTicks;
    int from;
    int frame;  // -1: BeginPlayback plays it
  };
  // 30 fps: 4 ticks a frame.
  const Case cases[] = {{0, 0, -1}, {10, 0, 3}, {12, 0, 3}, {10, 5, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startTicks);
    // Each case plays the same low frame numbers again, so older lines would spoil the counts and
    // the frame search.
    m_pose.calls.clear();
    m_playback.bgmStartTicks = c.startTicks;
    Play(c.from, c.from + 6);
    EXPECT_EQ(CountOf("play bgm"), 1) << "once per run";
    const std::vector<std::string> first = LinesOf(c.from);
    // Music logged ahead of the media rate line counts as played by the beginning of the run. If
    // the first frame has no music line, find gives end() and the comparison is false.
    const bool atBegin = std::find(first.begin(), first.end(), "play bgm") < std::find(first.begin(), first.end(), "media rate 1.00");
    if (c.frame < 0) {
      EXPECT_TRUE(atBegin);
    } else {
      EXPECT_EQ(FrameOf("play bgm"), c.frame);
    }
  }
}

// A short weather event on a higher line interrupts a long gradual change;
// at its end the long one takes over where its change stands.
TEST_F(PlaybackStepTest, AtTheEndOfAWeatherEventTheOneStillRunningTakesOverWhereItStands) {
  m_model.Event().AddLine();
  PlayTrackItem gradual = Record(kTrackEvent, 0, 0, 100);
  gradual.eventType = 5;
  gradual.param2 = 1;
  // Covers frames 20 to 39, so the gradual change on row 0 has to take over again on frame 40.
  PlayTrackItem sudden = Record(kTrackEvent, 1, 20, 20);
  sudden.eventType = 5;
  List(kEventList) = {gradual, sudden};
  NumberRecords();
  Play(0, 42);
  EXPECT_EQ(FrameOf("begin weather 0"), 0);
  EXPECT_EQ(FrameOf("apply weather 20"), 20);
  EXPECT_EQ(CountOf("begin weather 0"), 2) << "begun again at frame 40";
  // When it is begun again at frame 40, the gradual change is 40 frames old, which makes 40 * 4 =
  // 160 particle updates to reach its present state.
  EXPECT_EQ(m_scenePort.particleSteps, 40 * 4) << "one particle update per tick since its start";
}

// A music change on a higher row whose file is missing plays nothing, so the
// lower row's change plays through the overlap, as the movie's plan has it.
TEST_F(PlaybackStepTest, AMusicChangeWhoseFileIsMissingLeavesTheLowerRowsMusicPlaying) {
  m_model.Event().AddLine();
  PlayTrackItem lower = MusicChange(0, 2, 40, "song.ogg");
  PlayTrackItem higher = MusicChange(1, 0, 40, "gone.ogg");
  // The missing file is expressed by the flag alone, so the test needs no file on disk.
  higher.flags |= item_flags::kContentMissing;
  List(kEventList) = {higher, lower};
  NumberRecords();
  Play(0, 4);
  EXPECT_EQ(FrameOf("bgm path song.ogg"), 2);
  EXPECT_EQ(FrameOf("bgm path gone.ogg"), -1);
}

// A music change on a row switched off is heard neither in the preview nor
// in the movie, though its row is higher: the lower row's change plays in the
// playback, in the scene built at a position and from a start inside it, as
// in the movie's plan.
TEST_F(PlaybackStepTest, AMusicChangeOnARowSwitchedOffWinsNeitherInThePreviewNorInTheMovie) {
  m_model.Event().AddLine();
  m_model.Event().GetLine(1)->SetDisabled(true);
  List(kEventList) = {MusicChange(1, 0, 40, "off.ogg"), MusicChange(0, 2, 40, "song.ogg")};
  NumberRecords();

  AudioPlanProject project;
  project.fps = 30;
  // The plan covers frames 0 to 60. Its single segment starts at frame 2, which shows that the
  // switched-off row neither adds a segment nor delays the other one.
  const std::vector<AudioSegment> movie = BuildMusicPlan(m_tables, DisabledEventRows(m_model), project, 0, 60);
  ASSERT_EQ(movie.size(), 1u);
  EXPECT_EQ(movie[0].file, "song.ogg");
  EXPECT_DOUBLE_EQ(movie[0].start, 2 / 30.0);

  Play(0, 4);
  EXPECT_EQ(FrameOf("bgm path song.ogg"), 2);
  // The log is cleared before each of the next two ways in, so the counts belong to the scene
  // build at frame 20 and then to the run started there.
  m_pose.calls.clear();
  m_build.ApplyEventsAt(20 * m_time.TicksPerFrame());
  EXPECT_EQ(CountOf("bgm path song.ogg"), 1);
  EXPECT_EQ(m_build.AppliedBgmEventRow(), 0);
  m_pose.calls.clear();
  // One step is enough: a run that begins inside a music item must seek to the place reached, (20
  // - 2) / 30 = 0.600 seconds.
  Play(20, 21);
  EXPECT_GE(CountOf("seek bgm 0.600"), 1) << "18 frames into the lower row's music";
  for (const std::string& call : m_pose.calls) {
    EXPECT_EQ(call.find("off.ogg"), std::string::npos) << call;
    EXPECT_NE(call, "seek bgm 0.667") << "20 frames into the switched-off row's music";
  }
}

TEST_F(PlaybackStepTest, ACharacterEventFadesByItsLengthAndAOneFrameEventSwitchesAtOnce) {
  // The character starts hidden, so the show event has a change to make.
  m_scenePort.visible[0] = false;
  testing_records::AddCharacterEvent(m_tables, 2, 4, 1, false);
  testing_records::AddCharacterEvent(m_tables, 10, 1, 0, false);
  NumberRecords();
  Play(0, 12);
  EXPECT_EQ(FrameOf("visible 0 1"), 2);
  EXPECT_EQ(FrameOf("fade level 0 0.2875"), 2) << "0.95 / 4 + 0.05";
  // The level on the k-th frame of the event is 0.05 + 0.95 * k / 4. The second frame gives 0.5250
  // and the fourth reaches 1.
  EXPECT_EQ(FrameOf("fade level 0 0.5250"), 3);
  EXPECT_EQ(FrameOf("fade level 0 0.7625"), 4);
  EXPECT_EQ(FrameOf("fade level 0 1.0000"), 5);
  EXPECT_EQ(FrameOf("fade 0 0"), 6) << "the fade ends with the item";
  EXPECT_EQ(FrameOf("visible 0 0"), 10) << "a one-frame hide hides at once";
  EXPECT_EQ(FrameOf("fade 3 1"), -1);
}

TEST_F(PlaybackStepTest, FacesBlendAndBlinkAndMouthsFollowTheLipItems) {
  FaceParts smile;
  smile.pairs[0][0] = 1, smile.pairs[0][1] = 2, smile.pairs[1][0] = 3, smile.pairs[1][1] = 4;
  m_playback.faces[5] = smile;
  m_playback.faces[6] = FaceParts{};
  PlayTrackItem blinking = Record(kTrackFace, 0, 0, 60, 5);
  blinking.flags = item_flags::kBlink;
  // The first face covers frames 0 to 59 and the next starts at 65. Its blend begins 8 frames
  // ahead, on 57, while the first item is still running.
  List(kFirstFaceList) = {blinking, Record(kTrackFace, 0, 65, 10, 6)};
  // Covers frames 3 to 8, so the morph is switched off on 9. The logged 0.2000 equals its 6 frames
  // at 30 fps.
  PlayTrackItem lip = Record(kTrackLip, 0, 3, 6, 2);
  lip.mouthSize = 0.5f;
  List(kFirstLipList) = {lip};
  NumberRecords();
  // The schedule is the same for the same record and second argument, so the test can work out the
  // blink frames the steps will use. Number the records first, as ownIndex enters into it.
  const std::vector<int> blinks = PlaybackStepper::BuildBlinkSchedule(List(kFirstFaceList)[0], 0);
  ASSERT_FALSE(blinks.empty()) << "pick another seed for this test";
  Play(0, 72);
  EXPECT_EQ(FrameOf("pair 0 0 1>2"), 0);
  EXPECT_EQ(FrameOf("face blend 0 2.0000"), 0);
  // A blink that starts on frame 0 shares that frame with the face's own start and is not checked.
  if (blinks[0] > 0) {
    EXPECT_EQ(FrameOf("pair 0 0 249>249"), blinks[0]);
  }
  EXPECT_EQ(FrameOf("face blend 0 0.2667"), 57) << "8 frames of lead at 30 fps into the next face";
  EXPECT_EQ(FrameOf("mouth 0 shape 2 0.2000 size 0.50"), 3);
  EXPECT_EQ(FrameOf("morph 0 0"), 9);
}

TEST(BlinkSchedule, EveryStartLiesInsideTheItemAndShortItemsHoldADoubleBlink) {
  int doubles = 0;
  for (int own = 0; own < 200; ++own) {
    PlayTrackItem item;
    item.startFrame = 10;
    // Alternates lengths of 2 and 3 frames while the index and the second argument vary, which
    // gives many different schedules for very short items.
    item.lengthFrames = 2 + own % 2;
    item.ownIndex = own;
    const std::vector<int> starts = PlaybackStepper::BuildBlinkSchedule(item, own % 3);
    ASSERT_LE(starts.size(), 2u);
    if (starts.size() == 2) {
      ++doubles;
      EXPECT_EQ(starts[1] - starts[0], 4) << "the second blink follows four frames later";
    }
    // Only the lower bound is checked. The second start of a double blink is at 14 or later, while
    // these items end by frame 13.
    for (int s : starts) EXPECT_GE(s, item.startFrame);
  }
  // Without at least one double blink the four-frame distance above would never have been tested.
  EXPECT_GT(doubles, 0) << "a double blink on the first try has room";
}

}  // namespace
}  // namespace korvel::timeline
