// Mouse and keyboard polling from the scripted input sink: press edges and
// hold counts, the wheel and its running sum, the unclamped cursor, lost and
// background devices, and the boxes of a device that cannot be opened.
#include <gtest/gtest.h>

#include "engine/graphics/input.h"
#include "platform/os/dik_codes.h"
#include "platform/os/input_sink.h"
#include "tests/support/message_box_script.h"

namespace {

// Hands out the system sink by reference, so what a test scripts through it is what the polls then
// read.
os::InputSink& Sink() { return os::SystemInput(); }

// The sink is reset before the devices are opened, so an open failure or held key scripted by
// another test cannot leak in. Clearing the InputState afterwards lets the tests count holds and
// sums from zero.
struct Input : ::testing::Test {
  Input() {
    Sink().ResetForTesting();
    InitDirectInput(nullptr);
    ResetMouseState();
    ResetKeyboardState();
    GetInputState() = InputState{};
  }
  ~Input() override {
    ReleaseInputDevices();
    Sink().ResetForTesting();
  }
  static void Poll() {
    PollMouse();
    PollKeyboard();
  }
  // As a member it is built before the constructor body runs, so it is already in place when
  // InitDirectInput could show a box.
  testsupport::MessageBoxScript boxes;
};

TEST_F(Input, a_button_is_pressed_in_one_poll_held_while_down_and_clear_after_release) {
  const InputState& s = GetInputState();
  struct Step {
    bool down;
    int held, pressed, count;
  };
  Sink().SetButton(0, true);
  // The first poll gives held 1, pressed 1, count 1. The second, still down, drops pressed to 0
  // and raises the count to 2. The release sets them to 0.
  for (const Step& st : {Step{true, 1, 1, 1}, Step{true, 1, 0, 2}, Step{false, 0, 0, 0}}) {
    Sink().SetButton(0, st.down);
    Poll();
    EXPECT_EQ(s.buttonHeld[0], st.held);
    EXPECT_EQ(s.buttonPressed[0], st.pressed);
    EXPECT_EQ(s.buttonHoldCount[0], st.count);
  }
  EXPECT_EQ(s.buttonHeld[1], 0);

  // Keys the same way, by DirectInput code.
  Sink().SetKey(os::dik::kLControl, true);
  Poll();
  Poll();
  EXPECT_EQ(s.keyHeld[os::dik::kLControl], 1);
  EXPECT_EQ(s.keyPressed[os::dik::kLControl], 0);
  // This holds the press edge of the poll before: the first poll saw the key go down, the second
  // moved that 1 here.
  EXPECT_EQ(s.previousKeyPressed[os::dik::kLControl], 1);
  EXPECT_EQ(s.keyHoldCount[os::dik::kLControl], 2);
  Sink().SetKey(os::dik::kLControl, false);
  Poll();
  EXPECT_EQ(s.keyHeld[os::dik::kLControl], 0);
  EXPECT_EQ(s.keyHoldCount[os::dik::kLControl], 0);
}

TEST_F(Input, the_wheel_moves_for_one_poll_and_the_sums_keep_every_movement) {
  const InputState& s = GetInputState();
  Sink().TurnWheel(120);
  // Movements between two polls add up: x is 3 + 2 = 5 and y is -4 + 1 = -3.
  Sink().MoveMouse(3, -4);
  Sink().MoveMouse(2, 1);
  Poll();
  EXPECT_EQ(s.wheel, 120);
  EXPECT_EQ(s.rawMouse.lX, 5);
  Poll();
  EXPECT_EQ(s.wheel, 0);
  EXPECT_EQ(s.previousWheel, 120);
  Sink().TurnWheel(-240);
  Poll();
  // The running sum is 120 + 0 - 240 = -120, although the wheel itself fell back to 0 in between.
  EXPECT_EQ(s.accumulatedWheel, -120);
  EXPECT_EQ(s.accumulatedX, 5);
  EXPECT_EQ(s.accumulatedY, -3);
}

TEST_F(Input, the_cursor_is_taken_relative_to_the_main_window_without_clamping) {
  const InputState& s = GetInputState();
  int x = -35, y = 9000;
  // x and y are captured by reference, so assigning x below moves the cursor without a new
  // provider.
  Sink().SetCursorProvider([&](int* ox, int* oy) {
    *ox = x;
    *oy = y;
    return true;
  });
  Poll();
  EXPECT_EQ(s.cursorX, -35);
  EXPECT_EQ(s.cursorY, 9000);
  x = 10;
  Poll();
  EXPECT_EQ(s.previousCursorX, -35);
  EXPECT_EQ(s.cursorX, 10);
}

TEST_F(Input, background_and_lost_devices_keep_the_state_and_a_lost_one_comes_back) {
  const InputState& s = GetInputState();
  Sink().SetButton(1, true);
  Sink().SetKey(os::dik::kSpace, true);
  Poll();
  ASSERT_EQ(s.buttonHoldCount[1], 1);
  // The release and the wheel turn happen in the background. The poll must not see them, nor count
  // the stale button as held once more, so its count stays 1.
  Sink().SetForeground(false);
  Sink().SetButton(1, false);
  Sink().TurnWheel(120);
  Poll();
  EXPECT_EQ(s.buttonHeld[1], 1) << "no data in the background";
  EXPECT_EQ(s.buttonHoldCount[1], 1);
  EXPECT_EQ(s.keyHeld[os::dik::kSpace], 1);
  Sink().SetForeground(true);
  Sink().LoseForTesting(os::InputDevice::kMouse);
  Poll();
  EXPECT_EQ(s.buttonHeld[1], 1) << "the lost poll only acquires again";
  Poll();
  EXPECT_EQ(s.buttonHeld[1], 0);
  EXPECT_EQ(s.wheel, 120) << "what was gathered meanwhile arrives";
}

TEST_F(Input, a_device_that_cannot_be_opened_shows_its_boxes_and_polls_nothing) {
  // The fixture has already opened both devices; they are released so that the next init opens
  // them again and meets the scripted failures.
  ReleaseInputDevices();
  Sink().FailOpenForTesting(os::InputDevice::kMouse, os::InputOpenStep::kCooperativeLevel);
  Sink().FailOpenForTesting(os::InputDevice::kKeyboard, os::InputOpenStep::kCreate);
  EXPECT_EQ(InitDirectInput(nullptr), 0);
  const auto boxes_ = boxes.Requests();
  // Stops the test before the indexing below if a box is absent.
  ASSERT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(boxes_[0].TextUtf8(), "フォアグラウンド＆非排他モードの設定に失敗");
  EXPECT_EQ(boxes_[0].TitleUtf8(), "モード設定");
  EXPECT_EQ(boxes_[1].TextUtf8(), "マウスの初期化に失敗しました");
  EXPECT_EQ(boxes_[1].TitleUtf8(), "MouseInit Erorro");
  EXPECT_EQ(boxes_[2].TitleUtf8(), "DiteciInputErorro");
  EXPECT_EQ(boxes_[3].TextUtf8(), "キーボードの設定に失敗しました");
  Sink().SetKey(os::dik::kA, true);
  Sink().SetButton(0, true);
  Poll();
  EXPECT_EQ(GetInputState().keyHeld[os::dik::kA], 0);
  EXPECT_EQ(GetInputState().buttonHeld[0], 0);
}

}  // namespace
