// Builds a mesh and its skin information from a Mesh object of a text X file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/frame.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/d3dx/xfile_tree.h"

namespace d3dx::xfile {

// What the allocator's CreateMeshContainer receives for one Mesh object.
struct BuiltMesh {
  Mesh* mesh = nullptr;          // one reference, released by the destructor
  SkinInfo* skin = nullptr;      // null for a rigid mesh
  std::vector<Material> materials;
  std::vector<std::string> textureNames;  // storage for the materials' file names
  std::vector<std::uint32_t> adjacency;   // 3 per face, 0xFFFFFFFF for an open edge

  BuiltMesh() = default;
  BuiltMesh(const BuiltMesh&) = delete;
  BuiltMesh& operator=(const BuiltMesh&) = delete;
  ~BuiltMesh();
};

// Named top-level Material objects, for references from material lists.
struct MaterialTable {
  std::vector<const Object*> named;
  const Object* Find(const std::string& name) const;
};

// Builds `out` from `mesh`; false with a message for bad data.
bool BuildMesh(const Object& mesh, std::uint32_t options, const MaterialTable& materials,
               BuiltMesh& out, std::string& error);

}  // namespace d3dx::xfile
