// Face adjacency and in-place optimisation of meshes: faces across shared
// and coincident edges, the same triangles coming out in a new order that the
// remaps, the subset table and the adjacency all describe, faces ordered for
// the vertex cache, and bad input refused without changing the mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "platform/d3dx/mesh.h"
#include "platform/d3dx/mesh_optimize.h"

using namespace d3dx;

namespace {

constexpr std::uint32_t kNone = kNoNeighbour;
constexpr std::uint32_t kAll = MESHOPT_COMPACT | MESHOPT_ATTRSORT | MESHOPT_VERTEXCACHE;

// A 2 x 1 grid of quads (four triangles) over six points; with `split` the
// middle column's points are duplicated (same positions, other vertices).
Mesh* Grid(bool split) {
  // Points 6 and 7 repeat the positions of points 1 and 4, and they are copied only when the mesh
  // has eight vertices.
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
  // Both forms have the same four triangles. Unsplit, faces 2 and 3 are (1,4,5) and (1,5,2);
  // split, they are (6,7,5) and (6,5,2), so the two quads have no vertex in common.
  const std::uint16_t faces[12] = {0, 3, 4, 0, 4, 1, b, e, 5, b, 5, 2};
  std::memcpy(idx, faces, sizeof faces);
  std::uint32_t* attr = nullptr;
  mesh->LockAttributeBuffer(0, &attr);
  // The attributes alternate, so sorting by attribute has to move faces: 1 and 3 go ahead of 0 and
  // 2.
  const std::uint32_t attributes[4] = {1, 0, 1, 0};
  std::memcpy(attr, attributes, sizeof attributes);
  // The caller owns the mesh and has to release it.
  return mesh;
}

constexpr std::uint32_t kFvf = FVF_XYZ | FVF_TEX1;

// Position and one texture coordinate pair, 20 bytes laid out as kFvf describes, so that whole
// vertices can be copied and compared as bytes.
struct Vertex {
  float x, y, z, u, v;
};

// Releases the mesh when the scope ends, which also covers an ASSERT that returns early from a
// test. Pass it by reference: a copy would hold the same pointer and release it a second time.
struct MeshRef {
  Mesh* mesh = nullptr;
  ~MeshRef() { SafeRelease(mesh); }
  Mesh* operator->() const { return mesh; }
};

void Build(MeshRef& out, const std::vector<Vertex>& vertices, const std::vector<std::array<std::uint32_t, 3>>& faces,
           const std::vector<std::uint32_t>& attributes, std::uint32_t options = 0) {
  // Expects an empty `out`, since the new pointer replaces what it held, and one attribute for
  // each face.
  ASSERT_EQ(CreateMeshFVF(static_cast<std::uint32_t>(faces.size()), static_cast<std::uint32_t>(vertices.size()),
                          options, kFvf, &out.mesh),
            S_OK);
  void* v = nullptr;
  out->LockVertexBuffer(0, &v);
  std::memcpy(v, vertices.data(), vertices.size() * sizeof(Vertex));
  void* idx = nullptr;
  out->LockIndexBuffer(0, &idx);
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (int c = 0; c < 3; ++c) {
      // The index width follows from how the mesh was created, so the byte offset is worked out by
      // hand. Corner 1 of face 2 is index 7, at byte 28 with 32-bit indices and at byte 14 with
      // 16-bit ones.
      if (out->Uses32BitIndices()) {
        std::memcpy(static_cast<std::uint8_t*>(idx) + (f * 3 + c) * 4, &faces[f][c], 4);
      } else {
        // Narrowed into a variable of its own first, so that the two bytes copied are the value on
        // either byte order.
        const std::uint16_t s = static_cast<std::uint16_t>(faces[f][c]);
        std::memcpy(static_cast<std::uint8_t*>(idx) + (f * 3 + c) * 2, &s, 2);
      }
    }
  std::uint32_t* a = nullptr;
  out->LockAttributeBuffer(0, &a);
  std::copy(attributes.begin(), attributes.end(), a);
}

// A side x side grid of quads, two triangles each, with its faces shuffled
// and given `materials` attributes in bands; `unused` extra vertices no face uses.
void ShuffledGrid(MeshRef& out, int side, std::uint32_t materials, int unused, unsigned seed, std::uint32_t options = 0) {
  std::vector<Vertex> vertices;
  // Goes row by row, giving (side + 1) squared vertices, the order that `at` below relies on. A
  // side of 12 gives 169.
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) vertices.push_back({float(x), float(y), 0.25f * float(x * y), x * 0.1f, y * 0.1f});
  // Added after the grid so that the grid's indices stay as they are, and placed at negative x so
  // that they coincide with no grid point.
  for (int i = 0; i < unused; ++i) vertices.push_back({-5.0f - i, 0, 0, 0, 0});
  std::vector<std::array<std::uint32_t, 3>> faces;
  std::vector<std::uint32_t> attributes;
  // Vertex number of a grid point: with side 12, point (1,2) is 2 * 13 + 1 = 27.
  const auto at = [&](int x, int y) { return static_cast<std::uint32_t>(y * (side + 1) + x); };
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // The two triangles of a quad share the diagonal from (x+1,y) to (x,y+1) and run along it in
      // opposite directions.
      faces.push_back({at(x, y), at(x + 1, y), at(x, y + 1)});
      faces.push_back({at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
      // Integer division cuts the rows into bands. With side 12 and 3 materials, rows 0 to 3 get
      // attribute 0, rows 4 to 7 get 1 and rows 8 to 11 get 2.
      attributes.push_back(static_cast<std::uint32_t>(y * materials / side));
      attributes.push_back(static_cast<std::uint32_t>(y * materials / side));
    }
  std::mt19937 rng(seed);
  // One permutation is shuffled and then applied to both lists, so each face keeps its attribute.
  // The fixed seed makes a failure repeatable.
  std::vector<std::size_t> shuffle(faces.size());
  for (std::size_t i = 0; i < shuffle.size(); ++i) shuffle[i] = i;
  std::shuffle(shuffle.begin(), shuffle.end(), rng);
  std::vector<std::array<std::uint32_t, 3>> f2;
  std::vector<std::uint32_t> a2;
  for (std::size_t i : shuffle) {
    f2.push_back(faces[i]);
    a2.push_back(attributes[i]);
  }
  Build(out, vertices, f2, a2, options);
}

// Steps by the mesh's own vertex size but reads a Vertex, so it suits meshes from Build; those
// from Grid hold positions alone.
const Vertex& VertexAt(const Mesh& m, std::uint32_t v) {
  return *reinterpret_cast<const Vertex*>(m.GetVertexData() + std::size_t(v) * m.GetNumBytesPerVertex());
}

// Each face as its attribute and its three corner positions in order.
using FaceKey = std::array<float, 10>;
// Vertex numbers are left out, so keys survive a renumbering, while a triangle whose corners were
// rotated gets a different key. Having the attribute in slot 0 makes a plain sort of keys go by
// attribute first.
std::vector<FaceKey> FaceKeys(const Mesh& m) {
  std::vector<FaceKey> keys;
  for (std::uint32_t f = 0; f < m.GetNumFaces(); ++f) {
    FaceKey k{};
    k[0] = float(m.GetAttributeData()[f]);
    for (std::uint32_t c = 0; c < 3; ++c) {
      const Vertex& v = VertexAt(m, m.GetIndex(f, c));
      // Corner c fills slots 1 + 3c to 3 + 3c, so the last corner ends at slot 9.
      k[1 + c * 3] = v.x;
      k[2 + c * 3] = v.y;
      k[3 + c * 3] = v.z;
    }
    keys.push_back(k);
  }
  return keys;
}

// Average cache misses per face of an LRU cache of `size` vertices.
double MissesPerFace(const Mesh& m, std::size_t size) {
  // The front is the vertex used last and the back is the next to be evicted. With room for two,
  // the sequence 5, 6, 5, 7 misses three times: the second 5 is a hit that moves to the front, and
  // 7 then evicts 6.
  std::deque<std::uint32_t> cache;
  std::size_t misses = 0;
  for (std::uint32_t f = 0; f < m.GetNumFaces(); ++f)
    for (std::uint32_t c = 0; c < 3; ++c) {
      const std::uint32_t v = m.GetIndex(f, c);
      auto it = std::find(cache.begin(), cache.end(), v);
      if (it != cache.end()) {
        cache.erase(it);
      } else {
        ++misses;
        if (cache.size() == size) cache.pop_back();
      }
      cache.push_front(v);
    }
  // Needs at least one face, or the result is not a number.
  return double(misses) / m.GetNumFaces();
}

}  // namespace

