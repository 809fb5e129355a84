// The engine data tables 0..2 as whole tables: clear, reset, load and save.
#include "engine/character/data_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/character_slots.h"
#include "engine/character/part_files.h"
#include "engine/character/part_category.h"
#include "engine/character/parts_database.h"
#include "part_fixture.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Runs each test against its own application folder, while the tables themselves are global to the
// process and outlive it.
class DataTablesTest : public ::testing::Test {
 protected:
  // Puts back the parts root and the character slots, which would otherwise leak into later tests.
  // Table 1 is not reset here, so tests that fill it clear it themselves.
  void TearDown() override {
    ResetDataTable(0);
    ResetDataTable(2);
  }
  std::filesystem::path File(const char* name) const { return m_set.App() / "data" / "database" / name; }
  parttest::PackageSet m_set;  // an application folder (nothing mounted)
};

TEST_F(DataTablesTest, character_slots_round_trip_through_their_file) {
  ResetDataTable(2);
  SetCharacterName(0, "first");
  SetCharacterName(2, "third");
  SetCharacterDbNumber(1, 12);
  ASSERT_EQ(SaveDataTable(2), S_OK);
  // Three records of 89429 bytes with no header: 3 * 89429 = 268287.
  EXPECT_EQ(ReadFileBytes(File("_TV_CHRDB.000")).size(), 268287u);
  // Clearing first means that the names checked below can come from nowhere but the file.
  ClearDataTable(2);
  EXPECT_STREQ(GetCharacterName(0), "");
  ASSERT_EQ(LoadDataTable(2), S_OK);
  EXPECT_STREQ(GetCharacterName(0), "first");
  EXPECT_STREQ(GetCharacterName(2), "third");
  EXPECT_EQ(GetCharacterDbNumber(1), 12);
}

TEST_F(DataTablesTest, a_character_slot_file_of_the_wrong_size_gives_three_default_records) {
  // One byte short, one byte long, and empty.
  for (size_t size : {268286u, 268288u, 0u}) {
    WriteFileBytes(File("_TV_CHRDB.000"), std::string(size, '\x05'));
    // Gives the failing load something to wipe: a refused file must not leave the old slots in
    // place.
    SetCharacterName(1, "before");
    EXPECT_EQ(LoadDataTable(2), E_FAIL) << size;
    EXPECT_STREQ(GetCharacterName(1), "") << size;
    // Tells a reset slot from a cleared one, which would read 0 here, and from the file's bytes,
    // which would give 0x05050505. The first byte does the same with 3 against 0 and 5.
    EXPECT_EQ(GetCharacterPartNumber(1, 22, 0, false), 999) << size;
    EXPECT_EQ(GetCharacterSlot(1)->ByteAt(0), 3) << size;
  }
  std::filesystem::remove(File("_TV_CHRDB.000"));
  EXPECT_EQ(LoadDataTable(2), E_FAIL);
}

TEST_F(DataTablesTest, unterminated_names_and_counts_in_the_slot_file_are_made_safe) {
  // The file size alone decides acceptance: the size word inside each record is 0x7F7F7F7F too,
  // and the load still succeeds. Each accessory count reads 2139062143 and has to come down to 5.
  std::string image(268287, '\x7F');  // every byte set: names unterminated, counts huge
  WriteFileBytes(File("_TV_CHRDB.000"), image);
  ASSERT_EQ(LoadDataTable(2), S_OK);
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(std::strlen(GetCharacterName(slot)), 63u);
    EXPECT_EQ(GetCharacterSlot(slot)->Int32At(chr::AccessoryList(3) + chr::kAccessoryCount), 5);
  }
}

