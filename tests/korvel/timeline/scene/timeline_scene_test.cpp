// The scene rebuilt at a position: the order of the whole build for a small
// project of three dancers against a stored trace, and the passes one by one:
// before every item, effects beyond ten, the camera after its last item, the
// nested build of a character event, sounds and music events.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/scene/motion_time.h"
#include "korvel/timeline/scene/timeline_scene.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/korvel/timeline/scene/recording_scene_port.h"

namespace korvel::timeline {
namespace {

using testing_records::Dance;

// The row goes into lineBits, which is a uint8_t, so the cast keeps just the low eight bits. Tests
// that check which content was loaded pass their own content; the others share content 1.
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

// Event items keep Record's content 1 and rate 1. What tells one event from another is eventType
// plus the params and names that each test fills in afterwards.
PlayTrackItem Event(int type, int line, int startFrame, int lengthFrames) {
  PlayTrackItem e = Record(kTrackEvent, line, startFrame, lengthFrames);
  e.eventType = type;
  return e;
}

// Builds a TimelineScene over the fixture's model and tables with a recording port in place of the
// engine. The port is handed m_pose.calls, so pose calls and port calls land in one list in the
// order they happen, and a test can check order across both.
class SceneTest : public testing_records::MotionFixture {
 protected:
  SceneTest() {
    DanceTableEntry entry{};
    entry.movementScale = 1.0f;
    // The numbers 1 to 3 match the dances FillSmallProject places, with paths such as
    // data/mot/dance_001.anm for n = 1.
    for (int n = 1; n <= 3; ++n) {
      EXPECT_TRUE(SetDanceTableEntry(n, entry, "data/mot/dance_00" + std::to_string(n) + ".anm"));
    }
    // The extra rows let tests put items on a second row; GetLine(1) of the effect track, for
    // example, is disabled in the test of ten effects.
    m_model.Camera().AddLine();
    m_model.Effect().AddLine();
    m_model.Event().AddLine();
  }

