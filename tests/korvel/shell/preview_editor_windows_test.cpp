// The stage screen's relay from the screen-projection command: a file the
// screen cannot show is reported with its path and leaves the screen empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "korvel/preview/stage_screen_source.h"
#include "korvel/shell/preview_editor_windows.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

TEST(PreviewEditorWindows, a_file_the_stage_screen_cannot_show_is_reported_with_its_path) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  const std::filesystem::path notVideo = home.Path() / "notes.avi";
  std::ofstream(notVideo) << "not a video";
  korvel::shell::PreviewEditorWindows windows;

  EXPECT_FALSE(windows.SetStageScreenMovie(testsupport::EnginePath(notVideo)));
  EXPECT_FALSE(windows.SetStageScreenImage(home.EnginePath("missing.png")));
  const auto shown = boxes.Requests();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].TextUtf8().find("[ " + notVideo.string() + " ] の読み込みに失敗しました"), std::string::npos);
  EXPECT_NE(shown[1].TextUtf8().find("[ " + (home.Path() / "missing.png").string() + " ] の読み込みに失敗しました"), std::string::npos);
  EXPECT_EQ(korvel::GetStageScreenSource().movieTexture, nullptr);
  EXPECT_EQ(korvel::GetStageScreenSource().imageSlot, -1);
  windows.ClearStageScreen();
}

}  // namespace
