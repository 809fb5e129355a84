// User dance numbers of a project saved on another installation, mapped to
// the numbers this installation gives the same dances.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "korvel/catalog/catalog_limits.h"
#include "korvel/timeline/files/content_remap.h"
#include "tests/korvel/timeline/files/timeline_block_fixture.h"

namespace korvel::timeline {
namespace {

UserItemEntry Entry(int number, int fileNumber, int recordNumber, uint8_t owner) {
  UserItemEntry e{};
  e.used = 1;
  e.assignedNumber = number;
  e.fileNumber = fileNumber;
  e.recordNumber = recordNumber;
  std::memset(e.owner, owner, sizeof e.owner);
  return e;
}

// The saving installation had the dance as 1005; this one has it as 1012.
struct Tables {
  Tables() {
    saved[1005] = Entry(1005, 7, 3, 0xAB);
    saved[1006] = Entry(1006, 8, 1, 0xAB);
    current[1005] = Entry(1005, 99, 3, 0xAB);  // another dance under the old number
    current[1012] = Entry(1012, 7, 3, 0xAB);
    current[1020] = Entry(1020, 8, 1, 0xCD);   // same files, another owner
  }
  std::vector<UserItemEntry> saved = std::vector<UserItemEntry>(kUserItemTableEntries);
  std::vector<UserItemEntry> current = std::vector<UserItemEntry>(kUserItemTableEntries);
};

TEST(ContentRemapTest, ASavedUserDanceIsFoundAgainByItsFileItemAndOwner) {
  Tables t;
  ContentRemapTable remap;
  remap.SetRemapTable(t.saved);
  const struct {
    int32_t saved;
    int32_t loaded;
  } cases[] = {
      {1005, 1012},  // matched
      {1006, 1006},  // the owner differs
      {1007, 1007},  // no saved entry
      {5, 5},        // installed dances are not remapped
      {999, 999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(remap.RemapContentId(c.saved, t.current.data(), kUserItemTableEntries), c.loaded) << c.saved;
  }
  t.current[1012].used = 0;
  EXPECT_EQ(remap.RemapContentId(1005, t.current.data(), kUserItemTableEntries), 1005);
}

TEST(ContentRemapTest, WithoutASavedTableNumbersStayAsSaved) {
  Tables t;
  ContentRemapTable remap;
  remap.SetRemapTable(t.saved);
  remap.SetRemapTable({});  // a later project without a table
  EXPECT_EQ(remap.RemapContentId(1005, t.current.data(), kUserItemTableEntries), 1005);
}

TEST(ContentRemapTest, TheBlockReaderRemapsDanceNumbersOnly) {
  Tables t;
  ContentRemapTable remap;
  remap.SetRemapTable(t.saved);
  testing::Panels panels;
  panels.model.Character(1).GetLine(0)->AddItem(1005, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40);
  panels.model.Effect().GetLine(0)->AddItem(1005, 0, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 40);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EncodeTimelineBlock(CollectTimelineBlock(panels.model, 0), testing::TwoFaces{}, bytes, error));
  TimelineBlock block;
  std::size_t consumed = 0;
  ASSERT_TRUE(DecodeTimelineBlock(bytes, testing::TwoFaces{}, block, consumed, error, [&](int32_t n) {
    return remap.RemapContentId(n, t.current.data(), kUserItemTableEntries);
  })) << error;
  EXPECT_EQ(block.characters[1][0].items.at(0).m_ContentId, 1012);
  EXPECT_EQ(block.effects[0].items.at(0).m_ContentId, 1005);
}

}  // namespace
}  // namespace korvel::timeline
