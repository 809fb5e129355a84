/*
 * Drives a LauncherMenu without a real window: the tests call its event methods by hand and
 * compare the requests that reach a fake host. A button press only arms a timer and marks the item
 * pending; OnClickTimer then starts the program or closes the menu. A start hides the menu until
 * OnEditorEnded or OnEditorFailedToStart brings it back and clears the pending item. The host
 * keeps its requests in one ordered list, so a test checks their order as well as their presence.
 * The app folder and the message box handler live outside the fixture, so they are put back after
 * use.
 */
#include "launcher/menu/launcher_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"

namespace {

using launcher::kMenuButtons;
using launcher::LauncherMenu;

// Records what the menu asks of its window, and starts programs that "exist".
class FakeHost : public launcher::LauncherHost {
 public:
  // Counted apart from `calls`, so the exact list comparisons don't depend on how often the menu
  // redraws.
  void Repaint() override { ++repaints; }
  void ArmClickTimer() override { calls.push_back("arm"); }
  bool StartEditor(const std::filesystem::path& program) override {
    calls.push_back("start " + program.string());
    return program.filename() != "KorvelOld";  // KorvelOld is not installed
  }
  void HideMenu() override {
    calls.push_back("hide");
    visible = false;
  }
  void ShowMenuOnTop() override {
    calls.push_back("show");
    visible = true;
  }
  void CloseMenu() override { calls.push_back("close"); }

  std::vector<std::string> calls;
  int repaints = 0;
  bool visible = true;
};

class LauncherMenuTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the menu already exists when the folder is
  // set. The expected "/opt/tevora/..." paths therefore hold only if the menu looks the folder up
  // later than its construction.
  LauncherMenuTest() { os::SetAppFolderForTesting("/opt/tevora"); }
  ~LauncherMenuTest() override { os::SetAppFolderForTesting({}); }

  // The centre keeps a click off the button's border, where a press does not count as a hit.
  static int CentreX(int button) { return kMenuButtons[button].rect.x + kMenuButtons[button].rect.width / 2; }
  static int CentreY(int button) { return kMenuButtons[button].rect.y + kMenuButtons[button].rect.height / 2; }
  void Click(int button) { menu.OnLeftButtonDown(CentreX(button), CentreY(button)); }
  int Current(int button) const { return menu.Items()[button].currentBitmap; }

  FakeHost host;
  // Must stay declared after `host`: members are built in order, and the menu is handed a
  // reference to it.
  LauncherMenu menu{host};
};

using Calls = std::vector<std::string>;

TEST_F(LauncherMenuTest, an_editor_button_starts_its_editor_after_the_delay_and_waits_hidden) {
  Click(0);
  EXPECT_EQ(host.calls, Calls({"arm"}));
  EXPECT_EQ(Current(0), kMenuButtons[0].pressedBitmap);
  EXPECT_EQ(menu.PendingItem(), 0);

  // No real timer runs here; this call stands for the armed delay running out.
  menu.OnClickTimer();
  EXPECT_EQ(host.calls, Calls({"arm", "start /opt/tevora/Korvel", "hide"}));
  EXPECT_TRUE(menu.EditorRunning());
  EXPECT_FALSE(host.visible);

  menu.OnEditorEnded();
  EXPECT_EQ(host.calls.back(), "show");
  EXPECT_TRUE(host.visible);
  EXPECT_FALSE(menu.EditorRunning());
  EXPECT_EQ(menu.PendingItem(), -1);
  EXPECT_EQ(Current(0), kMenuButtons[0].normalBitmap);

  // A second end (a late failure report) changes nothing.
  const size_t callsBefore = host.calls.size();
  menu.OnEditorEnded();
  EXPECT_EQ(host.calls.size(), callsBefore);

  // The menu takes clicks again: the second button starts the character editor.
  Click(1);
  menu.OnClickTimer();
  // The first round left four calls (arm, start, hide, show), so the second click's "arm" is at
  // index 4 and its "start" at 5, which is callsBefore + 1.
  EXPECT_EQ(host.calls[callsBefore + 1], "start /opt/tevora/Pindle");
}

TEST_F(LauncherMenuTest, clicks_moves_and_hover_checks_are_ignored_while_a_click_or_an_editor_is_pending) {
  Click(2);
  // Taken after the first click, so that only redraws caused by the ignored events would show as a
  // difference.
  const int repaints = host.repaints;
  Click(1);
  menu.OnMouseMove(CentreX(3), CentreY(3));
  menu.OnHoverPoll(-100, -100);  // the mouse has left the window
  EXPECT_EQ(host.calls, Calls({"arm"}));
  EXPECT_EQ(host.repaints, repaints);
  EXPECT_EQ(menu.PendingItem(), 2);
  EXPECT_EQ(Current(2), kMenuButtons[2].pressedBitmap);
  EXPECT_EQ(Current(1), kMenuButtons[1].normalBitmap);

  menu.OnClickTimer();
  ASSERT_TRUE(menu.EditorRunning());
  Click(0);
  menu.OnClickTimer();  // a stray timer while the editor runs starts nothing more
  EXPECT_EQ(host.calls, Calls({"arm", "start /opt/tevora/Ostra", "hide"}));
}

