// The timeline window's logic without its widgets: the current position and
// its caption, the zoom change that keeps the position mark centred and moves
// no item unless the frame rate changed, keeping the position visible, the
// sliders' unit conversion and step rules, the step scroll of a drag, the
// disable-all command and the window's layout rules.
#include "korvel/timeline/controller/timeline_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/timeline/controller/item_box_controller.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/panels/timeline_layout.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

// Takes the window's place and keeps a trace of each call. The scene, seek bar and focus calls
// share one log, so a test can also check the order between them.
class RecordingView : public TimelineViewPort {
 public:
  void SetMainCaption(const std::string& text) override { captions.push_back(text); }
  // The flag is asked while the scene is being posed, so the entry tells its state at that moment
  // and not before or after the call.
  void PoseSceneAtCurrentPosition() override { log.push_back(updateFlag() ? "pose (update on)" : "pose"); }
  void UpdatePreviewSeekBar() override { log.push_back("seek bar"); }
  void SaveFocus() override { log.push_back("save focus"); }
  void RestoreFocus() override { log.push_back("restore focus"); }
  void SetRefreshPeriod(int turns) override { refreshPeriod = turns; }
  void BuildPlayTracks() override { ++trackBuilds; }
  void ScrollHost(int dy) override { hostScrolls.push_back(dy); }
  int RulerViewWidth() const override { return rulerWidth; }

  std::function<bool()> updateFlag = [] { return false; };
  std::vector<std::string> captions;
  std::vector<std::string> log;
  std::vector<int> hostScrolls;
  int refreshPeriod = 0;
  int trackBuilds = 0;
  int rulerWidth = 1000;
};

class RecordingStrips : public TimelineStripsPort {
 public:
  void SetScale(double s) override { scale = s; }
  void SetEndMark(int end) override { endMark = end; }
  void SetScrollPos(int pos) override { scroll = pos; }
  void SetZoomBitmap(bool frames) override { framePicture = frames; }
  double scale = 0;
  int endMark = 0;
  int scroll = -1;
  bool framePicture = false;
};

// Joins a controller to a project, a model and recording ports. Model and controller report to the
// same m_history, so a test that adds an item first clears the steps before the call it is about.
// Members are built in the order of declaration, and the model and the controller refer to ones
// declared above them.
class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() {
    m_view.updateFlag = [this] { return m_controller.IsUpdateEnabled(); };
    m_controller.AttachModel(&m_model);
    m_controller.HSlider().SetTrackWidth(1000);
    m_controller.SetCurrentTab(panel::kEffect);
  }

  // The pixel of the position mark in the ruler's drawing area.
  int MarkPixel() const {
    // At scale 30, 40 pixels hold 30 frames. Position 2970 at 4 ticks a frame is frame 742.5,
    // which with no scroll lies at 742.5 * 40 / 30 = 990.
    const TimeBase& time = m_edit.GetTimeBase();
    const RowView view{time.TicksPerFrame(), m_controller.ScrollPos(), m_controller.Scale()};
    return TicksToViewX(view, m_controller.GetCurrentPosition(), true);
  }

  testsupport::TempHome m_home;
  CEditData m_edit;
  RowHost m_project;
  testing::RecordingHistory m_history;
  TimelineModel m_model{m_edit.GetTimeBase(), m_project, {&m_history}};
  RecordingView m_view;
  RecordingStrips m_strips;
  TimelineController m_controller{m_edit, m_view, m_strips, &m_history};
};

TEST_F(ControllerTest, SetCurrentPositionKeepsTheProjectEndClampsBeyondItAndIgnoresANegativePosition) {
  m_edit.SetStartTime(120);
  m_edit.SetLength(36000);
  const int end = 120 + 36000;
  struct Case {
    int asked;
    int expected;
  };
  // The order of the cases matters, as they all go through one controller: -1 expects 400 because
  // the case before it left the position there. The end is 36120, and 36121 is brought back to it.
  for (const Case& c : {Case{end, end}, Case{end + 1, end}, Case{400, 400}, Case{-1, 400}, Case{0, 0}}) {
    m_controller.SetCurrentPosition(c.asked);
    EXPECT_EQ(m_controller.GetCurrentPosition(), c.expected) << c.asked;
  }
  // The negative one did nothing at all: four captions for five calls.
  EXPECT_EQ(m_view.captions.size(), 4u);
}

