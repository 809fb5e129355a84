#include "tests/pindle/app/character_window_on_desktop.h"

#include <QApplication>
#include <QSettings>

#include "editors/edit_screen/edit_screen.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "tests/programs/desktop_session.h"

namespace {

std::unique_ptr<testsupport::XDesktop> g_desktop;
// Why there is no desktop to test on ("" when there is one).
std::string g_desktopProblem = "not started";

}  // namespace

namespace testsupport {

XDesktop* Desktop() { return g_desktopProblem.empty() ? g_desktop.get() : nullptr; }

}  // namespace testsupport

CharacterWindowOnADesktop::CharacterWindowOnADesktop()
    : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
      m_scope(m_app),
      m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {
  EditScreen::SetEditorTitle(pindle::kEditorTitle);
  m_settings = LoadPindleSettings(false);
  m_settings.antiAlias = false;
  m_settings.requestedFactor = 1;
  m_settings.animation = true;  // the idle motion plays: the pump draws for as long as it may
}

void CharacterWindowOnADesktop::SetUp() {
  if (!g_desktopProblem.empty()) GTEST_SKIP() << "no desktop: " << g_desktopProblem;
  ASSERT_EQ(m_mount.Result(), S_OK);
  m_frame = std::make_unique<pindle::app::MainFrame>(m_settings, false);
}

void CharacterWindowOnADesktop::TearDown() {
  if (m_frame) m_frame->CloseWithoutQuestion();
  m_frame.reset();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no desktop.
  if (GTEST_FLAG_GET(list_tests)) {
    g_desktopProblem = "only listing";
  } else if (testsupport::DesktopToolsThere()) {
    g_desktop = std::make_unique<testsupport::XDesktop>();
    g_desktopProblem = g_desktop->Start("1280x1024x24", testsupport::kProgramWaitMs);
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
  g_desktop.reset();
  return result;
}
