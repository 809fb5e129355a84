#include "platform/d3dx/mesh_optimize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/d3dx/mesh.h"

namespace d3dx {

namespace {

constexpr std::uint32_t kNoFace = 0xFFFFFFFFu;

// For every vertex the lowest-numbered vertex at the same point (within epsilon).
std::vector<std::uint32_t> PointRepresentatives(const Mesh& mesh, float epsilon) {
  const std::uint32_t n = mesh.GetNumVertices();
  std::vector<std::uint32_t> order(n), point(n);
  std::iota(order.begin(), order.end(), 0u);
  std::iota(point.begin(), point.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return mesh.GetPosition(a)[0] < mesh.GetPosition(b)[0]; });
  for (std::uint32_t i = 0; i < n; ++i) {
    const float* p = mesh.GetPosition(order[i]);
    for (std::uint32_t j = i + 1; j < n; ++j) {
      const float* q = mesh.GetPosition(order[j]);
      if (q[0] - p[0] > epsilon) break;
      if (std::fabs(q[1] - p[1]) <= epsilon && std::fabs(q[2] - p[2]) <= epsilon) {
        const std::uint32_t low = std::min(point[order[i]], point[order[j]]);
        point[order[i]] = point[order[j]] = low;
      }
    }
  }
  // Chains of near points settle on their lowest member.
  for (std::uint32_t v = 0; v < n; ++v)
    while (point[point[v]] != point[v]) point[v] = point[point[v]];
  return point;
}

}  // namespace

HRESULT GenerateAdjacency(const Mesh* mesh, float epsilon, std::uint32_t* adjacency) {
  if (!mesh || !adjacency || !(epsilon >= 0)) return D3DERR_INVALIDCALL;
  const std::uint32_t faces = mesh->GetNumFaces();
  for (std::uint32_t f = 0; f < faces; ++f)
    for (std::uint32_t c = 0; c < 3; ++c)
      if (mesh->GetIndex(f, c) >= mesh->GetNumVertices()) return D3DERR_INVALIDCALL;
  const std::vector<std::uint32_t> point = PointRepresentatives(*mesh, epsilon);
  std::fill_n(adjacency, std::size_t(faces) * 3, kNoFace);
  // Edge (from, to) of each face; a face's neighbour runs the edge the other way.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> edges;
  for (std::uint32_t f = 0; f < faces; ++f)
    for (std::uint32_t c = 0; c < 3; ++c)
      edges.emplace(std::make_pair(point[mesh->GetIndex(f, c)], point[mesh->GetIndex(f, (c + 1) % 3)]), f * 3 + c);
  for (std::uint32_t f = 0; f < faces; ++f)
    for (std::uint32_t c = 0; c < 3; ++c) {
      const auto it = edges.find({point[mesh->GetIndex(f, (c + 1) % 3)], point[mesh->GetIndex(f, c)]});
      if (it != edges.end() && it->second / 3 != f) adjacency[f * 3 + c] = it->second / 3;
    }
  return S_OK;
}

HRESULT OptimizeInplace(Mesh* mesh, std::uint32_t flags, const std::uint32_t* adjacencyIn,
                        std::uint32_t* adjacencyOut, std::uint32_t* faceRemap) {
  if (!mesh) return D3DERR_INVALIDCALL;
  const std::uint32_t faces = mesh->GetNumFaces();
  std::vector<std::uint32_t> order(faces);  // new face -> old face
  std::iota(order.begin(), order.end(), 0u);
  const std::uint32_t* attributes = mesh->GetAttributeData();
  if (flags & MESHOPT_ATTRSORT)
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return attributes[a] < attributes[b]; });
  std::vector<std::uint32_t> newIndex(faces);
  for (std::uint32_t i = 0; i < faces; ++i) newIndex[order[i]] = i;

  // Faces: indices and attributes in the new order.
  const std::size_t indexSize = mesh->Uses32BitIndices() ? 4 : 2;
  void* indexData = nullptr;
  std::uint32_t* attributeData = nullptr;
  mesh->LockIndexBuffer(0, &indexData);
  mesh->LockAttributeBuffer(0, &attributeData);
  auto* bytes = static_cast<std::uint8_t*>(indexData);
  const std::vector<std::uint8_t> oldIndices(bytes, bytes + faces * 3 * indexSize);
  const std::vector<std::uint32_t> oldAttributes(attributeData, attributeData + faces);
  for (std::uint32_t i = 0; i < faces; ++i) {
    std::memcpy(bytes + i * 3 * indexSize, oldIndices.data() + order[i] * 3 * indexSize, 3 * indexSize);
    attributeData[i] = oldAttributes[order[i]];
  }
  mesh->UnlockIndexBuffer();
  mesh->UnlockAttributeBuffer();

  if (adjacencyOut) {
    std::vector<std::uint32_t> moved(std::size_t(faces) * 3, kNoFace);
    if (adjacencyIn)
      for (std::uint32_t i = 0; i < faces; ++i)
        for (std::uint32_t c = 0; c < 3; ++c) {
          const std::uint32_t n = adjacencyIn[order[i] * 3 + c];
          moved[i * 3 + c] = n < faces ? newIndex[n] : kNoFace;
        }
    std::copy(moved.begin(), moved.end(), adjacencyOut);
  }
  if (faceRemap) std::copy(newIndex.begin(), newIndex.end(), faceRemap);

  if (flags & MESHOPT_ATTRSORT) {
    std::vector<AttributeRange> table;
    for (std::uint32_t i = 0; i < faces; ++i) {
      if (table.empty() || table.back().AttribId != attributeData[i])
        table.push_back({attributeData[i], i, 0, ~0u, 0});
      AttributeRange& r = table.back();
      ++r.FaceCount;
      for (std::uint32_t c = 0; c < 3; ++c) {
        const std::uint32_t v = mesh->GetIndex(i, c);
        const std::uint32_t end = r.VertexCount ? r.VertexStart + r.VertexCount : 0;
        const std::uint32_t start = std::min(r.VertexStart, v);
        r.VertexCount = std::max(end, v + 1) - start;
        r.VertexStart = start;
      }
    }
    return mesh->SetAttributeTable(table.data(), static_cast<std::uint32_t>(table.size()));
  }
  return S_OK;
}

}  // namespace d3dx
