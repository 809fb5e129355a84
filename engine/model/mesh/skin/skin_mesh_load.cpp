// CSkinMesh9: loading a model (text X or the binary model format), loading
// only the animation of a model, and the draw tables built after a load.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "engine/graphics/device.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/frame_walk.h"
#include "engine/model/mesh/frames/mesh_material_lookup.h"
#include "engine/model/mesh/frames/mesh_physics_hooks.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/xb/byte_buffer.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "engine/package/data_file.h"
#include "engine/package/loose_file.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"
#include "platform/d3dx/xfile.h"
#include "platform/os/message_box.h"

namespace {

// The message boxes of a failed load, with the model path as caption; other
// failures are returned without one.
void ReportLoadFailure(d3dx::HRESULT hr, const char* path, const char* outOfMemoryText) {
  const char* text = nullptr;
  if (hr == d3dx::E_OUTOFMEMORY) text = outOfMemoryText;
  else if (hr == d3dx::D3DERR_INVALIDCALL) text = "Invalid call";
  if (text) os::ShowMessageBox(text, path ? path : "", os::MB_OK | os::MB_ICONERROR);
}

// Says which step of a model load failed (the load's own trace is silent in
// release builds); returns hr.
d3dx::HRESULT LoadStepFailed(const char* path, const char* step, d3dx::HRESULT hr) {
  DebugLog("model load failed at %s (0x%08X) [%s]\n", step, static_cast<unsigned>(hr), path ? path : "");
  return hr;
}

// Copies every frame's local matrix into its loaded copies and clears its state.
void KeepLoadedMatrices(SkinFrame* root) {
  WalkFramesChildrenFirst(root, [](SkinFrame* f) {
    f->AlternativeCombinedMatrix = f->LoadedLocalMatrix = f->LoadedLocalMatrix3 = f->TransformationMatrix;
    f->FrameState = 0;
    return true;
  });
}

}  // namespace

// ---------------------------------------------------------------- Load

void CSkinMesh9::SetModelFolderFromPath(const char* path) {
  // Model paths are data paths relative to the application folder (the
  // data-file loader refuses anything else), so the folder is kept relative.
  SetFolderPath(GetPathFolder(path ? path : "").c_str());
}

d3dx::HRESULT CSkinMesh9::Load(const char* path, std::uint8_t dropShadow, std::uint8_t binary,
                               std::int32_t variation) {
  if (binary) {
    // An unreadable binary file fails as a broken one does.
    ByteBuffer file;
    const bool read = file.LoadFromDataFile(path);
    return LoadFromImage(read ? file.Data() : nullptr, read ? file.Size() : 0, path, dropShadow, 1, variation);
  }
  char* image = nullptr;
  std::uint32_t size = 0;
  const d3dx::HRESULT read = LoadDataFile(path, &image, &size);
  if (d3dx::Failed(read)) {
    // The mesh takes the load's settings even when the file is missing.
    CCritSecLock lock(m_lock);
    BeginLoad(path, variation);
    return read;
  }
  const d3dx::HRESULT hr = LoadFromImage(image, size, path, dropShadow, 0, variation);
  FreeDataFile(&image);
  return hr;
}

void CSkinMesh9::BeginLoad(const char* path, std::int32_t variation) {
  m_loadOption = variation;
  if (!m_device) m_device = GetD3DDevice();
  m_deviceCaps = gfx::Caps{};
  if (m_device) m_device->GetDeviceCaps(&m_deviceCaps);
  SetModelFolderFromPath(path);
}

