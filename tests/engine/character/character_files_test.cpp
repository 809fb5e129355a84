// Character and costume files: round trips through the save container, the
// older raw forms, user parts found again by their ids, and hostile payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_file_layout.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/package/id_data.h"
#include "engine/package/tv_data.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

// The part's name contains its number, so the text in a saved list shows which part was written:
// number 0 gives "name0".
void AddPart(int category, int number) {
  PartRecord* r = GetPartRecord(0, category, number);
  r->Clear();
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, "part");
  SetPartName(r, ("name" + std::to_string(number)).c_str());
}

// Builds on AddPart and then fills the user block, an order that matters because AddPart clears
// the record. Category, base number and user id identify the part on any machine; number is only
// its place in this database. Filling the id with one byte keeps ids easy to tell apart, so 0xA1
// and 0xFF mean two packages.
void AddUserPart(int category, int number, int32_t baseNumber, uint8_t idByte) {
  AddPart(category, number);
  PartUserBlock user;
  user.userFlag = 1;
  user.category = category;
  user.baseNumber = baseNumber;
  std::memset(user.userId, idByte, sizeof user.userId);
  WritePartUserBlock(GetPartRecord(0, category, number)->BytesAt(part::kUserBlock, part::kUserBlockBytes), user);
}

// A copy for comparing a slot before and after a load.
std::vector<uint8_t> SlotBytes(int slot) {
  const uint8_t* p = GetCharacterSlot(slot)->Data();
  return std::vector<uint8_t>(p, p + chr::kRecordBytes);
}

// Slots, parts and remembered files are shared by the whole process, so each test starts by
// emptying them. Kind 1 is the slot's character file and kind 2 its costume file.
class CharacterFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPartsDatabase();
    ResetCharacterSlots();
    for (int s = 0; s < 3; ++s) {
      ClearSlotFile(s, 1);
      ClearSlotFile(s, 2);
    }
    // A fresh slot wears part 0 of category 0. With that part registered it is the first entry of
    // the part lists in a saved file.
    AddPart(0, 0);
  }
  void TearDown() override {
    ClearPartsDatabase();
    ResetCharacterSlots();
  }
  // The engine's CP932 form of a path in the test's folder.
  std::string PathOf(const std::string& name) const { return os::Utf8ToCp932Path((m_dir.Path() / name).string()); }
  // The payload of a container file, read back.
  std::vector<uint8_t> Payload(const std::string& path, uint8_t* kind) const {
    char* data = nullptr;
    uint32_t size = 0;
    // A failed read gives an empty vector, so a caller's check of the payload size fails first,
    // before any offset into the payload is used.
    if (ReadTvData(&data, &size, nullptr, kind, path.c_str()) != S_OK) return {};
    std::vector<uint8_t> bytes(data, data + size);
    // ReadTvData hands over a buffer that the caller must free, so the bytes are copied out before
    // this.
    FreeBuffer(data);
    return bytes;
  }
  testsupport::TempDir m_dir;
};

// Slot 0 and slot 1 wear different inner tops, 5 and 7. After the load slot 1 must have the name,
// slider and hair of slot 0 but still wear 7.
TEST_F(CharacterFiles, a_character_file_restores_the_body_and_leaves_the_slot_costume) {
  SetCharacterName(0, "Aki");
  SetSliderValue(0, 3, 71);
  SetSlotPartDirect(0, 8, 3);
  SetSlotPartDirect(0, 12, 5);
  const std::string chf = PathOf("aki.chf");
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, chf.c_str()), S_OK);
  uint8_t kind = 0;
  const std::vector<uint8_t> payload = Payload(chf, &kind);
  ASSERT_EQ(payload.size(), chf::kPayloadBytes);
  EXPECT_EQ(kind, kTvKindCharacter);
  // The character area carries no costume; the second area carries it.
  EXPECT_EQ(pkgbytes::LoadI32(payload.data() + chf::kCharacter + chr::CostumePiecePart(0)), 0);
  // The costume is saved even though a character load does not apply it.
  EXPECT_EQ(pkgbytes::LoadI32(payload.data() + chf::kCostumeBlock), 5);

  SetSlotPartDirect(1, 12, 7);
  ASSERT_EQ(LoadCharacterFile(1, nullptr, chf.c_str(), false), S_OK);
  EXPECT_STREQ(GetCharacterName(1), "Aki");
  EXPECT_EQ(GetSliderValue(1, 3), 71);
  EXPECT_EQ(GetSlotPartDirect(1, 8), 3);
  EXPECT_EQ(GetSlotPartDirect(1, 12), 7);
  char remembered[260];
  ASSERT_TRUE(GetSlotFilePath(1, 1, remembered));
  EXPECT_EQ(remembered, chf);
  // The loader remembers the file's time together with its path; a costume file written later
  // stores both.
  EXPECT_NE(GetSlotFileTime(1, 1), 0u);
}

