// The binary part models: every part with a mesh ships an ".XB" beside its
// text model, read by the engine's reader, holding the same containers with
// the same vertices in the same order, so that the part's vertex files index
// the mesh as the engine draws it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/model/mesh/allocate_hierarchy.h"
#include "engine/model/mesh/frame_walk.h"
#include "engine/model/mesh/mesh_bin_file.h"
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

}  // namespace

TEST_F(SampleBinaryParts, every_part_model_has_a_binary_twin_with_the_same_vertices_in_the_same_order) {
  int parts = 0;
  for (const auto& e : fs::recursive_directory_iterator(testsupport::SampleDataPath())) {
    if (e.path().extension() != ".XB") continue;
    const std::string relative = e.path().lexically_relative(testsupport::SampleDataPath()).generic_string();
    SCOPED_TRACE(relative);
    SkinFrame* root = nullptr;
    d3dx::AnimationController* controller = nullptr;
    ASSERT_EQ(MeshBinRead(&root, &controller, ("data/" + relative).c_str()), 1);
    EXPECT_EQ(controller, nullptr);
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
