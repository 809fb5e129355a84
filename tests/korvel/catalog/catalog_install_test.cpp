/*
 * Installs small hand-made catalogues and checks what InstallCatalog leaves in the content tables
 * and which scene steps it runs. The tables and the scene steps are shared by the process, so the
 * fixture clears the tables and sets recording steps before each test, then takes the steps out
 * again. A test fills m_catalog, installs it once, and reads the result back through the table
 * getters, the returned counts or g_steps.
 */
#include "korvel/catalog/catalog_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "tests/korvel/catalog/catalog_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using catalogtest::Dance;

// Eye mode 0 and scale 3 differ from what the install must store, so a block copied unchanged
// would fail the checks.
CameraRecord Camera(int number, int kind, int targetMode) {
  CameraRecord r{};
  r.block.number = number;
  r.block.length = 90;
  r.block.eyeMode = 0;
  r.block.targetMode = targetMode;
  r.block.scale = 3.0f;
  r.cameraKind = kind;
  return r;
}

// Kept outside the fixture so that the recording lambdas need no capture.
std::vector<std::string> g_steps;

class CatalogInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearContentTables();
    g_steps.clear();
    CatalogSceneSteps steps;
    steps.setInitialPosition = [](int ch, float x, float y, float z) {
      // The coordinates are cut to whole numbers to keep the expected text short: 1.0f is noted as
      // "1", not "1.000000".
      g_steps.push_back("position " + std::to_string(ch) + " " + std::to_string(int(x)) + " " +
                        std::to_string(int(y)) + " " + std::to_string(int(z)));
    };
    steps.loadStage = [](const ContentCatalog&, int stage) { g_steps.push_back("stage " + std::to_string(stage)); };
    steps.resetCharacters = [] { g_steps.push_back("characters"); };
    SetCatalogSceneSteps(steps);
  }
  void TearDown() override { SetCatalogSceneSteps({}); }

  testsupport::TempHome m_home;
  ContentCatalog m_catalog;
};

TEST_F(CatalogInstall, cameras_get_motion_eyes_targets_by_their_kind_and_scale_one) {
  // Kind 0 turns target mode 0 into 1 and kind 1 turns it into 2, while kind 5 keeps its own mode
  // 7.
  m_catalog.cameras = {Camera(0, 0, 0), Camera(1, 1, 0), Camera(2, 5, 7)};
  CustomCamera custom;
  custom.block.number = 10000;
  custom.block.length = 33;
  m_catalog.customCameras.cameras = {custom};
  InstallCatalog(m_catalog);
  struct Expect {
    int number, eyeMode, targetMode;
  };
  for (const Expect& e : {Expect{0, 1, 1}, Expect{1, 1, 2}, Expect{2, 1, 7}}) {
    SCOPED_TRACE(e.number);
    const CameraBlock* b = GetCameraTableEntry(e.number);
    EXPECT_EQ(b->number, e.number);
    EXPECT_EQ(b->eyeMode, e.eyeMode);
    EXPECT_EQ(b->targetMode, e.targetMode);
    EXPECT_EQ(b->scale, 1.0f);
    EXPECT_EQ(b->length, 90);
  }
  // A custom camera is found in the same table under its own number, 10000.
  EXPECT_EQ(GetCameraTableEntry(10000)->length, 33);
}

TEST_F(CatalogInstall, records_whose_numbers_lie_outside_their_tables_are_skipped) {
  // 9999 is the last number the dance table takes, so 10000 and -1 are the two dances skipped.
  m_catalog.danceItems = {Dance(3, 1, "data/mot/dance_003.anm"), Dance(9999, 1), Dance(10000, 1), Dance(-1, 1)};
  FaceRecord face{};
  face.number = 256;
  face.length = 5;
  LipItemRecord lip{};
  lip.number = 4;
  lip.length = 24;
  EffectRecord effect{};
  effect.number = 123456;
  m_catalog.faces = {face};
  m_catalog.lipItems = {lip};
  m_catalog.effects = {effect};
  // A catalogue camera must not take a custom camera's number.
  m_catalog.cameras = {Camera(10000, 0, 0), Camera(20000, 0, 0)};
  const CatalogInstallResult result = InstallCatalog(m_catalog);
  // Two dances, the face, the effect and two cameras make six; the lip item fits and is not
  // counted.
  EXPECT_EQ(result.skippedRecords, 6);
  EXPECT_EQ(GetDanceTableEntry(3)->length, 480);
  // The motion path is not reached through the entry, whose path field stays 0, but by number
  // through GetDanceMotionPath.
  EXPECT_EQ(GetDanceTableEntry(3)->motionPathField, 0);
  EXPECT_EQ(GetDanceMotionPath(3), "data/mot/dance_003.anm");
  EXPECT_EQ(GetDanceTableEntry(9999)->number, 9999);
  EXPECT_EQ(GetDanceTableEntry(10000), nullptr);
  EXPECT_EQ(GetLipTableEntry(4)->length, 24);
  // The slot for 10000 exists but still holds number 0, so the catalogue camera was not written
  // into it.
  EXPECT_EQ(GetCameraTableEntry(10000)->number, 0);
}

TEST_F(CatalogInstall, the_first_preset_and_stage_zero_set_up_the_default_scene) {
  InitialPositionRecord first{}, second{};
  for (int i = 0; i < 9; ++i) {
    // The nine values are three x, y, z triples, so character 1 gets elements 3 to 5, which are 4,
    // 5 and 6. The second preset holds -1 throughout and would show in the steps if it were used.
    first.positions[i] = float(i + 1);
    second.positions[i] = -1;
  }
  m_catalog.initialPositions = {first, second};
  StageRecord stage{};
  stage.number = 0;
  m_catalog.stages = {stage};
  const CatalogInstallResult result = InstallCatalog(m_catalog);
  EXPECT_TRUE(result.defaultStageFound);
  // The whole list is compared, so the order counts too: positions first, then the stage, then the
  // characters, with no step run twice.
  EXPECT_EQ(g_steps, (std::vector<std::string>{"position 0 1 2 3", "position 1 4 5 6", "position 2 7 8 9",
                                               "stage 0", "characters"}));
  EXPECT_TRUE(IsStageReady());
  EXPECT_TRUE(IsCatalogInstalled());
}

}  // namespace
