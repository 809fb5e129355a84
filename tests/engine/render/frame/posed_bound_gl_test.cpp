// The screen bound of the posed models, held against every vertex they draw:
// the sample dancer, its parts following its pose, at moments across its
// dance and from a camera close by and one far off. Each drawn vertex is
// skinned here as the skinning shader skins it (its weights, the last one
// the rest of one, its palette entries placed by the group's bones), pushed
// out along its normal as far as the widest outline of its mesh reaches, and
// projected: every one falls inside the bound the draw-table pass collects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/mesh_materials.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/posed_bound.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/render/draw_table.h"
#include "engine/render/frame_renderer.h"
#include "engine/view/camera.h"
#include "platform/d3dx/fvf_layout.h"
#include "platform/d3dx/skin_info.h"
#include "platform/os/paths.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/engine/render/frame/sample_dancers.h"
#include "tests/support/sample_data.h"

namespace {

constexpr int kW = 640, kH = 480;

class PosedBoundTest : public frametest::FrameEngineTest {
 protected:
  void SetUp() override {
    FrameEngineTest::SetUp();
    os::SetAppFolderForTesting(testsupport::SampleDataPath().parent_path());
    SetRenderSize(kW, kH);
    SetBackBufferSize(kW, kH);
    SetEnginePhysicsFlag(0);
    CharacterRecord record;
    ResetCharacterRecord(&record);
    CopyCharacterRecordIn(0, &record);
    ASSERT_TRUE(Start());
    m_main.Resize(kW, kH);
    SetViewRenderCallback(0, &m_main, nullptr);
    ASSERT_TRUE(AllocEffectBuffers(1));
    std::string error;
    ASSERT_TRUE(LoadSampleDancer(0, 0, 0.0f, "data/mot/dance_001.anm", &m_dancer, &error)) << error;
    PlaceSampleCamera();
  }
  void TearDown() override {
    FreeSampleDancer(m_dancer);
    FrameEngineTest::TearDown();
  }

  // The bound the draw-table pass collects for the dancer as posed now.
  PosedBound Collect() const {
    DrawTable table;
    BuildDrawTable(table, m_dancer.first, m_dancer.end);
    PosedBound bound;
    EXPECT_TRUE(BoundDrawTablePass(0, m_dancer.first, m_dancer.end, table, &bound));
    return bound;
  }

  SampleDancer m_dancer;
};

// The projection every model of view 0 is drawn with.
d3dx::Matrix Projection() {
  d3dx::Matrix p;
  d3dx::MatrixPerspectiveFovRH(&p, static_cast<float>(CameraRecord().fov) * 0.017453292f,
                               static_cast<float>(kW) / kH, 0.1f, 100000.0f);
  return p;
}

float WidestMaterialOutline(int meshSlot) {
  float widest = kDefaultOutlineWidth;
  if (const MeshMaterialBlock* block = GetMeshMaterialBlock(meshSlot))
    for (int i = 0; i < block->EntryCount(); ++i)
      widest = std::max(widest, std::fabs(block->entries[i].FloatAt(mtl::kOutlineWidth)));
  return widest;
}

struct Skinned {
  d3dx::Vector3 position, normal;  // view space
};

// Vertex v of the group as the skinning shader places it in view space.
Skinned SkinVertex(const SkinMeshContainer& c, const d3dx::Mesh& mesh, std::uint32_t group, std::uint32_t v,
                   const d3dx::Matrix& view) {
  const d3dx::FvfLayout layout = d3dx::FvfLayoutOf(mesh.GetFVF());
  const std::uint8_t* vertex = mesh.GetVertexData() + std::size_t(v) * layout.size;
  const int given = std::clamp(static_cast<int>(c.InfluenceCount) - 1, 0, 3);
  float weights[4] = {};
  float sum = 0;
  for (int i = 0; i < given; ++i) {
    if (static_cast<std::uint32_t>(i) < layout.blendWeights) std::memcpy(&weights[i], vertex + 12 + 4 * i, 4);
    sum += weights[i];
  }
  weights[given] = 1.0f - sum;
  d3dx::Matrix blended;
  for (auto& row : blended.m)
    for (float& e : row) e = 0;
  for (int i = 0; i <= given; ++i) {
    const std::uint32_t entry = std::min<std::uint32_t>(vertex[layout.blendIndices + i], 25);
    const std::uint32_t bone = c.BoneCombinations[group].BoneId[entry];
    d3dx::Matrix world, placed;
    d3dx::MatrixMultiply(&world, &c.BoneOffsetMatrices[bone], c.BoneMatrixPointers[bone]);
    d3dx::MatrixMultiply(&placed, &world, &view);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) blended.m[r][k] += weights[i] * placed.m[r][k];
  }
  const float* p = reinterpret_cast<const float*>(vertex);
  const float* n = reinterpret_cast<const float*>(vertex + layout.normal);
  Skinned s;
  const d3dx::Vector3 position{p[0], p[1], p[2]}, normal{n[0], n[1], n[2]};
  d3dx::Vec3TransformCoord(&s.position, &position, &blended);
  d3dx::Vec3TransformNormal(&s.normal, &normal, &blended);
  d3dx::Vec3Normalize(&s.normal, &s.normal);
  return s;
}