TEST_F(ControllerTest, APositionChangeShowsTheFrameInTheCaptionAndPosesTheSceneWithUpdatesOff) {
  m_controller.SetUpdateEnabled(true);
  m_controller.SetCurrentPosition(403);  // 100 frames and 3 ticks at 30 frames per second
  ASSERT_EQ(m_view.captions.size(), 1u);
  EXPECT_EQ(m_view.captions[0], "Tevora -コルヴェル-　　　　　　現在位置のフレーム数:[100]");
  // A plain "pose" means that updates were off during the posing, though they were turned on
  // above. The controller has to turn them on again afterwards.
  EXPECT_EQ(m_view.log, (std::vector<std::string>{"pose", "seek bar"}));
  EXPECT_TRUE(m_controller.IsUpdateEnabled());

  m_edit.SetProjectPath("C:\\work\\dance.edf");
  // The log still holds the two entries of the first call, so entry 2 is the first one of this
  // refresh. The caption now shows the file name without its folders in place of the program's
  // title.
  m_controller.RefreshCurrentPositionKeepFocus();
  EXPECT_EQ(m_view.captions.back(), "dance.edf　　　　　　現在位置のフレーム数:[100]");
  EXPECT_EQ(m_view.log.front(), "pose");
  EXPECT_EQ(m_view.log[2], "save focus");
  EXPECT_EQ(m_view.log.back(), "restore focus");
}

TEST_F(ControllerTest, ThePositionMessageStoresOnlyPositionsThatAreNotNegative) {
  // This setter only stores the position, with no caption, pose or seek bar update, so other tests
  // use it to place the mark quietly.
  m_controller.SetCurrentPositionValue(800);
  m_controller.SetCurrentPositionValue(-5);
  EXPECT_EQ(m_controller.GetCurrentPosition(), 800);
  EXPECT_TRUE(m_view.captions.empty());
  EXPECT_TRUE(m_view.log.empty());
}

TEST_F(ControllerTest, AZoomChangeCentresThePositionMarkAndMovesNoItemAndRecordsNothing) {
  // An item off the frame grid: a plain zoom must leave it there.
  DragItem* item = m_model.Effect().AddItem(0, 1, 401.0, 120.0, 0, 1.0f, 0, "", 120);
  ASSERT_NE(item, nullptr);
  const int start = item->m_Start;
  // 18000 ticks are frame 4500. At scale 10 a frame is 4 pixels wide, so the mark lies 18000
  // pixels from the start, and centring it in 1000 pixels takes a scroll of 17500 pixels, or 4375
  // units.
  m_controller.SetCurrentPositionValue(36000 / 2);
  m_history.steps.clear();

  m_controller.OnZoomSelected(3);  // "   10f"
  EXPECT_EQ(m_controller.Scale(), 10);
  EXPECT_EQ(m_strips.scale, 10);
  EXPECT_EQ(m_strips.endMark, 36000 * 30 * 10 / 120);
  // A scroll unit is 4 pixels, and the slider's range factor may take one more.
  EXPECT_NEAR(MarkPixel(), m_view.rulerWidth / 2, 8);
  EXPECT_EQ(m_model.Effect().GetScrollPos(), m_strips.scroll);

  // 401 leaves 1 over at 4 ticks a frame, so a snap would change this start. With the rate
  // unchanged the zoom must not rebuild the tracks either.
  EXPECT_EQ(item->m_Start, start);
  EXPECT_TRUE(m_history.steps.empty());
  EXPECT_EQ(m_view.trackBuilds, 0);
}