TEST(MeshOptimize, adjacency_joins_faces_across_shared_and_coincident_edges) {
  for (bool split : {false, true}) {
    SCOPED_TRACE(split);
    Mesh* mesh = Grid(split);
    // Three entries a face: entry f * 3 + c is the face across the edge from corner c to the next
    // corner.
    std::vector<std::uint32_t> adjacency(12);
    // Split or not, the expected result is the same, so edge 4-1 of face 1 has to be matched with
    // edge 6-7 of face 2 by position, not by vertex number.
    ASSERT_EQ(GenerateAdjacency(mesh, kAdjacencyEpsilon, adjacency.data()), S_OK);
    // Face 0 (0,3,4): edge 4-0 borders face 1. Face 1 (0,4,1): edge 0-4 face 0, edge 4-1 face 2.
    EXPECT_EQ(adjacency, (std::vector<std::uint32_t>{kNone, kNone, 1, 0, 2, kNone, 1, kNone, 3, 2, kNone, kNone}));
    mesh->Release();
  }
}

TEST(MeshOptimize, the_same_triangles_come_out_sorted_by_attribute_with_consistent_remaps_and_table) {
  // Runs with 16-bit and then 32-bit indices, so the remapping is checked at both widths.
  for (std::uint32_t options : {0u, MESH_32BIT}) {
    MeshRef mesh;
    ShuffledGrid(mesh, 12, 3, 5, 7, options);
    // Faces, vertices and corners are all copied out now, because the optimisation overwrites the
    // mesh they are compared with.
    const std::vector<FaceKey> before = FaceKeys(*mesh.mesh);
    std::vector<Vertex> oldVertices;
    for (std::uint32_t v = 0; v < mesh->GetNumVertices(); ++v) oldVertices.push_back(VertexAt(*mesh.mesh, v));
    std::vector<std::uint32_t> oldCorners;
    for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f)
      for (std::uint32_t c = 0; c < 3; ++c) oldCorners.push_back(mesh->GetIndex(f, c));

    // The face remap goes in as a bare pointer and needs its full size beforehand; the vertex
    // remap is a vector that the call resizes to the new vertex count.
    std::vector<std::uint32_t> faceRemap(mesh->GetNumFaces()), vertexRemap;
    ASSERT_EQ(OptimizeInplace(mesh.mesh, kAll, nullptr, nullptr, faceRemap.data(), &vertexRemap), S_OK);

    EXPECT_EQ(mesh->GetNumVertices(), 13u * 13u) << "the unused vertices are dropped";
    ASSERT_EQ(vertexRemap.size(), mesh->GetNumVertices());
    // vertexRemap runs from new to old: entry v names the old vertex now stored at v. The
    // comparison covers the texture coordinates as well as the position.
    for (std::uint32_t v = 0; v < mesh->GetNumVertices(); ++v)
      EXPECT_EQ(std::memcmp(&VertexAt(*mesh.mesh, v), &oldVertices[vertexRemap[v]], sizeof(Vertex)), 0);
    // faceRemap runs the other way, from old to new. Looking up where an old face went and turning
    // its new indices back into old ones has to give the original corners.
    for (std::uint32_t old = 0; old < mesh->GetNumFaces(); ++old)
      for (std::uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(vertexRemap[mesh->GetIndex(faceRemap[old], c)], oldCorners[old * 3 + c]) << "corner order is kept";

    std::vector<FaceKey> after = FaceKeys(*mesh.mesh);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end(),
                               [](const FaceKey& a, const FaceKey& b) { return a[0] < b[0]; }));
    // With both lists fully sorted the order of faces drops out, so equality means that no
    // triangle was lost, doubled or given another attribute.
    std::vector<FaceKey> sortedBefore = before;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, sortedBefore);

    std::uint32_t count = 0;
    // A null table asks for the count alone, which then sizes the array for the second call.
    ASSERT_EQ(mesh->GetAttributeTable(nullptr, &count), S_OK);
    ASSERT_EQ(count, 3u);
    std::vector<AttributeRange> table(count);
    mesh->GetAttributeTable(table.data(), &count);
    // Ranges have to follow one another without gaps. Each band here is 4 rows of 24 triangles, so
    // they start at 0, 96 and 192, and the last one ends at 288, the face count.
    std::uint32_t faceAt = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const AttributeRange& r = table[i];
      EXPECT_EQ(r.AttribId, i);
      EXPECT_EQ(r.FaceStart, faceAt);
      faceAt += r.FaceCount;
      for (std::uint32_t f = r.FaceStart; f < r.FaceStart + r.FaceCount; ++f) {
        EXPECT_EQ(mesh->GetAttributeData()[f], i);
        for (std::uint32_t c = 0; c < 3; ++c) {
          // The vertex range is half open and has to hold each index its faces use.
          EXPECT_GE(mesh->GetIndex(f, c), r.VertexStart);
          EXPECT_LT(mesh->GetIndex(f, c), r.VertexStart + r.VertexCount);
        }
      }
    }
    EXPECT_EQ(faceAt, mesh->GetNumFaces());
  }
}

