// The face of the assembled sample character frame by frame: expressions
// cross-fade, the eyes follow the camera, and lip-sync blends mouth shapes,
// each moving the merged mesh's vertices to the blend of the morph targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/engine_state.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/parts/face_part_morphs.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/part_colour_links.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/camera.h"
#include "platform/d3dx/fvf_layout.h"
#include "tests/support/gfx_device.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

// SetUp assembles the character once into this slot, and the tests only move vertices of the mesh
// found there, so TearDown has a single slot to free.
constexpr int kFirst = 60;
// These category numbers select the part record, the range in the morph table and the instance
// flag alike.
constexpr int kEye = 3, kMouth = 6;

// The field order and the total of 28 bytes must match the stored morph elements, because
// ElementOf copies the raw bytes straight over this struct.
struct Element {
  float p[3];
  float n[3];
  std::int32_t vertex;
};

// Copying avoids reading the byte buffer through a struct pointer, which would need suitable
// alignment. There is no check on the record or the index, so callers first make sure that vertex
// data exists.
Element ElementOf(const PartRecord* r, int i) {
  Element e{};
  std::memcpy(&e, r->VertexData() + std::size_t(i) * 28, 28);
  return e;
}

class CharacterFace : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(0, &record);
    LoadCharacterParts(0, kFirst, 0);
    ASSERT_NE(GetMeshInstance(kFirst), nullptr);
    m_table = GetCharacterMorphTable(0);
  }
  // The render mode flag and the bone morph weight are not part of the mesh slot. The body shape
  // test ends with a weight of 100, which would carry over to the next test if it were not put
  // back.
  void TearDown() override {
    DeleteMeshInstance(kFirst);
    FreeSkinMeshSlot(kFirst);
    SetRenderModeFlag(0);
    SetBoneMorphWeight(0, 0);
    ClearAllDataTables();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  // The returned object works on the character slot's own storage, so values set through it are
  // seen by the update functions, and their changes can be read back through the same object.
  FacePartState State() { return FacePartState(GetCharacterSlot(0)); }
  PartRecord* Target(int category, int i) { return m_table->Slot(MorphRangeStart(category) + i); }
  // The vertex of the merged mesh that element `element` of the layout's
  // first container moves (as the target `byVertex` names it).
  const float* VertexOf(const PartRecord* layout, const PartRecord* byVertex, int element, int container = 0) {
    // Container names are stored 128 bytes apart in the layout record, so container 2 is read at
    // kMaterialName + 256.
    const char* name = reinterpret_cast<const char*>(layout->Data() + part::kMaterialName + 128 * container);
    const d3dx::Mesh* found = nullptr;
    WalkFramesChildrenFirst(GetSkinMeshSlot(kFirst)->GetFrameRoot(), [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        // The walk continues after a match, so the check on found keeps the first container of
        // that name.
        if (c->Name && std::strcmp(c->Name, name) == 0 && !found) found = c->GetMesh();
        return true;
      });
    });
    if (!found) return nullptr;
    const std::size_t v = static_cast<std::size_t>(ElementOf(byVertex, element).vertex);
    // The address is the vertex index times the stride, plus the offset of the position within the
    // vertex. With a 32-byte stride, vertex 10 starts at byte 320. The pointer leads into the
    // mesh's own data, so it shows later updates without a new lookup.
    return reinterpret_cast<const float*>(found->GetVertexData() + v * found->GetNumBytesPerVertex() +
                                          d3dx::FvfLayoutOf(found->GetFVF()).position);
  }

  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  MorphTable* m_table = nullptr;
};

}  // namespace

