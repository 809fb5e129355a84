// The application's small tables: the profile, the recent-file list, the
// motion buffers and the project caption.
#include <gtest/gtest.h>

#include <memory>

#include "korvel/shell/app_profile.h"
#include "korvel/shell/motion_buffers.h"
#include "korvel/shell/project_title.h"
#include "korvel/shell/recent_file_list.h"
#include "platform/os/cp932.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::shell::AppProfile;
using korvel::shell::RecentFileList;

// Gives the profile its registry key. A profile without one refuses writes, so the tests that
// store values start from here.
AppProfile KorvelProfile() {
  AppProfile profile;
  profile.SetRegistryKey("Tevora", os::Utf8ToCp932("Tevora －コルヴェル－"));
  return profile;
}

TEST(AppProfile, KeepsIntegersAndStringsPerSectionAndAnswersTheDefaultWhenMissing) {
  testsupport::TempHome home;
  AppProfile profile = KorvelProfile();
  // 0xFFFF is a default that differs from the 0 written next, so a missing value and a stored 0
  // can be told apart.
  EXPECT_EQ(profile.GetProfileInt("Settings", "First exec", 0xFFFF), 0xFFFF);
  ASSERT_TRUE(profile.WriteProfileInt("Settings", "First exec", 0));
  EXPECT_EQ(profile.GetProfileInt("Settings", "First exec", 0xFFFF), 0);
  // Names compare without case, sections are apart.
  EXPECT_EQ(profile.GetProfileInt("SETTINGS", "first EXEC", 0xFFFF), 0);
  // The default 7 comes back although "Settings" holds the same name, so the lookup does not cross
  // sections.
  EXPECT_EQ(profile.GetProfileInt("Other", "First exec", 7), 7);
  ASSERT_TRUE(profile.WriteProfileString("Recent File List", "File1", "/home/me/a.edf"));
  EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), "/home/me/a.edf");
  // A string is no integer.
  EXPECT_EQ(profile.GetProfileInt("Recent File List", "File1", 5), 5);
}

TEST(AppProfile, WithoutARegistryKeyReadsDefaultsAndRefusesWrites) {
  testsupport::TempHome home;
  AppProfile profile;
  EXPECT_FALSE(profile.WriteProfileInt("Settings", "forced termination", 0));
  EXPECT_EQ(profile.GetProfileInt("Settings", "forced termination", 0xFFFF), 0xFFFF);
}

TEST(RecentFileList, ListsNewestFirstOnceEachAndAtMostItsCapacity) {
  RecentFileList list(3);
  list.Add("/p/a.edf");
  list.Add("/p/b.edf");
  list.Add("/P/A.EDF");  // the same file: moves up, keeps the newer spelling
  EXPECT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0], "/P/A.EDF");
  EXPECT_EQ(list[1], "/p/b.edf");
  list.Add("/p/c.edf");
  list.Add("/p/d.edf");
  // After the third name the list is c, A, b. Adding d makes four, so the oldest, b, falls off and
  // d, c, A remain. An index past the end answers an empty string, and adding an empty path
  // changes nothing.
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[0], "/p/d.edf");
  EXPECT_EQ(list[2], "/P/A.EDF");
  EXPECT_EQ(list[3], "");
  list.Add("");
  EXPECT_EQ(list.GetSize(), 3);
}

TEST(RecentFileList, SurvivesTheProfileAndForgetsRemovedEntries) {
  testsupport::TempHome home;
  AppProfile profile = KorvelProfile();
  RecentFileList list(10);
  list.Add("/p/a.edf");
  list.Add("/p/b.edf");
  list.Add("/p/c.edf");
  list.WriteList(profile);
  // Takes b out of c, b, a. The next call names an index past the end and has no effect.
  list.Remove(1);
  list.Remove(7);
  // The second write has two entries where the first had three. The third stored one must not
  // survive, or the new list below would read back three.
  list.WriteList(profile);

  RecentFileList read(10);
  read.ReadList(profile);
  ASSERT_EQ(read.GetSize(), 2);
  EXPECT_EQ(read[0], "/p/c.edf");
  EXPECT_EQ(read[1], "/p/a.edf");
}

// Makes a four-byte buffer marked by its first byte; make_unique zeroes the rest. The mark tells
// entries of the same name apart once the list has the buffer.
std::unique_ptr<uint8_t[]> Bytes(uint8_t first) {
  auto data = std::make_unique<uint8_t[]>(4);
  data[0] = first;
  return data;
}

TEST(MotionBufferList, FindsTheFirstEntryOfANameWithCaseAndNamesOnlyExistingEntries) {
  MotionBufferList list;
  list.Add(Bytes(1), 4, "dance.anm");
  list.Add(Bytes(2), 4, "dance.anm");
  list.Add(Bytes(3), 4, "Dance.anm");
  // A repeated name is kept as its own entry rather than replacing the first, so Find has two
  // candidates for "dance.anm" and must answer the one marked 1.
  ASSERT_EQ(list.Count(), 3);
  ASSERT_NE(list.Find("dance.anm"), nullptr);
  EXPECT_EQ(list.Find("dance.anm")->data[0], 1);
  EXPECT_EQ(list.Find("Dance.anm")->data[0], 3);
  EXPECT_EQ(list.Find("DANCE.anm"), nullptr);
  EXPECT_EQ(list.Find(nullptr), nullptr);
  EXPECT_STREQ(list.Name(2), "Dance.anm");
  // Valid indexes are 0 to Count() - 1. Both neighbours of that range give null, as does index 0
  // once the list is emptied.
  EXPECT_EQ(list.Name(3), nullptr);
  EXPECT_EQ(list.Name(-1), nullptr);
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Name(0), nullptr);
}

TEST(ProjectTitle, ShowsTheFileNameWithItsExtensionBeforeTheProgramName) {
  // Both slash and backslash end the folder part, and a name without either is shown whole. Paths
  // go in as CP932, while the expected caption is UTF-8.
  const struct {
    std::string pathUtf8;
    std::string expected;
  } cases[] = {
      {"/home/me/Tevora/tmpSave00.edf", "tmpSave00.edf - Tevora -コルヴェル-"},
      {"C:\\work\\dance.edf", "dance.edf - Tevora -コルヴェル-"},
      {"新規プロジェクト", "新規プロジェクト - Tevora -コルヴェル-"},
      // "表" ends in 0x5C, the backslash byte: it is no separator.
      {"/p/表.edf", "表.edf - Tevora -コルヴェル-"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(korvel::shell::MakeProjectTitle(os::Utf8ToCp932(c.pathUtf8)), c.expected) << c.pathUtf8;
}

}  // namespace