TEST_F(CharacterFiles, a_costume_file_changes_only_the_costume_and_records_the_character_file) {
  // None of these parts is in the database. They are not marked as user parts either, so their
  // numbers are saved and read back as they stand.
  SetSlotPartDirect(0, 12, 4);
  SetSlotPartDirect(0, 22, 9);
  AppendAccessory(0, 25, 11, 2);
  SetSlotFilePath(0, 1, "chars/base.chf");
  SetSlotFileTime(0, 1, 0x0123456789ABCDEFull);
  const std::string drf = PathOf("look.drf");
  ASSERT_EQ(WriteCharacterFile(0, kCostumeFileKind, nullptr, drf.c_str()), S_OK);
  uint8_t kind = 0;
  const std::vector<uint8_t> payload = Payload(drf, &kind);
  ASSERT_EQ(payload.size(), chf::kPayloadBytes);
  EXPECT_EQ(kind, kTvKindCostume);
  EXPECT_STREQ(reinterpret_cast<const char*>(payload.data() + chf::kSourcePath), "chars/base.chf");
  // The 64-bit time is stored as two 32-bit halves, the low one first: 0x0123456789ABCDEF gives
  // 0x89ABCDEF and, four bytes on, 0x01234567.
  EXPECT_EQ(pkgbytes::LoadU32(payload.data() + chf::kSourceTime), 0x89ABCDEFu);
  EXPECT_EQ(pkgbytes::LoadU32(payload.data() + chf::kSourceTime + 4), 0x01234567u);

  SetCharacterName(2, "Other");
  // The expected record is slot 2 as it was, with just the costume bytes taken from slot 0. A
  // change to any other byte of the slot fails the comparison.
  std::vector<uint8_t> expected = SlotBytes(2);
  std::memcpy(expected.data() + chr::kCostume, GetCharacterSlot(0)->Data() + chr::kCostume, chr::kCostumeBytes);
  ASSERT_EQ(ReadDressFile(2, nullptr, drf.c_str(), false), S_OK);
  EXPECT_EQ(SlotBytes(2), expected);
  char remembered[260];
  ASSERT_TRUE(GetSlotFilePath(2, 2, remembered));
  EXPECT_EQ(remembered, drf);
  // The character file named inside the costume file must not become the slot's own. The call may
  // succeed with an empty path, so both the result and the first character are tested.
  EXPECT_FALSE(GetSlotFilePath(2, 1, remembered) && *remembered);
}

// Two failures are kept apart: a file that exists but is refused gives E_FAIL, a file that cannot
// be found gives -1. In both cases the slot must stay byte for byte as it was.
TEST_F(CharacterFiles, each_loader_refuses_the_other_kind_and_missing_files_with_the_slot_unchanged) {
  const std::string chf = PathOf("a.chf");
  const std::string drf = PathOf("a.drf");
  SetCharacterName(0, "Saved");
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, chf.c_str()), S_OK);
  ASSERT_EQ(WriteCharacterFile(0, kCostumeFileKind, nullptr, drf.c_str()), S_OK);
  SetCharacterName(1, "Kept");
  SetSlotPartDirect(1, 12, 3);
  const std::vector<uint8_t> before = SlotBytes(1);
  EXPECT_EQ(LoadCharacterFile(1, nullptr, drf.c_str(), false), E_FAIL);
  EXPECT_EQ(ReadDressFile(1, nullptr, chf.c_str(), false), E_FAIL);
  EXPECT_EQ(LoadCharacterFile(1, nullptr, PathOf("none.chf").c_str(), false), -1);
  EXPECT_EQ(ReadDressFileFromDisk(1, PathOf("none.drf").c_str(), false), -1);
  // Slot 3 is one past the last slot, so even a good file is refused.
  EXPECT_EQ(LoadCharacterFile(3, nullptr, chf.c_str(), false), E_FAIL);
  EXPECT_EQ(SlotBytes(1), before);

  // A record of another version is refused too.
  GetCharacterSlot(0)->SetByteAt(chr::kVersion, 2);
  // The writer saves the record whatever its version byte says; the check for version 3 is made
  // when loading.
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, chf.c_str()), S_OK);
  EXPECT_EQ(LoadCharacterFileFromDisk(1, chf.c_str(), false), E_FAIL);
  EXPECT_EQ(SlotBytes(1), before);
  // The writer knows the character kind, the costume kind and the raw kind 4. Other numbers are
  // refused.
  for (int kind : {0, 3, 5}) EXPECT_EQ(WriteCharacterFile(0, kind, nullptr, chf.c_str()), E_FAIL) << kind;
}