TEST_F(CharacterFace, an_expression_switch_fades_in_over_five_frames_and_then_shows_alone) {
  FacePartState state = State();
  const PartRecord* layout = GetPartRecord(0, kEye, state.Worn(kEye));
  ASSERT_TRUE(layout && TestInstanceFlag(kFirst, kEye));
  const PartRecord* from = Target(kEye, 0);
  const PartRecord* to = Target(kEye, 2);
  ASSERT_TRUE(from->VertexData() && to->VertexData());
  const int element = layout->Int32At(part::kElementStarts);
  // A coordinate the two expressions put apart.
  int k = 0;
  while (k < 3 && std::fabs(ElementOf(from, element).p[k] - ElementOf(to, element).p[k]) < 1e-3f) ++k;
  // The search ends at 3 if no coordinate differs by at least 0.001. The blend would then look the
  // same at every weight and the test would prove nothing.
  ASSERT_LT(k, 3) << "the sample's expressions 0 and 2 move this vertex";
  state.SetPrevious(kEye, 0);
  state.SetCurrent(kEye, 2);
  state.SetWeight(kEye, 0.0f);
  // Each update shows the mesh at the current weight and then adds 0.2 for the next frame, which
  // is why the weight is checked before the call. A start at 0 therefore takes six calls to show
  // 1.0, and the sixth makes expression 2 the previous one too.
  const float expected[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (float w : expected) {
    SCOPED_TRACE(w);
    EXPECT_NEAR(state.Weight(kEye), w, 1e-6f);
    UpdateFacePartCrossFades(kFirst, 0, false);
    const float* p = VertexOf(layout, from, element);
    ASSERT_NE(p, nullptr);
    const float a = ElementOf(from, element).p[k], b = ElementOf(to, element).p[k];
    // A coordinate at 1 in the old expression and 3 in the new one must stand at 1.8 when the
    // weight is 0.4.
    EXPECT_NEAR(p[k], a + (b - a) * w, 1e-5f) << "the mesh shows the blend at the weight";
  }
  EXPECT_EQ(state.Previous(kEye), 2) << "from the sixth frame the new expression is the only one";
  EXPECT_FLOAT_EQ(state.Weight(kEye), 1.0f);
}

TEST_F(CharacterFace, the_eyes_close_in_on_the_camera_in_growing_steps_and_snap_back_when_it_is_ahead) {
  const d3dx::Matrix* head = nullptr;
  for (const char* name : kGazeHeadFrames)
    if (auto* f = static_cast<SkinFrame*>(d3dx::FrameFind(GetSkinMeshSlot(kFirst)->GetFrameRoot(), name))) {
      // This is the address of the live matrix, not a copy, so the posing call below fills in the
      // values that are read after it.
      head = &f->CombinedTransformationMatrix;
      break;
    }
  ASSERT_NE(head, nullptr);
  GetSkinMeshSlot(kFirst)->AdvanceAndPose(0, nullptr);
  // The fourth row is the head's position and the third row one of its axes, so the aim point lies
  // one axis length away from the head's origin.
  const d3dx::Vector3 at{head->_41 + head->_31, head->_42 + head->_32, head->_43 + head->_33};
  // The sign follows the z component of that axis, which puts the camera on the side the face
  // points to whichever way the model is built.
  const float s = head->_33 < 0 ? -1.0f : 1.0f;
  // The camera 75 degrees to the character's side at the head's height: a
  // full turn to the right, none up or down.
  const float side = 75.0f * 0.017453292f;
  // At a distance of 10 the camera stands about 9.66 to the side and 2.59 ahead. It shares the aim
  // point's height, so the pitch has to stay 0.
  SetCameraF(at.x + s * 10 * std::sin(side), at.y, at.z + s * 10 * std::cos(side), at.x, at.y, at.z, 0, 1, 0, 40);
  FacePartState state = State();
  state.SetYaw(0);
  state.SetPitch(0);
  state.SetSpeed(0);
  // The steps are 0.1, 0.2 and 0.4, and the last is only 0.3 because the yaw stops at its target
  // of 1. The growing speed is kept in the state between calls, hence the reset to 0 before the
  // loop.
  for (float yaw : {0.1f, 0.3f, 0.7f, 1.0f}) {
    UpdateHeadAndEyeLookAt(0, kFirst, 0, state, true);
    EXPECT_NEAR(state.Yaw(), yaw, 1e-5f);
    EXPECT_FLOAT_EQ(state.Pitch(), 0.0f);
  }
  // Straight ahead: the target is 0 and the eyes are back at once.
  SetCameraF(at.x, at.y, at.z + s * 10, at.x, at.y, at.z, 0, 1, 0, 40);
  UpdateHeadAndEyeLookAt(0, kFirst, 0, state, true);
  EXPECT_FLOAT_EQ(state.Yaw(), 0.0f);
  // A slot without a head frame keeps its gaze.
  state.SetYaw(0.5f);
  UpdateHeadAndEyeLookAt(0, kFirst + 30, 0, state, true);
  EXPECT_FLOAT_EQ(state.Yaw(), 0.5f);
}

TEST_F(CharacterFace, lip_sync_shows_the_blend_of_four_mouth_shapes_and_an_absent_shape_is_the_first) {
  const int mouth = GetCharacterPartNumber(0, kMouth, 0, false);
  const PartRecord* layout = GetPartRecord(0, kMouth, mouth);
  ASSERT_NE(layout, nullptr);
  const int element = layout->Int32At(part::kElementStarts);
  const PartRecord* shapes[4] = {Target(kMouth, 0), Target(kMouth, 1), Target(kMouth, 2), Target(kMouth, 3)};
  for (const PartRecord* r : shapes) ASSERT_NE(r->VertexData(), nullptr);
  // Three weights of 0.5 give each of the four shapes a quarter, so the expected vertex is the
  // plain mean of the four targets.
  UpdateLipSyncMouth(0, kFirst, 0, mouth, 0, 1, 2, 3, 0.5, 0.5, 0.5);
  const float* p = VertexOf(layout, shapes[0], element);
  ASSERT_NE(p, nullptr);
  for (int k = 0; k < 3; ++k) {
    float mean = 0;
    for (const PartRecord* r : shapes) mean += ElementOf(r, element).p[k] / 4;
    EXPECT_NEAR(p[k], mean, 1e-5f) << k;
  }
  // The weights put everything on the second shape, 200, which has no target here. The result must
  // be target 0 and not target 1, although 1 is the first shape passed. The pointer p is still
  // valid because the update rewrites the same vertices.
  UpdateLipSyncMouth(0, kFirst, 0, mouth, 1, 200, -1, 200, 1.0, 0.0, 0.0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], ElementOf(shapes[0], element).p[k], 1e-5f) << "shape 200 is target 0";
}

