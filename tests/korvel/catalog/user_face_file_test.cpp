// Writing user face files: the bytes the loader takes, the numbers new faces
// take and overwrites do not, the 128-face limit, and failed writes that say
// so and leave the old file and the numbers as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/util/folders.h"
#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_messages.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/catalog/user_face_file.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

// The folder is asked for on each call, so the path follows what GetUserDataFolder returns at that
// moment; the tests build their TempHome before calling this.
std::string FacePath(const std::string& name) { return GetUserDataFolder() + "/facedat/" + name; }

// Whether the read succeeded is not passed on, so a caller must check the size or the contents
// before it indexes into the result.
std::vector<uint8_t> FileBytes(const std::string& pathCp932) {
  std::vector<uint8_t> bytes;
  os::ReadWholeFile(os::ToFileSystemPath(pathCp932), bytes, 1 << 20);
  return bytes;
}

// Copies the four bytes out, since a byte buffer promises no alignment for an int32_t. There is no
// bounds check: offset + 4 must not exceed the size of bytes.
int32_t IntAt(const std::vector<uint8_t>& bytes, std::size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// Loads into a fresh catalog, so the faces and numbers it returns come from the files on the disk
// and not from what an earlier save left in memory.
ContentCatalog ReloadedUserFaces() {
  ContentCatalog catalog;
  catalog.faceVertexCheckDone = true;
  LoadUserFaceData(catalog);
  return catalog;
}

// Nine bytes that the tests compare but do not decode as a picture. With the header and the record
// they make a file of 12 + 316 + 9 = 337 bytes.
const std::vector<uint8_t> kThumbnail = {'B', 'M', 1, 2, 3, 4, 5, 6, 7};

TEST(UserFaceFile, a_saved_face_is_the_header_record_and_thumbnail_the_loader_takes) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  ContentCatalog catalog;
  FaceRecord written{};
  // The face folder does not exist yet: the save makes it.
  ASSERT_EQ(SaveUserFaceFile(catalog, FacePath("smile.fc"), {3, 7, 12, true}, kThumbnail, &written),
            UserFaceSaveResult::kSaved);
  EXPECT_EQ(written.number, 128);
  const std::vector<uint8_t> bytes = FileBytes(FacePath("smile.fc"));
  // Fatal on a mismatch, because the checks below read at fixed offsets and would run past the end
  // of a shorter file.
  ASSERT_EQ(bytes.size(), 12u + 316u + kThumbnail.size());
  // Eight bytes are compared, so the zero after the seven letters is part of the tag.
  EXPECT_EQ(std::memcmp(bytes.data(), "DEV_DAT\0", 8), 0);
  EXPECT_EQ(IntAt(bytes, 8), 114);
  // The record starts after the 8-byte tag and the 4-byte version; the offsets added to r are the
  // record's own.
  const std::size_t r = 12;
  EXPECT_EQ(IntAt(bytes, r + 0), 0);
  EXPECT_EQ(IntAt(bytes, r + 4), 240);
  EXPECT_EQ(IntAt(bytes, r + 8), 128);
  EXPECT_EQ(IntAt(bytes, r + 12), 0);
  // Each of the three chosen parts fills two neighbouring slots: 3, 7 and 12 become 3, 3, 7, 7,
  // 12, 12 at record offsets 16 to 36.
  const int32_t expressions[6] = {3, 3, 7, 7, 12, 12};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IntAt(bytes, r + 16 + 4 * i), expressions[i]) << i;
  EXPECT_EQ(IntAt(bytes, r + 40), 0);
  EXPECT_EQ(IntAt(bytes, r + 44), 0);
  EXPECT_EQ(IntAt(bytes, r + 48), 1);
  // Checks the whole 128-byte field, 52 to 179, so bytes left behind a leading zero would show up
  // too. The first bad byte ends the test.
  for (std::size_t i = 52; i < 180; ++i) ASSERT_EQ(bytes[r + i], 0) << "key name byte " << i;
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + r + 180), "smile.fc");
  EXPECT_EQ(IntAt(bytes, r + 308), 0);
  EXPECT_EQ(IntAt(bytes, r + 312), static_cast<int32_t>(kThumbnail.size()));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 328, bytes.end()), kThumbnail);

  // A second face without quick parts takes the next number; the loader then
  // numbers both by name and reads back what was written.
  ASSERT_EQ(SaveUserFaceFile(catalog, FacePath("calm.fc"), {1, 2, 0, false}, kThumbnail, &written),
            UserFaceSaveResult::kSaved);
  // The catalog remembers that smile.fc took 128, so this save moves on without a reload in
  // between.
  EXPECT_EQ(written.number, 129);
  EXPECT_EQ(written.flags, 0);
  // The loader does not go by the number stored in a file: smile.fc was written with 128 but comes
  // back as 129, because calm.fc sorts before it.
  const ContentCatalog loaded = ReloadedUserFaces();
  ASSERT_EQ(loaded.faces.size(), 2u);
  EXPECT_STREQ(loaded.faces[0].thumbnailKey, "calm.fc");
  EXPECT_EQ(loaded.faces[0].number, 128);
  EXPECT_STREQ(loaded.faces[1].thumbnailKey, "smile.fc");
  EXPECT_EQ(loaded.faces[1].number, 129);
  EXPECT_EQ(loaded.faces[1].expression[kFaceMouthPart], 12);
  EXPECT_EQ(loaded.faces[1].flags, kFaceInstantSwitch);
  // Payloads share their index with faces, so entry 1 is the thumbnail of smile.fc.
  EXPECT_EQ(loaded.facePayloads[1], kThumbnail);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(UserFaceFile, new_faces_take_the_lowest_free_number_and_past_128_the_limit_stops_them_but_not_an_overwrite) {
  struct Case {
    std::vector<int> taken;
    int expected;
  };
  // The taken values are indices into the flags, and the expected number is 128 higher. With 0 and
  // 2 taken the first free index is 1, which gives 129: a gap is filled before the end is
  // extended.
  const Case cases[] = {{{}, 128}, {{0, 1}, 130}, {{0, 2}, 129}, {{1, 2, 3}, 128}};
  for (const Case& c : cases) {
    std::array<int32_t, kMaxUserFaces> flags{};
    for (int i : c.taken) flags[static_cast<std::size_t>(i)] = 1;
    EXPECT_EQ(TakeUserFaceNumber(flags), c.expected);
    // Taking a number also marks it, so a second call on the same flags would give another one.
    EXPECT_EQ(flags[static_cast<std::size_t>(c.expected - 128)], 1);
  }

  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  ContentCatalog catalog;
  ASSERT_EQ(SaveUserFaceFile(catalog, FacePath("kept.fc"), {1, 1, 1, false}, kThumbnail),
            UserFaceSaveResult::kSaved);
  catalog = ReloadedUserFaces();
  // Marks each number as taken without writing 128 files; the catalog still lists just the one
  // face loaded from kept.fc.
  catalog.userFaceNumbersInUse.fill(1);
  // Works on a copy, so this trial cannot change the flags that the saves below depend on.
  std::array<int32_t, kMaxUserFaces> full = catalog.userFaceNumbersInUse;
  EXPECT_EQ(TakeUserFaceNumber(full), -1);

  EXPECT_EQ(SaveUserFaceFile(catalog, FacePath("one_more.fc"), {2, 2, 2, false}, kThumbnail),
            UserFaceSaveResult::kLimit);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), kUserFaceLimitMessage);
  EXPECT_FALSE(fs::exists(os::ToFileSystemPath(FacePath("one_more.fc"))));

  // Overwriting a face adds none: it is written with all numbers taken, under
  // its own number, and the face name is that of the file on the disk.
  FaceRecord written{};
  // The name differs from the file's in case alone and is still matched to kept.fc; taken as a new
  // face it would be stopped by the limit.
  EXPECT_EQ(SaveUserFaceFile(catalog, FacePath("KEPT.fc"), {5, 6, 7, false}, kThumbnail, &written),
            UserFaceSaveResult::kSaved);
  // Still the one box from the refused save above.
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(written.number, 128);
  EXPECT_STREQ(written.name, "kept.fc");
  const ContentCatalog loaded = ReloadedUserFaces();
  // One face, so the save replaced kept.fc and did not put a second file beside it.
  ASSERT_EQ(loaded.faces.size(), 1u);
  EXPECT_EQ(loaded.faces[0].expression[kFaceEyePart], 5);
}

