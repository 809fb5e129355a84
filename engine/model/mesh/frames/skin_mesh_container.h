// The engine's mesh container record: the hierarchy's container with the
// textures of its materials, the mesh as loaded, and what the conversion to
// indexed skinning produced (bone combinations, bone matrices, the palette
// size and the vertex remap). Containers are made and destroyed by the
// skinned mesh's allocator; the base record's Name, pMaterials and pAdjacency
// are new[] arrays it owns, the mesh, source mesh and skin information one
// reference each, and every texture one part texture table reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/frame.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"

namespace gfx {
class Texture;
}

// An axis-aligned box of mesh-space points; empty until a point is added.
struct VertexBox {
  float lo[3] = {1, 1, 1};
  float hi[3] = {0, 0, 0};
  bool Empty() const { return lo[0] > hi[0]; }
  void Add(const float* p) {
    if (Empty()) {
      for (int i = 0; i < 3; ++i) lo[i] = hi[i] = p[i];
      return;
    }
    for (int i = 0; i < 3; ++i) {
      lo[i] = p[i] < lo[i] ? p[i] : lo[i];
      hi[i] = p[i] > hi[i] ? p[i] : hi[i];
    }
  }
};

struct SkinMeshContainer : d3dx::MeshContainer {
  // Per material (NumMaterials entries each): main, second and third texture
  // (null where there is none) and the texture file name the model gave
  // (empty where it gave none).
  std::vector<gfx::Texture*> Textures;
  std::vector<gfx::Texture*> SecondTextures;
  std::vector<gfx::Texture*> ThirdTextures;
  std::vector<std::string> TextureNames;

  // The mesh as loaded (skinned containers only), kept for re-conversion.
  d3dx::Mesh* SourceMesh = nullptr;
  // Empty in the skinning mode the engine runs.
  std::vector<d3dx::AttributeRange> AttributeTable;

  // After the conversion: number of bone combinations (attribute groups), the
  // largest number of bones moving one vertex, and the combinations.
  std::uint32_t AttributeGroupCount = 0;
  std::uint32_t InfluenceCount = 0;
  std::vector<d3dx::BoneCombination> BoneCombinations;
  // Per bone of the skin: the combined matrix of the frame of the bone's name,
  // and the skin's bone offset matrix.
  std::vector<d3dx::Matrix*> BoneMatrixPointers;
  std::vector<d3dx::Matrix> BoneOffsetMatrices;
  // Palette entries the conversion used: min(26, bones).
  std::uint32_t PaletteEntryCount = 0;
  // 1 when the device cannot run vertex shaders of version 1.1.
  std::uint8_t SoftwareVertexProcessing = 0;
  // New vertex -> source vertex, from the conversion.
  std::vector<std::uint32_t> VertexRemap;
  // 1 for containers read from the binary model format, whose combinations'
  // bone id arrays the container owns (ours always own them; the flag is kept
  // for the readers that set it).
  std::uint8_t OwnsBoneIdArrays = 0;

  // What the posed screen bound places (CSkinMesh9::AddPosedBound): for a
  // skinned container one box per bone of the skin over the vertices the bone
  // moves, for a rigid one a single box of the vertices drawn. Derived from
  // the mesh at content version BoundVersion (0: never); BoundSafe is false
  // when some vertex cannot be bounded by its bones.
  std::vector<VertexBox> BoundBoxes;
  std::uint64_t BoundVersion = 0;
  bool BoundSafe = false;

  // Sizes the four per-material arrays for n materials, every entry empty;
  // throws std::bad_alloc when memory runs out.
  void ResetMaterialArrays(std::uint32_t n) {
    Textures.assign(n, nullptr);
    SecondTextures.assign(n, nullptr);
    ThirdTextures.assign(n, nullptr);
    TextureNames.assign(n, std::string());
  }

  SkinMeshContainer* Next() const { return static_cast<SkinMeshContainer*>(pNextMeshContainer); }
  d3dx::Mesh* GetMesh() const { return MeshData.pMesh; }
};