TEST(MeshOptimize, shuffled_faces_are_ordered_for_the_vertex_cache) {
  MeshRef mesh;
  // One material, so the attribute sort sets no bounds on the face order, and no unused vertices.
  // The grid has 1,681 vertices and 3,200 faces, so loading each vertex just once would cost about
  // 0.53 misses per face.
  ShuffledGrid(mesh, 40, 1, 0, 3);
  const double shuffled = MissesPerFace(*mesh.mesh, 32);
  ASSERT_EQ(OptimizeInplace(mesh.mesh, kAll, nullptr, nullptr, nullptr), S_OK);
  const double ordered = MissesPerFace(*mesh.mesh, 32);
  // A regular grid cannot go below 0.5 misses per face; a shuffle is near 1.5.
  EXPECT_GT(shuffled, 1.2);
  EXPECT_LT(ordered, 0.8) << "shuffled " << shuffled;
}

TEST(MeshOptimize, adjacency_carried_through_equals_adjacency_generated_afterwards) {
  MeshRef mesh;
  ShuffledGrid(mesh, 10, 2, 2, 11);
  std::vector<std::uint32_t> adjacency(mesh->GetNumFaces() * 3);
  ASSERT_EQ(GenerateAdjacency(mesh.mesh, kAdjacencyEpsilon, adjacency.data()), S_OK);
  // Shows that the input is worth carrying: of 600 entries, 560 name a neighbour.
  const std::size_t open = std::count(adjacency.begin(), adjacency.end(), kNoNeighbour);
  EXPECT_EQ(open, 40u) << "a 10 x 10 grid has 40 border edges";
  // In place: the same array in and out.
  ASSERT_EQ(OptimizeInplace(mesh.mesh, kAll, adjacency.data(), adjacency.data(), nullptr), S_OK);
  // To match, the rows must have moved with their faces and the face numbers inside them must have
  // been renamed too.
  std::vector<std::uint32_t> regenerated(adjacency.size());
  ASSERT_EQ(GenerateAdjacency(mesh.mesh, kAdjacencyEpsilon, regenerated.data()), S_OK);
  EXPECT_EQ(adjacency, regenerated);
}

