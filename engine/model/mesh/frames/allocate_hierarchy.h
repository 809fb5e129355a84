// The skinned mesh's frame and mesh container allocator: the X reader calls it
// for every frame and mesh of a model, and the frame tree is destroyed through
// it. It builds SkinFrame and SkinMeshContainer records, registers the
// materials' textures through the part texture table following the mesh
// slot's material list, and converts every skinned mesh to indexed skinning.
// One allocator is built on the stack for each load, frame removal or
// destruction of a tree; it owns nothing.
#pragma once

#include <cstdint>

#include "platform/d3dx/frame.h"

struct SkinMeshContainer;

// What the allocator asks of the mesh it builds a tree for: the mesh slot
// whose material list names the textures, the model folder they are found in,
// and the conversion of a skinned container to indexed skinning (which needs
// the device's caps). The loaded mesh (CSkinMesh9) implements it, so the
// allocator stands below the mesh and never calls into it directly.
class SkinMeshAllocation {
 public:
  virtual ~SkinMeshAllocation() = default;
  virtual int AllocationMeshSlot() const = 0;
  virtual const char* AllocationFolder() const = 0;
  virtual d3dx::HRESULT ConvertSkinnedContainer(SkinMeshContainer* container) = 0;
};

class CAllocateHierarchy : public d3dx::AllocateHierarchy {
 public:
  // `mesh` gives the mesh slot, the model folder and the skinning conversion;
  // it may be null for destroying a tree only.
  explicit CAllocateHierarchy(SkinMeshAllocation* mesh);

  // A new frame named `name`: identity matrices, frame state 0, the physics
  // block named after the frame, the parameter block at its initial values.
  // E_FAIL without a name, E_OUTOFMEMORY when memory runs out.
  d3dx::HRESULT CreateFrame(const char* name, d3dx::Frame** newFrame) override;
  // A new container for a mesh of type MESHTYPE_MESH with a vertex format:
  // normals added when missing, materials (one grey one when none) with their
  // textures, and for a skinned mesh the conversion to indexed skinning.
  d3dx::HRESULT CreateMeshContainer(const char* name, const d3dx::MeshData* meshData,
                                    const d3dx::Material* materials,
                                    const d3dx::EffectInstance* effects,
                                    std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                    d3dx::SkinInfo* skinInfo,
                                    d3dx::MeshContainer** newMeshContainer) override;
  d3dx::HRESULT DestroyFrame(d3dx::Frame* frame) override;
  // Frees everything the container owns, releasing its textures through the
  // part texture table and its meshes and skin information.
  d3dx::HRESULT DestroyMeshContainer(d3dx::MeshContainer* container) override;

  // 1 until a container without skin information is created.
  std::uint8_t AllSkinned() const { return m_allSkinned; }

 private:
  // Registers the textures of every material of the container: from the
  // material list entries when the list has entries for it, else from the
  // file's own texture names.
  void RegisterTextures(SkinMeshContainer* container, const d3dx::Material* materials);

  SkinMeshAllocation* m_mesh;
  std::uint8_t m_allSkinned = 1;
  int m_meshSlot = 0;
};