TEST_F(DataTablesTest, root_entry_loads_at_264_bytes_and_prefixes_the_part_folders) {
  // The entry is a 4-byte flag followed by 260 bytes of root text. The zero fill also terminates
  // the text copied in below.
  std::string entry(264, '\0');
  entry[0] = 1;
  std::memcpy(&entry[4], "alt/", 4);
  WriteFileBytes(File("_TV_BODY.tvt"), entry);
  ASSERT_EQ(LoadDataTable(0), S_OK);
  EXPECT_EQ(GetPartsDatabaseRootFlag(), 1);
  EXPECT_STREQ(GetPartsDatabaseRoot(), "alt/");
  EXPECT_STREQ(GetPartFolderForCategory(5), "alt/data/eyebrow/");

  // Fills the text to its last byte, so the loader has to give up one character for the
  // terminator: 260 becomes 259.
  std::memset(&entry[4], 'r', 260);  // unterminated root
  WriteFileBytes(File("_TV_BODY.tvt"), entry);
  ASSERT_EQ(LoadDataTable(0), S_OK);
  EXPECT_EQ(std::strlen(GetPartsDatabaseRoot()), 259u);

  // One byte short is refused, and the long root loaded just before must give way to the empty
  // default.
  WriteFileBytes(File("_TV_BODY.tvt"), entry.substr(0, 263));
  EXPECT_EQ(LoadDataTable(0), E_FAIL);
  EXPECT_STREQ(GetPartsDatabaseRoot(), "");

  SetPartsDatabaseRoot(0, "");
  ASSERT_EQ(SaveDataTable(0), S_OK);
  EXPECT_EQ(ReadFileBytes(File("_TV_BODY.tvt")), std::string(264, '\0'));
}

TEST_F(DataTablesTest, a_root_leading_out_of_the_data_tree_is_not_written_to) {
  // Whether table 1 can be saved depends on the root set in table 0: a root that climbs out with
  // ".." or is absolute makes the save fail.
  SetPartsDatabaseRoot(0, "../../");
  EXPECT_EQ(SaveDataTable(1), E_FAIL);
  SetPartsDatabaseRoot(0, "/tmp/");
  EXPECT_EQ(SaveDataTable(1), E_FAIL);
  SetPartsDatabaseRoot(0, "");
  EXPECT_EQ(SaveDataTable(1), S_OK);
  EXPECT_EQ(ReadFileBytes(File("_TV_PDBS.tvt")).size(), 38460u);
  // Tables are numbered 0 to 2, so 3 is refused for both saving and loading.
  EXPECT_EQ(SaveDataTable(3), E_FAIL);
  EXPECT_EQ(LoadDataTable(3), E_FAIL);
}

TEST_F(DataTablesTest, clearing_and_resetting_all_tables_leaves_default_records_in_the_slots) {
  SetCharacterName(2, "gone");
  ClearAllDataTables();
  // The size word tells the two operations apart: clearing leaves it zero, while resetting writes
  // 89429.
  EXPECT_EQ(GetCharacterSlot(2)->Int32At(1), 0);
  ResetAllDataTables();
  EXPECT_EQ(GetCharacterSlot(2)->Int32At(1), 89429);
  EXPECT_STREQ(GetCharacterName(2), "");
}

TEST_F(DataTablesTest, engine_tables_load_together_and_reset_what_fails) {
  SetCharacterName(0, "kept?");
  std::filesystem::remove(File("_TV_CHRDB.000"));
  EXPECT_EQ(LoadEngineDataTables(), E_FAIL);  // no files at all
  EXPECT_STREQ(GetCharacterName(0), "");
  // Saving creates the files whose absence made the first load fail, so the second load can
  // succeed.
  ASSERT_EQ(SaveEngineDataTables(), S_OK);
  EXPECT_EQ(LoadEngineDataTables(), S_OK);
  // TearDown does not touch table 1, so what the load put there is removed here.
  ClearDataTable(1);
}

