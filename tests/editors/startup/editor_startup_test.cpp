// The start-up checks in their order, each with its message and outcome; the
// suite lock shared with the other editors.
#include <gtest/gtest.h>

#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using pindle::StartupEnvironment;
using pindle::StartupOutcome;

StartupEnvironment Env(int depth, int w, int h, long packages = 0) {
  StartupEnvironment env;
  env.colourDepth = depth;
  env.screenWidth = w;
  env.screenHeight = h;
  env.mountPackages = [packages] { return packages; };
  return env;
}

TEST(PindleStartup, each_failed_check_shows_its_message_and_ends_or_refuses) {
  testsupport::TempHome home;
  struct Case {
    StartupEnvironment env;
    StartupOutcome outcome;
    const char* message;  // null: no box
  };
  const Case cases[] = {
      {Env(32, 1024, 768), StartupOutcome::kContinue, nullptr},
      {Env(16, 1024, 768), StartupOutcome::kContinue, nullptr},  // high colour is enough
      {Env(8, 1280, 1024), StartupOutcome::kEndProcess, pindle::kMsgTooFewColours},
      {Env(32, 1023, 768), StartupOutcome::kEndProcess, "起動に必要な解像度(1024x768)が足りません"},
      {Env(32, 1024, 767), StartupOutcome::kEndProcess, "起動に必要な解像度(1024x768)が足りません"},
      {Env(32, 1280, 1024, -1), StartupOutcome::kEndProcess, pindle::kMsgNoPackages},
  };
  for (const Case& c : cases) {
    testsupport::MessageBoxScript boxes;
    os::NamedMutex mutex;
    EXPECT_EQ(pindle::RunStartupChecks(mutex, c.env), c.outcome);
    if (c.message) {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().TextUtf8(), c.message);
      EXPECT_EQ(boxes.Last().TitleUtf8(), pindle::kEditorTitle);
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
}

TEST(PindleStartup, a_second_editor_is_refused_while_the_first_keeps_its_lock) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  os::NamedMutex first, second;
  bool mounted = false;
  StartupEnvironment env = Env(32, 1280, 1024);
  ASSERT_EQ(pindle::RunStartupChecks(first, env), StartupOutcome::kContinue);
  env.mountPackages = [&mounted] {
    mounted = true;
    return 0L;
  };
  EXPECT_EQ(pindle::RunStartupChecks(second, env), StartupOutcome::kRefused);
  EXPECT_FALSE(mounted);  // the lock comes before every other check
  EXPECT_EQ(boxes.Last().TextUtf8(), pindle::kMsgAnotherEditorRuns);
  EXPECT_TRUE(first.Owned());
  EXPECT_FALSE(second.Owned());
  first.Release();
  EXPECT_EQ(pindle::RunStartupChecks(second, env), StartupOutcome::kContinue);
}

}  // namespace

// A file name CP932 cannot hold reaches the box whole, in the text and in the
// caption, where the plain conversion showed "?" for each such character.
TEST(PindleStartup, a_message_naming_a_file_shows_every_character_of_the_name) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  for (const char* name : {"キャラ_café.chf", "캐릭터.chf", "dancer_😀.chf", "ダンサー.chf"}) {
    const std::string text = std::string("保存しますか？\n") + name;
    pindle::ShowEditorMessage(text.c_str(), os::MB_YESNO, name);
    EXPECT_EQ(boxes.Last().TextUtf8(), text);
    EXPECT_EQ(boxes.Last().TitleUtf8(), name);
  }
}
