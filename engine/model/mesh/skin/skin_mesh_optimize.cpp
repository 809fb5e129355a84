// CSkinMesh9::OptimizeMeshes: every container's mesh reordered for drawing.
//
// Every mesh gets the full optimisation (faces sorted by attribute, each
// attribute's faces ordered for the vertex cache, unused vertices dropped),
// converted skinned meshes included: their attributes are bone combination
// numbers, so sorting keeps each combination's faces together, and the
// combinations' face and vertex ranges and the conversion's vertex remap are
// brought to the new order here. A mesh that several containers share (a
// frame added by AddAnimatedFrame shares its neighbour's) is optimised once.
// Each container's adjacency is regenerated for its mesh and carried through
// the reordering, so it describes the faces as they now are.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/util/trace.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/mesh_optimize.h"

namespace {

constexpr std::uint32_t kOptimizeFlags = d3dx::MESHOPT_COMPACT | d3dx::MESHOPT_ATTRSORT | d3dx::MESHOPT_VERTEXCACHE;

// Brings the conversion's tables of one container to the mesh's new order.
void FollowNewOrder(SkinMeshContainer* c, const d3dx::Mesh& mesh, const std::vector<std::uint32_t>& vertexRemap,
                    std::uint32_t oldVertexCount) {
  std::vector<d3dx::AttributeRange> table;
  std::uint32_t count = 0;
  mesh.GetAttributeTable(nullptr, &count);
  table.resize(count);
  mesh.GetAttributeTable(table.data(), &count);
  for (const d3dx::AttributeRange& r : table) {
    if (r.AttribId >= c->BoneCombinations.size()) continue;
    d3dx::BoneCombination& bc = c->BoneCombinations[r.AttribId];
    bc.FaceStart = r.FaceStart;
    bc.FaceCount = r.FaceCount;
    bc.VertexStart = r.VertexStart;
    bc.VertexCount = r.VertexCount;
  }
  if (!c->AttributeTable.empty()) c->AttributeTable = table;
  if (c->VertexRemap.size() == oldVertexCount) {
    std::vector<std::uint32_t> composed(vertexRemap.size());
    for (std::size_t v = 0; v < vertexRemap.size(); ++v) composed[v] = c->VertexRemap[vertexRemap[v]];
    c->VertexRemap.swap(composed);
  }
}

}  // namespace

void CSkinMesh9::OptimizeMeshes() {
  // The lock keeps posing and drawing of this mesh away while its buffers change.
  CCritSecLock lock(m_lock);
  try {
    std::vector<SkinMeshContainer*> containers;
    WalkFramesChildrenFirst(m_frameRoot, [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        containers.push_back(c);
        return true;
      });
    });
    std::vector<d3dx::Mesh*> done;
    std::uint32_t largestTable = 0;
    for (SkinMeshContainer* c : containers) {
      d3dx::Mesh* mesh = c->GetMesh();
      if (!mesh) continue;
      const std::size_t entries = std::size_t(mesh->GetNumFaces()) * 3;
      auto* adjacency = new std::uint32_t[entries];
      if (d3dx::Failed(d3dx::GenerateAdjacency(mesh, d3dx::kAdjacencyEpsilon, adjacency))) {
        EngineTrace("GenerateAdjacency Error\n");
        delete[] adjacency;
        continue;
      }
      delete[] c->pAdjacency;
      c->pAdjacency = adjacency;
      if (std::find(done.begin(), done.end(), mesh) != done.end()) continue;
      done.push_back(mesh);

      const std::uint32_t oldVertexCount = mesh->GetNumVertices();
      std::vector<std::uint32_t> vertexRemap;
      if (d3dx::Failed(d3dx::OptimizeInplace(mesh, kOptimizeFlags, adjacency, adjacency, nullptr, &vertexRemap))) {
        EngineTrace("OptimizeInplace Error\n");
        continue;
      }
      for (SkinMeshContainer* sharing : containers)
        if (sharing->GetMesh() == mesh) FollowNewOrder(sharing, *mesh, vertexRemap, oldVertexCount);
      std::uint32_t n = 0;
      mesh->GetAttributeTable(nullptr, &n);
      largestTable = std::max(largestTable, n);
    }
    // The draw tables' subset buffer must hold the largest table, which a
    // mesh without one before has now.
    if (largestTable > m_attributeRanges.size()) m_attributeRanges.resize(largestTable);
  } catch (const std::bad_alloc&) {
    EngineTrace("E_OUTOFMEMORY\n");
  }
}