TEST_F(DataTablesTest, a_part_header_that_cannot_be_read_leaves_the_record_zero) {
  // The record starts with real header content, which makes the zero check below meaningful: a
  // failed read wipes it instead of leaving it half valid.
  auto r = parttest::Header("M_001", {{1, 2}});
  ASSERT_EQ(ReadPartFileHeader("data/cos/", r.get(), 12, 1), E_FAIL);
  for (size_t i = 0; i < part::kRecordBytes; ++i) ASSERT_EQ(r->ByteAt(i), 0) << i;

  // A loose header (as the model code reads them) with a garbage pointer slot
  // and unterminated names.
  auto h = parttest::Header("M_002");
  // A pointer stored in a file means nothing in this process, so the reader must zero the slot
  // before anyone can follow it.
  h->SetInt32At(part::kDataPointerSlot, 0x12345678);
  std::memset(h->Data() + part::kName, 'n', part::kNameBytes);
  parttest::WritePart(m_set.App() / "data" / "cos", "M_002.XOJ", *h, "mesh bytes");
  // Category 12 and number 2 lead to M_002: 12 is the letter M, and the number is written with
  // three digits.
  ASSERT_EQ(ReadPartFileHeader("data/cos/", r.get(), 12, 2), S_OK);
  EXPECT_EQ(r->Int32At(part::kDataPointerSlot), 0);
  EXPECT_EQ(std::strlen(GetPartName(r.get())), 63u);
  EXPECT_EQ(r->Int32At(part::kFileNumber), 2);
  EXPECT_EQ(r->Int32At(part::kVariationCount), 1);
}

TEST_F(DataTablesTest, vertex_data_is_refused_unless_the_file_is_header_plus_the_stated_size) {
  const auto cos = m_set.App() / "data" / "cos";
  struct Case {
    const char* base;
    int32_t stated;
    size_t payload;
    bool ok;
  };
  // The file must be exactly header plus stated size. Zero and negative sizes are refused even
  // where no payload follows, and the 2000000000 case must fail against the real length, with 4
  // bytes present.
  const Case cases[] = {{"V_001", 8, 8, true}, {"V_002", 8, 7, false}, {"V_003", 8, 9, false},
                        {"V_004", 0, 0, false}, {"V_005", -8, 0, false}, {"V_006", 2000000000, 4, false}};
  for (const Case& c : cases) {
    // The stated size goes into the header and the payload is written separately below, so the two
    // can disagree.
    auto h = parttest::Header(c.base, {}, c.stated);
    parttest::WritePart(cos, std::string(c.base) + ".vtx", *h, std::string(c.payload, 'p'));
    EXPECT_EQ(LoadPartVertexFile("data/cos/", h.get()) == S_OK, c.ok) << c.base;
    EXPECT_EQ(h->VertexData() != nullptr, c.ok) << c.base;
    // A refused load also zeroes the size, so a record does not claim data that it does not hold.
    if (!c.ok) { EXPECT_EQ(h->VertexDataSize(), 0) << c.base; }
  }
  // This record has a size but no name, so no file can be found for it.
  auto empty = std::make_unique<PartRecord>();
  empty->SetInt32At(part::kDataSize, 8);
  EXPECT_EQ(LoadPartVertexFile("data/cos/", empty.get()), E_FAIL);
  EXPECT_EQ(empty->VertexDataSize(), 0);
  EXPECT_EQ(LoadPartVertexFile("data/cos/", nullptr), E_FAIL);
}

TEST_F(DataTablesTest, table_images_in_memory_load_only_at_their_exact_sizes) {
  std::vector<uint8_t> slots(268287, 0x7F);
  EXPECT_EQ(LoadDataTableImage(2, slots.data(), slots.size()), S_OK);
  EXPECT_EQ(std::strlen(GetCharacterName(2)), 63u);
  // The buffer is unchanged and just the length passed is one less, so the exact size check is
  // what refuses it.
  EXPECT_EQ(LoadDataTableImage(2, slots.data(), slots.size() - 1), E_FAIL);
  EXPECT_STREQ(GetCharacterName(2), "");  // reset, as a failed file load does

  std::vector<uint8_t> root(264, 'r');
  EXPECT_EQ(LoadDataTableImage(0, root.data(), root.size()), S_OK);
  EXPECT_EQ(std::strlen(GetPartsDatabaseRoot()), 259u);
  EXPECT_EQ(LoadDataTableImage(0, root.data(), 263), E_FAIL);
  EXPECT_STREQ(GetPartsDatabaseRoot(), "");
  EXPECT_EQ(LoadDataTableImage(1, root.data(), root.size()), E_FAIL);
  EXPECT_EQ(LoadDataTableImage(0, nullptr, 264), E_FAIL);

  std::vector<uint8_t> blocks(38460, 0);
  blocks[0] = 9;
  // Byte 1596 is where the motion names start, directly behind the bone morph block at byte 0.
  blocks[1596] = 'm';
  // The stated size is one more than the buffer holds, so it must be refused before anything is
  // copied.
  EXPECT_FALSE(SetPartsDatabaseBlocks(blocks.data(), blocks.size() + 1));
  ASSERT_TRUE(SetPartsDatabaseBlocks(blocks.data(), blocks.size()));
  EXPECT_EQ(GetBoneMorphBlock()[0], 9);
  EXPECT_EQ(GetMotionNameBlock()[0], 'm');
  ClearPartsDatabase();
}

