// The binary part models: every part with a mesh ships an ".XB" beside its
// text model, read by the engine's reader, holding the same containers with
// the same vertices in the same order, so that the part's vertex files index
// the mesh as the engine draws it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"
#include "tests/tools/mkdata/sample_model.h"

namespace fs = std::filesystem;

namespace {

class SampleBinaryParts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(m_mount.Result(), S_OK); }

  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac"}};
};

// The body model; every other part moves with the body it is merged into.
bool IsBody(const std::string& relative) { return relative.rfind("body/A_", 0) == 0; }

// The frame names a motion animates: the biped's bones but its global frame.
bool IsMotionBone(const char* name) {
  const std::string n = name ? name : "";
  return n.rfind("DanceBiped_", 0) == 0 && n != "DanceBiped_GlobalSRT";
}

}  // namespace

// The body carries one set that holds every bone a motion animates, and
// nothing else, at its frame's own matrix: the controller that its placed
// copies clone has an output for each of them, and the body stands as it was
// built until a motion moves it.
TEST_F(SampleBinaryParts, the_body_carries_a_set_holding_every_motion_bone_at_its_frame_matrix) {
  SkinFrame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  ASSERT_EQ(MeshBinRead(&root, &controller, "data/body/A_000.XB"), 1);
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->GetNumAnimationSets(), 1u);
  d3dx::KeyframedAnimationSet* set = nullptr;
  ASSERT_EQ(controller->GetTrackAnimationSet(0, &set), S_OK);
  d3dx::TrackDesc track;
  controller->GetTrackDesc(0, &track);
  EXPECT_TRUE(track.Enable);
  EXPECT_EQ(track.Weight, 1.0f);

  int bones = 0;
  WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
    std::uint32_t index = 0;
    const bool animated = d3dx::Succeeded(set->GetAnimationIndexByName(f->Name, &index));
    EXPECT_EQ(animated, IsMotionBone(f->Name)) << f->Name;
    if (!animated) return true;
    ++bones;
    d3dx::Vector3 scale, translation;
    d3dx::Quaternion rotation;
    EXPECT_EQ(set->GetSRT(0.25, index, &scale, &rotation, &translation), S_OK);
    d3dx::Matrix local;
    d3dx::MatrixFromSRT(&local, &scale, &rotation, &translation);
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(local.m[i / 4][i % 4], f->TransformationMatrix.m[i / 4][i % 4], 1e-6f) << f->Name << " " << i;
    return true;
  });
  EXPECT_EQ(bones, int(set->GetNumAnimations()));
  EXPECT_GE(bones, 40);
  set->Release();
  controller->Release();
  CAllocateHierarchy allocator(nullptr);
  d3dx::FrameDestroy(root, &allocator);
}

TEST_F(SampleBinaryParts, every_part_model_has_a_binary_twin_with_the_same_vertices_in_the_same_order) {
  int parts = 0;
  for (const auto& e : fs::recursive_directory_iterator(testsupport::SampleDataPath())) {
    if (e.path().extension() != ".XB") continue;
    const std::string relative = e.path().lexically_relative(testsupport::SampleDataPath()).generic_string();
    SCOPED_TRACE(relative);
    SkinFrame* root = nullptr;
    d3dx::AnimationController* controller = nullptr;
    ASSERT_EQ(MeshBinRead(&root, &controller, ("data/" + relative).c_str()), 1);
    EXPECT_EQ(controller != nullptr, IsBody(relative)) << "only the body carries an animation";
    d3dx::SafeRelease(controller);
    ASSERT_NE(d3dx::FrameFind(root, "Scene_Root"), nullptr);

    mkdatatest::SampleModel text;
    ASSERT_TRUE(text.Load(relative.substr(0, relative.size() - 3) + ".x", nullptr));
    int containers = 0;
    WalkFramesChildrenFirst(root, [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        ++containers;
        const d3dx::MeshContainer* twin = nullptr;
        for (const d3dx::MeshContainer* t : text.Containers())
          if (std::strcmp(t->Name, c->Name) == 0) twin = t;
        EXPECT_NE(twin, nullptr) << c->Name;
        if (!twin) return true;
        const d3dx::Mesh* a = twin->MeshData.pMesh;
        const d3dx::Mesh* b = c->GetMesh();
        EXPECT_EQ(b->GetNumVertices(), a->GetNumVertices()) << c->Name;
        EXPECT_EQ(b->GetNumFaces(), a->GetNumFaces()) << c->Name;
        if (b->GetNumVertices() != a->GetNumVertices()) return true;
        for (std::uint32_t v = 0; v < b->GetNumVertices(); ++v) {
          EXPECT_EQ(std::memcmp(b->GetPosition(v), a->GetPosition(v), 12), 0) << c->Name << " vertex " << v;
          if (!c->VertexRemap.empty()) {
            EXPECT_EQ(c->VertexRemap[v], v);
          }
        }
        for (std::uint32_t f = 0; f < b->GetNumFaces(); ++f)
          for (std::uint32_t k = 0; k < 3; ++k) EXPECT_EQ(b->GetIndex(f, k), a->GetIndex(f, k));
        if (c->pSkinInfo) {
          EXPECT_FALSE(c->BoneCombinations.empty());
          EXPECT_EQ(c->SoftwareVertexProcessing, 0);
        }
        return !HasFailure();
      });
    });
    EXPECT_EQ(containers, int(text.Containers().size()));
    CAllocateHierarchy allocator(nullptr);
    d3dx::FrameDestroy(root, &allocator);
    ++parts;
  }
  EXPECT_GE(parts, 25);
}
