// The camera page without its widgets: the stage's cameras, the custom
// cells of every stage, the one index space of catalogue and custom cameras,
// the frames that fix the cameras' points, and the custom-camera editor's run
// that gives the main preview back.
#include "korvel/tabs/camera/camera_page_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/scene/content_tables.h"
#include "korvel/tabs/shared/custom_camera_run.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"

namespace korvel::tabs {
namespace {

// Sets only the id that a camera's itemKey points to and the set that a stage's cameraSet is
// matched with; the rest stays zero.
CameraItemRecord Item(int id, int set) {
  CameraItemRecord r{};
  r.key = id;
  r.cameraSet = set;
  return r;
}

// The block's name arrays have a fixed size, so snprintf cuts a longer frame name and still ends
// it with a zero.
struct CameraRecord Camera(int number, int item, int category, const char* eye = "", const char* target = "",
                           int kind = kOrdinaryCamera) {
  struct CameraRecord r {};
  r.block.number = number;
  r.block.itemKey = item;
  r.category = category;
  r.cameraKind = kind;
  std::snprintf(r.block.eyeFrame, sizeof r.block.eyeFrame, "%s", eye);
  std::snprintf(r.block.targetFrame, sizeof r.block.targetFrame, "%s", target);
  return r;
}

class CameraPageModel : public ::testing::Test {
 protected:
  // A stage reaches its cameras through the items: stage 3 has set 2, items 1 and 2 carry sets 2
  // and 1002, and cameras 40, 43 and 42 name those items. Camera 41 hangs on set 5 and camera 44
  // on item 9, which has no row, so both must be left out. Many expected values below are
  // positions in these vectors, so reordering the rows changes them.
  CameraPageModel() {
    StageRecord s{};
    s.number = 3;
    s.cameraSet = 2;
    m_catalog.stages = {s};
    m_catalog.cameraItems = {Item(1, 2), Item(2, 1002), Item(3, 5)};
    m_catalog.cameras = {Camera(40, 1, 0), Camera(41, 3, 0), Camera(42, 2, 1), Camera(43, 1, 5), Camera(44, 9, 0)};
  }
  // The frame test writes to the content tables, which outlive the fixture; clearing them keeps
  // its entries out of the next test.
  ~CameraPageModel() override { ClearContentTables(); }
  ContentCatalog m_catalog;
};

TEST_F(CameraPageModel, AStageListsTheCamerasOfBothMotionFilesOfItsSet) {
  // The list holds positions in the cameras vector, not camera numbers: 0, 2 and 3 are cameras 40,
  // 42 and 43.
  EXPECT_EQ(CameraListForStage(m_catalog, 3), (std::vector<int>{0, 2, 3}))
      << "items of set 2 and 1002; set 5 and an unknown item are not listed";
  EXPECT_TRUE(CameraListForStage(m_catalog, 999).empty()) << "the custom stage keeps set 999";
  EXPECT_EQ(FindCameraIndexById(m_catalog.cameraItems, 2), 1);
  EXPECT_EQ(FindCameraIndexById(m_catalog.cameraItems, 7), -1);
  EXPECT_EQ(FindCameraIndexById(m_catalog.cameraItems, -1), -1);
}

TEST_F(CameraPageModel, CustomCellsExistOnEveryStageAndTheCustomCategoryShowsTheLoadedOnesFirst) {
  CameraCells cells;
  cells.Build(CameraListForStage(m_catalog, 3));
  EXPECT_EQ(cells.CellCount(), 3 + 256);
  // The stage's three cells come first, so a custom cell c has the number 10000 + c - 3. Cell 258
  // is the last one and cell 259 is out of range.
  EXPECT_EQ(cells.CellNumber(3), 10000);
  EXPECT_EQ(cells.CellNumber(3 + 255), 10255);
  EXPECT_EQ(cells.CellNumber(3 + 256), -1);
  // Category 5 with three custom cameras loaded. The place array is indexed by cell and holds the
  // grid position, or -1 for a hidden cell: cells 3 to 5 take 0 to 2, then cell 2 (camera 43)
  // takes 3, which makes four.
  const CameraCells::Layout custom = cells.PlaceCategory(m_catalog.cameras, 5, 3);
  EXPECT_EQ(custom.shown, 4);
  EXPECT_EQ(custom.place[3], 0);
  EXPECT_EQ(custom.place[5], 2) << "custom camera 3 (10002) at grid place 2";
  EXPECT_EQ(custom.place[3 + 7], -1) << "10007 stays hidden";
  EXPECT_EQ(custom.place[2], 3) << "the stage's own camera of the category comes after them";
  EXPECT_FALSE(custom.pressable[2]) << "and takes no press";
  EXPECT_TRUE(custom.pressable[5]);
  // Cameras 41 and 44 are of category 0 too, but the stage's list left them out, so only cell 0
  // shows.
  const CameraCells::Layout zero = cells.PlaceCategory(m_catalog.cameras, 0, 3);
  EXPECT_EQ(zero.shown, 1);
  EXPECT_EQ(zero.place[0], 0);
  EXPECT_EQ(zero.place[3], -1);

  // A stage without cameras of its own still offers the custom cameras.
  CameraCells none;
  // With no stage cells the custom ones start at cell 0, so cell 2 is now 10002 instead of cell 5.
  none.Build(CameraListForStage(m_catalog, 999));
  EXPECT_EQ(none.PlaceCategory(m_catalog.cameras, 5, 3).shown, 3);
  EXPECT_EQ(none.CellNumber(2), 10002);
}

TEST_F(CameraPageModel, CatalogueAndCustomIndexesGiveTheirNumbersInOneIndexSpace) {
  EXPECT_EQ(CameraItemNoByIndex(m_catalog.cameras, 2), 42);
  EXPECT_EQ(CameraItemNoByIndex(m_catalog.cameras, 10002), 10002);
  // These lie just outside the two valid ranges, rows 0 to 4 and custom indexes 10000 to 10255, or
  // between them.
  const struct {
    int index, number;
  } outside[] = {{-1, -1}, {5, -1}, {9999, -1}, {10256, -1}};
  for (const auto& c : outside) EXPECT_EQ(CameraItemNoByIndex(m_catalog.cameras, c.index), c.number) << c.index;
}

TEST_F(CameraPageModel, ANumberFindsItsFirstRowAndACustomNumberNoRowHasComesAfterTheTable) {
  std::vector<struct CameraRecord> cameras = m_catalog.cameras;
  cameras.push_back(Camera(42, 7, 0));    // a repeated number: the first row answers
  cameras.push_back(Camera(10003, 1, 0));  // a row with a custom number answers as a row
  // Seven rows now, with the repeated 42 at 5 and 10003 at 6. A custom number without a row gives
  // rows + number - 10000, so 10002 gives 9. CameraItemNoByIndex instead takes custom indexes from
  // 10000 up.
  const int rows = static_cast<int>(cameras.size());
  const struct {
    int number, index;
  } cases[] = {{40, 0}, {42, 2}, {44, 4}, {10003, 6}, {10000, rows}, {10002, rows + 2}, {10255, rows + 255},
               {77, -1},  {9999, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(CameraIndexByItemNo(cameras, c.number), c.index) << c.number;
}

class NamedFrames : public CameraFrameSource {
 public:
  // An empty result means the scene has no such frame, which must leave the camera's mode as it
  // was.
  std::optional<d3dx::Vector3> FrameTranslation(const char* name) const override {
    const auto it = frames.find(name);
    if (it == frames.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, d3dx::Vector3> frames;
};

TEST_F(CameraPageModel, StageFramesFixTheEyesAndTargetsTheirNamesPointAt) {
  // Set 2: its frames are named "St03".
  ContentCatalog catalog;
  catalog.cameras = {
      Camera(1, 0, 0, "St03_eye", "St03_target"),                      // both found
      Camera(2, 0, 0, "Cam_Ch_head", "St03_target", kCharacterCamera), // character camera, stage target
      Camera(3, 0, 0, "Cam_Ch_AC_001_null", "St03_target"),            // a motion: left alone
      Camera(4, 0, 0, "St03_missing", "dancer_head", kCharacterCamera),// eye not found; target on the dancer
      Camera(5, 0, 0, "other", "dancer_head"),                         // neither name is the stage's
  };
  for (const auto& r : catalog.cameras) {
    // The results land in the table entry, not in the catalogue row. Both modes start as motion
    // frames, so an untouched camera can be told from a resolved one.
    CameraBlock b = r.block;
    b.eyeMode = kCameraMotionFrame;
    b.targetMode = kCameraMotionFrame;
    SetCameraTableEntry(b.number, b);
  }
  NamedFrames frames;
  frames.frames = {{"St03_eye", {1, 2, 3}}, {"St03_target", {4, 5, 6}}, {"Cam_Ch_head", {7, 8, 9}}};
  std::vector<std::string> names;
  // The names gathered are eye frames only, and St03_missing is among them although it is not
  // found; the eyes of cameras 3 and 5 are not.
  ResolveCameraFrames(catalog, {0, 1, 2, 3, 4}, 2, frames, &names);
  EXPECT_EQ(names, (std::vector<std::string>{"St03_eye", "Cam_Ch_head", "St03_missing"}));
  // A point that was not resolved keeps the zero of its block. Camera 2 gets both a character mode
  // and the fixed target x of 4; camera 5 has the same target name as camera 4 but is an ordinary
  // camera, so its target mode stays.
  const struct {
    int number, eyeMode, targetMode;
    float eyeX, targetX;
  } cases[] = {
      {1, kCameraFixed, kCameraFixed, 1, 4},
      {2, kCameraFixed, kCameraCharacterFrame, 7, 4},
      {3, kCameraMotionFrame, kCameraMotionFrame, 0, 0},
      {4, kCameraMotionFrame, kCameraCharacterFrame, 0, 0},
      {5, kCameraMotionFrame, kCameraMotionFrame, 0, 0},
  };
  for (const auto& c : cases) {
    const CameraBlock* b = GetCameraTableEntry(c.number);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->eyeMode, c.eyeMode) << c.number;
    EXPECT_EQ(b->targetMode, c.targetMode) << c.number;
    EXPECT_FLOAT_EQ(b->fixedEye[0], c.eyeX) << c.number;
    EXPECT_FLOAT_EQ(b->fixedTarget[0], c.targetX) << c.number;
  }
}

class PreviewWindows : public fixtures::RecordingPageWindows {
 public:
  bool IsUpdateEnabled() const override { return updateEnabled; }
  void SetPreviewSlotActive(bool active) override { slotActive = active; }
  bool slotActive = true;
};

TEST(CustomCameraEditorRun, AfterTheEditorClosesTheMainPreviewIsLiveAgain) {
  PreviewWindows windows;
  windows.updateEnabled = true;
  int runs = 0;
  // The editor leaves slot 0 inactive and the updates off, as it does when it closes.
  RunCustomCameraEditor(&windows, [&] {
    ++runs;
    windows.slotActive = false;
    windows.updateEnabled = false;
  });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(windows.slotActive);
  EXPECT_TRUE(windows.updateEnabled);

  // The slot is made active again in either case, while the update state goes back to what it was
  // before the run, here off.
  windows.updateEnabled = false;
  RunCustomCameraEditor(&windows, [&] { windows.slotActive = false; });
  EXPECT_FALSE(windows.updateEnabled) << "updates that were off stay off";
  EXPECT_TRUE(windows.slotActive);
  RunCustomCameraEditor(&windows, nullptr);  // no editor: nothing happens
}

}  // namespace
}  // namespace korvel::tabs
