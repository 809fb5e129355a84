// The user's own content: face files of the face folder and custom-camera
// files of the camera folder.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "engine/util/folders.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/scene/custom_camera_motion.h"
#include "platform/os/paths.h"
#include "tests/korvel/catalog/catalog_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

using catalogtest::Image;
using catalogtest::PackageBuilder;
using catalogtest::SetText;

// Looks the user data folder up on each call, so a test must create its TempHome before the first
// call.
fs::path UserFolder(const char* name) { return os::ToFileSystemPath(GetUserDataFolder() + "/" + name); }

// Only the eye expression is chosen; the other parts stay at expression 0. The length of 100 is
// there to be told apart from the 240 that user faces are given.
FaceRecord Face(int number, int eye) {
  FaceRecord f{};
  f.number = number;
  f.length = 100;
  f.expression[kFaceEyePart] = eye;
  SetText(f.name, sizeof f.name, "face");
  return f;
}

// The three vertex files fit Face(n, 1): the eye file ends in 001, the eyebrow and mouth files in
// 000. Without them a second message, about missing expressions, would appear.
TEST(UserFaces, user_faces_follow_the_catalogue_faces_numbered_by_their_file) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  testsupport::MessageBoxScript boxes;
  PackageBuilder package(dir.Path());
  package.Add("database/fc_0000.dat", Image(Face(0, 1)));
  package.Add("database/fc_0001.dat", Image(Face(1, 1)));
  package.Add("eye/D_010_001.vtx", "v");
  package.Add("eyebrow/F_010_000.vtx", "v");
  package.Add("mouth/G_005_000.vtx", "v");
  testsupport::ScopedMount mount({package.Pack("base", 100)});

  // The 3 in the record is not used: a user face gets 128 plus the position of its file.
  FaceRecord user = Face(3, 1);
  user.payloadLength = 2;
  testsupport::WriteFileBytes(UserFolder("facedat") / "a_smile.fc", Image(user, {9, 8}));
  // A payload longer than the file: the face is left out, the next keeps its number.
  user.payloadLength = 50;
  testsupport::WriteFileBytes(UserFolder("facedat") / "b_broken.fc", Image(user, {9, 8}));
  user.payloadLength = 0;
  // The upper-case extension is accepted too, while notes.txt is passed over and takes no number.
  testsupport::WriteFileBytes(UserFolder("facedat") / "c_wink.FC", Image(user));
  testsupport::WriteFileBytes(UserFolder("facedat") / "notes.txt", "x");

  ContentCatalog catalog;
  LoadContentCatalog(catalog);
  ASSERT_EQ(catalog.faces.size(), 4u);
  EXPECT_EQ(catalog.faces[0].number, 0);
  EXPECT_EQ(catalog.faces[1].number, 1);
  EXPECT_EQ(catalog.faces[2].number, 128);
  EXPECT_EQ(catalog.faces[2].length, 240);
  EXPECT_STREQ(catalog.faces[2].thumbnailKey, "a_smile.fc");
  EXPECT_EQ(catalog.facePayloads[2], (std::vector<uint8_t>{9, 8}));
  // a_smile has 128 and the broken file uses up 129, so c_wink gets 130.
  EXPECT_EQ(catalog.faces[3].number, 130);
  EXPECT_STREQ(catalog.faces[3].thumbnailKey, "c_wink.FC");
  // Counts the broken file as well. Which of the three positions hold a usable face is told by
  // userFaceNumbersInUse alone.
  EXPECT_EQ(catalog.userFaceCount, 3);
  EXPECT_EQ(catalog.userFaceNumbersInUse[0], 1);
  EXPECT_EQ(catalog.userFaceNumbersInUse[1], 0);
  EXPECT_EQ(catalog.userFaceNumbersInUse[2], 1);
  // Every face has its vertex files; the one message names the damaged face file.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().TextUtf8().find("b_broken.fc"), std::string::npos);

  // Reloading the faces rewrites the engine's face table from them.
  ClearContentTables();
  LoadFaceList(catalog);
  EXPECT_EQ(catalog.faces.size(), 4u);
  EXPECT_EQ(GetFaceTableEntry(130)->length, 240);
  EXPECT_EQ(GetFaceTableEntry(1)->length, 100);
}