d3dx::HRESULT CSkinMesh9::LoadFromImage(const void* image, std::size_t size, const char* path,
                                        std::uint8_t dropShadow, std::uint8_t binary, std::int32_t variation) {
  CCritSecLock lock(m_lock);
  CAllocateHierarchy allocator(this);
  // However the load ends, the tree is not the one it was.
  struct NewGeneration {
    CSkinMesh9* mesh;
    ~NewGeneration() { mesh->BumpTreeGeneration(); }
  } newGeneration{this};
  BeginLoad(path, variation);

  d3dx::HRESULT hr = d3dx::S_OK;
  if (binary) {
    d3dx::AnimationController* controller = m_controller;
    m_controller = nullptr;
    hr = image && MeshBinReadImage(&m_frameRoot, &controller, image, size) == 1 ? d3dx::S_OK
                                                                                 : d3dx::D3DERR_INVALIDCALL;
    m_controller = controller;
    FreePalettes();
    if (!EnsurePaletteSize(static_cast<std::int32_t>(kSkinPaletteEntries))) hr = d3dx::E_OUTOFMEMORY;
    if (d3dx::Succeeded(hr)) ReloadTextures();
    m_loadedFromBinary = 1;
  } else {
    d3dx::Frame* root = nullptr;
    d3dx::AnimationController* controller = nullptr;
    std::string error;
    hr = d3dx::LoadMeshHierarchyFromXInMemory(image, size, d3dx::MESH_MANAGED, &allocator, nullptr, &root,
                                              &controller, &error);
    if (d3dx::Succeeded(hr)) {
      m_frameRoot = static_cast<SkinFrame*>(root);
      d3dx::SafeRelease(m_controller);
      m_controller = controller;
      KeepLoadedMatrices(m_frameRoot);
    } else {
      EngineTrace("X load failed [%s] %s\n", path ? path : "", error.c_str());
    }
    m_loadedFromBinary = 0;
  }
  if (d3dx::Failed(hr)) {
    LoadStepFailed(path, binary ? "reading the binary model" : "reading the X file", hr);
    ReportLoadFailure(hr, path, "Out of memory(Skinmesh Setup)");
    return hr;
  }

  const MeshPhysicsHooks& physics = GetMeshPhysicsHooks();
  if (physics.readPhysicsFile) physics.readPhysicsFile(path, m_frameRoot);
  if (physics.initPhysicsRestPose) physics.initPhysicsRestPose(m_frameRoot);
  m_allSkinned = binary ? m_allSkinned : allocator.AllSkinned();
  if (m_controller) ExtendAnimationStart(0, 0, 0, 0);
  if (d3dx::Failed(hr = SetupBoneMatrixPointers(m_frameRoot))) return LoadStepFailed(path, "the bone pointers", hr);
  if (d3dx::Failed(hr = d3dx::FrameCalculateBoundingSphere(m_frameRoot, &m_boundingCenter, &m_boundingRadius)))
    return LoadStepFailed(path, "the bounding sphere", hr);
  MainEffect::OnResetDevice();
  if (d3dx::Failed(hr = CreateCallbackHandler())) return LoadStepFailed(path, "the callback handler", hr);
  if (m_controller) m_controller->SetTrackEnable(0, false);

  if (dropShadow) {
    // A target that cannot be made leaves the model without it; the load goes on.
    m_targets.m_pShadowTexSub.Release();
    CreateTarget(m_targets.m_pShadowTexSub, m_targets.hasShadowTexSub);
    m_targets.m_pShadowTex.Release();
    CreateTarget(m_targets.m_pShadowTex, m_targets.hasShadowTex);
  }
  if (d3dx::Failed(hr = FinishLoad())) return LoadStepFailed(path, "the draw tables", hr);
  return hr;
}

d3dx::HRESULT CSkinMesh9::LoadAnimationSource(const char* path) {
  CAllocateHierarchy allocator(this);
  if (!m_device) m_device = GetD3DDevice();
  m_deviceCaps = gfx::Caps{};
  if (m_device) m_device->GetDeviceCaps(&m_deviceCaps);
  SetModelFolderFromPath(path);

  d3dx::Frame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  d3dx::HRESULT hr = d3dx::D3DERR_INVALIDCALL;
  // Read as a loose file below the application folder, never from a package.
  if (const std::optional<std::filesystem::path> file = ResolveLooseDataPath(path)) {
    std::string error;
    hr = d3dx::LoadMeshHierarchyFromX(*file, d3dx::MESH_MANAGED, &allocator, nullptr, &root, &controller,
                                      &error);
    if (d3dx::Failed(hr)) EngineTrace("X load failed [%s] %s\n", path, error.c_str());
  }
  if (d3dx::Failed(hr)) {
    ReportLoadFailure(hr, path, "Out of memory(animload)");
    return hr;
  }
  m_frameRoot = static_cast<SkinFrame*>(root);
  d3dx::SafeRelease(m_controller);
  m_controller = controller;

  if (const auto read = GetMeshPhysicsHooks().readPhysicsFile) read(path, m_frameRoot);
  if (m_controller) ExtendAnimationStart(0, 0, 0, 0);
  hr = SetupBoneMatrixPointers(m_frameRoot);
  if (d3dx::Succeeded(hr))
    hr = d3dx::FrameCalculateBoundingSphere(m_frameRoot, &m_boundingCenter, &m_boundingRadius);
  if (d3dx::Succeeded(hr)) {
    MainEffect::OnResetDevice();
    hr = CreateCallbackHandler();
  }
  if (d3dx::Succeeded(hr) && m_controller) m_controller->SetTrackEnable(0, false);

  // Only the controller is kept. Its outputs pointed into the destroyed frames,
  // so they are taken away: the controller keeps its sets for rebinding
  // (RebuildAnimationController) but drives no matrices of its own.
  CAllocateHierarchy destroyer(this);
  d3dx::FrameDestroy(m_frameRoot, &destroyer);
  m_frameRoot = nullptr;
  BumpTreeGeneration();
  FreePalettes();
  if (m_controller) {
    d3dx::AnimationController* unbound = RebuildAnimationController(nullptr, m_controller, nullptr, 0);
    if (unbound) m_controller = unbound;
  }
  return hr;
}

