// The character and costume editors' idle motion on the default settings
// (anti-aliasing x2), drawn where it changes, against the same frames drawn
// whole: each editor's view on the sample content plays its preview motion
// for a second of the test clock, the character moved aside, zoomed and
// turned half-way, once with every frame drawn whole and once as the program
// draws it, and every presented frame is the same pixel for pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "editors/wearing/part_selection.h"
#include "engine/render/changed_area.h"
#include "ostra/editor/costume_view.h"
#include "ostra/editor/ostra_texts.h"
#include "pindle/editor/character_view.h"
#include "pindle/editor/program_screen_rules.h"
#include "platform/gfx/image.h"
#include "platform/gfx/present_target.h"
#include "platform/os/clock.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

class Window : public gfx::PresentTarget {
 public:
  void ShowFrame(const gfx::Image& frame) override { frames.push_back(frame); }
  uint32_t ClientWidth() const override { return 1024; }
  uint32_t ClientHeight() const override { return 768; }
  std::vector<gfx::Image> frames;
};

// The test's time passes only with the test thread's sleeps and yields: the
// program's other threads (sound, the job pile) sleep for real beside it.
class TestThreadClock : public os::TestClock {
 public:
  void OnSleep(uint32_t ms) override {
    if (std::this_thread::get_id() != m_testThread) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms > 0 ? ms : 1));
      return;
    }
    TestClock::OnSleep(ms);
    if (ms == 0) AdvanceNanoseconds(250'000);
  }

 private:
  std::thread::id m_testThread = std::this_thread::get_id();
};

// What a run of the idle motion showed.
struct MotionRun {
  std::vector<gfx::Image> frames;
  int partialFrames = 0;  // frames drawn only inside their changed area
};

enum class Editor { kPindle, kOstra };

class ChangedAreaTest : public ::testing::TestWithParam<Editor> {
 protected:
  ChangedAreaTest()
      : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {}
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    os::SetClockForTesting(&m_clock);
  }
  void TearDown() override {
    SetWholeFramesForTesting(false);
    os::SetClockForTesting(nullptr);
  }

  // The default settings' view started afresh at the same test time, its
  // motion's frames drawn at the motion's key rate, the character moved aside,
  // zoomed and turned in the middle.
  MotionRun PlayIdleMotion(bool whole) {
    SetWholeFramesForTesting(whole);
    PindleSettings settings;
    pindle::ProgramScreenRules rules;
    pindle::ViewServices services;
    services.runOversizedWarning = [] { return false; };
    Window window;
    MotionRun run;
    std::unique_ptr<pindle::EditorView> view;
    if (GetParam() == Editor::kPindle) {
      view = std::make_unique<pindle::CharacterView>(rules, settings, services);
    } else {
      EditScreen::SetEditorTitle(ostra::kOstraTitle);
      view = std::make_unique<ostra::CostumeView>(settings, services, ostra::CostumeServices{});
    }
    EXPECT_EQ(view->Start(&window), pindle::ViewStart::kRunning);
    EXPECT_EQ(settings.requestedFactor, 2);
    // The start takes its own time: both runs play the motion from the same
    // moment of the 32-bit millisecond clock on (the animation switched off
    // and on again there).
    constexpr int64_t kWrapNs = (int64_t{1} << 32) * 1'000'000;
    const int64_t now = m_clock.NowNanoseconds();
    m_clock.AdvanceNanoseconds((now / kWrapNs + 1) * kWrapNs + kMotionStartNs - now);
    view->ToggleAnimation();
    view->ToggleAnimation();
    for (int i = 0; i < kFrames; ++i) {
      if (i == kFrames / 2) {
        // Away from where it stood: zoomed, turned and moved aside.
        view->Screen().Wheel(300, 400, -120);
        view->Screen().LeftDown(300, 400);
        view->Screen().Move(260, 400, true, false);
        view->Screen().LeftUp(260, 400);
        view->Screen().RightDown(300, 400);
        view->Screen().Move(450, 400, false, true);
        view->Screen().RightUp(450, 400);
      }
      view->DrawFrame();
      run.partialFrames += LastChangedArea().partial;
      m_clock.AdvanceMilliseconds(view->MotionFrameMs());
    }
    view->ReleaseEngine();
    run.frames = std::move(window.frames);
    return run;
  }

  static constexpr int kFrames = 24;
  static constexpr int64_t kMotionStartNs = 500'000'000'000;

  testsupport::TempHome m_home;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
  TestThreadClock m_clock;
};

int DifferingPixels(const gfx::Image& a, const gfx::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x) n += a.Pixel(x, y) != b.Pixel(x, y);
  return n;
}

}  // namespace

TEST_P(ChangedAreaTest, the_idle_motion_drawn_where_it_changes_shows_the_frames_drawn_whole) {
  const MotionRun whole = PlayIdleMotion(true);
  const MotionRun drawn = PlayIdleMotion(false);
  EXPECT_EQ(whole.partialFrames, 0);
  // Every frame after the first (the screen alone, drawn whole) draws only its
  // area, the moved ones too.
  EXPECT_GE(drawn.partialFrames, kFrames - 1);
  ASSERT_EQ(whole.frames.size(), drawn.frames.size());
  ASSERT_GE(whole.frames.size(), static_cast<size_t>(kFrames));
  for (size_t i = 0; i < whole.frames.size(); ++i)
    EXPECT_EQ(DifferingPixels(whole.frames[i], drawn.frames[i]), 0) << "frame " << i;
  // The motion moves the character: the frames are not all one picture.
  EXPECT_GT(DifferingPixels(whole.frames[2], whole.frames[kFrames / 2 - 1]), 0);
}

INSTANTIATE_TEST_SUITE_P(BothEditors, ChangedAreaTest, ::testing::Values(Editor::kPindle, Editor::kOstra),
                         [](const ::testing::TestParamInfo<Editor>& info) {
                           return info.param == Editor::kPindle ? "Pindle" : "Ostra";
                         });