TEST(UserFaces, a_face_without_its_expression_vertex_files_is_reported_once_per_run) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  testsupport::MessageBoxScript boxes;
  PackageBuilder package(dir.Path());
  package.Add("database/fc_0000.dat", Image(Face(0, 4)));
  testsupport::ScopedMount mount({package.Pack("base", 100)});
  ContentCatalog catalog;
  // All three loads use the same catalogue, and only the first may show the message.
  LoadContentCatalog(catalog);
  LoadFaceList(catalog);
  LoadContentCatalog(catalog);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "フェイスデータの一部に持っていない表情パターンがあります");
  EXPECT_EQ(catalog.faces.size(), 1u) << "the face stays usable";
}

// A custom-camera file: five int32 and nineteen float64, no header.
std::string CameraFile(int32_t pathKind, int32_t middle, int32_t end, double base) {
  // 5 * 4 + 19 * 8 = 172 bytes, with the float64 values starting at byte 20.
  std::string bytes(172, '\0');
  const int32_t ints[5] = {pathKind, 1, 2, middle, end};
  std::memcpy(&bytes[0], ints, sizeof ints);
  for (int i = 0; i < 19; ++i) {
    // The values count up from base, so each one tells its own place: 18 with a base of 0 is the
    // last value, the field of view.
    const double v = base + i;
    std::memcpy(&bytes[20 + 8 * size_t(i)], &v, 8);
  }
  return bytes;
}

struct GeneratorCall {
  int pathKind, ease1, ease2, middleSteps, endSteps;
  std::vector<double> coordinates;
};
// Filled by RecordingGenerator and shared by the whole program, so a test clears it before
// loading.
std::vector<GeneratorCall> g_calls;

// Stands in for the motion generator: it notes its arguments and returns one key for each track,
// so that the loader has keys to store.
bool RecordingGenerator(int32_t pathKind, int32_t ease1, int32_t ease2, int32_t middleSteps, int32_t endSteps,
                        const double* eyeX, const double* targetX, const double* eyeY, const double* targetY,
                        const double* eyeZ, const double* targetZ, std::vector<CameraKey>* eyeKeys,
                        std::vector<CameraKey>* targetKeys) {
  GeneratorCall call{pathKind, ease1, ease2, middleSteps, endSteps, {}};
  // Each pointer leads to three values, for start, middle and end. They are joined in parameter
  // order, eye before target for each axis, 18 in all.
  for (const double* values : {eyeX, targetX, eyeY, targetY, eyeZ, targetZ})
    call.coordinates.insert(call.coordinates.end(), values, values + 3);
  g_calls.push_back(call);
  eyeKeys->push_back({1, 2, 3});
  targetKeys->push_back({4, 5, 6});
  return true;
}