// ---------------------------------------------------------------- draw tables

void CSkinMesh9::CollectMeshContainers(SkinFrame* frame) {
  // A frame's container list in order, then its siblings, then its children.
  WalkFramesSiblingsFirst(frame, [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      if (m_containerCount >= kMaxMeshContainers) return false;
      const int i = m_containerCount++;
      m_containers[i] = c;
      m_containerFrameMatrices[i] = f->CombinedTransformationMatrix;
      m_containerFrames[i] = f;
      m_containerMaterialStarts[i] = FindMaterialEntryStart(m_meshSlot, c->Name ? c->Name : "");
      return true;
    });
  });
}

d3dx::HRESULT CSkinMesh9::FinishLoad() {
  // The draw tables are rebuilt after the tree changed.
  BumpTreeGeneration();
  m_containerCount = 0;
  CollectMeshContainers(m_frameRoot);
  m_containersCollected = 1;

  std::uint32_t largestTable = 0;
  std::int32_t largestPalette = 0;
  for (int i = 0; i < m_containerCount; ++i) {
    std::uint32_t n = 0;
    if (d3dx::Mesh* mesh = m_containers[i]->GetMesh()) mesh->GetAttributeTable(nullptr, &n);
    largestTable = std::max(largestTable, n);
    if (m_containers[i]->pSkinInfo)
      largestPalette = std::max(largestPalette, static_cast<std::int32_t>(m_containers[i]->PaletteEntryCount));
  }
  try {
    m_attributeRanges.assign(largestTable, d3dx::AttributeRange{});
  } catch (const std::bad_alloc&) {
    return d3dx::E_OUTOFMEMORY;
  }
  FreePalettes();
  if (!EnsurePaletteSize(largestPalette)) return d3dx::E_OUTOFMEMORY;
  return d3dx::S_OK;
}

SkinMeshContainer* CSkinMesh9::GetContainer(int i) const {
  return i >= 0 && i < m_containerCount ? m_containers[i] : nullptr;
}
SkinFrame* CSkinMesh9::GetContainerFrame(int i) const {
  return i >= 0 && i < m_containerCount ? m_containerFrames[i] : nullptr;
}
const d3dx::Matrix* CSkinMesh9::GetContainerFrameMatrix(int i) const {
  return i >= 0 && i < m_containerCount ? &m_containerFrameMatrices[i] : nullptr;
}
std::int32_t CSkinMesh9::GetContainerMaterialStart(int i) const {
  return i >= 0 && i < m_containerCount ? m_containerMaterialStarts[i] : 0;
}

// ---------------------------------------------------------------- texture reload

void CSkinMesh9::ReloadTextures() {
  const char* folder = GetFolderPath();
  WalkFramesChildrenFirst(m_frameRoot, [&](SkinFrame* f) {
    return WalkContainers(f, [&](SkinMeshContainer* c) {
      const int start = FindLoaderMaterialEntryStart(m_meshSlot, c->Name ? c->Name : "");
      if (start < 0) return true;
      const std::uint32_t n = std::min<std::size_t>(c->NumMaterials, c->Textures.size());
      std::vector<gfx::Texture*>* arrays[3] = {&c->Textures, &c->SecondTextures, &c->ThirdTextures};
      for (std::uint32_t i = 0; i < n; ++i) {
        const int e = start + static_cast<int>(i);
        const int variation = MeshMaterialEntryVariation(m_meshSlot, e);
        for (int t = 0; t < 3; ++t) {
          const char* file = MeshMaterialEntryTexture(m_meshSlot, e, t);
          if (!*file || i >= arrays[t]->size()) continue;
          const std::string texturePath = std::string(folder) + file;
          ReleasePartTexture(&(*arrays[t])[i]);
          RegisterPartTexture(texturePath.c_str(), &(*arrays[t])[i], variation);
        }
      }
      return true;
    });
  });
}