TEST_F(CharacterFiles, an_old_record_is_converted_field_by_field) {
  std::vector<uint8_t> old(chf::kOldRecordBytes);
  // Neighbouring bytes differ, so a field copied from a slightly wrong offset is noticed: byte 0
  // is 1, byte 9 is 64, and byte 37 is 260, which wraps to 4. The pattern repeats after 256 bytes.
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7 + 1);
  auto r = std::make_unique<CharacterRecord>();
  r->SetInt32At(chr::kSliders, 55);  // stale bytes do not survive
  ConvertOldCharacterRecord(r.get(), old.data());
  struct Span {
    size_t to, from, n;
  };
  // Each span gives the offset in the new record, the offset in the old one and the length. The
  // old face heads lie 68 bytes apart with nothing between them, while in the new record each head
  // opens a longer face slot, so they have to be copied one by one.
  const std::vector<Span> mapped = {
      {9, 9, chr::kHeaderEnd - 9},  // header past version and size
      {chr::kPartsDbIndex, chf::kOldBodyStart, 24},
      {chr::kFaceExtras, chf::kOldFaceExtras, 24},
      {chr::kFaceExtraWordA, chf::kOldFaceWords, 60},
      {chr::kHair, chf::kOldHair, chr::kHairBytes},
      {chr::kCostume, chf::kOldCostume, chr::kCostumeBytes},
      {chr::FaceSlot(0), chf::kOldFaceHeads, 68},
      {chr::FaceSlot(19), chf::kOldFaceHeads + 19 * 68, 68},
  };
  for (const Span& s : mapped) {
    SCOPED_TRACE(s.to);
    EXPECT_EQ(std::memcmp(r->Data() + s.to, old.data() + s.from, s.n), 0);
  }
  // The version and the record size describe the new form, so the converter sets them itself and
  // does not copy the old bytes.
  EXPECT_EQ(r->ByteAt(chr::kVersion), 3);
  EXPECT_EQ(r->Int32At(chr::kRecordSizeField), 89429);
  // Fields that the old form does not have must be zero. The slider was set to 55 beforehand, so
  // this also shows that the target is cleared first. The same holds for the frame scales, the
  // skin tone and the part of a face slot behind its 68-byte head.
  EXPECT_EQ(r->Int32At(chr::kSliders), 0);
  EXPECT_EQ(r->FloatAt(chr::FrameScale(0)), 0.0f);
  EXPECT_EQ(r->ByteAt(chr::FaceSlot(0) + 68), 0);
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes), 0);
}

// A raw file has no container around it, so its length alone tells which form it is: a whole
// current record, a whole old record, or neither.
TEST_F(CharacterFiles, raw_forms_load_only_at_their_exact_sizes) {
  auto source = std::make_unique<CharacterRecord>();
  ResetCharacterRecord(source.get());
  source->SetTextAt(chr::kName, chr::kNameBytes, "Raw");
  source->SetInt32At(chr::kHair, 6);
  const std::string raw(reinterpret_cast<const char*>(source->Data()), chr::kRecordBytes);
  // The old image shares the header, so the name "Raw" carries over, but its hair lies at another
  // offset. It is given 2 where the current record has 6, so the two loads cannot be confused.
  std::string old(chf::kOldRecordBytes, '\0');
  std::memcpy(old.data(), source->Data(), chr::kHeaderEnd);
  pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(old.data()) + chf::kOldHair, 2);
  testsupport::WriteFileBytes(m_dir.Path() / "raw.chf", raw);
  testsupport::WriteFileBytes(m_dir.Path() / "old.chf", old);
  testsupport::WriteFileBytes(m_dir.Path() / "long.chf", raw + "x");

  ASSERT_EQ(LoadCharacterFile(0, nullptr, PathOf("raw.chf").c_str(), false), S_OK);
  EXPECT_STREQ(GetCharacterName(0), "Raw");
  EXPECT_EQ(GetSlotPartDirect(0, 8), 6);
  ASSERT_EQ(LoadCharacterFile(1, nullptr, PathOf("old.chf").c_str(), false), S_OK);
  EXPECT_STREQ(GetCharacterName(1), "Raw");
  EXPECT_EQ(GetSlotPartDirect(1, 8), 2);
  // An old record has no sliders, so they load as zero.
  EXPECT_EQ(GetSliderValue(1, 3), 0);
  const std::vector<uint8_t> before = SlotBytes(2);
  // One byte too many is enough for both loaders to refuse the file.
  EXPECT_EQ(LoadCharacterFile(2, nullptr, PathOf("long.chf").c_str(), false), E_FAIL);
  EXPECT_EQ(ReadDressFile(2, nullptr, PathOf("long.chf").c_str(), false), E_FAIL);
  EXPECT_EQ(SlotBytes(2), before);
}

