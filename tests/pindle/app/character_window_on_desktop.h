#pragma once
// Pindle's window made in the test's process, as its main makes it, on a real
// X display with a window manager (Xvfb, jwm), so that the frame's state can
// be read. The tests' own main (character_window_on_desktop.cpp) starts the
// display and the window manager before the application, which needs the
// display when it is made. Skipped where Xvfb, the window manager or the X
// tools are missing (scripts/install-deps.sh installs them all, and a CI run
// fails on a skip).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editors/startup/editor_settings.h"
#include "pindle/app/main_frame.h"
#include "tests/programs/x_desktop.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace testsupport {

// The desktop the tests run on; null when there is none.
XDesktop* Desktop();

}  // namespace testsupport

// The window made (not shown yet) with the sample content mounted, its idle
// motion playing, in a home of its own.
class CharacterWindowOnADesktop : public ::testing::Test {
 protected:
  CharacterWindowOnADesktop();
  void SetUp() override;
  void TearDown() override;
  std::string WindowId() const { return std::to_string(m_frame->winId()); }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
  PindleSettings m_settings;
  std::unique_ptr<pindle::app::MainFrame> m_frame;
};
