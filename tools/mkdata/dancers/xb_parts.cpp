/*
 * Loads a part's text model through the engine's allocator to learn how skinning reorders its
 * vertices and faces, and writes loaded models out as binary images. OrderPartsForSkinning turns a
 * part into text, converts it, reads the resulting order back from the containers and applies it
 * to the part's meshes, morphs and gaze morphs, repeating until a conversion changes nothing.
 * BinaryModelImage uses the same load, so a settled part keeps its vertex order in the binary
 * file.
 */
#include "tools/mkdata/dancers/xb_parts.h"

#include <map>

#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "platform/d3dx/xfile.h"
#include "tools/mkdata/dancers/dancer_rig.h"

namespace mkdata {

namespace {

// A text model loaded and converted through the engine's own allocator.
class ConvertedModel {
 public:
  // The frames are destroyed through the same kind of allocator that created them, over the same
  // m_mesh; pointers taken from Root, Controller or Containers end with this object.
  ~ConvertedModel() {
    CAllocateHierarchy allocator(&m_mesh);
    d3dx::FrameDestroy(m_root, &allocator);
    d3dx::SafeRelease(m_controller);
  }
  bool Load(const std::string& text, std::string* error) {
    CAllocateHierarchy allocator(&m_mesh);
    d3dx::Frame* root = nullptr;
    std::string message;
    if (d3dx::Failed(d3dx::LoadMeshHierarchyFromXInMemory(text.data(), text.size(), d3dx::MESH_MANAGED, &allocator,
                                                          nullptr, &root, &m_controller, &message))) {
      *error = "a part model does not load: " + message;
      return false;
    }
    // The cast holds because CAllocateHierarchy creates the hierarchy's frames, as SkinFrame.
    m_root = static_cast<SkinFrame*>(root);
    // As a load leaves them: the loaded matrices kept, the tree posed at rest,
    // and the containers as a device with vertex shaders converts them.
    WalkFramesChildrenFirst(m_root, [](SkinFrame* f) {
      f->AlternativeCombinedMatrix = f->LoadedLocalMatrix = f->LoadedLocalMatrix3 = f->TransformationMatrix;
      f->FrameState = 0;
      return true;
    });
    d3dx::Matrix identity;
    d3dx::MatrixIdentity(&identity);
    m_mesh.UpdateFrameMatrices(m_root, &identity);
    bool ok = true;
    WalkFramesChildrenFirst(m_root, [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        if (!c->pSkinInfo) return true;
        c->SoftwareVertexProcessing = 0;
        d3dx::Mesh* managed = nullptr;
        d3dx::Mesh* mesh = c->GetMesh();
        // Of the old options only the 32-bit index flag is carried over, so a mesh with large
        // indices stays valid in the managed copy.
        const std::uint32_t options = (mesh->GetOptions() & d3dx::MESH_32BIT) | d3dx::MESH_MANAGED;
        // The assignment in the return both records the failure for the check after the walk and
        // hands false to the walker.
        if (d3dx::Failed(mesh->CloneMeshFVF(options, mesh->GetFVF(), &managed))) return ok = false;
        // The container's reference moves from the old mesh to the clone; releasing comes after
        // the clone has succeeded, so a failure leaves the container with its old mesh.
        mesh->Release();
        c->MeshData.pMesh = managed;
        return true;
      });
    });
    if (!ok) *error = "a part mesh cannot be copied";
    return ok;
  }
  SkinFrame* Root() const { return m_root; }
  d3dx::AnimationController* Controller() const { return m_controller; }
  std::map<std::string, SkinMeshContainer*> Containers() const {
    std::map<std::string, SkinMeshContainer*> out;
    WalkFramesChildrenFirst(m_root, [&](SkinFrame* f) {
      return WalkContainers(f, [&](SkinMeshContainer* c) {
        // Unnamed containers are left out, and of two with the same name the one visited later
        // stays.
        if (c->Name) out[c->Name] = c;
        return true;
      });
    });
    return out;
  }

 private:
  CSkinMesh9 m_mesh{0};
  SkinFrame* m_root = nullptr;
  d3dx::AnimationController* m_controller = nullptr;
};

// The vertex and face order of one converted mesh.
struct Order {
  std::vector<std::uint32_t> remap;  // new vertex -> vertex of the mesh as built
  std::vector<std::array<std::uint32_t, 3>> triangles;
  std::vector<std::uint32_t> faceMaterial;
};

