// The Qt side of input: events of a watched window reach the input sink as
// DirectInput state, and Qt keys map to DirectInput codes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/os/dik_codes.h"
#include "platform/os/input_sink.h"
#include "platform/ui/input_bridge.h"

namespace {

namespace dik = os::dik;

// Qt gives both Control keys the same key value, and both Shift keys too, so the native scan code
// decides the side: Key_Control with 37 is the left one, with 105 the right one. The rows with
// scan 0 must resolve from the Qt key alone, and a key with no DirectInput code, here Key_yen,
// gives 0.
TEST(InputBridge, qt_keys_map_to_directinput_codes_with_left_and_right_modifiers) {
  struct Case {
    int key;
    uint32_t scan;
    uint8_t code;
  };
  const Case cases[] = {{Qt::Key_Control, 37, dik::kLControl}, {Qt::Key_Control, 105, dik::kRControl},
                        {Qt::Key_Shift, 50, dik::kLShift},     {Qt::Key_Shift, 62, dik::kRShift},
                        {Qt::Key_Space, 65, dik::kSpace},      {Qt::Key_A, 0, dik::kA},
                        {Qt::Key_Z, 0, dik::kZ},               {Qt::Key_M, 0, dik::kM},
                        {Qt::Key_0, 0, dik::k0},               {Qt::Key_5, 0, 0x06},
                        {Qt::Key_Left, 0, dik::kLeft},         {Qt::Key_Down, 0, dik::kDown},
                        {Qt::Key_F10, 0, 0x44},                {Qt::Key_yen, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ui::DikFromQtKey(c.key, c.scan), c.code) << c.key << " " << c.scan;
}

TEST(InputBridge, events_of_a_watched_window_reach_the_sink) {
  // The sink is shared by the whole process, so it is reset here and again at the end to keep
  // opened devices and held keys out of other tests.
  os::InputSink& sink = os::SystemInput();
  sink.ResetForTesting();
  ASSERT_EQ(sink.Open(os::InputDevice::kMouse), os::InputOpenStep::kNone);
  ASSERT_EQ(sink.Open(os::InputDevice::kKeyboard), os::InputOpenStep::kNone);
  QWidget window;
  window.resize(100, 80);
  ui::InputBridge bridge(&window);
  bridge.Watch(&window);
  sink.SetForeground(true);

  // sendEvent delivers before it returns, so the sink can be read straight afterwards without
  // running an event loop.
  auto send = [&](QEvent&& e) { QCoreApplication::sendEvent(&window, &e); };
  const QPointF local(10, 10);
  send(QMouseEvent(QEvent::MouseButtonPress, local, QPointF(110, 210), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier));
  // Movement comes from the global positions: 110,210 to 115,202 gives 5 and -8. The local
  // position is the same in both events, so a difference taken from it would be 0.
  send(QMouseEvent(QEvent::MouseMove, local, QPointF(115, 202), Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
  send(QWheelEvent(local, QPointF(115, 202), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false));
  // Scan code 105 is what makes this the right Control; the left one must stay up.
  send(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 105, 0, 0));
  send(QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier));

  os::MouseState2 m;
  ASSERT_EQ(sink.ReadMouse(&m), os::InputRead::kOk);
  EXPECT_EQ(m.lX, 5);
  EXPECT_EQ(m.lY, -8);
  EXPECT_EQ(m.lZ, 120);
  EXPECT_EQ(m.buttons[0], 0x80);
  uint8_t keys[256];
  ASSERT_EQ(sink.ReadKeyboard(keys), os::InputRead::kOk);
  EXPECT_EQ(keys[dik::kRControl], 0x80);
  EXPECT_EQ(keys[dik::kLControl], 0);
  EXPECT_EQ(keys[dik::kSpace], 0x80);

  send(QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier));
  // Released at the position of the last move, so the second read has no new movement to report.
  send(QMouseEvent(QEvent::MouseButtonRelease, local, QPointF(115, 202), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier));
  sink.ReadKeyboard(keys);
  EXPECT_EQ(keys[dik::kSpace], 0);
  sink.ReadMouse(&m);
  EXPECT_EQ(m.buttons[0], 0);
  EXPECT_EQ(m.lX, 0) << "movement is handed over once";
  int x = 0, y = 0;
  EXPECT_TRUE(sink.CursorPosition(&x, &y));
  sink.ResetForTesting();
}

}  // namespace
