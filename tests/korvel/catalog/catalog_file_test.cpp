/*
 * Builds catalogue file images in memory, passes them to ReadCatalogRecord and checks the status,
 * the copied record and the message boxes. Each test makes a record, wraps it with Image,
 * sometimes spoils bytes of the image, and reads it back through Read. A header with a wrong tag
 * or version gives kBadHeader and a box at once, while short files and unacceptable text give
 * kDamaged. A MessageBoxScript must exist before a read that may bring up a box, since the box
 * counts come from it.
 */
#include "korvel/catalog/catalog_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_records.h"
#include "tests/korvel/catalog/catalog_fixture.h"
#include "tests/support/message_box_script.h"

namespace {

using catalogtest::Dance;
using catalogtest::Image;
using catalogtest::SetText;

// The image is only borrowed for the call, so a temporary string may be passed. Without a payload
// argument the reader gets null, as the kinds read here without trailing bytes do.
CatalogFileStatus Read(int kind, const std::string& image, void* record, std::vector<uint8_t>* payload = nullptr) {
  return ReadCatalogRecord(kind, reinterpret_cast<const uint8_t*>(image.data()), image.size(), record, payload);
}

TEST(CatalogFileHeader, an_older_version_is_refused_with_a_message_naming_both_versions) {
  testsupport::MessageBoxScript boxes;
  std::string image = Image(Dance(1, 1));
  const int32_t older = 113;
  // The version is an int32 at byte 8, right behind the eight bytes of the tag. Writing 113 there
  // leaves the tag and the record intact, so the refusal can come from the version alone.
  std::memcpy(&image[8], &older, sizeof older);
  DanceItemRecord record{};
  EXPECT_EQ(Read(kKindDanceItem, image, &record), CatalogFileStatus::kBadHeader);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(),
            "最新バージョンのファイルではありません\nこのファイルのバージョンは113です\n最新バージョンは114です");
  // The application title, as every box whose caller names no other.
  EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora －コルヴェル－");
  EXPECT_EQ(record.head.number, 0) << "a refused record is not copied";
}

TEST(CatalogFileHeader, a_wrong_tag_is_refused_as_foreign_data) {
  testsupport::MessageBoxScript boxes;
  // Seven letters are replaced and the zero at byte 7 stays, so the letters alone cause the
  // refusal. The lower-case tag shows that case counts.
  for (const char* tag : {"DEV_DAX", "dev_dat"}) {
    std::string image = Image(Dance(1, 1));
    std::memcpy(&image[0], tag, 7);
    DanceItemRecord record{};
    EXPECT_EQ(Read(kKindDanceItem, image, &record), CatalogFileStatus::kBadHeader);
    EXPECT_EQ(boxes.Last().TextUtf8(), "Tevoraの内部データではありません");
  }
  // The zero byte after the tag belongs to it.
  std::string image = Image(Dance(1, 1));
  image[7] = 'X';
  DanceItemRecord record{};
  EXPECT_EQ(Read(kKindDanceItem, image, &record), CatalogFileStatus::kBadHeader);
  // Two boxes come from the loop and one from the spoiled byte 7, so each refusal shows its own
  // box.
  EXPECT_EQ(boxes.Count(), 3u);
}

