// Mesh optimisation of a loaded model and what a skinned mesh frees when it
// goes: every face of every container survives the reordering with the
// conversion's tables still describing it, a shared container holds its own
// references, and a destroyed model leaves no reference behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/mesh_optimize.h"
#include "platform/d3dx/skin_info.h"
#include "tests/engine/model/mesh/load/load_fixture.h"

namespace testload {
namespace {

SkinMeshContainer* ContainerOf(CSkinMesh9& mesh, const char* frame) {
  d3dx::Frame* f = d3dx::FrameFind(mesh.GetFrameRoot(), frame);
  return f ? static_cast<SkinMeshContainer*>(f->pMeshContainer) : nullptr;
}

std::uint32_t RefCount(d3dx::RefCounted* object) {
  object->AddRef();
  return object->Release();
}

// Every face as its attribute and, per corner, the vertex bytes and the
// source vertex the conversion's remap names (or the vertex number itself
// without a remap), sorted: the same before and after a correct reordering.
std::vector<std::vector<std::uint8_t>> FaceSignature(const SkinMeshContainer& c) {
  const d3dx::Mesh* m = c.GetMesh();
  std::vector<std::vector<std::uint8_t>> faces;
  for (std::uint32_t f = 0; f < m->GetNumFaces(); ++f) {
    std::vector<std::uint8_t> key(4);
    std::memcpy(key.data(), m->GetAttributeData() + f, 4);
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
      const std::uint32_t v = m->GetIndex(f, corner);
      const std::uint8_t* bytes = m->GetVertexData() + std::size_t(v) * m->GetNumBytesPerVertex();
      key.insert(key.end(), bytes, bytes + m->GetNumBytesPerVertex());
      const std::uint32_t source = c.VertexRemap.empty() ? 0 : c.VertexRemap.at(v);
      key.insert(key.end(), reinterpret_cast<const std::uint8_t*>(&source),
                 reinterpret_cast<const std::uint8_t*>(&source) + 4);
    }
    faces.push_back(key);
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

// Shuffles the faces of a mesh with 16-bit indices (and their attributes).
void ShuffleFaces(d3dx::Mesh* mesh, unsigned seed) {
  std::uint16_t* indices = nullptr;
  std::uint32_t* attributes = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
  mesh->LockAttributeBuffer(0, &attributes);
  std::mt19937 rng(seed);
  for (std::uint32_t f = mesh->GetNumFaces() - 1; f > 0; --f) {
    const std::uint32_t g = rng() % (f + 1);
    std::swap_ranges(indices + f * 3, indices + f * 3 + 3, indices + g * 3);
    std::swap(attributes[f], attributes[g]);
  }
}

}  // namespace

TEST_F(LoadTest, optimised_containers_keep_their_faces_combinations_remap_and_adjacency) {
  StripModel model;
  model.bones = 60;  // more bones than one palette: several combinations
  model.rigidProp = true;
  ASSERT_EQ(Load(model), d3dx::S_OK);
  SkinMeshContainer* body = ContainerOf(*m_mesh, "Body");
  SkinMeshContainer* prop = ContainerOf(*m_mesh, "Prop");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(prop, nullptr);
  // Converted from shuffled faces, the mesh is far from the optimiser's order.
  ShuffleFaces(body->SourceMesh, 5);
  ASSERT_EQ(m_mesh->GenerateSkinnedMesh(body), d3dx::S_OK);
  const auto cornersOf = [](const d3dx::Mesh* m) {
    std::vector<std::uint32_t> corners;
    for (std::uint32_t f = 0; f < m->GetNumFaces(); ++f)
      for (std::uint32_t c = 0; c < 3; ++c) corners.push_back(m->GetIndex(f, c));
    return corners;
  };
  const std::vector<std::uint32_t> cornersBefore = cornersOf(body->GetMesh());
  m_mesh->AddAnimatedFrame("Ghost", "Body", 0);  // shares the skinned mesh
  ASSERT_GT(body->BoneCombinations.size(), 1u);
  const auto bodyBefore = FaceSignature(*body);
  const auto propBefore = FaceSignature(*prop);
  const std::uint32_t faces = body->GetMesh()->GetNumFaces();

  m_mesh->OptimizeMeshes();

  ASSERT_NE(cornersOf(body->GetMesh()), cornersBefore) << "the faces were reordered";
  EXPECT_EQ(FaceSignature(*body), bodyBefore) << "faces, groups and source vertices survive";
  EXPECT_EQ(FaceSignature(*prop), propBefore);
  const d3dx::Mesh* converted = body->GetMesh();
  ASSERT_EQ(converted->GetNumFaces(), faces);
  for (std::uint32_t g = 0; g < body->BoneCombinations.size(); ++g) {
    const d3dx::BoneCombination& bc = body->BoneCombinations[g];
    for (std::uint32_t f = 0; f < faces; ++f) {
      const bool inside = f >= bc.FaceStart && f < bc.FaceStart + bc.FaceCount;
      EXPECT_EQ(converted->GetAttributeData()[f] == g, inside) << "group " << g << " face " << f;
      if (!inside) continue;
      for (std::uint32_t corner = 0; corner < 3; ++corner) {
        EXPECT_GE(converted->GetIndex(f, corner), bc.VertexStart);
        EXPECT_LT(converted->GetIndex(f, corner), bc.VertexStart + bc.VertexCount);
      }
    }
  }
  std::uint32_t propTable = 0;
  prop->GetMesh()->GetAttributeTable(nullptr, &propTable);
  EXPECT_EQ(propTable, 1u) << "the rigid mesh has a subset table now";
  EXPECT_GE(m_mesh->GetAttributeRangeCapacity(), body->BoneCombinations.size());

  for (SkinMeshContainer* c : {body, prop, ContainerOf(*m_mesh, "Ghost")}) {
    ASSERT_NE(c, nullptr);
    std::vector<std::uint32_t> fresh(std::size_t(c->GetMesh()->GetNumFaces()) * 3);
    ASSERT_EQ(d3dx::GenerateAdjacency(c->GetMesh(), d3dx::kAdjacencyEpsilon, fresh.data()), d3dx::S_OK);
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), c->pAdjacency)) << c->Name;
  }
}