TEST_F(CharacterFiles, the_bare_record_round_trips_and_a_failed_read_keeps_the_character) {
  SetCharacterName(0, "Bare");
  const std::string path = PathOf("bare.rec");
  ASSERT_EQ(SaveCharacterRecordRaw(0, path.c_str()), S_OK);
  const std::string record(reinterpret_cast<const char*>(GetCharacterSlot(0)->Data()), chr::kRecordBytes);
  // The bare form is the record's bytes and nothing else, with no header and no packing.
  EXPECT_EQ(testsupport::ReadFileBytes(os::ToFileSystemPath(path)), record);
  ASSERT_EQ(LoadCharacterRecordRaw(1, path.c_str()), S_OK);
  EXPECT_STREQ(GetCharacterName(1), "Bare");
  // The raw form is the writer's kind 4; a save that fails leaves the file as it was.
  SetCharacterName(0, "Other");
  // Slot 5 does not exist. The writer has to notice this before it opens the path, or the good
  // file already there would be emptied.
  EXPECT_EQ(WriteCharacterFile(5, kRawRecordKind, nullptr, path.c_str()), E_FAIL);
  EXPECT_EQ(testsupport::ReadFileBytes(os::ToFileSystemPath(path)), record);
  ASSERT_EQ(WriteCharacterFile(0, kRawRecordKind, nullptr, path.c_str()), S_OK);
  ASSERT_EQ(LoadCharacterRecordRaw(1, path.c_str()), S_OK);
  EXPECT_STREQ(GetCharacterName(1), "Other");

  SetCharacterName(2, "Current");
  const std::vector<uint8_t> before = SlotBytes(2);
  // A file shorter than the record, one longer by a single byte and a missing one must all fail
  // without touching the slot, so a partly read record never reaches it.
  testsupport::WriteFileBytes(m_dir.Path() / "short.rec", std::string(100, 'x'));
  testsupport::WriteFileBytes(m_dir.Path() / "long.rec", record + "x");
  EXPECT_EQ(LoadCharacterRecordRaw(2, PathOf("short.rec").c_str()), E_FAIL);
  EXPECT_EQ(LoadCharacterRecordRaw(2, PathOf("long.rec").c_str()), E_FAIL);
  EXPECT_EQ(LoadCharacterRecordRaw(2, PathOf("none.rec").c_str()), E_FAIL);
  EXPECT_EQ(SlotBytes(2), before);
}

// Clearing and refilling the parts database between the save and the load plays the part of moving
// the file to another machine, where the same user parts have other numbers.
TEST_F(CharacterFiles, user_parts_are_found_again_by_base_number_and_user_id) {
  // On the saving machine: two user accessories of category 24, a user inner
  // set, a user hair part and a shipped outer top.
  AddUserPart(24, 700, 5, 0xA1);
  AddUserPart(24, 701, 6, 0xA1);
  AddUserPart(13, 700, 9, 0xB2);
  AddUserPart(8, 700, 3, 0xC3);
  AddPart(14, 42);
  AppendAccessory(0, 24, 700, 0);
  AppendAccessory(0, 24, 701, 1);
  SetSlotPartDirect(0, 13, 700);
  SetSlotPartDirect(0, 14, 42);
  SetSlotPartDirect(0, 8, 700);
  const std::string drf = PathOf("user.drf");
  const std::string chf = PathOf("user.chf");
  ASSERT_EQ(WriteCharacterFile(0, kCostumeFileKind, nullptr, drf.c_str()), S_OK);
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, chf.c_str()), S_OK);

  uint8_t kind = 0;
  const std::vector<uint8_t> payload = Payload(drf, &kind);
  ASSERT_EQ(payload.size(), chf::kPayloadBytes);
  // Part 0, inner top 0 and bottom 0 are not all in the database; what exists is listed in order.
  EXPECT_EQ(pkgbytes::LoadI32(payload.data() + chf::kPartIds + chf::kListSize), 1808);
  EXPECT_EQ(pkgbytes::LoadI32(payload.data() + chf::kPartNames + chf::kListSize), 11608);
  const uint8_t* ids = payload.data() + chf::kPartIds;
  // The six are part 0 of category 0, hair 8/700, costume pieces 13/700 and 14/42, and accessories
  // 24/700 and 24/701.
  EXPECT_EQ(pkgbytes::LoadI32(ids + chf::kListCount), 6);
  const uint8_t* names = payload.data() + chf::kPartNames + chf::kListEntries;
  EXPECT_STREQ(reinterpret_cast<const char*>(names + chf::kNameText), "name0");

  // On the loading machine the user parts were numbered the other way round,
  // the inner set is unknown and the outer top was removed.
  ClearPartsDatabase();
  AddPart(0, 0);
  AddUserPart(24, 700, 6, 0xA1);
  AddUserPart(24, 701, 5, 0xA1);
  AddUserPart(24, 702, 5, 0xFF);  // same base number, other package
  AddUserPart(8, 705, 3, 0xC3);
  ASSERT_EQ(ReadDressFile(1, nullptr, drf.c_str(), false), S_OK);
  EXPECT_EQ(GetAccessoryCount(1, 24), 2);
  // Saved accessory 0 was 700 with base number 5 and id 0xA1, which is 701 here; 702 has the same
  // base number but another id. Saved accessory 1 had base number 6, which is 700 here, and it
  // keeps its own variation 1.
  EXPECT_EQ(GetAccessory(1, 24, 0), 701);
  EXPECT_EQ(GetAccessory(1, 24, 1), 700);
  EXPECT_EQ(GetAccessoryVariation(1, 24, 1), 1);
  // 999 takes the place of a user part that cannot be found. The saved number 700 would mean
  // nothing here, or some other part.
  EXPECT_EQ(GetSlotPartDirect(1, 13), 999);
  // A shipped part has the same number everywhere, so 42 stays although this database does not
  // have it.
  EXPECT_EQ(GetSlotPartDirect(1, 14), 42);
  ASSERT_EQ(LoadCharacterFile(2, nullptr, chf.c_str(), false), S_OK);
  // The character file has its own part list, so user hair is found in the same way: base number 3
  // with id 0xC3 is 705 here.
  EXPECT_EQ(GetSlotPartDirect(2, 8), 705);
}