TEST(CatalogFileRecords, records_read_back_byte_for_byte_as_they_were_written) {
  testsupport::MessageBoxScript boxes;
  StageRecord stage{};
  stage.number = 0;
  stage.cameraSet = 2;
  stage.lightingB2 = 0.75f;
  stage.lightingOffset = 0.125f;
  SetText(stage.meshPath, sizeof stage.meshPath, "data/stage/stage_000.x");
  StageRecord stageBack{};
  EXPECT_EQ(Read(kKindStage, Image(stage), &stageBack), CatalogFileStatus::kOk);
  // The comparison covers the whole record, so the fields left at zero must come back as zero too.
  EXPECT_EQ(std::memcmp(&stage, &stageBack, sizeof stage), 0);

  CameraRecord camera{};
  camera.block.number = 3;
  camera.block.fixedTarget[2] = 5.5f;
  camera.cameraKind = 1;
  SetText(camera.block.eyeFrame, sizeof camera.block.eyeFrame, "Cam_eye");
  CameraRecord cameraBack{};
  EXPECT_EQ(Read(kKindCamera, Image(camera), &cameraBack), CatalogFileStatus::kOk);
  EXPECT_EQ(std::memcmp(&camera, &cameraBack, sizeof camera), 0);

  // Pivots carry one int32 after the header.
  const int32_t pivot = 17;
  const std::vector<uint8_t> pivotImage = CatalogFileImage(&pivot, sizeof pivot);
  int32_t pivotBack = 0;
  // The reader is called directly because this image is a byte vector, while Read takes a string.
  EXPECT_EQ(ReadCatalogRecord(kKindDancePivot, pivotImage.data(), pivotImage.size(), &pivotBack, nullptr),
            CatalogFileStatus::kOk);
  EXPECT_EQ(pivotBack, 17);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST(CatalogFileRecords, a_file_shorter_than_its_record_or_payload_is_damaged_and_not_copied) {
  testsupport::MessageBoxScript boxes;
  const std::string dance = Image(Dance(4, 2));
  DanceItemRecord record{};
  // The cuts fall on an empty file, inside the tag, just behind the version and one byte before
  // the end. A cut header counts as damage and not as a bad header, so no box appears.
  for (size_t size : {size_t(0), size_t(5), size_t(12), dance.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(Read(kKindDanceItem, dance.substr(0, size), &record), CatalogFileStatus::kDamaged);
  }
  // The record is shared by the four reads and the image holds number 4, so a zero here proves
  // that none of them copied anything.
  EXPECT_EQ(record.head.number, 0);

  FaceRecord face{};
  face.number = 3;
  face.payloadLength = 64;
  const std::vector<uint8_t> payload(64, 0xAB);
  FaceRecord faceBack{};
  std::vector<uint8_t> payloadBack;
  EXPECT_EQ(Read(kKindFace, Image(face, payload), &faceBack, &payloadBack), CatalogFileStatus::kOk);
  EXPECT_EQ(payloadBack, payload);
  // A payload length beyond the end of the file, up to the largest value.
  for (uint32_t length : {65u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    face.payloadLength = length;
    // The good read above left 64 bytes here; without the clearing, the check for an empty payload
    // would fail even when nothing was copied.
    payloadBack.clear();
    EXPECT_EQ(Read(kKindFace, Image(face, payload), &faceBack, &payloadBack), CatalogFileStatus::kDamaged);
    EXPECT_TRUE(payloadBack.empty());
  }
  EXPECT_EQ(boxes.Count(), 0u) << "damaged files are reported together by the loader";
}

TEST(CatalogFileRecords, stored_paths_that_leave_the_data_tree_or_text_without_an_end_are_refused) {
  // The forms are a parent step at the start, one behind a valid folder, a path from the root, a
  // drive letter, and parent steps written with backslashes.
  const char* hostile[] = {"../../home/x.anm", "data/../../etc/passwd", "/etc/passwd", "C:\\Windows\\x.anm",
                           "data\\..\\..\\x"};
  for (const char* path : hostile) {
    SCOPED_TRACE(path);
    DanceItemRecord record{};
    EXPECT_EQ(Read(kKindDanceItem, Image(Dance(1, 1, path)), &record), CatalogFileStatus::kDamaged);
    EffectRecord effect{};
    SetText(effect.meshPath, sizeof effect.meshPath, path);
    // The effect can be both source and target, because Image copies its bytes before the read
    // starts.
    EXPECT_EQ(Read(kKindEffect, Image(effect), &effect), CatalogFileStatus::kDamaged);
  }
  DanceItemRecord unterminated = Dance(1, 1);
  // Filling the field to its last byte leaves no room for the closing zero.
  std::memset(unterminated.name, 'n', sizeof unterminated.name);
  DanceItemRecord record{};
  EXPECT_EQ(Read(kKindDanceItem, Image(unterminated), &record), CatalogFileStatus::kDamaged);
  CameraRecord camera{};
  // A frame name is not a path, yet it needs its closing zero as well.
  std::memset(camera.block.targetFrame, 't', sizeof camera.block.targetFrame);
  EXPECT_EQ(Read(kKindCamera, Image(camera), &camera), CatalogFileStatus::kDamaged);
  // Names that are not paths may hold anything printable, and empty paths are fine.
  DanceItemRecord plain = Dance(1, 1, "");
  // The same parent step that is refused in a path is accepted here, so the path rule must apply
  // by field and not to all text.
  SetText(plain.name, sizeof plain.name, "../name");
  EXPECT_EQ(Read(kKindDanceItem, Image(plain), &record), CatalogFileStatus::kOk);
}

}  // namespace