TEST(CustomCameras, readable_files_become_cameras_from_10000_with_generated_motion) {
  testsupport::TempHome home;
  g_calls.clear();
  SetCustomCameraMotionGenerator(RecordingGenerator);
  testsupport::WriteFileBytes(UserFolder("cameradat") / "a.ccf", CameraFile(1, 121, 243, 0));
  // One byte short, and the next file one byte long: only exactly 172 bytes are read as a camera.
  testsupport::WriteFileBytes(UserFolder("cameradat") / "b.ccf", CameraFile(0, 60, 0, 1).substr(0, 171));
  testsupport::WriteFileBytes(UserFolder("cameradat") / "b2.ccf", CameraFile(0, 60, 0, 1) + "x");
  // Both times are zero. This is accepted and gives a camera that stands still, whereas the
  // negative time in the next file is refused.
  testsupport::WriteFileBytes(UserFolder("cameradat") / "c.ccf", CameraFile(0, 0, 0, 100));
  testsupport::WriteFileBytes(UserFolder("cameradat") / "d.ccf", CameraFile(0, -4, 8, 0));
  // A folder with the right extension, which must not be taken for a file.
  fs::create_directories(UserFolder("cameradat") / "e.ccf");

  ClearContentTables();
  CustomCameraTable table;
  LoadCustomCameras(table, true);
  // The generator is set for the whole program, so it is taken out again before anything else
  // loads cameras.
  SetCustomCameraMotionGenerator(nullptr);

  // The short and the long file, the negative time and the folder take no number.
  ASSERT_EQ(table.cameras.size(), 2u);
  EXPECT_EQ(table.used[0], 1);
  EXPECT_EQ(table.used[1], 1);
  EXPECT_EQ(table.used[2], 0);
  const CameraBlock& moving = table.cameras[0].block;
  EXPECT_EQ(moving.number, 10000);
  EXPECT_EQ(moving.length, 121 + 243);
  EXPECT_EQ(moving.eyeMode, 1);
  EXPECT_EQ(moving.targetMode, 1);
  EXPECT_STREQ(moving.eyeFrame, "Cam_Ch_AC_005_null");
  EXPECT_STREQ(moving.targetFrame, "Cam_Ch_AC_005_null2");
  EXPECT_EQ(moving.customFactor, 1.0f);
  EXPECT_DOUBLE_EQ(table.cameras[0].file.fieldOfView, 18.0);
  EXPECT_EQ(table.cameras[0].eyeKeys.size(), 1u);

  // The still camera is passed to the generator as well, after the moving one.
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].pathKind, 1);
  // Times are divided by 4 and the remainder dropped: 121 gives 30 and 243 gives 60. The camera's
  // length above keeps the full 121 + 243.
  EXPECT_EQ(g_calls[0].middleSteps, 30);
  EXPECT_EQ(g_calls[0].endSteps, 60);
  // The file holds start, middle, end eye, then start, middle, end target, each
  // x y z (values 0..17 here); the generator takes them axis by axis.
  EXPECT_EQ(g_calls[0].coordinates,
            (std::vector<double>{0, 3, 6, 9, 12, 15, 1, 4, 7, 10, 13, 16, 2, 5, 8, 11, 14, 17}));

  const CameraBlock& still = table.cameras[1].block;
  EXPECT_EQ(still.number, 10001);
  EXPECT_EQ(still.eyeMode, 0);
  EXPECT_EQ(still.targetMode, 0);
  // With a base of 100 the start eye is values 0 to 2, so 100, 101, 102. The start target begins
  // at value 9, after three eye points of three values each, hence 109.
  EXPECT_EQ(still.fixedEye[0], 100.0f);
  EXPECT_EQ(still.fixedEye[2], 102.0f);
  EXPECT_EQ(still.fixedTarget[0], 109.0f);
  EXPECT_EQ(GetCameraTableEntry(10001)->number, 10001);
  // A number without a camera reads as an empty entry, not as an error.
  EXPECT_EQ(GetCameraTableEntry(10002)->number, 0);

  // The application reads them before the catalogue, which keeps them.
  ContentCatalog catalog;
  // No generator is set at this point, and both files still become cameras.
  LoadCustomCameras(catalog.customCameras, false);
  testsupport::MessageBoxScript boxes;
  LoadContentCatalog(catalog);
  EXPECT_EQ(catalog.customCameras.cameras.size(), 2u);
}

TEST(CustomCameras, the_scene_generator_gives_one_key_per_frame_step) {
  testsupport::TempHome home;
  SetCustomCameraMotionGenerator(static_cast<CustomCameraMotionGenerator>(&korvel::GenerateCustomCameraMotion));
  testsupport::WriteFileBytes(UserFolder("cameradat") / "a.ccf", CameraFile(0, 120, 240, 0));
  CustomCameraTable table;
  LoadCustomCameras(table, false);
  SetCustomCameraMotionGenerator(nullptr);
  ASSERT_EQ(table.cameras.size(), 1u);
  // 120 / 4 = 30 steps to the middle and 240 / 4 = 60 to the end, plus one key for the last
  // position.
  EXPECT_EQ(table.cameras[0].eyeKeys.size(), 30u + 60u + 1u);
  EXPECT_EQ(table.cameras[0].targetKeys.size(), 91u);
  EXPECT_FLOAT_EQ(table.cameras[0].eyeKeys.front().x, 0.0f);
  // The motion ends exactly on the last point in the file: the z of the end target is value 17.
  EXPECT_FLOAT_EQ(table.cameras[0].targetKeys.back().z, 17.0f);
}