// Builds a payload whose size and kind are right while its contents break the record's limits, so
// it gets past the checks on the container and the loaders have to correct each value.
TEST_F(CharacterFiles, hostile_counts_and_unterminated_names_in_a_payload_are_made_safe) {
  std::vector<uint8_t> payload(chf::kPayloadBytes, 0);
  uint8_t* p = payload.data();
  pkgbytes::StoreI32(p, static_cast<int32_t>(chf::kPayloadBytes));
  auto record = std::make_unique<CharacterRecord>();
  ResetCharacterRecord(record.get());
  // The name and the bone name are filled to their last byte, which leaves no terminator in the
  // field.
  std::memset(record->Data() + chr::kName, 'N', chr::kNameBytes);
  std::memset(record->Data() + chr::FrameScale(3) + chr::kFrameScaleBoneOffset, 'B', chr::kFrameScaleBoneBytes);
  // One part number is negative and the next, in category 9, is far too large. Both have to become
  // 999.
  record->SetInt32At(chr::kHair, -7);
  record->SetInt32At(chr::kHair + 4, 123456);
  // All six accessory lists claim 9 entries, but a list holds 5.
  for (int a = 0; a < 6; ++a) record->SetInt32At(chr::AccessoryList(a) + chr::kAccessoryCount, 9);
  std::memcpy(p + chf::kCharacter, record->Data(), chr::kRecordBytes);
  std::memcpy(p + chf::kCostumeRecord, record->Data(), chr::kRecordBytes);
  // The count says 60, but the list has room for 50. All 50 are filled, so reading on would take
  // the bytes behind the list for entries.
  pkgbytes::StoreI32(p + chf::kPartIds + chf::kListCount, 60);
  for (int i = 0; i < chf::kListCapacity; ++i) {
    uint8_t* e = p + chf::kPartIds + chf::kListEntries + i * chf::kIdEntryBytes;
    pkgbytes::StoreI32(e + chf::kIdCategory, 24);
    pkgbytes::StoreI32(e + chf::kIdUserFlag, 1);
  }
  const std::string chf = PathOf("hostile.chf");
  const std::string drf = PathOf("hostile.drf");
  ASSERT_EQ(WriteTvData(p, static_cast<int32_t>(payload.size()), nullptr, kTvKindCharacter, chf.c_str()), S_OK);
  ASSERT_EQ(WriteTvData(p, static_cast<int32_t>(payload.size()), nullptr, kTvKindCostume, drf.c_str()), S_OK);

  ASSERT_EQ(LoadCharacterFile(0, nullptr, chf.c_str(), false), S_OK);
  // The last byte of each field is given up for the terminator, which leaves 63 characters of the
  // name and 127 of the bone name.
  EXPECT_EQ(std::strlen(GetCharacterName(0)), 63u);
  EXPECT_EQ(std::strlen(GetFrameScaleBone(0, 3)), 127u);
  EXPECT_EQ(GetSlotPartDirect(0, 8), 999);
  EXPECT_EQ(GetSlotPart(0, 9, 0, false), 999);
  ASSERT_EQ(ReadDressFile(0, nullptr, drf.c_str(), false), S_OK);
  for (int c = 23; c <= 28; ++c) EXPECT_EQ(GetAccessoryCount(0, c), 5) << c;
  // Every listed accessory of 24 was a user part this machine lacks.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetAccessory(0, 24, i), 999);

  // A wrong payload size is refused.
  ASSERT_EQ(WriteTvData(p, 1000, nullptr, kTvKindCostume, drf.c_str()), S_OK);
  // The container itself is valid here and of the right kind. Only the length, 1000 bytes, is
  // wrong for a costume payload.
  EXPECT_EQ(ReadDressFile(0, nullptr, drf.c_str(), false), E_FAIL);
}

}  // namespace

