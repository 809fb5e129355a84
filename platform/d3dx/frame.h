// The frame hierarchy: a tree of named frames, each with a local matrix and a
// list of mesh containers, built and destroyed through the caller's allocator
// so that the engine's own frame and container records (which extend these)
// are what the tree holds.
#pragma once

#include <cstdint>

#include "platform/math/math.h"
#include "platform/d3dx/result.h"

namespace d3dx {

class Mesh;
class SkinInfo;

// Surface colours of a material. Loaded X materials leave Ambient at 0.
struct Material9 {
  Color Diffuse;
  Color Ambient;
  Color Specular;
  Color Emissive;
  float Power = 0;
};

// A material with its texture file name (null when it has none).
struct Material {
  Material9 MatD3D;
  char* pTextureFilename = nullptr;
};

// Effect instances are not produced by our loaders; the type exists for the
// allocator's signature.
struct EffectInstance {
  char* pEffectFilename = nullptr;
  std::uint32_t NumDefaults = 0;
  void* pDefaults = nullptr;
};

enum MeshDataType : std::uint32_t {
  MESHTYPE_MESH = 1,
  MESHTYPE_PMESH = 2,
  MESHTYPE_PATCHMESH = 3,
};

struct MeshData {
  MeshDataType Type = MESHTYPE_MESH;
  Mesh* pMesh = nullptr;
};

struct MeshContainer {
  char* Name = nullptr;
  d3dx::MeshData MeshData;
  Material* pMaterials = nullptr;
  EffectInstance* pEffects = nullptr;
  std::uint32_t NumMaterials = 0;
  std::uint32_t* pAdjacency = nullptr;
  SkinInfo* pSkinInfo = nullptr;
  MeshContainer* pNextMeshContainer = nullptr;
};

struct Frame {
  char* Name = nullptr;
  Matrix TransformationMatrix;
  MeshContainer* pMeshContainer = nullptr;
  Frame* pFrameSibling = nullptr;
  Frame* pFrameFirstChild = nullptr;
};

// Builds and frees the records of a tree. The loader calls CreateFrame for
// every frame and CreateMeshContainer for every mesh, in file order; the mesh,
// materials, adjacency and skin information it passes are the loader's and
// live only for the call (keep a reference with AddRef, copy the rest).
class AllocateHierarchy {
 public:
  virtual ~AllocateHierarchy() = default;
  virtual HRESULT CreateFrame(const char* name, Frame** newFrame) = 0;
  virtual HRESULT CreateMeshContainer(const char* name, const MeshData* meshData,
                                      const Material* materials, const EffectInstance* effects,
                                      std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                      SkinInfo* skinInfo, MeshContainer** newMeshContainer) = 0;
  virtual HRESULT DestroyFrame(Frame* frame) = 0;
  virtual HRESULT DestroyMeshContainer(MeshContainer* meshContainer) = 0;
};

// The first frame named exactly `name` (case-sensitive), searching depth-first:
// a frame, then its children, then its later siblings. Null when none.
Frame* FrameFind(const Frame* root, const char* name);

// Frees the frame, its children and its later siblings with their mesh
// containers through the allocator. A null root does nothing.
HRESULT FrameDestroy(Frame* root, AllocateHierarchy* allocator);

// The sphere around every mesh vertex of the tree, each placed by the product
// of the local matrices from its frame up to the root. A tree without meshes
// gives centre (0, 0, 0) and radius 0.
HRESULT FrameCalculateBoundingSphere(const Frame* root, Vector3* center, float* radius);

// Number of frames in the tree (the frame, its children and its later siblings).
std::uint32_t FrameCount(const Frame* root);

}  // namespace d3dx