TEST_F(ControllerTest, AZoomChangeNearTheStartScrollsToZeroRatherThanBelow) {
  // 40 ticks are frame 10, which at scale 1 is 400 pixels from the start. Centring it would need a
  // scroll of 400 - 500 = -100 pixels.
  m_controller.SetCurrentPositionValue(40);
  m_controller.OnZoomSelected(0);
  EXPECT_EQ(m_controller.ScrollPos(), 0);
}

TEST_F(ControllerTest, AZoomAfterAFrameRateChangeSnapsTheRowsInsideOneRecordedStep) {
  DragItem* item = m_model.Effect().AddItem(0, 1, 401.0, 120.0, 0, 1.0f, 0, "", 121);
  ASSERT_NE(item, nullptr);
  // The project notes that its rate changed, and ApplyZoom snaps on that note and clears it. The
  // time base needs the new rate before that call, so that a frame is 120 / 24 = 5 ticks.
  ASSERT_TRUE(m_edit.SetFps(24));
  m_edit.GetTimeBase().SetFps(24);
  m_history.steps.clear();

  m_controller.ApplyZoom();
  EXPECT_EQ(PlainStart(*item) % 5, 0);
  EXPECT_EQ((item->m_SourceLength + item->m_LengthAdjust) % 5, 0);
  ASSERT_EQ(m_history.steps.size(), 1u);
  const testing::RecordedStep& step = m_history.steps[0];
  EXPECT_EQ(step.opCode, kFrameRateChangeOpCode);
  // The step lists every row of the editing panels, the effect row with its item.
  ASSERT_EQ(step.keys.front(), 0);
  bool found = false;
  // Keys and lists run in parallel: lists[k] holds the items of row keys[k]. Key 30 is the first
  // effect row.
  for (std::size_t k = 0; k < step.keys.size(); ++k) {
    if (step.keys[k] == 30) found = step.lists[k].size() == 1 && step.lists[k][0].pointer == item;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(m_edit.IsFpsChanged(), 0);
  EXPECT_EQ(m_view.trackBuilds, 1);
}

// The frame-rate step through the program's recorder and history.
class FrameRateStepTest : public ::testing::Test {
 protected:
  FrameRateStepTest() {
    m_edit.SetBackupOption(0);
    m_edit.SetTimelineModel(&m_model);
    m_controller.AttachModel(&m_model);
    m_controller.HSlider().SetTrackWidth(1000);
    m_controller.SetCurrentTab(panel::kEffect);
    // Items on the 30-frame grid that are off the 24-frame grid.
    m_effect = m_model.Effect().AddItem(0, 1, 400.0, 244.0, 0, 1.0f, 0, "", 244);
    // 1204 is frame 301 at 4 ticks a frame but leaves 4 over at 5. The effect item's start of 400
    // lies on both grids, so there it is the length of 244 that is off the new one.
    m_camera = m_model.Camera().AddItem(0, 1, 1204.0, 124.0, 0, 1.0f, 0, "", 124);
    // Takes the two added items into the starting state. The rate change then becomes step 1, and
    // undoing it gives back these items and not empty rows.
    m_edit.History().ResetToCurrent();
  }
  // m_model is declared after m_edit and so destroyed before it. The project has to let go of the
  // model here, or it would keep a pointer to a dead object.
  ~FrameRateStepTest() override { m_edit.SetTimelineModel(nullptr); }

  void ChangeFrameRate(int fps) {
    ASSERT_TRUE(m_edit.SetFps(fps));
    m_edit.GetTimeBase().SetFps(fps);
    m_controller.ApplyZoom();
  }
  // Packs the model's timeline block into bytes, so that one comparison covers everything the
  // block stores about the rows.
  std::vector<uint8_t> Rows() {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeTimelineBlock(CollectTimelineBlock(m_model, 0), testing::TwoFaces{}, bytes, error)) << error;
    return bytes;
  }

  testsupport::TempHome m_home;
  CEditData m_edit;
  TimelineEditRecorder m_recorder{m_edit};
  RowHost m_project;
  TimelineModel m_model{m_edit.GetTimeBase(), m_project, {&m_recorder}};
  RecordingView m_view;
  RecordingStrips m_strips;
  TimelineController m_controller{m_edit, m_view, m_strips, &m_recorder};
  DragItem* m_effect = nullptr;
  DragItem* m_camera = nullptr;
};