namespace {

// The engine's CP932 path is turned into a file system path first, since the test helper opens
// files with the latter.
std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string s = testsupport::ReadFileBytes(os::ToFileSystemPath(path));
  return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

// Each case loads the same bytes twice, by path into slot 1 and from memory into slot 2. The
// results and the slots must agree, for refused files as well as for accepted ones.
TEST_F(CharacterFiles, a_file_image_in_memory_loads_as_its_file_does_but_remembers_no_file) {
  SetCharacterName(0, "Mem");
  SetSliderValue(0, 5, 42);
  SetSlotPartDirect(0, 8, 3);
  SetSlotPartDirect(0, 12, 6);
  AppendAccessory(0, 24, 2, 1);
  const std::string chf = PathOf("m.chf");
  const std::string drf = PathOf("m.drf");
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, chf.c_str()), S_OK);
  ASSERT_EQ(WriteCharacterFile(0, kCostumeFileKind, nullptr, drf.c_str()), S_OK);
  std::vector<uint8_t> old(chf::kOldRecordBytes, 0);
  std::memcpy(old.data(), "OldOne", 6);
  const std::string oldPath = PathOf("old.chf");
  testsupport::WriteFileBytes(os::ToFileSystemPath(oldPath), std::string(old.begin(), old.end()));

  struct Case {
    const char* name;
    std::string path;
    bool costume;
    HRESULT expected;
  };
  const Case cases[] = {
      {"character file", chf, false, S_OK}, {"costume file", drf, true, S_OK},
      {"old raw record", oldPath, false, S_OK}, {"old raw record as costume", oldPath, true, S_OK},
      {"costume file as character", drf, false, E_FAIL}, {"character file as costume", chf, true, E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this reset, a case that loads nothing could pass on what the case before it left in
    // the slots.
    ResetCharacterSlots();
    for (int s = 1; s <= 2; ++s) ClearSlotFile(s, c.costume ? 2 : 1);
    const std::vector<uint8_t> image = FileBytes(c.path);
    const HRESULT byPath = c.costume ? ReadDressFile(1, nullptr, c.path.c_str(), false)
                                     : LoadCharacterFile(1, nullptr, c.path.c_str(), false);
    const HRESULT byImage = c.costume ? ReadDressFileImage(2, nullptr, image.data(), image.size())
                                      : LoadCharacterFileImage(2, nullptr, image.data(), image.size());
    EXPECT_EQ(byPath, c.expected);
    EXPECT_EQ(byImage, c.expected);
    // When a load is refused both slots are still in their reset state, so this comparison also
    // shows that neither was partly written.
    EXPECT_EQ(SlotBytes(2), SlotBytes(1));
    char remembered[260] = {};
    // An image has no path, so the remembered file of slot 2 stays empty even after a successful
    // load.
    EXPECT_FALSE(GetSlotFilePath(2, c.costume ? 2 : 1, remembered) && *remembered);
  }
  // Cut images, a null image and a bad slot fail and leave the slot alone.
  const std::vector<uint8_t> image = FileBytes(chf);
  const std::vector<uint8_t> before = SlotBytes(2);
  // One missing byte at the end is enough to refuse the image.
  EXPECT_EQ(LoadCharacterFileImage(2, nullptr, image.data(), image.size() - 1), E_FAIL);
  EXPECT_EQ(ReadDressFileImage(2, nullptr, nullptr, 0), E_FAIL);
  EXPECT_EQ(LoadCharacterFileImage(3, nullptr, image.data(), image.size()), E_FAIL);
  EXPECT_EQ(SlotBytes(2), before);
}

TEST_F(CharacterFiles, a_container_payload_loads_only_at_its_size_and_of_its_kind) {
  SetCharacterName(0, "Pay");
  const std::string chf = PathOf("p.chf");
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, nullptr, chf.c_str()), S_OK);
  uint8_t kind = 0;
  const std::vector<uint8_t> payload = Payload(chf, &kind);
  ASSERT_EQ(payload.size(), chf::kPayloadBytes);
  const std::vector<uint8_t> before = SlotBytes(1);
  // The bytes are good and just the kind passed along is wrong. The caller has already unpacked
  // the payload, so the loader relies on this argument to know what it was given.
  EXPECT_EQ(LoadCharacterPayload(1, kTvKindCostume, payload.data(), payload.size()), E_FAIL);
  EXPECT_EQ(LoadCharacterPayload(1, kTvKindCharacter, payload.data(), payload.size() - 1), E_FAIL);
  EXPECT_EQ(ReadDressPayload(1, kTvKindCharacter, payload.data(), payload.size()), E_FAIL);
  EXPECT_EQ(SlotBytes(1), before);
  // The same bytes load with the right kind and size, so those two alone caused the refusals
  // above.
  EXPECT_EQ(LoadCharacterPayload(1, kTvKindCharacter, payload.data(), payload.size()), S_OK);
  EXPECT_STREQ(GetCharacterName(1), "Pay");
}

