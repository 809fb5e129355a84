// The face editor's preview face as parts are picked and face files loaded
// (blended over a second or switched at once), and the deletion of face files
// that reports which names went.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/util/folders.h"
#include "korvel/catalog/catalog_file.h"
#include "korvel/tabs/face/face_editor_model.h"
#include "platform/os/file_io.h"
#include "platform/os/paths.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

FacePartRecord Part(int32_t key, int32_t expression, bool quick) {
  FacePartRecord r{};
  r.key = key;
  r.partNumber = expression;
  r.flags = quick ? 1 : 0;
  return r;
}

// Eyes 0 and 7 blend, 5 is quick; the fourth record shares the third's identifier.
const std::vector<FacePartRecord> kEyes = {Part(1, 0, false), Part(2, 5, true), Part(3, 7, false), Part(3, 9, false)};
const std::vector<FacePartRecord> kEyebrows = {Part(1, 0, false), Part(2, 4, false)};
const std::vector<FacePartRecord> kMouths = {Part(1, 0, false), Part(2, 6, true)};
const FacePartLists kLists = {&kEyes, &kEyebrows, &kMouths};

TEST(FaceEditorModel, APickedPartBlendsInUnlessItOrThePartItReplacesIsQuick) {
  struct Case {
    int shown;     // the eye expression shown before
    int selected;  // the record picked, -1 none
    int previous, current;
    float weight;
  };
  const Case cases[] = {
      {0, 2, 0, 7, 0.0f},   // normal after normal: blends from 0 to 7
      {0, 1, 5, 5, 1.0f},   // a quick part shows at once
      {5, 2, 7, 7, 1.0f},   // a part after a quick one shows at once
      {0, 3, 0, 7, 0.0f},   // the first record of the picked one's identifier
      {7, -1, 7, 7, 0.5f},  // no selection: the part stays
  };
  for (const Case& c : cases) {
    FacePreviewParts preview;
    preview.current = {c.shown, 4, 6};
    preview.previous = {1, 1, 1};
    preview.weights = {0.5f, 0.5f, 0.5f, 0.5f};
    PickFacePart(preview, 0, c.selected, kLists);
    EXPECT_EQ(preview.previous[0], c.previous) << c.shown << " " << c.selected;
    EXPECT_EQ(preview.current[0], c.current) << c.shown << " " << c.selected;
    EXPECT_EQ(preview.weights[0], c.weight) << c.shown << " " << c.selected;
    // The other parts start from what they show; the fourth weight is 0.
    EXPECT_EQ(preview.previous[1], 4);
    EXPECT_EQ(preview.previous[2], 6);
    EXPECT_EQ(preview.weights[2], 0.0f);
    EXPECT_EQ(preview.blendSeconds, 1.0);
  }
}

std::vector<uint8_t> FaceFile(int32_t eye, int32_t eyebrow, int32_t mouth, bool quick) {
  FaceRecord face{};
  face.length = 240;
  face.expression[kFaceEyePart] = eye;
  face.expression[kFaceEyebrowPart] = eyebrow;
  face.expression[kFaceMouthPart] = mouth;
  face.flags = quick ? kFaceInstantSwitch : 0;
  face.payloadField = 0x12345678;  // a pointer stored by an old writer
  return CatalogFileImage(&face, sizeof face);
}

TEST(FaceEditorModel, AFaceFileMovesAllPartsAtOnceWhenTheOldOrNewFaceIsQuickAndBadFilesChangeNothing) {
  struct Case {
    bool oldQuick, newQuick;
    float weight;
    double blend;
  };
  const Case cases[] = {{false, false, 0.0f, 1.0}, {true, false, 1.0f, 0.0}, {false, true, 1.0f, 0.0}};
  for (const Case& c : cases) {
    FacePreviewParts preview;
    preview.current = {0, 0, 0};
    FaceRecord current{};
    current.flags = c.oldQuick ? kFaceInstantSwitch : 0;
    const std::vector<uint8_t> file = FaceFile(7, 4, 6, c.newQuick);
    ASSERT_TRUE(ApplyFaceFileToPreview(preview, current, file.data(), file.size(), kLists));
    EXPECT_EQ(preview.current, (std::array<int32_t, 3>{7, 4, 6}));
    EXPECT_EQ(preview.previous, (std::array<int32_t, 3>{0, 0, 0}));
    for (int p = 0; p < 3; ++p) EXPECT_EQ(preview.weights[kFaceWeightOfPart[p]], c.weight);
    EXPECT_EQ(preview.blendSeconds, c.blend);
    EXPECT_EQ(current.expression[kFaceEyePart], 7);
    EXPECT_EQ(current.payloadField, 0u);
  }

  std::vector<uint8_t> otherTag = FaceFile(7, 4, 6, false);
  otherTag[0] = 'X';
  const std::vector<uint8_t> good = FaceFile(7, 4, 6, false);
  const std::vector<std::vector<uint8_t>> bad = {
      {good.begin(), good.begin() + 100}, otherTag, FaceFile(9999, 4, 6, false), FaceFile(7, -1, 6, false),
      FaceFile(7, 4, 5, false)};
  for (const std::vector<uint8_t>& file : bad) {
    FacePreviewParts preview;
    preview.current = {5, 4, 0};
    FaceRecord current{};
    current.number = 77;
    EXPECT_FALSE(ApplyFaceFileToPreview(preview, current, file.data(), file.size(), kLists));
    EXPECT_EQ(preview.current, (std::array<int32_t, 3>{5, 4, 0}));
    EXPECT_EQ(current.number, 77);
  }
}

TEST(FaceEditorModel, DeletingFaceFilesReportsTheNamesThatWentAndTouchesNothingOutsideTheFolder) {
  testsupport::TempHome home;
  const std::string folder = GetUserDataFolder() + "/facedat/";
  for (const char* name : {"a.fc", "b.fc", "c.fc"}) {
    const std::filesystem::path path = os::ToFileSystemPath(folder + name);
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(os::WriteFileAtomic(path, "x", 1));
  }
  const std::filesystem::path outside = os::ToFileSystemPath(GetUserDataFolder() + "/x.fc");
  ASSERT_TRUE(os::WriteFileAtomic(outside, "x", 1));

  const FaceDeleteResult result = DeleteUserFaceFiles({"c.fc", "a.fc", "../x.fc", "missing.fc"});
  EXPECT_EQ(result.deleted, (std::vector<std::string>{"c.fc", "a.fc"}));
  EXPECT_EQ(result.failed, (std::vector<std::string>{"../x.fc", "missing.fc"}));
  EXPECT_TRUE(std::filesystem::exists(os::ToFileSystemPath(folder + "b.fc")));
  EXPECT_FALSE(std::filesystem::exists(os::ToFileSystemPath(folder + "a.fc")));
  EXPECT_TRUE(std::filesystem::exists(outside));
}

TEST(FaceEditorModel, TheQuestionsNameTheFileOrCountTheFiles) {
  EXPECT_EQ(FaceOverwriteQuestion("笑顔.fc"), "[ 笑顔.fc ] へ上書きしますか？");
  EXPECT_EQ(FaceDeleteQuestion({"a.fc"}), "[ a.fc ] を削除しますか？");
  EXPECT_EQ(FaceDeleteQuestion({"a.fc", "b.fc", "c.fc"}), "現在選択されている、3個のフェイスデータを削除しますか？");
}

}  // namespace
}  // namespace korvel::tabs