TEST_F(FrameRateStepTest, UndoGivesBackTheRateAndTheRowsFromBeforeTheSnapAndRedoTheSnappedOnes) {
  const std::vector<uint8_t> before = Rows();
  ChangeFrameRate(24);
  ASSERT_EQ(m_edit.History().GetIndex(), 1);
  const std::vector<uint8_t> snapped = Rows();
  ASSERT_NE(snapped, before) << "the rate change moves the items onto its frames";

  m_recorder.UndoTimeline(1);
  EXPECT_EQ(m_edit.GetFps(), 30);
  EXPECT_EQ(m_edit.GetTimeBase().Fps(), 30);
  EXPECT_EQ(Rows(), before);
  // The layout that follows the restored rate snaps nothing and records nothing.
  m_controller.ApplyZoom();
  EXPECT_EQ(Rows(), before);
  // The undone step stays in the history for the redo. A second record would mean that the layout
  // had recorded a snap of its own.
  EXPECT_EQ(m_edit.History().GetRecordCount(), 1);

  m_recorder.RedoTimeline(1);
  EXPECT_EQ(m_edit.GetFps(), 24);
  EXPECT_EQ(Rows(), snapped);
  ASSERT_NE(m_edit.History().Mirror(), nullptr);
}

// An undo takes the rows from the state the history holds, so the rate step must have put the
// snapped rows there. Rows kept from before it would come back on the 4-tick grid while the rate
// stays 24.
TEST_F(FrameRateStepTest, UndoingALaterEditKeepsTheRowsTheRateChangeSnapped) {
  ChangeFrameRate(24);
  const std::vector<uint8_t> snapped = Rows();
  // An unrelated later edit of the effect panel, undone.
  m_model.Effect().GetLine(0)->SetDisabled(true);
  m_recorder.RecordTimelineHistory({30}, {}, op_code::kRowDisable, 1);
  m_recorder.UndoTimeline(1);
  EXPECT_FALSE(m_model.Effect().GetLine(0)->IsDisabled());
  EXPECT_EQ(m_edit.GetFps(), 24);
  EXPECT_EQ(Rows(), snapped);
  // A later move of the camera item, undone, also comes back on the new grid.
  const int cameraStart = PlainStart(*m_model.Camera().GetLine(0)->TimelineItemAt(0));
  // The camera rows are not touched before this record. If the history still held their old state,
  // the undo alone would put the item back at 1204, off the 5-tick grid. The item is looked up
  // again after the undo.
  m_recorder.RecordTimelineHistory({40}, {}, op_code::kRowDisable, 1);
  m_recorder.UndoTimeline(1);
  EXPECT_EQ(PlainStart(*m_model.Camera().GetLine(0)->TimelineItemAt(0)), cameraStart);
  EXPECT_EQ(cameraStart % 5, 0);
  EXPECT_EQ(Rows(), snapped);
}

TEST_F(ControllerTest, ZoomStepsSetTheRefreshPeriodAndTheRulerPicture) {
  struct Case {
    int index;
    int period;
    bool frames;
  };
  // The ruler picture changes between indexes 5 and 6. Index 9 has the same period as 6, so the
  // period does not go on growing with the zoom.
  for (const Case& c : {Case{0, 1, true}, Case{5, 30, true}, Case{6, 120, false}, Case{9, 120, false}}) {
    m_controller.OnZoomSelected(c.index);
    EXPECT_EQ(m_view.refreshPeriod, c.period) << c.index;
    EXPECT_EQ(m_strips.framePicture, c.frames) << c.index;
  }
  m_controller.OnZoomSelected(2);
  EXPECT_EQ(m_controller.GetZoomValue(), 50);
}