namespace {

// The costume file's payload, built here from its layout alone: the body in
// the first record area, the character file and its time, the costume block in
// the second area, and the entries of both part lists.
struct ListedPart {
  int category;
  int32_t number;
};
// Offsets are written as plain numbers and not taken from the layout header, so an accidental
// change there makes the comparison fail. The order of listed is the order of the entries in both
// lists.
std::vector<uint8_t> ExpectedDressPayload(int slot, const char* characterPath, uint64_t time,
                                          const std::vector<ListedPart>& listed) {
  std::vector<uint8_t> p(474100, 0);
  const uint8_t* record = GetCharacterSlot(slot)->Data();
  pkgbytes::StoreI32(p.data(), 474100);
  // The first record area starts behind the 4-byte size. Only the 88901 bytes before the costume
  // are filled; the 528 costume bytes that complete the 89429-byte record stay zero.
  std::memcpy(p.data() + 4, record, 88901);
  // The first record area ends at 4 + 89429 = 89433. The path has 260 bytes there, and the 8 bytes
  // of time follow at 89693.
  std::memcpy(p.data() + 89433, characterPath, std::strlen(characterPath));
  pkgbytes::StoreU32(p.data() + 89693, static_cast<uint32_t>(time));
  pkgbytes::StoreU32(p.data() + 89697, static_cast<uint32_t>(time >> 32));
  // The second record area starts at 89701, and the costume keeps its usual place in it: 89701 +
  // 88901 = 178602. The rest of that area stays zero.
  std::memcpy(p.data() + 178602, record + 88901, 528);
  uint8_t* names = p.data() + 441332;
  // The id list follows the name list directly: 441332 + 11608 = 452940.
  uint8_t* ids = p.data() + 452940;
  pkgbytes::StoreI32(names, 11608);
  pkgbytes::StoreI32(ids, 1808);
  pkgbytes::StoreI32(names + 4, static_cast<int32_t>(listed.size()));
  pkgbytes::StoreI32(ids + 4, static_cast<int32_t>(listed.size()));
  for (size_t i = 0; i < listed.size(); ++i) {
    const PartRecord* r = GetPartRecord(0, listed[i].category, listed[i].number);
    uint8_t* n = names + 8 + 232 * i;
    pkgbytes::StoreI32(n, 1);
    pkgbytes::StoreI32(n + 4, listed[i].category);
    const char* name = r->TextAt(part::kName, part::kNameBytes);
    std::memcpy(n + 8, name, std::strlen(name));
    // The name has 64 bytes at 8. Two pieces of 80 bytes from the part record follow at 72 and 152
    // and end the entry at 232.
    r->CopyOut(68, n + 72, 80);
    r->CopyOut(1812, n + 152, 80);
    uint8_t* e = ids + 8 + 36 * i;
    pkgbytes::StoreI32(e, 1);
    pkgbytes::StoreI32(e + 4, listed[i].category);
    pkgbytes::StoreI32(e + 8, listed[i].number);
    // The category is already in the entry, so the four bytes at 2004 of the part record are
    // passed over. The last 16 bytes bring the entry to 36.
    r->CopyOut(2000, e + 12, 4);
    r->CopyOut(2008, e + 16, 4);
    r->CopyOut(2012, e + 20, 16);
  }
  return p;
}

// Where two payloads first differ, for a readable failure.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return i;
  // SIZE_MAX means equal. If one payload is just the beginning of the other, the result is the
  // length of the shorter one, so a difference in size is reported too.
  return a.size() == b.size() ? SIZE_MAX : std::min(a.size(), b.size());
}

}  // namespace

TEST_F(CharacterFiles, a_dress_file_carries_the_body_the_character_file_the_costume_and_the_worn_parts_in_order) {
  // Worn: face parts, hair, four costume pieces (one missing from the
  // database) and five accessories in each of 23..28, one of them missing.
  SetCharacterName(0, "Dressed");
  for (int c : {3, 5, 8}) {
    AddPart(c, 10 + c);
    SetSlotPartDirect(0, c, 10 + c);
  }
  for (int c : {12, 20, 22}) {
    AddPart(c, 30 + c);
    SetSlotPartDirect(0, c, 30 + c);
  }
  SetSlotPartDirect(0, 14, 77);  // not in the database
  AddUserPart(26, 700, 4, 0x5A);
  // The order is part of the format: categories rise from 0 to 28, and the accessories of a
  // category follow their order in the slot. Piece 14/77 is worn but left out, because the
  // database has no record to describe it.
  std::vector<ListedPart> listed = {{0, 0}, {3, 13}, {5, 15}, {8, 18}, {12, 42}, {20, 50}, {22, 52}};
  for (int c = 23; c <= 28; ++c) {
    for (int i = 0; i < 5; ++i) {
      // Accessories are numbered by category and place: 24 has 110 to 114 and 27 has 140 to 144.
      // Only the first of category 26 is the user part 700.
      const int32_t number = c == 26 && i == 0 ? 700 : 100 + 10 * (c - 23) + i;
      // User part 700 must not go through AddPart, which would clear the user block written above.
      if (!(c == 24 && i == 1) && number != 700) AddPart(c, number);  // accessory 24/111 is missing
      ASSERT_TRUE(AppendAccessory(0, c, number, 0)) << c << " " << i;
      if (!(c == 24 && i == 1)) listed.push_back({c, number});
    }
  }
  // Seven entries stand at the start, and 6 * 5 accessories less the missing one add 29.
  ASSERT_EQ(listed.size(), 36u);
  SetSlotFilePath(0, 1, "chars/dressed.chf");
  // The two halves of the time differ, 5 above and 7 below, so writing them in the wrong order
  // would show.
  SetSlotFileTime(0, 1, 0x0000000500000007ull);

  const std::string drf = PathOf("dressed.drf");
  ASSERT_EQ(WriteDressFile(0, drf.c_str(), nullptr), S_OK);
  uint8_t kind = 0;
  const std::vector<uint8_t> payload = Payload(drf, &kind);
  EXPECT_EQ(kind, kTvKindCostume);
  const std::vector<uint8_t> expected = ExpectedDressPayload(0, "chars/dressed.chf", 0x0000000500000007ull, listed);
  EXPECT_EQ(FirstDifference(payload, expected), SIZE_MAX);

  // Read back into another character: only the costume block changes, and the
  // user accessory, numbered differently on this machine, is found by its id.
  ClearPartsDatabase();
  AddPart(0, 0);
  AddUserPart(26, 702, 4, 0x5A);
  SetCharacterName(1, "Other");
  std::vector<uint8_t> before = SlotBytes(1);
  ASSERT_EQ(ReadDressFile(1, nullptr, drf.c_str(), false), S_OK);
  // The file says 700. Base number 4 with id 0x5A leads to 702 in this database.
  EXPECT_EQ(GetAccessory(1, 26, 0), 702);
  std::vector<uint8_t> after = SlotBytes(1);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + chr::kCostume, after.begin()));
}