TEST(UserFaceFile, a_face_that_cannot_be_written_is_reported_and_keeps_the_old_file_and_the_numbers) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  ContentCatalog catalog;
  ASSERT_EQ(SaveUserFaceFile(catalog, FacePath("smile.fc"), {3, 7, 12, false}, kThumbnail),
            UserFaceSaveResult::kSaved);
  const std::vector<uint8_t> before = FileBytes(FacePath("smile.fc"));
  // A copy of the array, not a reference, so later changes in the catalog show up in the
  // comparisons.
  const auto flags = catalog.userFaceNumbersInUse;

  // Returning true for any path makes both of the next saves fail, the overwrite as well as the
  // new face.
  os::SetWriteFailureHookForTesting([](const fs::path&) { return true; });
  EXPECT_EQ(SaveUserFaceFile(catalog, FacePath("smile.fc"), {9, 9, 9, true}, kThumbnail),
            UserFaceSaveResult::kWriteFailed);
  EXPECT_EQ(SaveUserFaceFile(catalog, FacePath("new.fc"), {9, 9, 9, true}, kThumbnail),
            UserFaceSaveResult::kWriteFailed);
  // Removed before the file named blocked is written below, since that write has to succeed.
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_EQ(FileBytes(FacePath("smile.fc")), before);
  EXPECT_FALSE(fs::exists(os::ToFileSystemPath(FacePath("new.fc"))));
  // new.fc needed a number of its own, so equal flags show that a failed save leaves none taken.
  EXPECT_EQ(catalog.userFaceNumbersInUse, flags);
  ASSERT_EQ(boxes.Count(), 2u);
  // Why (the hook stands for a full disk) and the file, its path wrapped.
  EXPECT_EQ(boxes.Last().TextUtf8(), std::string(kUserFaceWriteFailedMessage) + "\nディスクの空きが足りません。\n\n" +
                                         os::WrapPathForMessage(os::ToFileSystemPath(FacePath("new.fc")).string(), 48));

  // A face folder that is a file, and a name longer than the record holds.
  const std::string blocked = GetUserDataFolder() + "/blocked";
  ASSERT_TRUE(os::WriteFileAtomic(os::ToFileSystemPath(blocked), "x", 1));
  EXPECT_EQ(SaveUserFaceFile(catalog, blocked + "/a.fc", {1, 1, 1, false}, kThumbnail),
            UserFaceSaveResult::kWriteFailed);
  // 125 letters and the extension make 128 bytes, one more than the 128-byte name field can hold
  // with its closing zero.
  EXPECT_EQ(SaveUserFaceFile(catalog, FacePath(std::string(125, 'n') + ".fc"), {1, 1, 1, false}, kThumbnail),
            UserFaceSaveResult::kNameTooLong);
  EXPECT_EQ(catalog.userFaceNumbersInUse, flags);
  EXPECT_EQ(boxes.Count(), 4u);
  // Boxes 0 and 1 came from the two hooked saves, 2 is the blocked folder and 3 the long name.
  EXPECT_NE(boxes.Requests()[2].TextUtf8().find("\n保存先のフォルダが見つかりません。\n"), std::string::npos)
      << boxes.Requests()[2].TextUtf8();
  // The refusal says why: the name, too long.
  EXPECT_EQ(boxes.Last().TextUtf8(), std::string(kUserFaceWriteFailedMessage) + "\n" + std::string(125, 'n') +
                                         ".fc\n名前が長すぎます。短い名前で保存してください");
  // A name of letters CP932 lacks (each takes seven bytes in the record) is
  // refused by the same words, with every letter of the name as typed.
  const std::string accented = std::string(100, 'n') + "café-한글-ñ";
  // As typed, the name has 112 characters and would fit. Four of them take seven bytes each, so
  // the record would need 108 + 28 = 136 bytes, above the 127 available.
  EXPECT_EQ(SaveUserFaceFile(catalog, FacePath(os::Utf8ToCp932Path(accented + ".fc")), {1, 1, 1, false}, kThumbnail),
            UserFaceSaveResult::kNameTooLong);
  EXPECT_EQ(boxes.Last().TextUtf8(), std::string(kUserFaceWriteFailedMessage) + "\n" + accented +
                                         ".fc\n名前が長すぎます。短い名前で保存してください");
}