TEST_F(ControllerTest, KeepPositionVisibleBringsAMarkNearTheRightEdgeBackToThirtyPixelsAndLeavesAMiddleOne) {
  m_controller.OnZoomSelected(kInitialZoomIndex);  // scale 30
  // 10 pixels left of the right edge at scroll 0: 990 px x 30 frames / 40 px.
  m_controller.SetCurrentPositionValue(990 * 30 * 4 / 40);
  m_controller.HSlider().SetSliderPos(0);
  ASSERT_EQ(MarkPixel(), 990);
  m_controller.KeepPositionVisible();
  EXPECT_NEAR(MarkPixel(), m_view.rulerWidth - 30, 8);
  EXPECT_GT(m_controller.ScrollPos(), 0);

  const int scroll = m_controller.ScrollPos();
  // 400 pixels back are 1200 ticks, which puts the mark near 570. It needs no scroll there, so the
  // scroll must stay exactly as it was.
  m_controller.SetCurrentPositionValue(m_controller.GetCurrentPosition() - 400 * 30 * 4 / 40);
  m_controller.KeepPositionVisible();
  EXPECT_EQ(m_controller.ScrollPos(), scroll);
}

TEST(HScrollSliderModel, TheTrackbarIsCappedAt32767StepsWithARangeFactor) {
  HScrollSliderModel slider;
  slider.SetTrackWidth(40);  // 1 frame at scale 1: 10 units
  slider.SetScale(1);
  slider.SetRange(90000);
  // The page of 10 comes off the range first: 89990 units over 32767 steps are about 2.746 units a
  // step. Step 1000 below is therefore 2746.36 units, cut to 2746.
  EXPECT_DOUBLE_EQ(slider.GetRangeFactor(), (90000.0 - 10) / 32767);
  EXPECT_EQ(slider.TrackMax(), 32767);
  slider.SetTrackPos(1000);
  EXPECT_EQ(slider.GetScrollPos(), static_cast<int>(1000 * slider.GetRangeFactor()));

  slider.SetRange(20010);
  EXPECT_DOUBLE_EQ(slider.GetRangeFactor(), 1.0);
  EXPECT_EQ(slider.TrackMax(), 20000);
  EXPECT_EQ(slider.Page(), 10);
}

TEST(SliderStep, EachScrollCodeGivesItsStepWithinTheRange) {
  struct Case {
    int code;
    int expected;
  };
  // x 50 in 0..100, page 30 (a page step of 4).
  for (const Case& c : {Case{scroll_code::kLineBack, 49}, Case{scroll_code::kLineForward, 51},
                        Case{scroll_code::kPageBack, 46}, Case{scroll_code::kPageForward, 54},
                        Case{scroll_code::kTop, 0}, Case{scroll_code::kBottom, 100},
                        Case{scroll_code::kThumbTrack, 50}}) {
    EXPECT_EQ(SliderStep(c.code, 50, 0, 100, 30), c.expected) << c.code;
  }
  // Both ends hold: 0 - 1 stays at 0, and 99 + 4 = 103 stops at 100.
  EXPECT_EQ(SliderStep(scroll_code::kLineBack, 0, 0, 100, 30), 0);
  EXPECT_EQ(SliderStep(scroll_code::kPageForward, 99, 0, 100, 30), 100);
}

TEST_F(ControllerTest, AStepScrollBackAtTheStartMovesNeitherTheSliderNorTheDragOrigin) {
  m_edit.SetLength(4000);           // 10000 units: a range factor of 1
  m_controller.OnZoomSelected(0);  // scale 1
  // The drag origin may shift only by what the slider really moved. At 0 the step back has no
  // room, so an origin of 316 would put the drag off by 16.
  m_controller.ItemDragOriginX() = 300;
  m_controller.OnStepScroll(false, 16);
  EXPECT_EQ(m_controller.HSlider().TrackPos(), 0);
  EXPECT_EQ(m_controller.ItemDragOriginX(), 300);

  m_controller.OnStepScroll(true, 16);
  EXPECT_EQ(m_controller.HSlider().GetUnscaledPos(), 16);
  EXPECT_EQ(m_controller.ItemDragOriginX(), 300 - 16);
  m_controller.OnStepScroll(false, 16);
  EXPECT_EQ(m_controller.ItemDragOriginX(), 300);
}

