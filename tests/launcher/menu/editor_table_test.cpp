/*
 * Checks the way from a menu button to an editor's path: the button gives a start index, and the
 * index gives an executable name that is joined to the launcher's folder. An index with no editor
 * yields an empty path. The folder override outlives a test, so the tests that set it clear it at
 * their end.
 */
#include "launcher/menu/editor_table.h"

#include <gtest/gtest.h>

#include "platform/os/paths.h"

namespace {

TEST(EditorTable, each_menu_button_starts_its_editor_through_the_swapped_start_index_table) {
  os::SetAppFolderForTesting("/opt/tevora");
  struct Case {
    int button;
    const char* program;  // nullptr: the button starts nothing
  } cases[] = {
      {0, "/opt/tevora/Korvel"},    {1, "/opt/tevora/Pindle"}, {2, "/opt/tevora/Ostra"},
      {3, "/opt/tevora/KorvelOld"}, {4, nullptr},              {5, nullptr},
      {-1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Button and index are not the same number: button 0 gives index 1, Korvel, and button 1 gives
    // index 0, Pindle.
    const int start = launcher::StartIndexOfButton(c.button);
    if (c.program) {
      EXPECT_EQ(launcher::EditorPath(start), std::filesystem::path(c.program));
    } else {
      EXPECT_EQ(start, -1);
      EXPECT_TRUE(launcher::EditorPath(start).empty());
    }
  }
  EXPECT_EQ(launcher::EditorExecutableName(0), "Pindle");
  EXPECT_EQ(launcher::EditorExecutableName(1), "Korvel");
  EXPECT_TRUE(launcher::EditorExecutableName(4).empty());
  os::SetAppFolderForTesting({});
}

TEST(EditorTable, a_long_launcher_folder_is_kept_whole_rather_than_cut_into_another_path) {
  // Cut to a fixed buffer, such a path would name a different file.
  const std::string folder = "/opt/" + std::string(300, 'x');
  os::SetAppFolderForTesting(folder);
  EXPECT_EQ(launcher::EditorPath(3), std::filesystem::path(folder) / "KorvelOld");
  os::SetAppFolderForTesting({});
}

TEST(EditorTable, editors_are_found_by_absolute_path_in_the_folder_of_the_running_program) {
  // With no override in force, the folder must come from the process itself, whose binary this
  // link names.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::filesystem::path korvel = launcher::EditorPath(1);
  EXPECT_TRUE(korvel.is_absolute());
  EXPECT_EQ(korvel, self.parent_path() / "Korvel");
}

}  // namespace