TEST(UserFaceFile, files_that_are_no_whole_face_file_are_left_out_and_keep_their_place_in_the_numbering) {
  testsupport::TempHome home;
  // The number 130 and the name x.fc are there to be overruled: the good file is expected back as
  // 135 and z_good.fc.
  FaceRecord face = MakeUserFaceRecord(130, {1, 2, 3, false}, "x.fc", static_cast<uint32_t>(kThumbnail.size()));
  const std::vector<uint8_t> good = CatalogFileImage(&face, sizeof face, kThumbnail);
  // Returns a copy of the good image with size bytes replaced at offset. The length stays the
  // same, so offset + size must lie within it, and each case built this way differs from a good
  // file in one field.
  auto with = [&](std::size_t offset, const void* bytes, std::size_t size) {
    std::vector<uint8_t> image = good;
    std::memcpy(image.data() + offset, bytes, size);
    return image;
  };
  // Claims ten thumbnail bytes where nine follow the record.
  const uint32_t beyond = static_cast<uint32_t>(kThumbnail.size()) + 1;
  // The top bit alone, which is the lowest negative value when the field is read as an int32_t.
  const uint32_t negative = 0x80000000u;
  const int32_t oldVersion = 113;
  // Fills the 128-byte name field completely and leaves no room for a closing zero.
  const std::string unterminated(128, 'a');
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
  };
  // The names begin with a to g so that they sort before z_good.fc. The cut at 327 bytes is one
  // short of header plus record, 12 + 316 = 328.
  const Case cases[] = {
      {"a_ten_bytes.fc", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"b_no_whole_record.fc", std::vector<uint8_t>(good.begin(), good.begin() + 327)},
      {"c_thumbnail_past_the_end.fc", with(12 + 312, &beyond, 4)},
      {"d_negative_thumbnail.fc", with(12 + 312, &negative, 4)},
      {"e_other_tag.fc", with(0, "DEV_DAX", 7)},
      {"f_other_version.fc", with(8, &oldVersion, 4)},
      {"g_name_without_end.fc", with(12 + 180, unterminated.data(), unterminated.size())},
  };
  for (const Case& c : cases) {
    const fs::path path = os::ToFileSystemPath(FacePath(c.name));
    // These files are written directly and not through a save, so the folder has to be made here.
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(os::WriteFileAtomic(path, c.image.data(), c.image.size()));
  }
  ASSERT_TRUE(os::WriteFileAtomic(os::ToFileSystemPath(FacePath("z_good.fc")), good.data(), good.size()));

  ContentCatalog catalog;
  catalog.faceVertexCheckDone = true;
  DamagedFileList damaged;
  LoadUserFaceData(catalog, &damaged);
  ASSERT_EQ(catalog.faces.size(), 1u);
  EXPECT_STREQ(catalog.faces[0].thumbnailKey, "z_good.fc");
  // The seven rejected files use up 128 to 134, which leaves 135 for the good one.
  EXPECT_EQ(catalog.faces[0].number, 128 + 7);
  EXPECT_EQ(catalog.facePayloads[0], kThumbnail);
  EXPECT_EQ(damaged.Names().size(), std::size(cases));
}

}  // namespace
