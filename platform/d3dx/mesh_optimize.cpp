// Optimising a mesh in place: dropping unused vertices, sorting faces by
// attribute and ordering each attribute's faces for the vertex cache.
//
// The cache order is Tom Forsyth's linear-speed method: a simulated LRU cache
// of kVertexCacheSize vertices, a score per vertex from its cache position
// and from how many of its faces are still to be drawn, and at every step the
// face with the best summed score among the faces of the cached vertices
// (or the next face left in order when none of them has one). Vertices with
// very many faces left take no part in the rescoring and the search.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>
#include <vector>

#include "platform/d3dx/limits.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/mesh_optimize.h"

namespace d3dx {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// The scoring of Forsyth's method with its published constants.
float VertexScore(int cachePosition, std::uint32_t facesLeft) {
  if (facesLeft == 0) return -1.0f;
  float score = 0;
  if (cachePosition >= 0) {
    // The three vertices of the face just drawn score the same whatever their
    // order, so that the next face is not chosen by a corner's position.
    if (cachePosition < 3)
      score = 0.75f;
    else
      score = std::pow(1.0f - float(cachePosition - 3) / float(kVertexCacheSize - 3), 1.5f);
  }
  // Vertices with few faces left are worth finishing early.
  return score + 2.0f / std::sqrt(float(facesLeft));
}

// Orders runs of faces for the vertex cache; `corners` holds three vertex
// numbers per face.
class CacheOrderer {
 public:
  CacheOrderer(const std::vector<std::uint32_t>& corners, std::uint32_t numVertices)
      : m_corners(corners), m_localOf(numVertices, kNone) {}

  // Reorders faces[0..n) (face numbers).
  void Order(std::uint32_t* faces, std::size_t n) {
    if (n < 2) return;
    // The run's own vertex numbers.
    std::vector<std::uint32_t> vertices, corner(n * 3);
    for (std::size_t t = 0; t < n; ++t)
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t g = m_corners[std::size_t(faces[t]) * 3 + c];
        if (m_localOf[g] == kNone) {
          m_localOf[g] = static_cast<std::uint32_t>(vertices.size());
          vertices.push_back(g);
        }
        corner[t * 3 + c] = m_localOf[g];
      }
    for (std::uint32_t g : vertices) m_localOf[g] = kNone;
    const std::size_t nv = vertices.size();

    // Per vertex the corners (face x 3 + corner) of the faces not drawn yet:
    // list[start[v] .. start[v] + left[v]); slot[i] is corner i's place in it.
    std::vector<std::uint32_t> left(nv, 0), start(nv + 1, 0), list(n * 3), slot(n * 3);
    for (std::uint32_t v : corner) ++left[v];
    for (std::size_t v = 0; v < nv; ++v) start[v + 1] = start[v] + left[v];
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < corner.size(); ++i) {
      slot[i] = fill[corner[i]]++;
      list[slot[i]] = static_cast<std::uint32_t>(i);
    }

