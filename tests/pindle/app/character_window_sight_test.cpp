// Pindle's window on a real X display with a window manager (Xvfb, jwm), its
// idle motion playing: the frame pump stops while nobody can see the window
// (fully covered by another window, on another desktop, unmapped,
// minimised) and draws again at once when it is seen again. The program runs
// in this process, as its main runs it, so that the pump's state can be read;
// the display and the window manager are started before the application,
// which needs the display when it is made. Skipped where Xvfb, the window
// manager or the X tools are missing (scripts/install-deps.sh installs them
// all, and a CI run fails on a skip).
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/startup/editor_settings.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "pindle/app/main_frame.h"
#include "platform/os/clock.h"
#include "tests/programs/desktop_session.h"
#include "tests/programs/x_desktop.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

// Why there is no desktop to test on ("" when there is one).
std::string g_desktopProblem = "not started";

class CharacterWindowOnADesktop : public ::testing::Test {
 protected:
  CharacterWindowOnADesktop()
      : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {
    EditScreen::SetEditorTitle(pindle::kEditorTitle);
    m_settings = LoadPindleSettings(false);
    m_settings.antiAlias = false;
    m_settings.requestedFactor = 1;
    m_settings.animation = true;  // the idle motion plays: the pump draws for as long as it may
  }
  void SetUp() override {
    if (!g_desktopProblem.empty()) GTEST_SKIP() << "no desktop: " << g_desktopProblem;
    ASSERT_EQ(m_mount.Result(), S_OK);
    m_frame = std::make_unique<pindle::app::MainFrame>(m_settings, false);
    m_frame->ShowInMode();
    ASSERT_EQ(m_frame->StartView(), pindle::ViewStart::kRunning);
  }
  void TearDown() override {
    if (m_frame) m_frame->CloseWithoutQuestion();
    m_frame.reset();
  }
  std::string WindowId() const { return std::to_string(m_frame->winId()); }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
  PindleSettings m_settings;
  std::unique_ptr<pindle::app::MainFrame> m_frame;
};

// Each way out of sight and back: the pump stops once the window cannot be
// seen, and once it is seen again a frame is drawn at once, its motion where
// its clock is then.
TEST_F(CharacterWindowOnADesktop, the_pump_rests_while_the_window_cannot_be_seen_and_draws_once_it_is_seen_again) {
  QWidget cover;
  cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
  cover.setGeometry(QGuiApplication::primaryScreen()->geometry());
  const struct {
    const char* name;
    std::function<bool()> hide, show;
  } cases[] = {
      {"covered by another window", [&] { cover.show(); return true; }, [&] { cover.hide(); return true; }},
      {"on another desktop", [] { return testsupport::RunTool({"xdotool", "set_desktop", "1"}); },
       [] { return testsupport::RunTool({"xdotool", "set_desktop", "0"}); }},
      {"unmapped", [&] { return testsupport::RunTool({"xdotool", "windowunmap", WindowId()}); },
       [&] { return testsupport::RunTool({"xdotool", "windowmap", WindowId()}); }},
      {"minimised", [&] { m_frame->showMinimized(); return true; }, [&] { m_frame->showNormal(); return true; }},
  };
  pindle::EditorView& view = m_frame->View();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->Seen() && m_frame->PumpRunning(); }, testsupport::kProgramWaitMs))
        << "the window is not seen before";
    const uint32_t before = os::TimeGetTime();
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<int32_t>(view.LastFrameMs() - before) >= 0; },
                                testsupport::kProgramWaitMs))
        << "the visible window draws no motion";
    ASSERT_TRUE(c.hide());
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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<testsupport::XDesktop> desktop;
  // Listing the tests needs no desktop.
  if (GTEST_FLAG_GET(list_tests)) {
    g_desktopProblem = "only listing";
  } else if (testsupport::DesktopToolsThere()) {
    desktop = std::make_unique<testsupport::XDesktop>();
    g_desktopProblem = desktop->Start("1280x1024x24", testsupport::kProgramWaitMs);
  } else {
    g_desktopProblem = "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  }
  // The window goes to the desktop; without one the tests skip.
  qputenv("QT_QPA_PLATFORM", g_desktopProblem.empty() ? "xcb" : "offscreen");
  // Qt's own settings go to a folder of the run's own, never to the user's configuration.
  const testsupport::TempDir qtSettings("qt-settings");
  const QString qtSettingsFolder = QString::fromStdString(qtSettings.Path().string());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettingsFolder);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettingsFolder);
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
