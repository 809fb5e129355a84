// The generated sample content gives a default character every part it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/character/character_data_hooks.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/parts_database.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

std::vector<int> g_listed;

TEST(SampleContent, tables_load_and_every_default_category_has_a_default_part) {
  const std::filesystem::path app = testsupport::SampleDataPath().parent_path();
  ASSERT_TRUE(std::filesystem::exists(app / "pacdat" / "characters.pac"));
  testsupport::ScopedAppFolder appFolder(app);
  // The part files come with the content package, the character records with their own.
  testsupport::ScopedMount mount({app / "pacdat" / "sample_content.pac", app / "pacdat" / "characters.pac"});
  ASSERT_EQ(mount.Result(), S_OK);
  g_listed.clear();
  CharacterDataHooks hooks;
  hooks.registerCharacterDbEntry = [](int n) { g_listed.push_back(n); };
  // Set before loading, because the character records are reported to the hook during the load.
  SetCharacterDataHooks(hooks);

  ASSERT_EQ(LoadEngineDataTables(), S_OK);
  for (int c : {0, 1, 2}) EXPECT_TRUE(PartExists(0, c, 0)) << c;
  // Attribute 0 at 1000 marks a default part and attribute 6 names the character it is for, here
  // 0.
  for (int c : {3, 4, 5, 6, 7, 8, 9, 10, 11, 29, 30, 31, 32, 12, 20, 14, 21, 22}) {
    EXPECT_EQ(GetPartAttr0(0, c, 0), 1000) << c;
    EXPECT_EQ(GetPartAttr6(0, c, 0), 0) << c;
  }
  // This part must exist without being a default: its attribute 0 is 0, not 1000.
  EXPECT_TRUE(PartExists(0, 13, 1));
  EXPECT_EQ(GetPartAttr0(0, 13, 1), 0);
  std::sort(g_listed.begin(), g_listed.end());
  EXPECT_EQ(g_listed, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(GetCharacterSlot(0)->Int32At(1), 89429);

  // The test's hook is removed before the tables are cleared, so the clear runs with the default
  // hooks and nothing of this test stays behind for the next.
  SetCharacterDataHooks(DefaultCharacterDataHooks());
  ClearAllDataTables();
}

}  // namespace