// True when applying the order would change nothing. The size test comes first because a vertex
// shared by two groups is duplicated, which makes the remap longer than the mesh.
bool IsIdentity(const Order& o, const SkinnedMesh& m) {
  if (o.remap.size() != m.positions.size() || o.triangles != m.triangles || o.faceMaterial != m.faceMaterial)
    return false;
  for (std::uint32_t v = 0; v < o.remap.size(); ++v)
    if (o.remap[v] != v) return false;
  return true;
}

Order OrderOf(const SkinMeshContainer* c) {
  Order o;
  o.remap = c->VertexRemap;
  const d3dx::Mesh* mesh = c->GetMesh();
  const std::uint32_t* groups = mesh->GetAttributeData();
  for (std::uint32_t f = 0; f < mesh->GetNumFaces(); ++f) {
    o.triangles.push_back({mesh->GetIndex(f, 0), mesh->GetIndex(f, 1), mesh->GetIndex(f, 2)});
    // After conversion a face's attribute is the number of its bone group, not its material; the
    // group's AttribId leads back to the material.
    o.faceMaterial.push_back(c->BoneCombinations[groups[f]].AttribId);
  }
  return o;
}

// The vertices in the new order (positions, normals, texture coordinates,
// weights), the faces as given.
void Apply(const Order& o, SkinnedMesh& m) {
  // Reads from a copy, since the remap can repeat vertices and point at slots already overwritten:
  // remap {2, 0, 2} turns a, b, c into c, a, c. Empty lists stay empty.
  auto pick = [&](auto& list) {
    if (list.empty()) return;
    auto old = list;
    list.resize(o.remap.size());
    for (std::size_t v = 0; v < o.remap.size(); ++v) list[v] = old[o.remap[v]];
  };
  pick(m.positions);
  pick(m.normals);
  pick(m.uvs);
  pick(m.weights);
  m.triangles = o.triangles;
  m.faceMaterial = o.faceMaterial;
}

}  // namespace

XModel PartModel(const DancerPart& part, const std::vector<SkinnedMesh>& meshes) {
  XModel model;
  model.meshes = meshes;
  model.scale = kSceneScale;
  // The body carries the whole skeleton, and the animation set that lets
  // motions move it; the other parts the bones they are weighted to, with
  // their parents.
  if (part.letter == 'A') {
    for (size_t i = 0; i < DancerRig().size(); ++i) model.extraBones.push_back(int(i));
    model.restPoseBones = MotionBones();
  }
  return model;
}

bool OrderPartsForSkinning(std::vector<DancerPart>& parts, std::string* error) {
  for (DancerPart& part : parts) {
    // Reordered meshes are converted again, because a new order can itself be regrouped. Rounds 0
    // to 3 allow four conversions, and the part fails if the last one still changes something.
    for (int round = 0;; ++round) {
      ConvertedModel converted;
      if (!converted.Load(WriteXText(PartModel(part, part.meshes)), error)) return false;
      const auto containers = converted.Containers();
      bool settled = true;
      for (std::size_t k = 0; k < part.meshes.size(); ++k) {
        const auto it = containers.find(part.meshes[k].name);
        // Meshes are matched to containers by name; one without skin info is not regrouped and
        // keeps its order.
        if (it == containers.end() || !it->second->pSkinInfo) continue;
        const Order order = OrderOf(it->second);
        if (IsIdentity(order, part.meshes[k])) continue;
        settled = false;
        Apply(order, part.meshes[k]);
        // Targets take the remap of the base mesh with the same index, so vertex v of a target
        // stays vertex v of the mesh. A target may hold fewer meshes than the part.
        for (auto& target : part.morphs)
          if (k < target.size()) Apply(order, target[k]);
        for (auto& targets : part.gazeMorphs)
          for (auto& target : targets)
            if (k < target.size()) Apply(order, target[k]);
      }
      if (settled) break;
      if (round == 3) {
        *error = "the vertex order of part " + part.FileTitle() + " does not settle";
        return false;
      }
    }
  }
  return true;
}

bool BinaryModelImage(const std::string& xText, std::vector<std::uint8_t>* out, std::string* error) {
  ConvertedModel converted;
  if (!converted.Load(xText, error)) return false;
  ByteBuffer image;
  if (!MeshBinBuildImage(converted.Root(), converted.Controller(), &image)) {
    *error = "a part model cannot be stored as a binary model";
    return false;
  }
  // Copied out because the buffer ends with this function.
  out->assign(image.Data(), image.Data() + image.Size());
  return true;
}

}  // namespace mkdata