TEST_F(CharacterFace, the_body_takes_the_body_shape_between_its_two_shape_records) {
  const PartRecord* slim = GetPartRecord(0, 1, 0);
  const PartRecord* full = GetPartRecord(0, 2, 0);
  ASSERT_TRUE(slim && full && slim->VertexData() && full->VertexData());
  // An element the two shapes put apart, and the container it belongs to.
  int element = -1, container = 0;
  for (int c = 0; c < 10 && element < 0; ++c)
    for (int i = slim->Int32At(part::kElementStarts + 4 * c); i < slim->Int32At(part::kElementStarts + 4 * (c + 1)); ++i) {
      // The elements of container c run from its own start up to the start of the next, so a
      // container with equal starts is passed over. The same index names the same vertex in both
      // records, which makes them comparable.
      const Element a = ElementOf(slim, i), b = ElementOf(full, i);
      if (std::fabs(a.p[0] - b.p[0]) + std::fabs(a.p[1] - b.p[1]) + std::fabs(a.p[2] - b.p[2]) > 1e-3f) {
        element = i;
        container = c;
        break;
      }
    }
  ASSERT_GE(element, 0) << "the two shapes differ somewhere";
  for (int weight : {0, 50, 100}) {
    SCOPED_TRACE(weight);
    // The weight is a percentage from the first record to the second: with coordinates 1 and 2, a
    // weight of 50 must give 1.5. It is stored per character and takes effect on the mesh at the
    // update call that follows.
    SetBoneMorphWeight(0, weight);
    UpdateBodyAndCostumeMorphs(kFirst, 0);
    const float* p = VertexOf(slim, slim, element, container);
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < 3; ++k) {
      const float a = ElementOf(slim, element).p[k], b = ElementOf(full, element).p[k];
      EXPECT_NEAR(p[k], a + (b - a) * float(weight) / 100, 1e-4f);
    }
  }
}