// The menu returns kept above other windows: a box shown after it opens
// underneath, out of sight, and blocks the menu until it is answered. Each
// failure is reported while the menu is still hidden.
TEST_F(LauncherMenuTest, a_start_failure_is_reported_before_the_menu_returns_above_other_windows) {
  // The box is logged in the host's own list, which fixes its place between "hide" and "show"; the
  // text also tells whether the menu was visible at that moment.
  const os::MessageBoxHandler previous = os::SetMessageBoxHandler([this](std::string_view, std::string_view, unsigned) {
    host.calls.push_back(host.visible ? "box over the menu" : "box");
    return os::IDOK;
  });
  Click(3);
  menu.OnClickTimer();  // KorvelOld is missing
  EXPECT_EQ(host.calls, Calls({"arm", "start /opt/tevora/KorvelOld", "hide", "box", "show"}));

  // The second half covers the other failure path: StartEditor succeeds, and the failure is
  // reported afterwards.
  host.calls.clear();
  Click(2);
  menu.OnClickTimer();
  menu.OnEditorFailedToStart("/opt/tevora/Ostra");
  EXPECT_EQ(host.calls, Calls({"arm", "start /opt/tevora/Ostra", "hide", "box", "show"}));
  // The handler captures this fixture, so it must not stay installed once the test object is gone.
  os::SetMessageBoxHandler(previous);
}

TEST_F(LauncherMenuTest, a_missing_editor_brings_the_menu_back_at_once_and_says_so) {
  testsupport::MessageBoxScript boxes;
  Click(3);
  menu.OnClickTimer();
  // The boxes go to the script here and not to the host's list, so no "box" entry appears between
  // "hide" and "show".
  EXPECT_EQ(host.calls, Calls({"arm", "start /opt/tevora/KorvelOld", "hide", "show"}));
  EXPECT_TRUE(host.visible);
  EXPECT_FALSE(menu.EditorRunning());
  EXPECT_EQ(menu.PendingItem(), -1);
  EXPECT_EQ(Current(3), kMenuButtons[3].normalBitmap);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "次のプログラムを起動できませんでした。\n/opt/tevora/KorvelOld");
  EXPECT_EQ(boxes.Last().flags, os::MB_OK | os::MB_ICONWARNING);
}

TEST_F(LauncherMenuTest, an_editor_that_fails_to_start_later_is_reported_once_and_the_menu_returns) {
  testsupport::MessageBoxScript boxes;
  Click(2);
  menu.OnClickTimer();
  ASSERT_TRUE(menu.EditorRunning());
  menu.OnEditorFailedToStart("/opt/tevora/Ostra");
  EXPECT_FALSE(menu.EditorRunning());
  EXPECT_TRUE(host.visible);
  EXPECT_EQ(menu.PendingItem(), -1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "次のプログラムを起動できませんでした。\n/opt/tevora/Ostra");
  menu.OnEditorFailedToStart("/opt/tevora/Ostra");  // a second report of the same run is ignored
  EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(LauncherMenuTest, the_close_button_closes_after_the_delay_with_its_pressed_picture) {
  Click(4);
  EXPECT_EQ(Current(4), kMenuButtons[4].pressedBitmap);
  EXPECT_EQ(host.calls, Calls({"arm"}));
  menu.OnClickTimer();
  // Closing goes straight from the timer to the host, with no "start" or "hide" before it.
  EXPECT_EQ(host.calls, Calls({"arm", "close"}));
}

TEST_F(LauncherMenuTest, a_click_beside_the_buttons_or_on_an_edge_arms_nothing) {
  menu.OnLeftButtonDown(100, 100);
  // A rectangle's top row belongs to no button: y equal to rect.y misses button 1, although x is
  // 10 inside it.
  menu.OnLeftButtonDown(kMenuButtons[1].rect.x + 10, kMenuButtons[1].rect.y);  // the line between 0 and 1
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(menu.PendingItem(), -1);
  // With nothing pending, the timer must neither start a program nor close the menu.
  menu.OnClickTimer();
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(LauncherMenuTest, hover_follows_moves_and_the_poll_clears_it_once_the_mouse_has_left) {
  menu.OnMouseMove(CentreX(1), CentreY(1));
  EXPECT_EQ(Current(1), kMenuButtons[1].hoverBitmap);

  const int repaints = host.repaints;
  menu.OnHoverPoll(CentreX(1), CentreY(1));  // still over it: nothing to draw
  EXPECT_EQ(host.repaints, repaints);
  EXPECT_EQ(Current(1), kMenuButtons[1].hoverBitmap);

  menu.OnHoverPoll(600, 10);
  EXPECT_EQ(Current(1), kMenuButtons[1].normalBitmap);
  // Asks for at least one redraw and leaves the exact number open.
  EXPECT_GT(host.repaints, repaints);
}

}  // namespace