TEST_F(ControllerTest, TheVerticalSliderScrollsTheHostByTheChangeAndNewRowsScrollToTheEnd) {
  m_controller.VSlider().SetClientHeight(100);
  m_controller.VSlider().SetContentHeight(10 * 46);
  ASSERT_EQ(m_controller.VSlider().Maximum(), 460 - 100 - 10);
  // SetPos moves the slider without scrolling the host, so the next step reports the whole 21 and
  // not 1.
  m_controller.VSlider().SetPos(20);
  m_controller.OnVScrollSlider(scroll_code::kLineForward);
  EXPECT_EQ(m_controller.PanelScrollY(), 21);
  m_controller.UpdateLineScrollRange();
  EXPECT_EQ(m_controller.PanelScrollY(), 350);
  EXPECT_EQ(m_view.hostScrolls, (std::vector<int>{21, 329}));
  m_controller.ResetPanelScrollY();
  EXPECT_EQ(m_view.hostScrolls.back(), -350);
  // A content no higher than the client + 10 hides the trackbar.
  m_controller.VSlider().SetContentHeight(110);
  EXPECT_FALSE(m_controller.VSlider().IsShown());
}

TEST_F(ControllerTest, DisablingAllRowsOfTheCameraTabDisablesEveryRowRebuildsTheTracksAndRecordsNothing) {
  m_model.Camera().AddLines(2);
  m_controller.SetCurrentTab(panel::kCamera);
  m_history.steps.clear();
  m_controller.DisableAllLines();
  ASSERT_EQ(m_model.Camera().GetLineCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_model.Camera().GetLine(i)->IsDisabled()) << i;
  EXPECT_FALSE(m_model.Effect().GetLine(0)->IsDisabled());
  EXPECT_EQ(m_controller.TracksDirty(), 1);
  EXPECT_EQ(m_view.trackBuilds, 1);
  EXPECT_TRUE(m_history.steps.empty());
  m_controller.EnableAllLines();
  EXPECT_FALSE(m_model.Camera().GetLine(2)->IsDisabled());
}

TEST(TimelineLayout, TabHeightsAndPropertyPagesFollowTheTab) {
  // 227 is 3 * 46 + 89: tab 1 is sized for three rows even when told 1. Tab 3 takes the count as
  // given, 46 + 89 = 135.
  EXPECT_EQ(TabPanelHeight(1, 1), 227);
  EXPECT_EQ(TabPanelHeight(3, 1), 135);
  EXPECT_EQ(TabPanelHeight(7, 13), 13 * 46 + 89);
  EXPECT_EQ(TabPanelHeight(-1, 3), 0);
  struct Case {
    int tab;
    int shown;
    int page;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{2, 1, -1}, Case{1, 0, -1}, Case{3, 0, 3}, Case{6, 6, 6},
                        Case{7, 0, -1}, Case{8, 4, -1}}) {
    EXPECT_EQ(PropertyPageForTab(c.tab, c.shown), c.page) << c.tab << " " << c.shown;
  }
}