// How many drawn vertices of the dancer, pushed out by the outline's reach,
// project outside the bound; `checked` counts them all.
int VerticesOutside(const SampleDancer& dancer, const PosedBound& bound, int* checked) {
  const d3dx::Matrix view = CameraRecord().view, projection = Projection();
  int outside = 0;
  for (int s = dancer.first; s < dancer.end; ++s) {
    CSkinMesh9* mesh = GetSkinMeshSlot(s);
    const float reach = WidestMaterialOutline(s) * 0.002f;
    WalkFramesSiblingsFirst(mesh->GetFrameRoot(), [&](SkinFrame* frame) {
      return WalkContainers(frame, [&](SkinMeshContainer* c) {
        const d3dx::Mesh* m = c->GetMesh();
        if (!m || !c->pSkinInfo) return true;
        const std::uint32_t groups = std::min<std::uint32_t>(c->AttributeGroupCount, c->BoneCombinations.size());
        for (std::uint32_t f = 0; f < m->GetNumFaces(); ++f) {
          const std::uint32_t group = m->GetAttributeData()[f];
          if (group >= groups) continue;
          for (std::uint32_t corner = 0; corner < 3; ++corner) {
            const Skinned v = SkinVertex(*c, *m, group, m->GetIndex(f, corner), view);
            for (float push : {0.0f, 1.0f}) {
              const float shell = push * reach * std::max(-v.position.z, 1.0f);
              const d3dx::Vector3 q = v.position + v.normal * shell;
              d3dx::Vector3 ndc;
              d3dx::Vec3TransformCoord(&ndc, &q, &projection);
              ++*checked;
              outside += ndc.x < bound.minX || ndc.x > bound.maxX || ndc.y < bound.minY || ndc.y > bound.maxY;
            }
          }
        }
        return true;
      });
    });
  }
  return outside;
}

}  // namespace

TEST_F(PosedBoundTest, every_vertex_the_posed_dancer_draws_projects_inside_its_bound) {
  struct Case {
    const char* what;
    float eyeDistance;  // along the camera's line, from the point it looks at
    double seconds;
  };
  const Case cases[] = {
      {"the dance's start", 42, 0.0},   {"mid-dance", 42, 2.25},    {"late in the dance", 42, 5.5},
      {"the camera close by", 14, 2.25}, {"the camera far off", 160, 3.0},
  };
  for (const Case& c : cases) {
    SetCameraF(0, 11, c.eyeDistance, 0, 9, 0, 0, 1, 0, 40);
    PoseSampleDancer(m_dancer, c.seconds);
    const PosedBound bound = Collect();
    ASSERT_TRUE(bound.any) << c.what;
    ASSERT_FALSE(bound.whole) << c.what;
    int checked = 0;
    EXPECT_EQ(VerticesOutside(m_dancer, bound, &checked), 0) << c.what;
    EXPECT_GT(checked, 1000) << c.what;
    // A bound, not the whole view: the dancer stands in the middle third.
    if (c.eyeDistance > 40) {
      EXPECT_LT(bound.maxX - bound.minX, 1.0f) << c.what;
    }
  }
}

TEST_F(PosedBoundTest, a_vertex_whose_weights_leave_its_bones_hull_makes_the_bound_the_whole_view) {
  // The first skinned vertex's first weight made 2: the last weight is then
  // negative, and the vertex lies outside the hull of its bones.
  CSkinMesh9* body = GetSkinMeshSlot(m_dancer.first);
  SkinMeshContainer* skinned = nullptr;
  WalkFramesSiblingsFirst(body->GetFrameRoot(), [&](SkinFrame* frame) {
    return WalkContainers(frame, [&](SkinMeshContainer* c) {
      if (c->pSkinInfo && c->GetMesh() && c->InfluenceCount > 1) skinned = c;
      return skinned == nullptr;
    });
  });
  ASSERT_NE(skinned, nullptr);
  EXPECT_FALSE(Collect().whole);
  void* data = nullptr;
  ASSERT_EQ(skinned->GetMesh()->LockVertexBuffer(0, &data), S_OK);
  const float two = 2.0f;
  const std::uint32_t face0 = skinned->GetMesh()->GetIndex(0, 0);
  std::memcpy(static_cast<std::uint8_t*>(data) + std::size_t(face0) * skinned->GetMesh()->GetNumBytesPerVertex() + 12,
              &two, 4);
  skinned->GetMesh()->UnlockVertexBuffer();
  EXPECT_TRUE(Collect().whole);
}