  std::vector<PlayTrackItem>& List(int j) { return m_tables.List(j); }
  std::vector<std::string>& Log() { return m_pose.calls; }
  bool Logged(const std::string& line) const { return m_pose.Called(line); }
  // rfind with position 0 can match only at the start of the string, so this counts the calls that
  // begin with the prefix, whatever arguments follow.
  int CountOf(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : m_pose.calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  // Must stay above m_scene: members are built in declaration order, and the scene's constructor
  // is given this port.
  RecordingScenePort m_scenePort{m_pose.calls, m_tables};
  TimelineScene m_scene{m_model, m_tables, m_time, m_motion, m_pose, m_scenePort};
};

// A small project: three dancers, a face, a camera, an effect, a caption, a
// sound and a picture.
void FillSmallProject(PlayTrackTables& tables) {
  // The starts and lengths are chosen around frame 15, where the whole build is traced. The first
  // two dances cover it (10 to 40 and 0 to 30), while the third starts at 40 and is still ahead.
  // The face (12 to 17), effect, caption, sound and picture all cover it too.
  tables.List(kFirstDanceList) = {Dance(1, 10, 30)};
  tables.List(kFirstDanceList + 1) = {Dance(2, 0, 30)};
  tables.List(kFirstDanceList + 2) = {Dance(3, 40, 30)};
  tables.List(kFirstFaceList) = {Record(kTrackFace, 0, 12, 5)};
  tables.List(kCameraList) = {Record(kTrackCamera, 0, 0, 60)};
  tables.List(kEffectList) = {Record(kTrackEffect, 0, 5, 20, 3)};
  tables.List(kTextList) = {Record(kTrackText, 1, 10, 10, 0)};
  TextDisplayEntry caption;
  caption.text = "hello";
  tables.texts = {caption};
  PlayTrackItem sound = Event(4, 2, 10, 30);
  sound.names[0] = "data/se/clap.wav";
  PlayTrackItem picture = Event(6, 3, 14, 10);
  picture.param0 = 2;
  picture.axis[0] = 1;
  picture.axis[1] = 4;
  // Eleven equal points for a picture ten frames long: one for each frame offset from 0 to 10,
  // both ends included.
  picture.framePath = std::make_shared<std::vector<d3dx::Vector3>>(11, d3dx::Vector3{5, 6, 0});
  picture.frameAux = std::make_shared<std::vector<d3dx::Vector3>>(11, d3dx::Vector3{1, 1, 0});
  tables.List(kEventList) = {sound, picture};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST_F(SceneTest, TheWholeBuildRunsInItsOrderForASmallProject) {
  FillSmallProject(m_tables);
  // Four position units make one frame, so 60 / 4 = 15.
  m_scene.TimelineCreateNowScene(60, true);  // frame 15
  const std::string trace = Joined(Log());
  const std::string path = std::string(TEVORA_TIMELINE_GOLDEN_DIR) + "/scene_at_position.trace";
  std::ifstream in(path);
  // A missing golden file stops the test here but prints the trace just recorded, which can be
  // read and stored as the new golden. Joined ends every call with a newline, so the stored file
  // must end with one as well.
  ASSERT_TRUE(in) << "missing " << path << "; the trace was:\n" << trace;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(trace, golden.str());
  // The remaining checks cover what the build changes for its own use and has to put back: a
  // leftover update flag, active slot or step would carry over into normal playback.
  EXPECT_EQ(m_scenePort.updateFlag, 1) << "the update flag comes back";
  EXPECT_FALSE(m_scenePort.slotActive[0]) << "slot 0 is left as it was";
  EXPECT_EQ(m_scenePort.step, 1.0 / 30) << "the fixed step comes back";
  EXPECT_FALSE(m_scene.IsSceneReplayActive());
}

// The event page's placement preview draws one frame as the scene stands.
// Between builds the preview slot rests, and a resting slot draws nothing,
// so the frame is drawn with the slot made active for it; a slot already
// drawing is left to draw, and the slot and the update flag come back.
TEST_F(SceneTest, OnePreviewFrameIsDrawnWithTheRestingSlotMadeActiveForIt) {
  // In both cases the slot is switched off, the callbacks are cleared and the slot is switched on.
  // Only the resting case then renders and switches the slot off again.
  const struct {
    bool active;
    std::vector<std::string> calls;
  } cases[] = {
      {false,
       {"update 0", "slot 0 active 0", "thumbnail callbacks cleared", "slot 0 active 1", "render preview frame",
        "slot 0 active 0", "update 1"}},
      {true, {"update 0", "slot 0 active 0", "thumbnail callbacks cleared", "slot 0 active 1", "update 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.active ? "drawing" : "resting");
    // The whole log is compared with the expected list, so calls left from the previous case would
    // make it fail.
    Log().clear();
    m_scenePort.updateFlag = 1;
    m_scenePort.slotActive[0] = c.active;
    m_scene.RenderPreviewOnce();
    EXPECT_EQ(Log(), c.calls);
    EXPECT_EQ(m_scenePort.slotActive[0], c.active);
    EXPECT_EQ(m_scenePort.updateFlag, 1);
  }
}

TEST_F(SceneTest, BeforeEveryItemTheDancersIdleTheFixedCameraStandsAndNothingShows) {
  FillSmallProject(m_tables);
  // The small project starts its second dance and its camera at frame 0. Moving both to 5 leaves
  // nothing that has begun by frame 1, which is position 4.
  List(kFirstDanceList + 1)[0].startFrame = 5;
  List(kCameraList)[0].startFrame = 5;
  m_scene.TimelineCreateNowScene(4, true);  // frame 1
  EXPECT_EQ(m_pose.At(0).trackSet[0], kIdleMotionPath);
  EXPECT_EQ(m_pose.At(46).trackSet[0], kIdleMotionPath);
  EXPECT_TRUE(Logged("fixed camera"));
  EXPECT_FALSE(Logged("camera item 0"));
  for (int n = 0; n < kSceneEffectInstances; ++n) EXPECT_EQ(m_scene.EffectSlotItem(n), -1);
  EXPECT_EQ(CountOf("caption"), 0);
  EXPECT_EQ(CountOf("load sound"), 0);
}

TEST_F(SceneTest, OnlyTheFirstTenEffectsCoveringThePositionAreShown) {
  // Item i runs from frame i to i + 40, so all eleven cover frame 20 (position 80). Contents 100
  // to 110 tell them apart in the log, the eleventh being 110.
  for (int i = 0; i < 11; ++i) List(kEffectList).push_back(Record(kTrackEffect, 0, i, 40, 100 + i));
  // A twelfth item covers the same frame, but its row is disabled below.
  List(kEffectList).push_back(Record(kTrackEffect, 1, 0, 40, 200));
  m_model.Effect().GetLine(1)->SetDisabled(true);
  EXPECT_EQ(m_scene.ApplyEffectsAt(80), 0);
  for (int n = 0; n < kSceneEffectInstances; ++n) EXPECT_EQ(m_scene.EffectSlotItem(n), n);
  EXPECT_FALSE(Logged("load effect 0 content 110")) << "the eleventh is counted, not shown";
  EXPECT_EQ(CountOf("load effect"), 10);

  // With no items left the result turns from 0 to -1, and the slots filled by the call before must
  // be emptied, up to the last one, slot 9.
  List(kEffectList).clear();
  EXPECT_EQ(m_scene.ApplyEffectsAt(80), -1);
  EXPECT_EQ(m_scene.EffectSlotItem(0), -1);
  EXPECT_TRUE(Logged("hide effect 9"));
}

TEST_F(SceneTest, AfterTheLastCameraItemTheOneEndingLastHoldsItsEndOnEnabledRowsOnly) {
  // The items end at frames 30, 50 and 45, and the position asked for is frame 60, past them all.
  // Item 1 ends last, so it is the one held.
  List(kCameraList) = {Record(kTrackCamera, 0, 0, 30), Record(kTrackCamera, 1, 10, 40), Record(kTrackCamera, 2, 0, 45)};
  m_model.Camera().AddLine();
  m_model.Camera().GetLine(2)->SetDisabled(true);
  EXPECT_EQ(m_scene.ApplyCameraAt(60 * 4), 0);
  EXPECT_TRUE(Logged("trace その位置には何もない"));
  EXPECT_TRUE(Logged("camera item 1"));
  EXPECT_FALSE(Logged("camera item 2"));
  // 40 frames at 30 fps, scaled by 0.62557: the clamped end, not moving.
  char expected[64];
  // 40 / 30 * 0.62557 gives 0.8341 to four places. The time is item 1's length of 40 frames, not
  // the 50 frames from its start at 10 to frame 60.
  std::snprintf(expected, sizeof expected, "camera motion %.4f speed 0.00", 40.0 / 30 * 0.62557);
  EXPECT_TRUE(Logged(expected));
  List(kCameraList).clear();
  Log().clear();
  EXPECT_EQ(m_scene.ApplyCameraAt(0), -1);
  EXPECT_EQ(Log().back(), "camera end");
}

TEST_F(SceneTest, ACharacterEventRebuildsItsStartOnlyAfterItsFirstFrameAndOnlyOnce) {
  // The hide still runs when the show starts, so its fade-out is marked.
  PlayTrackItem hide = Event(0, 0, 15, 10);
  hide.param1 = 0;
  PlayTrackItem show = Event(0, 1, 20, 10);
  show.param1 = 1;
  PlayTrackItem again = Event(0, 2, 20, 10);
  again.param1 = 1;
  List(kEventList) = {hide, show, again};

  m_scene.ApplyEventsAt(20 * 4);
  EXPECT_EQ(m_scenePort.fade[3], 1);
  EXPECT_EQ(CountOf("trace TimelineCreateNowScene [S]"), 0) << "not on the event's first frame";
  // The log is not cleared between the two calls, so the count of 1 includes the call at frame 20,
  // which added none. Two events starting on the same frame share one nested build.
  m_scene.ApplyEventsAt(22 * 4);
  EXPECT_EQ(CountOf("trace TimelineCreateNowScene [S]"), 1) << "one nested build for both events at 20";
  EXPECT_TRUE(Logged("pose override 0 entry 3 1"));
  EXPECT_EQ(m_scenePort.currentFrame, 22) << "the current frame goes back to the event's";
}

TEST_F(SceneTest, ASoundThatFailsIsMarkedMissingAndMovieOutputLeavesSoundsAlone) {
  PlayTrackItem sound = Event(4, 3, 10, 30);
  sound.names[0] = "data/se/broken.wav";
  PlayTrackItem music = Event(4, 1, 0, 60);
  music.param0 = 1;
  music.names[0] = "data/bgm/low.ogg";
  // Copying keeps param0 = 1, so this is music over the same frames, and only the row and the path
  // differ.
  PlayTrackItem higher = music;
  higher.lineBits = 2;
  higher.names[0] = "data/bgm/high.ogg";
  List(kEventList) = {music, higher, sound};
  m_scenePort.failingSounds.insert("data/se/broken.wav");

  m_scene.ApplyEventsAt(20 * 4);
  // Index 2 is the sound's place in the list. The 2 expected from AppliedBgmEventRow below is a
  // row: the winning music is at index 1 but on row 2.
  EXPECT_TRUE(List(kEventList)[2].IsContentMissing());
  EXPECT_TRUE(Logged("bgm path data/bgm/high.ogg"));
  EXPECT_FALSE(Logged("bgm path data/bgm/low.ogg")) << "the higher row wins";
  EXPECT_EQ(m_scene.AppliedBgmEventRow(), 2);
  Log().clear();
  m_scene.ApplyEventsAt(20 * 4);
  EXPECT_EQ(CountOf("load sound"), 0) << "a missing sound is not tried again";

  Log().clear();
  m_scenePort.movieOutput = true;
  // The flags are reset so that the missing mark from the first call cannot be what keeps the
  // sound from loading; movie output alone has to do it.
  List(kEventList)[2].flags = 0;
  m_scene.ApplyEventsAt(20 * 4);
  EXPECT_EQ(CountOf("load sound"), 0);
  EXPECT_EQ(CountOf("bgm path"), 0);
}

}  // namespace
}  // namespace korvel::timeline
