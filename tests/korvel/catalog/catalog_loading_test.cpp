// LoadContentCatalog over package archives built for each test.
#include "korvel/catalog/content_catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/util/hex_id.h"
#include "korvel/catalog/catalog_sorting.h"
#include "tests/korvel/catalog/catalog_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

using catalogtest::Dance;
using catalogtest::Image;
using catalogtest::kOwnerA;
using catalogtest::kOwnerB;
using catalogtest::PackageBuilder;
using catalogtest::SetText;

// Each test adds entries to m_package, packs them into archives under m_dir and hands the paths to
// Load, which fills m_catalog; m_boxes collects the messages shown on the way. An entry added as
// "database/x" is found by the loader as "data/database/x".
class CatalogLoading : public ::testing::Test {
 protected:
  // Mounts the archives (in the order their time values give) and loads.
  void Load(const std::vector<fs::path>& archives) {
    m_mount = std::make_unique<testsupport::ScopedMount>(archives);
    // ASSERT_EQ leaves only the function it stands in, which must return void. After a failed
    // mount the catalogue is not loaded, yet the test body goes on after its call of Load.
    ASSERT_EQ(m_mount->Result(), S_OK);
    LoadContentCatalog(m_catalog);
  }
  std::vector<int> DanceNumbers() const {
    std::vector<int> numbers;
    for (const DanceItemRecord& d : m_catalog.danceItems) numbers.push_back(d.head.number);
    return numbers;
  }

  testsupport::TempHome m_home;
  testsupport::TempDir m_dir;
  testsupport::MessageBoxScript m_boxes;
  PackageBuilder m_package{m_dir.Path()};
  // Held as a member so that the archives stay mounted after Load returns. It is declared after
  // m_dir and so destroyed before it, which lets go of the archives while their folder still
  // exists.
  std::unique_ptr<testsupport::ScopedMount> m_mount;
  ContentCatalog m_catalog;
};

