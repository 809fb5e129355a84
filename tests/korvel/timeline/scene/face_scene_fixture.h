#pragma once
// A dancer's face on the real engine, for the tests of faces and mouths: the
// dancer stands still with its face to the front (the sample's second dance
// held after its first ten frames), a user face is made as the face editor
// makes one (closed eyes, raised brows, the mouth open) and the face list read
// again after the save; the face and lip items are laid in character 1's
// rows, and the face is seen from close in front. Pixel counts compare the
// rows of the brows and eyes, and those of the mouth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/util/folders.h"
#include "korvel/catalog/user_face_file.h"
#include "korvel/scene/scene_host.h"
#include "korvel/timeline/project/project_hosts.h"
#include "tests/korvel/timeline/scene/engine_scene_fixture.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "platform/os/cp932.h"

namespace korvel::timeline::testing_records {

inline constexpr int kTicksPerFrame = 4;    // 30 fps
inline constexpr int kClosedEyesFace = 5;   // the sample's "目閉じ"
inline constexpr int kLipA = 0, kLipO = 4;  // the sample's lip items of the mouth shapes "a" and "o"
inline constexpr int kStillDance = 2;
inline constexpr float kFaceFov = 40.0f;

// Frames where the face items and the lip items show, and one after the
// preset face has ended.
inline constexpr int kInUserFace = 30, kInClosedEyes = 104, kAfterClosedEyes = 125, kInLip = 165, kInLipO = 200;

// Pixels that differ between two pictures in rows [top, bottom).
inline uint32_t DifferingRows(const gfx::Image& a, const gfx::Image& b, uint32_t top, uint32_t bottom) {
  uint32_t n = 0;
  for (uint32_t y = top; y < bottom && y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x) {
      const gfx::Color32 p = a.Pixel(x, y), q = b.Pixel(x, y);
      int d = 0;
      for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)));
      n += d > 8;
    }
  return n;
}

// Pixels of the blue irises.
inline uint32_t IrisPixels(const gfx::Image& image) {
  uint32_t n = 0;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      const gfx::Color32 p = image.Pixel(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      n += b > r + 60 && b > g + 30;
    }
  return n;
}

// The dancer, its still pose, the user face and the program's scene
// machinery over a fresh project state.
class FaceSceneTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    LoadDancer(0, 0);
    SetSceneHost(&m_sceneHost);
    m_project.SetHeaderValue(0, 1);
    m_project.SetPreviewOption(1);
    DanceTableEntry entry{};
    entry.number = kStillDance;
    entry.movementScale = 1.0f;
    ASSERT_TRUE(SetDanceTableEntry(kStillDance, entry, "data/mot/dance_002.anm"));
    testing_records::PlaceDance(m_program.model, 0, kStillDance, 0, kTicksPerFrame * 10);

    UserFaceParts parts;
    parts.eye = 1;
    parts.eyebrow = 1;
    parts.mouth = 1;
    FaceRecord written{};
    const std::string file = GetUserDataFolder() + "/facedat/uf.fc";
    ASSERT_EQ(SaveUserFaceFile(m_catalog, file, parts, {}, &written), UserFaceSaveResult::kSaved);
    LoadFaceList(m_catalog);
    m_userFace = written.number;
    ASSERT_GE(m_userFace, kFirstUserFace);
  }
  void TearDown() override {
    SetSceneHost(nullptr);
    EngineSceneTest::TearDown();
  }

  // The user face from frame 20 to 60, the preset "目閉じ" (closed eyes,
  // the rest as with no face) from 80 to 110, lip items "a" from 150 to 180
  // and "o" from 190 to 220.
  void LayFacesAndLips() {
    CCusCtrlTimeline& faces = *m_program.model.GetTimelineLine(0, 1);
    CCusCtrlTimeline& lips = *m_program.model.GetTimelineLine(0, 2);
    testing_records::PlaceItem(faces, m_userFace, kTicksPerFrame * 20, kTicksPerFrame * 40);
    testing_records::PlaceItem(faces, kClosedEyesFace, kTicksPerFrame * 80, kTicksPerFrame * 30);
    testing_records::PlaceItem(lips, kLipA, kTicksPerFrame * 150, kTicksPerFrame * 30);
    testing_records::PlaceItem(lips, kLipO, kTicksPerFrame * 190, kTicksPerFrame * 30);
    ASSERT_TRUE(m_program.runtime.BuildPlayTracks());
  }
  gfx::Image SceneAt(int frame) {
    m_program.runtime.PoseSceneAtCurrentPosition(kTicksPerFrame * frame);
    return Face();
  }

  // The face seen from close in front, filling the picture upright: the
  // camera stands on the line out of the face's front point, its up along
  // the head.
  struct FaceView {
    d3dx::Vector3 eye, target, up;
  };
  static FaceView FaceCamera() {
    const int body = kCharacterBodySlots[0];
    float base[3], crown[3], front[3];
    GetInstanceFrameWorldPosition(base, body, "DanceBiped_Head");
    GetInstanceFrameWorldPosition(crown, body, "DanceBiped_HeadEnd");
    GetInstanceFrameWorldPosition(front, body, "DanceBiped_kao_spot_Root");
    d3dx::Vector3 up{crown[0] - base[0], crown[1] - base[1], crown[2] - base[2]};
    d3dx::Vec3Normalize(&up, &up);
    d3dx::Vector3 out{front[0] - base[0], front[1] - base[1], front[2] - base[2]};
    const float along = out.x * up.x + out.y * up.y + out.z * up.z;
    out = {out.x - along * up.x, out.y - along * up.y, out.z - along * up.z};
    d3dx::Vec3Normalize(&out, &out);
    constexpr float kDistance = 3.6f;
    return {{front[0] + kDistance * out.x, front[1] + kDistance * out.y, front[2] + kDistance * out.z},
            {front[0], front[1], front[2]},
            up};
  }
  static gfx::Image Face() {
    const FaceView v = FaceCamera();
    SetCameraF(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, v.up.x, v.up.y, v.up.z, kFaceFov);
    RenderPreviewWindow();
    return PreviewBackBuffer();
  }
  // Differing pixels of the rows that show the brows and the eyes, and of
  // those that show the mouth.
  static uint32_t Eyes(const gfx::Image& a, const gfx::Image& b) {
    return DifferingRows(a, b, a.height / 4, a.height * 2 / 3);
  }
  static uint32_t Mouth(const gfx::Image& a, const gfx::Image& b) {
    return DifferingRows(a, b, a.height * 2 / 3, a.height * 5 / 6);
  }

  // The current position, as the toolbar keeps it.
  static TimelineWindowLinks PositionLinks(int* position) {
    TimelineWindowLinks links;
    links.currentPosition = [position] { return *position; };
    links.setCurrentPosition = [position](int ticks) { *position = ticks; };
    links.storeCurrentPosition = [position](int ticks) { *position = ticks; };
    return links;
  }

  int m_position = 0;
  ProgramRuntime m_program{&m_catalog, PositionLinks(&m_position)};
  CEditData& m_project = m_program.project;
  EditDataSceneHost m_sceneHost{m_program.project};
  int m_userFace = -1;
};

}  // namespace korvel::timeline::testing_records
