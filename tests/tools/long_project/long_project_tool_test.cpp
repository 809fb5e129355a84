// The project stretcher as a user types it: file names relative to the folder
// the command is typed in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

TEST(LongProjectTool, names_relative_to_the_folder_it_is_typed_in_are_read_and_written_there) {
  testsupport::TempDir dir;
  const fs::path data = testsupport::SampleDataPath();
  fs::copy_file(data / "database" / "sample_01.edf", dir.Path() / "dance.edf");
  fs::copy_file(data / "sound" / "loop_120bpm.wav", dir.Path() / "music.wav");
  const std::string command = "cd '" + dir.Path().string() + "' && '" + LONG_PROJECT +
                              "' dance.edf long.edf 90 music.wav >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(fs::exists(dir.Path() / "long.edf"));
  EXPECT_GT(fs::file_size(dir.Path() / "long.edf"), fs::file_size(dir.Path() / "dance.edf"));
}

}  // namespace
