// Pindle's window on a real X display with a window manager (Xvfb, jwm), its
// idle motion playing: the frame pump stops while nobody can see the window
// (fully covered by another window, on another desktop, unmapped, minimised,
// marked hidden by the window manager) and draws again at once when it is
// seen again. Under a compositing manager (xcompmgr) beside the window
// manager X tells nothing of a cover, so there a covered window draws on,
// and every other case rests as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <xcb/xcb.h>

#include "platform/os/clock.h"
#include "tests/pindle/app/character_window_on_desktop.h"
#include "tests/programs/desktop_session.h"
#include "tests/programs/x_desktop.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

// Marks the window as a window manager marks one that it minimises but keeps
// mapped for its previews (the hidden mark and ICCCM's iconic state), or, as
// it restores the window, takes the marks off again.
bool MarkMinimisedButMapped(unsigned long window, bool minimised) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool connected = !xcb_connection_has_error(connection);
  if (connected) {
    const xcb_atom_t netWmState = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t hidden = Atom(connection, "_NET_WM_STATE_HIDDEN");
    const xcb_atom_t wmState = Atom(connection, "WM_STATE");
    const auto id = static_cast<xcb_window_t>(window);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32, minimised ? 1 : 0,
                        &hidden);
    constexpr uint32_t kNormal = 1, kIconic = 3;
    const uint32_t state[2] = {minimised ? kIconic : kNormal, XCB_NONE};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, wmState, wmState, 32, 2, state);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // carried out
  }
  xcb_disconnect(connection);
  return connected;
}

class CharacterWindowSight : public CharacterWindowOnADesktop {
 protected:
  void SetUp() override {
    CharacterWindowOnADesktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_frame->ShowInMode();
    ASSERT_EQ(m_frame->StartView(), pindle::ViewStart::kRunning);
    m_cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    m_cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
  }

  // Whether a frame is drawn after this moment, or the window goes out of sight first.
  bool DrawsAfter(uint32_t since) {
    return QTest::qWaitFor(
               [&] { return !m_frame->Seen() || static_cast<int32_t>(m_frame->View().LastFrameMs() - since) >= 0; },
               testsupport::kProgramWaitMs) &&
           m_frame->Seen();
  }

  // Each way out of sight and back: the pump stops once the window cannot be
  // seen, and once it is seen again a frame is drawn at once, its motion where
  // its clock is then. Under a compositor a cover goes untold: the window
  // draws on beneath it.
  void RunCases(bool composited) {
    const std::string window = WindowId();
    const struct {
      const char* name;
      std::function<bool()> hide, show;
      bool toldComposited;
    } cases[] = {
        {"covered by another window", [&] { m_cover.show(); return QTest::qWaitForWindowExposed(&m_cover); },
         [&] { m_cover.hide(); return true; }, false},
        {"on another desktop", [] { return testsupport::RunTool({"xdotool", "set_desktop", "1"}); },
         [] { return testsupport::RunTool({"xdotool", "set_desktop", "0"}); }, true},
        {"unmapped", [&] { return testsupport::RunTool({"xdotool", "windowunmap", window}); },
         [&] { return testsupport::RunTool({"xdotool", "windowmap", window}); }, true},
        {"minimised", [&] { m_frame->showMinimized(); return true; }, [&] { m_frame->showNormal(); return true; },
         true},
        // The window itself stays mapped and exposed.
        {"minimised, still mapped", [&] { return MarkMinimisedButMapped(m_frame->winId(), true); },
         [&] { return MarkMinimisedButMapped(m_frame->winId(), false); }, true},
    };
    pindle::EditorView& view = m_frame->View();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return m_frame->Seen() && m_frame->PumpRunning(); }, testsupport::kProgramWaitMs))
          << "the window is not seen before";
      ASSERT_TRUE(DrawsAfter(os::TimeGetTime())) << "the visible window draws no motion";
      ASSERT_TRUE(c.hide());
      if (composited && !c.toldComposited) {
        // Two frames after the cover is on the screen: by then X has said what it would.
        EXPECT_TRUE(DrawsAfter(os::TimeGetTime()) && DrawsAfter(view.LastFrameMs() + 1))
            << "the window rests on what the desktop cannot tell";
        EXPECT_TRUE(m_frame->PumpRunning());
        ASSERT_TRUE(c.show());
        continue;
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return !m_frame->Seen() && !m_frame->PumpRunning(); },
                                  testsupport::kProgramWaitMs))
          << "the pump goes on while nobody can see the window";
      const uint32_t hiddenFrame = view.LastFrameMs();
      QCoreApplication::processEvents();
      EXPECT_EQ(view.LastFrameMs(), hiddenFrame) << "a frame was drawn out of sight";
      const uint32_t shown = os::TimeGetTime();
      ASSERT_TRUE(c.show());
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return m_frame->PumpRunning() && static_cast<int32_t>(view.LastFrameMs() - shown) >= 0; },
          testsupport::kProgramWaitMs))
          << "no frame once the window is seen again";
      EXPECT_TRUE(m_frame->Seen());
    }
  }

  QWidget m_cover;
};

TEST_F(CharacterWindowSight, the_pump_rests_while_the_window_cannot_be_seen_and_draws_once_it_is_seen_again) {
  RunCases(false);
}

TEST_F(CharacterWindowSight, under_a_compositor_the_pump_rests_where_the_desktop_tells_and_draws_on_when_covered) {
  if (!testsupport::CompositorThere()) GTEST_SKIP() << "needs xcompmgr";
  testsupport::XDesktop& desktop = *testsupport::Desktop();
  const struct StopCompositor {
    testsupport::XDesktop& desktop;
    ~StopCompositor() { desktop.StopCompositor(); }
  } stop{desktop};
  // Covered before the compositor comes, the window rests; once the
  // compositor has redirected it, X calls it unobscured and it draws again.
  m_cover.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->Seen(); }, testsupport::kProgramWaitMs))
      << "the covered window is seen without a compositor";
  ASSERT_EQ(desktop.StartCompositor(testsupport::kProgramWaitMs), "");
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->Seen() && m_frame->PumpRunning(); }, testsupport::kProgramWaitMs))
      << "the covered window rests under the compositor";
  m_cover.hide();
  RunCases(true);
}

}  // namespace