TEST(TimelineLayout, TheWindowAndTheItemBoxPlaceTheirChildrenAroundTheFittedHost) {
  const TimelineWindowLayout w = LayOutTimelineWindow(1257, 280, 227);
  EXPECT_EQ(w.tabStrip, (LayoutRect{8, 8, 1239, 251}));
  // The fitted host shows the three character rows whole: the lip row at
  // 1 + 92 ends 43 pixels lower, at 136.
  EXPECT_EQ(w.host, (LayoutRect{10, 109, 1210, 136}));
  // The pieces meet without gaps: the wave ends at 87 + 22 = 109, where the host starts, and the
  // host at 109 + 136 = 245, where the horizontal slider starts. Host and vertical slider
  // together, 1210 + 23, are as wide as the ruler.
  EXPECT_EQ(w.ruler, (LayoutRect{10, 43, 1233, 22}));
  EXPECT_EQ(w.wave, (LayoutRect{10, 87, 1233, 22}));
  EXPECT_EQ(w.hSlider, (LayoutRect{10, 245, 1210, 26}));
  EXPECT_EQ(w.vSlider, (LayoutRect{1220, 110, 23, 134}));
  // At a height of 1000 the host may reach down to 972. Ten rows end at 109 + 458 = 567, so the
  // rows alone decide the height here.
  for (int rows = 1; rows <= 10; ++rows)
    EXPECT_EQ(LayOutTimelineWindow(1257, 1000, rows * 46 + 89).host.height, PanelRowY(rows - 1) + 43) << rows;
  // A short window limits the host to the client height less 28.
  EXPECT_EQ(LayOutTimelineWindow(1257, 168, 10 * 46 + 89).host.Bottom(), 140);

  const ItemBoxWindowLayout box = LayOutItemBoxWindow(1257, 168, 3 * 46 + 89);
  EXPECT_LE(box.host.height, 136);
  EXPECT_EQ(box.host.y, 54);
  EXPECT_EQ(box.hSlider.y, box.host.Bottom());
}

}  // namespace
}  // namespace korvel::timeline

namespace korvel::timeline {
namespace {

// Adds an item box controller that works with the timeline's controller and model but has a view
// and strips of its own, so its calls do not mix with those in m_view and m_strips.
class ItemBoxControllerTest : public ControllerTest {
 protected:
  ItemBoxControllerTest() {
    m_box.HSlider().SetTrackWidth(1000);
    m_box.SetZoom(1, 0, 10000);  // scale 1, 10000 units: a range factor of 1
  }
  RecordingView m_boxView;
  RecordingStrips m_boxStrips;
  ItemBoxController m_box{m_controller, m_model.ItemBoxPanel(), m_boxStrips, m_boxView};
};

TEST_F(ItemBoxControllerTest, AnAutoScrollStepBackEndsAtTheStartAndForwardScrollsThePanel) {
  m_box.SetSliderPos(5);
  m_box.OnStepScroll(0, 16);
  EXPECT_EQ(m_box.HSlider().GetUnscaledPos(), 0);
  m_box.OnStepScroll(1, 16);
  EXPECT_EQ(m_box.HSlider().GetUnscaledPos(), 16);
  // The slider's line step comes on top of the step, at the toolbar's scale 30.
  EXPECT_EQ(m_model.ItemBoxPanel().GetScrollPos(), 17 / 30);
  m_box.OnStepScroll(7, 16);
  EXPECT_EQ(m_box.HSlider().GetUnscaledPos(), 16);
}

TEST_F(ItemBoxControllerTest, AZoomMovesNoItemAndThreeRowsGiveTheirPanelHeight) {
  DragItem* item = m_model.ItemBoxPanel().AddItem(0, 1, 401.0, 120.0, 0, 1.0f, 0, "", 121);
  ASSERT_NE(item, nullptr);
  const int start = item->m_Start;
  m_box.SetZoom(10, 0, 90000);
  EXPECT_EQ(item->m_Start, start);
  EXPECT_EQ(m_model.ItemBoxPanel().GetScale(), 10);
  EXPECT_EQ(m_boxStrips.endMark, 90000);
  m_model.ItemBoxPanel().AddLines(2);
  // One row plus the two added make three, so the panel is 3 * 46 + 89 = 227 high. The slider's
  // content counts the rows alone, 3 * 46 = 138.
  EXPECT_EQ(m_box.PanelHeight(), 227);
  m_box.UpdateVScrollRange();
  EXPECT_EQ(m_box.VSlider().ContentHeight(), 138);
}

}  // namespace
}  // namespace korvel::timeline