TEST_F(DataTablesTest, part_header_and_vertex_images_in_memory_follow_the_file_rules) {
  auto h = parttest::Header("V_010", {}, 8);
  h->SetInt32At(part::kDataPointerSlot, 0x12345678);
  std::memset(h->Data() + part::kName, 'n', part::kNameBytes);
  std::vector<uint8_t> image(h->Data(), h->Data() + part::kRecordBytes);
  auto r = std::make_unique<PartRecord>();
  EXPECT_EQ(ReadPartHeaderImage(image.data(), image.size() - 1, r.get(), 4), E_FAIL);
  EXPECT_EQ(r->ByteAt(part::kDataSize), 0);
  ASSERT_EQ(ReadPartHeaderImage(image.data(), image.size(), r.get(), 4), S_OK);
  EXPECT_EQ(r->Int32At(part::kDataPointerSlot), 0);
  EXPECT_EQ(std::strlen(GetPartName(r.get())), 63u);
  EXPECT_EQ(r->Int32At(part::kFileNumber), 4);

  // The header states 8 bytes, so 7, 9 and 0 must all be refused.
  for (size_t payload : {7u, 9u, 0u}) {
    std::vector<uint8_t> vtx = image;
    vtx.resize(part::kRecordBytes + payload, 'p');
    EXPECT_EQ(AdoptPartVertexImage(vtx.data(), vtx.size(), r.get()), E_FAIL) << payload;
    EXPECT_EQ(r->VertexDataSize(), 0) << payload;
    // The refusal has just zeroed the stated size. Without restoring it, the next payload would be
    // checked against 0 instead of 8, and the final good image would be refused too.
    r->SetInt32At(part::kDataSize, 8);
  }
  std::vector<uint8_t> vtx = image;
  vtx.resize(part::kRecordBytes + 8, 'p');
  ASSERT_EQ(AdoptPartVertexImage(vtx.data(), vtx.size(), r.get()), S_OK);
  ASSERT_NE(r->VertexData(), nullptr);
  // Index 7 is the last payload byte, so the whole payload was taken over.
  EXPECT_EQ(r->VertexData()[7], 'p');
}

TEST_F(DataTablesTest, a_built_part_file_states_its_payload_size_in_both_forms) {
  auto h = parttest::Header("V_020", {}, 999);  // a stale size the image must not keep
  const std::string payload(12, 'p');
  // The builder must write the real payload length, 12, over the 999 in the header it is given.
  const std::vector<uint8_t> whole = BuildPartFileImage(*h, payload.data(), payload.size());
  // The last argument leaves the payload out of the image, but the header still states its length.
  const std::vector<uint8_t> headerOnly = BuildPartFileImage(*h, payload.data(), payload.size(), true);
  ASSERT_EQ(whole.size(), part::kRecordBytes + payload.size());
  ASSERT_EQ(headerOnly.size(), part::kRecordBytes);
  for (const std::vector<uint8_t>* image : {&whole, &headerOnly}) {
    auto r = std::make_unique<PartRecord>();
    // Only the header's length is passed, even for the whole form, because the reader wants
    // exactly that many bytes.
    ASSERT_EQ(ReadPartHeaderImage(image->data(), part::kRecordBytes, r.get(), 1), S_OK);
    EXPECT_EQ(r->VertexDataSize(), 12);
    // The header-only form names the vertex file the whole form is.
    EXPECT_EQ(AdoptPartVertexImage(whole.data(), whole.size(), r.get()), S_OK);
  }
}

}  // namespace