TEST_F(CatalogLoading, every_kind_is_loaded_in_number_order_into_its_own_array) {
  // 7 goes in before 2, so the order 2, 7 expected below has to come from the loader's sorting.
  for (int n : {7, 2}) m_package.Add("database/dtl_" + std::string(n == 7 ? "0007" : "0002") + ".dat", Image(Dance(n, 1)));
  m_package.Add("database/ditl_0000.dat", Image(DanceTransitionRecord{}));
  m_package.Add("database/dp_0000.dat", Image(DanceTypePivotRecord{}));
  FaceRecord face{};
  face.number = 5;
  // The length must agree with the bytes that Image appends; a length past the end of the file
  // counts as damage.
  face.payloadLength = 3;
  m_package.Add("database/fc_0005.dat", Image(face, {1, 2, 3}));
  LipItemRecord lips[2] = {};
  lips[0].number = 40;
  lips[1].number = 30;
  m_package.Add("database/ltl_0040.dat", Image(lips[0]));
  m_package.Add("database/ltl_0030.dat", Image(lips[1]));
  m_package.Add("database/etl_0000.dat", Image(EffectRecord{}));
  m_package.Add("database/citl_0000.dat", Image(CameraItemRecord{}));
  m_package.Add("database/ctl_0000.dat", Image(CameraRecord{}));
  m_package.Add("database/cdp_0000.dat", Image(InitialPositionRecord{}));
  m_package.Add("database/stl_0000.dat", Image(StageRecord{}));
  FacePartRecord part{};
  part.partNumber = 9;
  m_package.Add("database/fce_0000.dat", Image(part));
  m_package.Add("database/fceb_0000.dat", Image(part));
  m_package.Add("database/fcm_0000.dat", Image(part));
  // A pp file holds only the frame. The item numbers come from its name: 003 becomes endItem 3 and
  // 004 becomes startItem 4. The 16 bytes copied are a 12-byte header and the 4 bytes of the
  // frame.
  const int32_t frame = 12;
  m_package.Add("database/pp_003004.dat",
                std::string(reinterpret_cast<const char*>(CatalogFileImage(&frame, 4).data()), 16));
  Load({m_package.Pack("all", 100)});

  // Guards the package list above: a kind added to kCatalogKindCount without a file in this test
  // fails here, and the trace tells which one.
  for (int kind = 0; kind < kCatalogKindCount; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_GE(GetCatalogRecordCount(m_catalog, kind), 1);
  }
  EXPECT_EQ(DanceNumbers(), (std::vector<int>{2, 7}));
  ASSERT_EQ(m_catalog.lipItems.size(), 2u);
  EXPECT_EQ(m_catalog.lipItems[0].number, 30) << "ascending file numbers";
  ASSERT_EQ(m_catalog.faces.size(), 1u);
  // facePayloads runs parallel to faces, so index 0 is the payload of face 5.
  EXPECT_EQ(m_catalog.facePayloads[0], (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(m_catalog.eyebrowParts[0].partNumber, 9);
  ASSERT_EQ(m_catalog.dancePivots.size(), 1u);
  EXPECT_EQ(m_catalog.dancePivots[0].endItem, 3);
  EXPECT_EQ(m_catalog.dancePivots[0].startItem, 4);
  EXPECT_EQ(m_catalog.dancePivots[0].pivotFrame, 12);
  // The only message: the packages hold no expression vertex files for the face.
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "フェイスデータの一部に持っていない表情パターンがあります");
}

TEST_F(CatalogLoading, the_same_file_in_two_archives_is_loaded_once) {
  m_package.Add("database/dtl_0003.dat", Image(Dance(3, 1)));
  const fs::path first = m_package.Pack("first", 200);
  m_package.Add("database/dtl_0003.dat", Image(Dance(3, 1)));
  const fs::path second = m_package.Pack("second", 100);
  // Both archives hold the same record, so this shows that the name counts once, not which archive
  // it is read from.
  Load({first, second});
  EXPECT_EQ(DanceNumbers(), (std::vector<int>{3}));
}

TEST_F(CatalogLoading, user_dance_items_are_numbered_from_1000_in_discovery_order_once_per_owner_and_file) {
  m_package.Add("database/dtl_0001.dat", Image(Dance(1, 1)));
  const fs::path base = m_package.Pack("base", 300);
  m_package.Add("database/dtl_1000.dat", Image(Dance(1000, 2, "data/mot/own.anm")));
  const fs::path userA = m_package.Pack("userA", 200, kOwnerA);
  // The same file number as owner A's but another owner, so it is an item of its own and gets the
  // next free number, 1001.
  m_package.Add("database/dtl_1000.dat", Image(Dance(1000, 2, "data/mot/own.anm")));
  // The record says 77 and the file name 1001. Neither becomes the item's number: it is the third
  // user item found and gets 1002.
  m_package.Add("database/dtl_1001.dat", Image(Dance(77, 2)));
  const fs::path userB = m_package.Pack("userB", 100, kOwnerB);
  // Owner A's item again in another archive: the same user number.
  m_package.Add("database/dtl_1000.dat", Image(Dance(1000, 2)));
  const fs::path userAAgain = m_package.Pack("userA2", 50, kOwnerA);
  Load({base, userA, userB, userAAgain});

  // The table is indexed by the assigned number itself, so the first user item stands at 1000 and
  // not at 0.
  const UserItemEntry* table = GetUserItemTable(m_catalog);
  uint8_t ownerA[16], ownerB[16];
  HexToBytes(ownerA, kOwnerA);
  HexToBytes(ownerB, kOwnerB);
  EXPECT_EQ(table[1000].used, 1);
  EXPECT_EQ(table[1000].assignedNumber, 1000);
  EXPECT_EQ(table[1000].fileNumber, 1000);
  EXPECT_EQ(std::memcmp(table[1000].owner, ownerA, 16), 0);
  EXPECT_EQ(std::memcmp(table[1001].owner, ownerB, 16), 0);
  EXPECT_EQ(table[1001].fileNumber, 1000);
  EXPECT_EQ(table[1002].fileNumber, 1001);
  EXPECT_EQ(table[1002].recordNumber, 77) << "the record's own number is remembered";
  // Still free, because owner A's second copy was matched with entry 1000 by its owner and file
  // number.
  EXPECT_EQ(table[1003].used, 0);

  EXPECT_EQ(DanceNumbers(), (std::vector<int>{1, 1000, 1001, 1002}));
  const DanceItemRecord& own = m_catalog.danceItems[1];
  // Paths inside a user record are relative to the user's folder; loading puts "user", the 32
  // digits and a slash in front, 37 characters in all.
  EXPECT_STREQ(own.motionPath, "user0123456789abcdef0123456789abcdef/data/mot/own.anm");
  EXPECT_STREQ(own.thumbnail, "user0123456789abcdef0123456789abcdef/data/ui/dance.bmp");
  EXPECT_STREQ(m_catalog.danceItems[0].motionPath, "data/mot/dance_001.anm") << "package items keep their paths";
}

TEST_F(CatalogLoading, items_outside_their_number_ranges_and_user_paths_that_would_overflow_are_left_out) {
  m_package.Add("database/dtl_1500.dat", Image(Dance(1500, 1)));  // a package item of a user number
  // The lip item stays: 9999 is within the range of its kind, and it is the single lip item
  // counted below.
  m_package.Add("database/ltl_9999.dat", Image(LipItemRecord{}));
  const fs::path base = m_package.Pack("base", 300);
  m_package.Add("database/dtl_0005.dat", Image(Dance(5, 1)));     // a user item below 1000
  m_package.Add("database/ltl_0001.dat", Image(LipItemRecord{})); // a user file of another kind
  // "data/mot/" has 9 characters and ".anm" has 4, so this path is 9 + 80 + 4 = 93 long and the
  // next one 9 + 77 + 4 = 90, before the user's folder is put in front.
  m_package.Add("database/dtl_1000.dat", Image(Dance(1000, 1, "data/mot/" + std::string(80, 'm') + ".anm")));
  m_package.Add("database/dtl_1001.dat", Image(Dance(1001, 1, "data/mot/" + std::string(77, 'm') + ".anm")));
  const fs::path user = m_package.Pack("user", 200, kOwnerA);
  Load({base, user});

  EXPECT_EQ(m_catalog.lipItems.size(), 1u);
  // 37 + 90 characters fill the field but its last byte; 37 + 93 would not fit.
  ASSERT_EQ(m_catalog.danceItems.size(), 1u);
  EXPECT_EQ(std::strlen(m_catalog.danceItems[0].motionPath), 127u);
  // The number shows how numbers are handed out: dtl_1000 keeps user number 1000 though its record
  // is dropped, while dtl_0005 and ltl_0001 take none.
  EXPECT_EQ(m_catalog.danceItems[0].head.number, 1001);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_NE(m_boxes.Last().TextUtf8().find("dtl_1000.dat"), std::string::npos);
}

TEST_F(CatalogLoading, damaged_files_take_no_place_and_are_named_in_one_message) {
  m_package.Add("database/dtl_0001.dat", Image(Dance(1, 1)));
  // 100 bytes leave the header whole and cut the record short, so the file passes the header check
  // and fails on its size.
  m_package.Add("database/dtl_0002.dat", Image(Dance(2, 1)).substr(0, 100));
  // A motion path that climbs out of the data folder counts as damage, although the file itself is
  // complete.
  m_package.Add("database/dtl_0003.dat", Image(Dance(3, 1, "../../etc/passwd")));
  FaceRecord face{};
  // The record promises 1000 payload bytes and the file carries 10.
  face.payloadLength = 1000;
  m_package.Add("database/fc_0000.dat", Image(face, std::vector<uint8_t>(10)));
  // Three bytes are too few even for the header. Such a file is listed with the damaged ones and
  // gets no message of its own.
  m_package.Add("database/stl_0000.dat", "DEV");
  Load({m_package.Pack("base", 300)});

  EXPECT_EQ(DanceNumbers(), (std::vector<int>{1}));
  EXPECT_TRUE(m_catalog.faces.empty());
  EXPECT_TRUE(m_catalog.stages.empty());
  ASSERT_EQ(m_boxes.Count(), 1u);
  const std::string text = m_boxes.Last().TextUtf8();
  for (const char* name : {"dtl_0002.dat", "dtl_0003.dat", "fc_0000.dat", "stl_0000.dat"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

TEST_F(CatalogLoading, files_refused_by_their_header_are_reported_one_by_one_and_skipped) {
  std::string old = Image(Dance(2, 1));
  const int32_t older = 113;
  // The int32 at byte 8 is the last field of the 12-byte header. The record behind it is
  // untouched, so the header alone decides here.
  std::memcpy(&old[8], &older, 4);
  m_package.Add("database/dtl_0001.dat", Image(Dance(1, 1)));
  m_package.Add("database/dtl_0002.dat", old);
  // The zeros make the file longer than a header, so it is refused for its first bytes and not for
  // being short.
  m_package.Add("database/dtl_0003.dat", "NOT_DEV" + std::string(500, '\0'));
  Load({m_package.Pack("base", 300)});
  EXPECT_EQ(DanceNumbers(), (std::vector<int>{1}));
  // One box for each refused header, unlike damaged files, which share a single box.
  EXPECT_EQ(m_boxes.Count(), 2u);
}

TEST_F(CatalogLoading, pivot_lists_follow_name_order_and_skip_names_without_two_item_numbers) {
  auto pivot = [](int32_t frame) {
    const std::vector<uint8_t> image = CatalogFileImage(&frame, sizeof frame);
    return std::string(image.begin(), image.end());
  };
  // With a case-sensitive sort the capital letters would put this name first, and frame 5 would be
  // expected at index 0 instead of 6.
  m_package.Add("database/PP_002001.dat", pivot(5));
  m_package.Add("database/pp_001002.dat", pivot(6));
  m_package.Add("database/pp_abcdef.dat", pivot(7));
  // Starts with six good digits but goes on, so the length of the name has to be checked as well
  // as the digits.
  m_package.Add("database/pp_00100200000000000000000000000000.dat", pivot(8));
  Load({m_package.Pack("base", 300)});
  ASSERT_EQ(m_catalog.dancePivots.size(), 2u);
  EXPECT_EQ(m_catalog.dancePivots[0].pivotFrame, 6);
  EXPECT_EQ(m_catalog.dancePivots[0].index, 0);
  EXPECT_EQ(m_catalog.dancePivots[1].endItem, 2);
  // The sorted names are pp_001002, the long one ('.' sorts before '0'), PP_002001 and pp_abcdef,
  // at positions 0 to 3. The two that load therefore carry 0 and 2, leaving a gap.
  EXPECT_EQ(m_catalog.dancePivots[1].index, 2) << "the index counts every name of the sorted list";
}

TEST_F(CatalogLoading, motion_offsets_come_from_the_last_360_bytes_of_each_motion) {
  std::string motion(1000, '\0');
  const float base0 = 1.5f, group0 = 2.5f;
  const int32_t key0 = 3, end = -1;
  // The block starts 360 bytes before the end with the base values, which take 40 bytes. Group 0
  // follows at 320 with its key and, 4 bytes on, its vectors; group 1 starts 40 bytes later, at
  // 280.
  std::memcpy(&motion[1000 - 360], &base0, 4);
  std::memcpy(&motion[1000 - 320], &key0, 4);
  std::memcpy(&motion[1000 - 316], &group0, 4);
  std::memcpy(&motion[1000 - 280], &end, 4);
  m_package.Add("mot/a.anm", motion);
  // One byte less than the block, so this motion gets no entry, while exact.anm is nothing but the
  // block and gets one. With a.anm that makes two.
  m_package.Add("mot/short.anm", std::string(359, 'x'));
  m_package.Add("mot/exact.anm", std::string(360, '\0'));
  Load({m_package.Pack("base", 300)});
  ASSERT_EQ(m_catalog.motionOffsets.size(), 2u);
  // Picks the entry by name, so the test does not depend on the order in which the motions are
  // listed.
  const MotionOffsetEntry& a = m_catalog.motionOffsets[0].motionName == "a.anm" ? m_catalog.motionOffsets[0]
                                                                                : m_catalog.motionOffsets[1];
  EXPECT_EQ(a.motionName, "a.anm");
  EXPECT_EQ(a.base[0], 1.5f);
  EXPECT_EQ(a.groups[0].key, 3);
  EXPECT_EQ(a.groups[0].vectors[0], 2.5f);
  EXPECT_EQ(a.groups[1].key, -1);
}

TEST_F(CatalogLoading, sample_file_lists_keep_at_most_their_size) {
  // Twelve names for a list that keeps ten; the surplus is dropped. The lists hold entry names
  // sorted out by extension, so one byte of content will do.
  for (int i = 0; i < 12; ++i) m_package.Add("database/sample" + std::to_string(i) + ".edf", "x");
  m_package.Add("database/a.chf", "x");
  m_package.Add("database/b.drf", "x");
  Load({m_package.Pack("base", 300)});
  EXPECT_EQ(m_catalog.sampleProjects.size(), 10u);
  EXPECT_EQ(m_catalog.sampleCharacters, (std::vector<std::string>{"data/database/a.chf"}));
  EXPECT_EQ(m_catalog.sampleCostumes, (std::vector<std::string>{"data/database/b.drf"}));
}

TEST(CatalogLookups, faces_and_effects_are_found_by_number_from_the_start_and_minus_one_finds_nothing) {
  ContentCatalog c;
  // 128 stands at indices 1 and 3, and the search must give 1. A record numbered -1 stands at
  // index 4, yet a search for -1 must still give -1, as for a number that is missing.
  for (int number : {0, 128, 5, 128, -1}) {
    FaceRecord f{};
    f.number = number;
    c.faces.push_back(f);
    EffectRecord e{};
    e.number = number;
    c.effects.push_back(e);
  }
  const struct {
    int number, index;
  } cases[] = {{0, 0}, {128, 1}, {5, 2}, {7, -1}, {-1, -1}};
  for (const auto& k : cases) {
    EXPECT_EQ(FindFaceIndexById(c.faces, k.number), k.index) << k.number;
    EXPECT_EQ(FindEffectIndexById(c.effects, k.number), k.index) << k.number;
    EXPECT_EQ(FindCatalogRecordIndex(c, kKindFace, k.number), k.index) << k.number;
    EXPECT_EQ(FindCatalogRecordIndex(c, kKindEffect, k.number), k.index) << k.number;
  }
  EXPECT_EQ(FindFaceIndexById({}, 0), -1);
}

TEST(CatalogDanceSort, dance_items_sort_by_category_then_number) {
  std::vector<DanceItemRecord> items = {Dance(7, 3), Dance(9, 1), Dance(2, 1)};
  SortDanceItems(items);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].category, 1);
  EXPECT_EQ(items[0].head.number, 2);
  EXPECT_EQ(items[1].head.number, 9);
  EXPECT_EQ(items[2].head.number, 7);
  // A category outside 1..7 keeps the other runs sorted.
  std::vector<DanceItemRecord> odd = {Dance(5, 2), Dance(4, 0), Dance(3, 2), Dance(8, 9), Dance(1, 2)};
  SortDanceItems(odd);
  std::vector<int> numbers;
  for (const auto& d : odd) numbers.push_back(d.head.number);
  // Category 0 comes first with 4, then category 2 with 1, 3, 5, and category 9 last with 8.
  EXPECT_EQ(numbers, (std::vector<int>{4, 1, 3, 5, 8}));
}

TEST(CatalogNameSort, names_sort_without_regard_to_letter_case) {
  // A byte-wise sort would put "data/C" before "data/a2". The names keep their own spelling; only
  // the comparison ignores case.
  std::vector<std::string> names = {"data/b", "DATA/A", "data/a2", "data/C"};
  SortNamesNoCase(names);
  EXPECT_EQ(names, (std::vector<std::string>{"DATA/A", "data/a2", "data/b", "data/C"}));
}

}  // namespace
