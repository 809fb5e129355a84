// Face adjacency of a mesh: which face lies across each edge, with vertices
// at (nearly) the same position counted as one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/d3dx/mesh.h"
#include "platform/d3dx/mesh_optimize.h"

namespace d3dx {

namespace {

// A cell of the welding grid. Coordinates too large for a cell number of
// epsilon size (where neighbouring floats lie farther apart than epsilon
// anyway) use their bit patterns and only meet exact equals.
struct CellKey {
  std::int64_t x, y, z;
  bool exact;
  bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z && exact == o.exact; }
};

struct CellHash {
  std::size_t operator()(const CellKey& k) const {
    std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(k.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(k.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (k.exact ? 1 : 0));
  }
};

std::int64_t FloatBits(float f) {
  if (f == 0.0f) f = 0.0f;  // -0 and +0 are one position
  std::int32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

CellKey KeyOf(const float* p, float epsilon) {
  constexpr double kLargestCell = 4.0e18;
  if (epsilon > 0) {
    const double cx = std::floor(p[0] / double(epsilon)), cy = std::floor(p[1] / double(epsilon)),
                 cz = std::floor(p[2] / double(epsilon));
    if (std::fabs(cx) < kLargestCell && std::fabs(cy) < kLargestCell && std::fabs(cz) < kLargestCell)
      return {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy), static_cast<std::int64_t>(cz), false};
  }
  return {FloatBits(p[0]), FloatBits(p[1]), FloatBits(p[2]), true};
}

bool Near(const float* a, const float* b, float epsilon) {
  return std::fabs(a[0] - b[0]) <= epsilon && std::fabs(a[1] - b[1]) <= epsilon &&
         std::fabs(a[2] - b[2]) <= epsilon;
}

// Per vertex the first vertex it is welded to. Each vertex joins the first
// earlier representative within epsilon found in its own or a neighbouring
// cell, or becomes one. Representatives in one cell lie more than epsilon
// apart on some axis, so a cell holds at most eight of them and the work
// stays linear. Vertices with a coordinate that is not finite meet none.
std::vector<std::uint32_t> WeldVertices(const Mesh& mesh, float epsilon) {
  const std::uint32_t n = mesh.GetNumVertices();
  std::vector<std::uint32_t> rep(n);
  std::unordered_map<CellKey, std::vector<std::uint32_t>, CellHash> cells;
  cells.reserve(n);
  for (std::uint32_t v = 0; v < n; ++v) {
    rep[v] = v;
    const float* p = mesh.GetPosition(v);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    const CellKey key = KeyOf(p, epsilon);
    const int reach = key.exact ? 0 : 1;
    bool found = false;
    for (int dx = -reach; dx <= reach && !found; ++dx)
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dz = -reach; dz <= reach && !found; ++dz) {
          const auto it = cells.find({key.x + dx, key.y + dy, key.z + dz, key.exact});
          if (it == cells.end()) continue;
          for (std::uint32_t r : it->second)
            if (Near(p, mesh.GetPosition(r), epsilon)) {
              rep[v] = r;
              found = true;
              break;
            }
        }
    if (!found) cells[key].push_back(v);
  }
  return rep;
}

}  // namespace

HRESULT GenerateAdjacency(const Mesh* mesh, float epsilon, std::uint32_t* adjacency) {
  if (!mesh || !adjacency || !(epsilon >= 0)) return D3DERR_INVALIDCALL;
  const std::uint32_t faces = mesh->GetNumFaces();
  for (std::uint32_t f = 0; f < faces; ++f)
    for (std::uint32_t c = 0; c < 3; ++c)
      if (mesh->GetIndex(f, c) >= mesh->GetNumVertices()) return D3DERR_INVALIDCALL;
  try {
    const std::vector<std::uint32_t> rep = WeldVertices(*mesh, epsilon);
    // Every edge between two different welded vertices, by its unordered
    // vertex pair; faces sharing a pair are paired in face order.
    struct Edge {
      std::uint32_t a, b, face, edge;
    };
    std::vector<Edge> edges;
    edges.reserve(std::size_t(faces) * 3);
    for (std::uint32_t f = 0; f < faces; ++f)
      for (std::uint32_t e = 0; e < 3; ++e) {
        const std::uint32_t a = rep[mesh->GetIndex(f, e)], b = rep[mesh->GetIndex(f, (e + 1) % 3)];
        if (a != b) edges.push_back({std::min(a, b), std::max(a, b), f, e});
      }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) {
      if (l.a != r.a) return l.a < r.a;
      if (l.b != r.b) return l.b < r.b;
      if (l.face != r.face) return l.face < r.face;
      return l.edge < r.edge;
    });
    std::fill_n(adjacency, std::size_t(faces) * 3, kNoNeighbour);
    // Within one pair's run, each edge is paired with the next one of another
    // face (an edge shared by more than two faces pairs them two by two).
    const Edge* open = nullptr;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const Edge& x = edges[i];
      if (open && (open->a != x.a || open->b != x.b)) open = nullptr;
      if (!open) {
        open = &x;
      } else if (open->face != x.face) {
        adjacency[std::size_t(open->face) * 3 + open->edge] = x.face;
        adjacency[std::size_t(x.face) * 3 + x.edge] = open->face;
        open = nullptr;
      }
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace d3dx