// A slot without a character file stands for a preset. The history block is passed in and updated
// by the save, so passing it to a second save shows whether the same saver is entered twice.
TEST_F(CharacterFiles, a_dress_file_of_a_preset_has_no_character_file_and_two_saves_keep_one_history_entry) {
  ClearSlotFile(0, 1);
  std::vector<uint8_t> history(kIdDataBytes, 0);
  InitIdData(history.data());
  const std::string drf = PathOf("preset.drf");
  ASSERT_EQ(WriteDressFile(0, drf.c_str(), history.data()), S_OK);
  std::vector<uint8_t> first = history;
  ASSERT_EQ(WriteDressFile(0, drf.c_str(), history.data()), S_OK);
  EXPECT_EQ(pkgbytes::LoadI32(history.data() + kIdDataCount), 1);
  // The second save leaves the 20 bytes of the existing record as they were.
  EXPECT_EQ(std::memcmp(history.data() + kIdDataFirstRecord, first.data() + kIdDataFirstRecord, 20), 0);

  uint8_t kind = 0;
  std::vector<uint8_t> saved(kIdDataBytes, 0);
  char* data = nullptr;
  uint32_t size = 0;
  // Here the third argument is given, so the read also returns the history block stored in the
  // file.
  ASSERT_EQ(ReadTvData(&data, &size, saved.data(), &kind, drf.c_str()), S_OK);
  const std::vector<uint8_t> payload(data, data + size);
  FreeBuffer(data);
  EXPECT_EQ(saved, history);  // the block written is the one handed back
  ASSERT_EQ(payload.size(), chf::kPayloadBytes);
  // These are the 268 bytes of the path and its time, 260 + 8, and all stay zero when there is no
  // character file to name.
  EXPECT_TRUE(std::all_of(payload.begin() + 89433, payload.begin() + 89701, [](uint8_t b) { return b == 0; }));
}

// The worn list and the saved list do not line up: 700 is accessory 1 of the slot but the first of
// its category in the file. Pairing them by position would give accessory 1 the entry of 701.
TEST_F(CharacterFiles, a_user_accessory_after_one_the_saver_lacked_is_found_by_its_own_entry) {
  // Saved with accessories 24/110 (missing from the saver's database, so not
  // listed) and the user accessory 24/700 behind it.
  AddUserPart(24, 700, 8, 0x77);
  AddUserPart(24, 701, 9, 0x88);
  ASSERT_TRUE(AppendAccessory(0, 24, 110, 0));
  ASSERT_TRUE(AppendAccessory(0, 24, 700, 0));
  ASSERT_TRUE(AppendAccessory(0, 24, 701, 0));
  const std::string drf = PathOf("gap.drf");
  ASSERT_EQ(WriteDressFile(0, drf.c_str(), nullptr), S_OK);

  // Here the two user accessories carry other numbers, and 110 exists.
  ClearPartsDatabase();
  AddPart(0, 0);
  AddPart(24, 110);
  AddUserPart(24, 705, 9, 0x88);
  AddUserPart(24, 706, 8, 0x77);
  ASSERT_EQ(ReadDressFile(1, nullptr, drf.c_str(), false), S_OK);
  ASSERT_EQ(GetAccessoryCount(1, 24), 3);
  // This one has no entry in the file, so its number is kept. The other two follow their own ids:
  // 700 had base number 8 and id 0x77, which is 706 here, and 701 had 9 and 0x88, which is 705.
  EXPECT_EQ(GetAccessory(1, 24, 0), 110);
  EXPECT_EQ(GetAccessory(1, 24, 1), 706);
  EXPECT_EQ(GetAccessory(1, 24, 2), 705);
}