    std::vector<int> position(nv, -1);
    std::vector<float> score(nv), faceScore(n);
    for (std::size_t v = 0; v < nv; ++v) score[v] = VertexScore(-1, left[v]);
    std::uint32_t best = 0;
    for (std::size_t t = 0; t < n; ++t) {
      faceScore[t] = score[corner[t * 3]] + score[corner[t * 3 + 1]] + score[corner[t * 3 + 2]];
      if (faceScore[t] > faceScore[best]) best = static_cast<std::uint32_t>(t);
    }
    std::vector<std::uint8_t> drawn(n, 0);
    std::vector<std::uint32_t> order, cache, next;
    order.reserve(n);
    std::size_t cursor = 0;
    while (order.size() < n) {
      if (best == kNone) {
        while (drawn[cursor]) ++cursor;
        best = static_cast<std::uint32_t>(cursor);
      }
      const std::uint32_t t = best;
      drawn[t] = 1;
      order.push_back(faces[t]);
      next.clear();
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t i = t * 3 + c, v = corner[i];
        const std::uint32_t last = list[start[v] + left[v] - 1];
        list[slot[i]] = last;
        slot[last] = slot[i];
        --left[v];
        if (std::find(next.begin(), next.end(), v) == next.end()) next.push_back(v);
      }
      const std::size_t drawnCorners = next.size();
      for (std::uint32_t v : cache)
        if (std::find(next.begin(), next.begin() + drawnCorners, v) == next.begin() + drawnCorners) next.push_back(v);
      // New positions and scores; a vertex pushed out of the cache loses its place.
      for (std::size_t i = 0; i < next.size(); ++i) {
        const std::uint32_t v = next[i];
        position[v] = i < std::size_t(kVertexCacheSize) ? static_cast<int>(i) : -1;
        if (left[v] > kMaxCacheOrderValence) continue;
        const float s = VertexScore(position[v], left[v]);
        const float delta = s - score[v];
        score[v] = s;
        if (delta != 0)
          for (std::uint32_t k = start[v]; k < start[v] + left[v]; ++k) faceScore[list[k] / 3] += delta;
      }
      if (next.size() > std::size_t(kVertexCacheSize)) next.resize(kVertexCacheSize);
      cache.swap(next);
      best = kNone;
      float bestScore = -std::numeric_limits<float>::infinity();
      for (std::uint32_t v : cache) {
        if (left[v] > kMaxCacheOrderValence) continue;
        for (std::uint32_t k = start[v]; k < start[v] + left[v]; ++k)
          if (faceScore[list[k] / 3] > bestScore) {
            bestScore = faceScore[list[k] / 3];
            best = list[k] / 3;
          }
      }
    }
    std::copy(order.begin(), order.end(), faces);
  }

 private:
  const std::vector<std::uint32_t>& m_corners;
  std::vector<std::uint32_t> m_localOf;  // mesh vertex -> run vertex, kNone outside a run
};

// The vertex range faces[first .. first + count) of `corners` use.
void VertexRangeOf(const std::vector<std::uint32_t>& corners, std::uint32_t first, std::uint32_t count,
                   AttributeRange* range) {
  std::uint32_t low = kNone, high = 0;
  for (std::size_t i = std::size_t(first) * 3; i < (std::size_t(first) + count) * 3; ++i) {
    low = std::min(low, corners[i]);
    high = std::max(high, corners[i]);
  }
  range->VertexStart = count ? low : 0;
  range->VertexCount = count ? high - low + 1 : 0;
}

}  // namespace

