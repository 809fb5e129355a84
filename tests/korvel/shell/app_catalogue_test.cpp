// What the application object keeps of the content catalogue: the motion key
// offsets by motion name, and the idle call of the message loop.
#include <gtest/gtest.h>

#include "korvel/shell/korvel_app.h"
#include "tests/korvel/shell/fake_shell_windows.h"
#include "tests/support/temp_home.h"

namespace korvel::shell::testing {
namespace {

MotionOffsetEntry Entry(const char* name, std::initializer_list<int> keys) {
  MotionOffsetEntry e{};
  e.motionName = name;
  for (auto& g : e.groups) g.key = -1;
  int i = 0;
  for (int key : keys) {
    e.groups[size_t(i)].key = key;
    for (int k = 0; k < 9; ++k) e.groups[size_t(i)].vectors[k] = float(key * 100 + k);
    ++i;
  }
  return e;
}

class AppCatalogue : public ::testing::Test {
 protected:
  AppCatalogue() {
    services.mountPackages = [] {};
    services.loadContentCatalog = [] {};
    services.getCharacterGlobalScale = [](int slot, float out[3]) {
      out[0] = 2.0f;
      out[1] = float(slot + 1);
      out[2] = 0.5f;
    };
  }
  testsupport::TempHome home;
  FakeShellWindows windows;
  ShellServices services;
};

TEST_F(AppCatalogue, MotionKeyOffsetsAreFoundByFileNameAndScaledUnlessRaw) {
  CTevoraKorvelApp app(windows, services);
  app.GetContentCatalog().motionOffsets = {Entry("a.anm", {-1}), Entry("b.anm", {3, 0, 5})};
  float out[3] = {9, 9, 9};

  app.GetMotionKeyOffset(out, 1, "data/mot/b.anm", 0, 2, 0);
  EXPECT_FLOAT_EQ(out[0], 6.0f * 2.0f);
  EXPECT_FLOAT_EQ(out[1], 7.0f * 2.0f);  // slot 1 scales y by 2
  EXPECT_FLOAT_EQ(out[2], 8.0f * 0.5f);
  app.GetMotionKeyOffset(out, 1, "b.anm", 5, 1, 1);  // raw: unscaled
  EXPECT_FLOAT_EQ(out[0], 503.0f);
  EXPECT_FLOAT_EQ(out[2], 505.0f);

  struct Miss {
    const char* path;
    int key;
    int index;
  };
  const Miss misses[] = {
      {"data/mot/a.anm", 0, 0},  // the first group ends the entry
      {"data/mot/b.anm", 7, 0},  // no such key before the end marker
      {"data/mot/c.anm", 0, 0},  // no such motion
      {"data/mot/b.anm", 0, 3},  // no such vector
      {"B.anm", 0, 0},           // names compare with case
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.path);
    out[0] = out[1] = out[2] = 9;
    app.GetMotionKeyOffset(out, 0, m.path, m.key, m.index, 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
  }
}

TEST_F(AppCatalogue, StartUpLoadsTheCatalogueAndTheCustomCamerasIntoTheApplication) {
  services.loadContentCatalog = nullptr;  // the application's own loader
  int cameraReads = 0;
  services.readCustomCameras = [&] { ++cameraReads; };
  CTevoraKorvelApp app(windows, services);
  EXPECT_EQ(cameraReads, 1);  // before the start-up, with the object
  ASSERT_TRUE(app.InitInstance());
  // Without packages the catalogue is empty but in place: every kind's
  // presence table exists.
  EXPECT_FALSE(app.GetContentCatalog().presence.empty());
  app.ExitInstance();
}

TEST_F(AppCatalogue, TheIdleCallStopsWhileMinimisedPausesWhileThePreviewIsIdleAndDrawsNothingWhileHeld) {
  int frames = 0;
  bool slotActive = false;
  services.runIdleFrame = [&] { ++frames; };
  services.isPreviewSlotActive = [&] { return slotActive; };
  CTevoraKorvelApp app(windows, services);

  CTevoraKorvelApp::IdleAnswer a = app.OnIdle(true);
  EXPECT_FALSE(a.moreIdle);
  EXPECT_EQ(frames, 0);
  a = app.OnIdle(false);
  EXPECT_TRUE(a.moreIdle);
  EXPECT_TRUE(a.pause);
  slotActive = true;
  a = app.OnIdle(false);
  EXPECT_FALSE(a.pause);
  EXPECT_EQ(frames, 2);
  // While movie output runs the engine itself, the idle calls draw nothing
  // and wait; afterwards they draw again.
  app.HoldIdleFrames(true);
  a = app.OnIdle(false);
  EXPECT_TRUE(a.moreIdle);
  EXPECT_TRUE(a.pause);
  EXPECT_EQ(frames, 2);
  app.HoldIdleFrames(false);
  app.OnIdle(false);
  EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace korvel::shell::testing
