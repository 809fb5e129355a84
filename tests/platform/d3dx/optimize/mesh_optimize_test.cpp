// Face adjacency and the attribute sort of meshes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3dx/mesh.h"
#include "platform/d3dx/mesh_optimize.h"

using namespace d3dx;

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// A 2 x 1 grid of quads (four triangles) over six points; with `split` the
// middle column's points are duplicated (same positions, other vertices).
Mesh* Grid(bool split) {
  const std::uint32_t vertices = split ? 8 : 6;
  Mesh* mesh = nullptr;
  EXPECT_EQ(CreateMeshFVF(4, vertices, 0, FVF_XYZ, &mesh), S_OK);
  float* v = nullptr;
  mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  const float points[8][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  std::memcpy(v, points, sizeof(float) * 3 * vertices);
  std::uint16_t* idx = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
  // Left quad 0-1-4-3, right quad (1|6)-2-5-(4|7).
  const std::uint16_t b = split ? 6 : 1, e = split ? 7 : 4;
  const std::uint16_t faces[12] = {0, 3, 4, 0, 4, 1, b, e, 5, b, 5, 2};
  std::memcpy(idx, faces, sizeof faces);
  std::uint32_t* attr = nullptr;
  mesh->LockAttributeBuffer(0, &attr);
  const std::uint32_t attributes[4] = {1, 0, 1, 0};
  std::memcpy(attr, attributes, sizeof attributes);
  return mesh;
}

TEST(MeshOptimize, adjacency_joins_faces_across_shared_and_coincident_edges) {
  for (bool split : {false, true}) {
    SCOPED_TRACE(split);
    Mesh* mesh = Grid(split);
    std::vector<std::uint32_t> adjacency(12);
    ASSERT_EQ(GenerateAdjacency(mesh, kAdjacencyEpsilon, adjacency.data()), S_OK);
    // Face 0 (0,3,4): edge 4-0 borders face 1. Face 1 (0,4,1): edge 0-4 face 0, edge 4-1 face 2.
    EXPECT_EQ(adjacency, (std::vector<std::uint32_t>{kNone, kNone, 1, 0, 2, kNone, 1, kNone, 3, 2, kNone, kNone}));
    mesh->Release();
  }
}

TEST(MeshOptimize, the_attribute_sort_groups_faces_and_carries_adjacency_along) {
  Mesh* mesh = Grid(false);
  std::vector<std::uint32_t> adjacency(12), moved(12), remap(4);
  ASSERT_EQ(GenerateAdjacency(mesh, kAdjacencyEpsilon, adjacency.data()), S_OK);
  ASSERT_EQ(OptimizeInplace(mesh, MESHOPT_ATTRSORT | MESHOPT_VERTEXCACHE | MESHOPT_COMPACT, adjacency.data(),
                            moved.data(), remap.data()),
            S_OK);
  // Old faces 1 and 3 (attribute 0) come first, in their order.
  EXPECT_EQ(remap, (std::vector<std::uint32_t>{2, 0, 3, 1}));
  EXPECT_EQ(std::vector<std::uint32_t>(mesh->GetAttributeData(), mesh->GetAttributeData() + 4),
            (std::vector<std::uint32_t>{0, 0, 1, 1}));
  EXPECT_EQ(mesh->GetIndex(0, 0), 0u);
  EXPECT_EQ(mesh->GetIndex(0, 2), 1u);
  EXPECT_EQ(mesh->GetIndex(2, 1), 3u);
  std::vector<std::uint32_t> regenerated(12);
  GenerateAdjacency(mesh, kAdjacencyEpsilon, regenerated.data());
  EXPECT_EQ(moved, regenerated);

  std::uint32_t ranges = 0;
  mesh->GetAttributeTable(nullptr, &ranges);
  ASSERT_EQ(ranges, 2u);
  AttributeRange table[2];
  mesh->GetAttributeTable(table, &ranges);
  EXPECT_EQ(table[0].AttribId, 0u);
  EXPECT_EQ(table[0].FaceStart, 0u);
  EXPECT_EQ(table[0].FaceCount, 2u);
  EXPECT_EQ(table[0].VertexStart, 0u);
  EXPECT_EQ(table[0].VertexCount, 6u);
  EXPECT_EQ(table[1].AttribId, 1u);
  EXPECT_EQ(table[1].FaceStart, 2u);
  EXPECT_EQ(table[1].VertexStart, 0u);
  EXPECT_EQ(table[1].VertexCount, 6u);
  mesh->Release();
}

TEST(MeshOptimize, meshes_with_indices_past_their_vertices_are_refused) {
  Mesh* mesh = Grid(false);
  std::uint16_t* idx = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
  idx[4] = 99;
  std::vector<std::uint32_t> adjacency(12);
  EXPECT_EQ(GenerateAdjacency(mesh, kAdjacencyEpsilon, adjacency.data()), D3DERR_INVALIDCALL);
  EXPECT_TRUE(Failed(OptimizeInplace(mesh, MESHOPT_ATTRSORT, nullptr, nullptr, nullptr)));
  mesh->Release();
}

}  // namespace