HRESULT OptimizeInplace(Mesh* mesh, std::uint32_t flags, const std::uint32_t* adjacencyIn,
                        std::uint32_t* adjacencyOut, std::uint32_t* faceRemap,
                        std::vector<std::uint32_t>* vertexRemap) {
  if (!mesh) return D3DERR_INVALIDCALL;
  Mesh& m = *mesh;
  const bool cacheOrder = (flags & MESHOPT_VERTEXCACHE) != 0;
  const bool sort = cacheOrder || (flags & MESHOPT_ATTRSORT) != 0;
  const bool compact = sort || (flags & MESHOPT_COMPACT) != 0;
  const std::size_t corners = std::size_t(m.m_numFaces) * 3;
  for (std::size_t i = 0; i < corners; ++i)
    if (m.GetIndex(static_cast<std::uint32_t>(i / 3), static_cast<std::uint32_t>(i % 3)) >= m.m_numVertices)
      return D3DERR_INVALIDCALL;
  if (adjacencyIn)
    for (std::size_t i = 0; i < corners; ++i)
      if (adjacencyIn[i] != kNoNeighbour && adjacencyIn[i] >= m.m_numFaces) return D3DERR_INVALIDCALL;

  // Everything is built aside first, so that running out of memory changes nothing.
  std::vector<std::uint32_t> order, newFaceOf, oldVertexOf, newCorners, attributes, adjacency;
  std::vector<std::uint8_t> vertices, indices;
  std::vector<AttributeRange> table;
  try {
    order.resize(m.m_numFaces);
    newFaceOf.resize(m.m_numFaces);
    attributes.resize(m.m_numFaces);
    newCorners.resize(corners);
    std::vector<std::uint32_t> oldCorners(corners);
    for (std::size_t i = 0; i < corners; ++i)
      oldCorners[i] = m.GetIndex(static_cast<std::uint32_t>(i / 3), static_cast<std::uint32_t>(i % 3));
    std::iota(order.begin(), order.end(), 0u);
    if (sort)
      std::stable_sort(order.begin(), order.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return m.m_attributes[a] < m.m_attributes[b]; });
    if (cacheOrder) {
      CacheOrderer orderer(oldCorners, m.m_numVertices);
      for (std::size_t run = 0; run < order.size();) {
        std::size_t end = run;
        while (end < order.size() && m.m_attributes[order[end]] == m.m_attributes[order[run]]) ++end;
        orderer.Order(order.data() + run, end - run);
        run = end;
      }
    }

    // Vertex numbering: first use in the new face order after a sort, the old
    // order without the unused ones for compaction alone, else unchanged.
    std::vector<std::uint32_t> newVertexOf(m.m_numVertices, kNone);
    if (sort) {
      for (std::uint32_t f : order)
        for (int c = 0; c < 3; ++c) {
          const std::uint32_t v = oldCorners[std::size_t(f) * 3 + c];
          if (newVertexOf[v] == kNone) {
            newVertexOf[v] = static_cast<std::uint32_t>(oldVertexOf.size());
            oldVertexOf.push_back(v);
          }
        }
    } else {
      std::vector<std::uint8_t> used(m.m_numVertices, compact ? 0 : 1);
      for (std::uint32_t v : oldCorners) used[v] = 1;
      for (std::uint32_t v = 0; v < m.m_numVertices; ++v)
        if (used[v]) {
          newVertexOf[v] = static_cast<std::uint32_t>(oldVertexOf.size());
          oldVertexOf.push_back(v);
        }
    }

    vertices.resize(oldVertexOf.size() * m.m_vertexSize);
    for (std::size_t n = 0; n < oldVertexOf.size(); ++n)
      std::memcpy(vertices.data() + n * m.m_vertexSize,
                  m.m_vertices.data() + std::size_t(oldVertexOf[n]) * m.m_vertexSize, m.m_vertexSize);
    const std::size_t indexSize = m.Uses32BitIndices() ? 4 : 2;
    indices.resize(corners * indexSize);
    for (std::size_t f = 0; f < order.size(); ++f) {
      attributes[f] = m.m_attributes[order[f]];
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t v = newVertexOf[oldCorners[std::size_t(order[f]) * 3 + c]];
        newCorners[f * 3 + c] = v;
        if (indexSize == 4) {
          std::memcpy(indices.data() + (f * 3 + c) * 4, &v, 4);
        } else {
          const std::uint16_t s = static_cast<std::uint16_t>(v);
          std::memcpy(indices.data() + (f * 3 + c) * 2, &s, 2);
        }
      }
    }

    for (std::uint32_t f = 0; f < m.m_numFaces; ++f) newFaceOf[order[f]] = f;
    if (adjacencyOut) {
      adjacency.assign(corners, kNoNeighbour);
      if (adjacencyIn)
        for (std::size_t f = 0; f < order.size(); ++f)
          for (int e = 0; e < 3; ++e) {
            const std::uint32_t across = adjacencyIn[std::size_t(order[f]) * 3 + e];
            adjacency[f * 3 + e] = across == kNoNeighbour ? kNoNeighbour : newFaceOf[across];
          }
    }

    if (sort) {
      for (std::uint32_t f = 0; f < m.m_numFaces;) {
        AttributeRange r;
        r.AttribId = attributes[f];
        r.FaceStart = f;
        while (f < m.m_numFaces && attributes[f] == r.AttribId) ++f;
        r.FaceCount = f - r.FaceStart;
        VertexRangeOf(newCorners, r.FaceStart, r.FaceCount, &r);
        table.push_back(r);
      }
    } else {
      // The faces stay where they are; only the vertex ranges move.
      table = m.m_attributeTable;
      for (AttributeRange& r : table) VertexRangeOf(newCorners, r.FaceStart, r.FaceCount, &r);
    }
    if (vertexRemap) *vertexRemap = oldVertexOf;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }

  const bool resized = oldVertexOf.size() != m.m_numVertices;
  m.m_numVertices = static_cast<std::uint32_t>(oldVertexOf.size());
  m.m_vertices.swap(vertices);
  m.m_indices.swap(indices);
  m.m_attributes.swap(attributes);
  m.m_attributeTable.swap(table);
  m.MarkContentChanged();
  if (adjacencyOut) std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
  if (faceRemap) std::copy(newFaceOf.begin(), newFaceOf.end(), faceRemap);
  if (resized) m.DropGpuCopy();
  else m.m_gpuDirty = true;
  return S_OK;
}

}  // namespace d3dx
