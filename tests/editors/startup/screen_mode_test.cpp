// The main frame's display-mode transitions: creation, the full-screen
// commands, minimising and restoring, and display changes.
#include <gtest/gtest.h>

#include "editors/startup/screen_mode.h"

namespace {

using pindle::FrameLayout;
using pindle::ScreenModeMachine;

// Drives ScreenModeMachine without a real window: each call reports an event and returns the
// FrameLayout the frame should take, while Mode keeps the state. Mode 0 is a window, 1 is full
// screen, and 2 fills a desktop too small for the window. Create comes first in each test, and
// later results depend on the calls before them.
TEST(ScreenMode, creation_picks_the_mode_from_the_start_request_and_the_desktop) {
  struct Case {
    bool fullScreen;
    int w, h, mode;
  };
  // One tight dimension is enough for mode 2, whatever the start asked for: 1024x900 has the
  // height but not the width, 1600x768 the reverse.
  const Case cases[] = {{false, 1280, 1024, 0}, {true, 1280, 1024, 1}, {false, 1024, 768, 2},
                        {true, 1024, 900, 2},   {false, 1600, 768, 2}};
  for (const Case& c : cases) {
    ScreenModeMachine m;
    m.Create(c.fullScreen, c.w, c.h);
    EXPECT_EQ(m.Mode(), c.mode) << c.w << "x" << c.h;
  }
}

TEST(ScreenMode, the_commands_switch_only_from_their_own_mode) {
  ScreenModeMachine m;
  m.Create(false, 1280, 1024);
  EXPECT_EQ(m.LeaveFullScreen(), FrameLayout::kUnchanged);
  EXPECT_EQ(m.EnterFullScreen(), FrameLayout::kFullScreen);
  EXPECT_EQ(m.Mode(), 1);
  EXPECT_EQ(m.EnterFullScreen(), FrameLayout::kUnchanged);
  EXPECT_EQ(m.LeaveFullScreen(), FrameLayout::kWindowed);
  EXPECT_EQ(m.Mode(), 0);
}

TEST(ScreenMode, minimising_full_screen_gives_a_window_and_restoring_goes_back) {
  ScreenModeMachine m;
  m.Create(true, 1280, 1024);
  EXPECT_EQ(m.Minimised(), FrameLayout::kWindowed);
  EXPECT_EQ(m.Mode(), 0);
  // Starts as true so that the false below must have been written by Restore.
  bool refused = true;
  EXPECT_EQ(m.Restore(1280, 1024, &refused), FrameLayout::kFullScreen);
  EXPECT_FALSE(refused);
  EXPECT_EQ(m.Mode(), 1);
  // A window minimised in mode 0 restores as it was.
  ScreenModeMachine w;
  w.Create(false, 1280, 1024);
  EXPECT_EQ(w.Minimised(), FrameLayout::kUnchanged);
  EXPECT_EQ(w.Restore(1280, 1024, &refused), FrameLayout::kUnchanged);
}

TEST(ScreenMode, display_changes_follow_the_new_size_and_a_small_one_waits_for_a_larger) {
  ScreenModeMachine m;
  m.Create(false, 1280, 1024);
  // Mode 2 also answers with kFullScreen; only Mode tells it from mode 1.
  EXPECT_EQ(m.DisplayChanged(1024, 768, 32, false), FrameLayout::kFullScreen);
  EXPECT_EQ(m.Mode(), 2);
  EXPECT_EQ(m.DisplayChanged(1600, 1200, 32, false), FrameLayout::kWindowed);
  EXPECT_EQ(m.Mode(), 0);
  EXPECT_EQ(m.DisplayChanged(800, 600, 32, false), FrameLayout::kMinimise);
  EXPECT_TRUE(m.DisplayTooSmall());
  bool refused = false;
  EXPECT_EQ(m.Restore(800, 600, &refused), FrameLayout::kUnchanged);
  EXPECT_TRUE(refused);
  // The size would do now, but the colour depth does not, so the display still counts as too
  // small.
  EXPECT_EQ(m.DisplayChanged(1024, 768, 8, true), FrameLayout::kUnchanged);  // 8 bits: still too small
  EXPECT_TRUE(m.DisplayTooSmall());
  // The display is usable again, but the layout is only marked as pending; the Restore below
  // carries it out, landing in mode 2 for 1024x768, and clears the mark.
  EXPECT_EQ(m.DisplayChanged(1024, 768, 32, true), FrameLayout::kUnchanged);
  EXPECT_TRUE(m.PendingRelayout());
  EXPECT_EQ(m.Restore(1024, 768, &refused), FrameLayout::kFullScreen);
  EXPECT_EQ(m.Mode(), 2);
  EXPECT_FALSE(m.PendingRelayout());
}

}  // namespace