TEST_F(LoadTest, a_frame_sharing_a_skinned_mesh_holds_references_of_its_own_and_a_destroyed_model_none) {
  StripModel model;
  ASSERT_EQ(Load(model), d3dx::S_OK);
  SkinMeshContainer* body = ContainerOf(*m_mesh, "Body");
  ASSERT_NE(body, nullptr);
  d3dx::Mesh* mesh = body->GetMesh();
  d3dx::SkinInfo* skin = body->pSkinInfo;
  d3dx::Mesh* source = body->SourceMesh;
  mesh->AddRef();
  skin->AddRef();
  source->AddRef();
  const std::uint32_t meshRefs = RefCount(mesh), skinRefs = RefCount(skin);

  m_mesh->AddAnimatedFrame("Ghost", "Body", 0);
  SkinMeshContainer* ghost = ContainerOf(*m_mesh, "Ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->GetMesh(), mesh);
  EXPECT_EQ(ghost->pSkinInfo, skin);
  EXPECT_EQ(RefCount(mesh), meshRefs + 1);
  EXPECT_EQ(RefCount(skin), skinRefs + 1);
  EXPECT_EQ(ghost->AttributeGroupCount, 0u) << "a skinned share draws no group of its own";

  EXPECT_EQ(m_mesh->RemoveFrame("Ghost"), 1);
  EXPECT_EQ(RefCount(mesh), meshRefs);
  EXPECT_EQ(RefCount(skin), skinRefs);
  m_mesh->AddAnimatedFrame("Ghost", "Body", 0);
  // Destroying the model lets go of every reference its tree held, once each.
  m_mesh.reset();
  EXPECT_EQ(mesh->Release(), 0u);
  EXPECT_EQ(skin->Release(), 0u);
  EXPECT_EQ(source->Release(), 0u);
}

}  // namespace testload