TEST(CustomCameras, a_written_file_is_the_layout_the_reader_takes_under_the_ccf_extension) {
  testsupport::TempHome home;
  const std::string image = CameraFile(1, 121, 243, 0.5);
  CustomCameraFile file{};
  ASSERT_TRUE(DecodeCustomCameraFile(reinterpret_cast<const uint8_t*>(image.data()), image.size(), &file));
  const std::array<uint8_t, kCustomCameraFileBytes> encoded = EncodeCustomCameraFile(file);
  // Compares all 172 bytes, so a field that is dropped or moved on the way through the struct
  // shows up.
  EXPECT_EQ(std::string(encoded.begin(), encoded.end()), image);

  // Whatever extension the path has, the file is written as .ccf; a second
  // write replaces it whole.
  fs::create_directories(UserFolder("cameradat"));
  ASSERT_TRUE(WriteCustomCameraFile(UserFolder("cameradat") / "pan.txt", file));
  EXPECT_FALSE(fs::exists(UserFolder("cameradat") / "pan.txt"));
  // The first write held 18.5 here, so reading 55 below proves that the second write took effect.
  file.fieldOfView = 55.0;
  ASSERT_TRUE(WriteCustomCameraFile(UserFolder("cameradat") / "pan.ccf", file));
  CustomCameraTable table;
  LoadCustomCameras(table, false);
  // One camera, because pan.txt was written as pan.ccf and both writes went to the same file.
  ASSERT_EQ(table.cameras.size(), 1u);
  EXPECT_EQ(table.cameras[0].block.length, 121 + 243);
  EXPECT_DOUBLE_EQ(table.cameras[0].file.fieldOfView, 55.0);
  EXPECT_DOUBLE_EQ(table.cameras[0].file.endTarget[2], 17.5);
  // A folder that cannot hold the file reports it.
  EXPECT_FALSE(WriteCustomCameraFile(UserFolder("cameradat") / "pan.ccf" / "inner.ccf", file));
}

TEST(CustomCameras, a_file_with_unusable_values_is_refused) {
  // The offsets follow from the layout: 12 and 16 are the two times, 52 = 20 + 8 * 4 is the y of
  // the middle eye, 156 = 20 + 8 * 17 the z of the end target and 164 the field of view. The time
  // limit is inclusive: 1079700 passes and 1079701 does not.
  struct Case {
    const char* name;
    size_t offset;     // a float64 at this offset, or an int32 below 20
    double value;
    bool accepted;
  } cases[] = {
      {"a NaN point", 52, std::nan(""), false},
      {"an infinite look-at point", 156, HUGE_VAL, false},
      {"a field of view past 180", 164, 181.0, false},
      {"a field of view of -180", 164, -180.0, true},
      {"the longest segment the editor writes", 12, 215940.0 * 5, true},
      {"a segment past it", 16, 215940.0 * 5 + 1, false},
      {"a negative segment", 12, -4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from a file that is accepted and changes one value, so the outcome depends on that
    // value alone.
    std::string image = CameraFile(0, 120, 120, 0.5);
    if (c.offset < 20) {
      const int32_t v = static_cast<int32_t>(c.value);
      std::memcpy(&image[c.offset], &v, 4);
    } else {
      std::memcpy(&image[c.offset], &c.value, 8);
    }
    CustomCameraFile file{};
    EXPECT_EQ(DecodeCustomCameraFile(reinterpret_cast<const uint8_t*>(image.data()), image.size(), &file), c.accepted);
  }
}

}  // namespace