TEST(MeshOptimize, adjacency_welds_positions_within_epsilon_and_pairs_faces_across_each_edge) {
  // Faces 0 (0 1 2) and 1 (3 4 5) meet along edge 1-2 of face 0 and edge 5-3
  // of face 1, whose vertices lie `gap` to the side of 1 and 2. Face 2 either
  // puts a third face on that edge or is degenerate (its two real edges are
  // the same edge of one face, which never pairs with itself).
  struct Case {
    const char* what;
    float gap;
    float epsilon;
    bool third;
    std::array<std::uint32_t, 9> expected;
  };
  const std::uint32_t N = kNone;
  const Case cases[] = {
      {"within epsilon", 0.004f, 0.01f, false, {N, 1, N, N, N, 0, N, N, N}},
      {"beyond epsilon", 1e-6f, kAdjacencyEpsilon, false, {N, N, N, N, N, N, N, N, N}},
      {"zero epsilon, exact copy", 0.0f, 0.0f, false, {N, 1, N, N, N, 0, N, N, N}},
      {"three faces on one edge pair the first two", 0.0f, kAdjacencyEpsilon, true, {N, 1, N, N, N, 0, N, N, N}},
  };
  for (const Case& c : cases) {
    // Vertex 3 stands beside vertex 1 and vertex 5 beside vertex 2, each `gap` further along x. A
    // gap of 0.004 lies within 0.01, so slot 1 of face 0 names face 1 and slot 5 of face 1 names
    // face 0.
    const std::vector<Vertex> v = {{0, 0, 0, 0, 0},       {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0},
                                   {1 + c.gap, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {c.gap, 1, 0, 0, 0},
                                   {-1, -1, 1, 0, 0}};
    std::vector<std::array<std::uint32_t, 3>> faces = {{0, 1, 2}, {3, 4, 5}};
    // The third face also runs along the edge from 2 to 1, just as face 1 does, so face order
    // decides which of them pairs with face 0. The late one gets no neighbour at all.
    faces.push_back(c.third ? std::array<std::uint32_t, 3>{2, 1, 6} : std::array<std::uint32_t, 3>{6, 6, 0});
    MeshRef mesh;
    Build(mesh, v, faces, {0, 0, 0});
    std::array<std::uint32_t, 9> adjacency{};
    ASSERT_EQ(GenerateAdjacency(mesh.mesh, c.epsilon, adjacency.data()), S_OK) << c.what;
    EXPECT_EQ(adjacency, c.expected) << c.what;
  }
}

TEST(MeshOptimize, compaction_alone_keeps_the_face_order_and_moves_the_table_vertex_ranges) {
  MeshRef mesh;
  // Vertices 0 and 4 are used by no face. Dropping them turns 1, 2, 3 and 5 into 0, 1, 2 and 3.
  const std::vector<Vertex> v = {{9, 9, 9, 0, 0}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0},
                                 {8, 8, 8, 0, 0}, {1, 1, 0, 0, 0}};
  Build(mesh, v, {{3, 2, 1}, {2, 5, 3}}, {1, 0});
  // Attribute 1 comes first because the table follows the unsorted faces. Its range covers
  // vertices 1 to 3; the other covers 2 to 5, with the unused vertex 4 inside.
  const AttributeRange ranges[2] = {{1, 0, 1, 1, 3}, {0, 1, 1, 2, 4}};
  ASSERT_EQ(mesh->SetAttributeTable(ranges, 2), S_OK);
  ASSERT_EQ(OptimizeInplace(mesh.mesh, MESHOPT_COMPACT, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(mesh->GetNumVertices(), 4u);
  // Distinct x values show which vertices were kept: new 0 is old 1, and new 3 is old 5.
  EXPECT_EQ(VertexAt(*mesh.mesh, 0).x, 0.0f);
  EXPECT_EQ(VertexAt(*mesh.mesh, 3).x, 1.0f);
  // Face 0 goes from (3,2,1) to (2,1,0) and face 1 from (2,5,3) to (1,3,2).
  EXPECT_EQ(mesh->GetIndex(0, 0), 2u);
  EXPECT_EQ(mesh->GetIndex(1, 1), 3u);
  EXPECT_EQ(mesh->GetAttributeData()[0], 1u) << "faces are not sorted";
  AttributeRange table[2];
  std::uint32_t count = 2;
  mesh->GetAttributeTable(table, &count);
  ASSERT_EQ(count, 2u);
  // The first range slides from start 1 to start 0 with its length unchanged. The second shrinks
  // from 4 vertices to 3, because the dropped vertex 4 lay inside it.
  EXPECT_EQ(table[0].VertexStart, 0u);
  EXPECT_EQ(table[0].VertexCount, 3u);
  EXPECT_EQ(table[1].VertexStart, 1u);
  EXPECT_EQ(table[1].VertexCount, 3u);
}

TEST(MeshOptimize, the_attribute_sort_groups_faces_and_carries_adjacency_along) {
  Mesh* mesh = Grid(false);
  std::vector<std::uint32_t> adjacency(12), moved(12), remap(4);
  ASSERT_EQ(GenerateAdjacency(mesh, kAdjacencyEpsilon, adjacency.data()), S_OK);
  ASSERT_EQ(OptimizeInplace(mesh, MESHOPT_ATTRSORT, adjacency.data(), moved.data(), remap.data()), S_OK);
  // Old faces 1 and 3 (attribute 0) come first, in their order.
  EXPECT_EQ(remap, (std::vector<std::uint32_t>{2, 0, 3, 1}));
  EXPECT_EQ(std::vector<std::uint32_t>(mesh->GetAttributeData(), mesh->GetAttributeData() + 4),
            (std::vector<std::uint32_t>{0, 0, 1, 1}));
  // Vertices are numbered as the sorted faces first use them: old face 1
  // (0,4,1) becomes (0,1,2), old face 0 (0,3,4) becomes (0,5,1).
  EXPECT_EQ(mesh->GetIndex(0, 0), 0u);
  EXPECT_EQ(mesh->GetIndex(0, 2), 2u);
  EXPECT_EQ(mesh->GetIndex(2, 1), 5u);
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
  // The vertex ranges may overlap, since the subsets share points. The faces of attribute 0 use
  // vertices 0 to 4 and those of attribute 1 reach from 0 to 5.
  EXPECT_EQ(table[0].VertexStart, 0u);
  EXPECT_EQ(table[0].VertexCount, 5u);
  EXPECT_EQ(table[1].AttribId, 1u);
  EXPECT_EQ(table[1].FaceStart, 2u);
  EXPECT_EQ(table[1].VertexStart, 0u);
  EXPECT_EQ(table[1].VertexCount, 6u);
  mesh->Release();
}

TEST(MeshOptimize, bad_indices_or_adjacency_are_refused_and_leave_the_mesh_as_it_was) {
  Mesh* mesh = Grid(false);
  std::uint16_t* idx = nullptr;
  mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&idx));
  // Corner 1 of face 1, pointing far beyond the six vertices.
  idx[4] = 99;
  std::vector<std::uint32_t> adjacency(12);
  EXPECT_EQ(GenerateAdjacency(mesh, kAdjacencyEpsilon, adjacency.data()), D3DERR_INVALIDCALL);
  EXPECT_TRUE(Failed(OptimizeInplace(mesh, MESHOPT_ATTRSORT, nullptr, nullptr, nullptr)));
  // A finished sort would have put attribute 0 here.
  EXPECT_EQ(mesh->GetAttributeData()[0], 1u) << "nothing moved";
  EXPECT_EQ(mesh->GetIndex(1, 1), 99u);
  mesh->Release();

  // An adjacency entry naming no face, and a negative epsilon.
  mesh = Grid(false);
  std::vector<std::uint32_t> bad(12, kNone), out(12);
  // The second edge of face 1. The mesh has faces 0 to 3, so 4 is the first number that names
  // none.
  bad[4] = 4;
  EXPECT_EQ(OptimizeInplace(mesh, kAll, bad.data(), out.data(), nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(mesh->GetAttributeData()[0], 1u);
  // The indices of this second mesh are good, so the epsilon alone is the cause of the refusal.
  EXPECT_EQ(GenerateAdjacency(mesh, -1.0f, out.data()), D3DERR_INVALIDCALL);
  mesh->Release();
}

