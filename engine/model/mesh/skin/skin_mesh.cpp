// CSkinMesh9: construction, release, the controller, the lock, frame positions
// and the two render targets.
#include "engine/model/mesh/skin/skin_mesh.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "engine/graphics/effect_buffers.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/frames/physics_frame_query.h"
#include "platform/gfx/types.h"

namespace {

// Shared by all meshes and atomic, so two meshes built on different threads still get different
// numbers. It starts at 1, which keeps 0 free to mean no tree.
std::atomic<std::uint64_t> g_nextTreeGeneration{1};

}  // namespace

CSkinMesh9::CSkinMesh9(gfx::Device* device, int meshSlot) : m_device(device), m_meshSlot(meshSlot) {
  BumpTreeGeneration();
}

CSkinMesh9::~CSkinMesh9() { Release(); }

void CSkinMesh9::BumpTreeGeneration() { m_treeGeneration = g_nextTreeGeneration.fetch_add(1); }

void CSkinMesh9::Release() {
  BumpTreeGeneration();
  if (m_frameRoot) {
    CAllocateHierarchy allocator(this);
    // The frames and containers are the engine's own larger records, so they must be freed by the
    // allocator class that knows them.
    d3dx::FrameDestroy(m_frameRoot, &allocator);
    m_frameRoot = nullptr;
  }
  m_containerCount = 0;
  m_containersCollected = 0;
  std::fill(std::begin(m_containers), std::end(m_containers), nullptr);
  std::fill(std::begin(m_containerFrames), std::end(m_containerFrames), nullptr);
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<d3dx::AttributeRange>().swap(m_attributeRanges);
  FreePalettes();
  delete m_callbackHandler;
  m_callbackHandler = nullptr;
  d3dx::SafeRelease(m_controller);
  // The lock itself goes here, so no thread may hold it or wait for it when Release is called.
  delete m_lock;
  m_lock = nullptr;
  ReleaseRenderTargets();
  // The override texture and name are borrowed, so they are only forgotten, not released.
  m_overrideTexture = nullptr;
  m_overrideFrameName = nullptr;
}

void CSkinMesh9::FreePalettes() {
  std::vector<MatrixA16>().swap(m_paletteWorldView);
  std::vector<MatrixA16>().swap(m_paletteThird);
  std::vector<MatrixA16>().swap(m_paletteWorld);
  m_paletteSize = 0;
}

void CSkinMesh9::SetAnimationController(d3dx::AnimationController* controller) {
  // The new reference is taken before the old one is dropped. Setting the same controller again
  // then goes from 1 to 2 and back to 1 instead of destroying it.
  if (controller) controller->AddRef();
  d3dx::SafeRelease(m_controller);
  m_controller = controller;
}

d3dx::HRESULT CSkinMesh9::CreateCallbackHandler() {
  if (!m_callbackHandler) {
    m_callbackHandler = new (std::nothrow) CBHandler();
    if (!m_callbackHandler) return d3dx::E_OUTOFMEMORY;
  }
  // Runs for an existing handler too, so calling again resets its flags.
  m_callbackHandler->m_flags = 0;
  return d3dx::S_OK;
}

void CSkinMesh9::CreateLock() {
  if (!m_lock) m_lock = new CCritSec("mesh", os::kLockRankMesh);
}

void CSkinMesh9::SetFolderPath(const char* path) {
  if (!path) return;
  std::strncpy(m_folderPath, path, sizeof(m_folderPath) - 1);
  // strncpy writes no terminator when the path fills the space, so a longer path is cut and closed
  // here.
  m_folderPath[sizeof(m_folderPath) - 1] = '\0';
}

d3dx::Vector3 CSkinMesh9::GetFrameWorldPosition(const char* name) const {
  // The cast relies on every frame of the tree having been made as a SkinFrame.
  const auto* f = static_cast<const SkinFrame*>(d3dx::FrameFind(m_frameRoot, name));
  if (!f) return {0, 0, 0};
  const d3dx::Matrix& m = f->CombinedTransformationMatrix;
  // Row 4 holds the translation, as of the last posing rather than of the current local matrices.
  return {m._41, m._42, m._43};
}

d3dx::HRESULT CSkinMesh9::RegisterFrameOutput(d3dx::AnimationController* controller,
                                              SkinFrame* root, const char* name) {
  if (!controller || !root || !name) return d3dx::D3DERR_INVALIDCALL;
  d3dx::Frame* frame = d3dx::FrameFind(root, name);
  if (!frame) return d3dx::D3DERR_NOTFOUND;
  // The physics moves this frame itself, so no output is registered that would write the same
  // matrix. S_FALSE still counts as success.
  if (IsPhysicsDrivenFrame(name, m_meshSlot)) return d3dx::S_FALSE;
  // The controller keeps the address of the frame's local matrix, so it must not be advanced once
  // the frame is freed.
  return controller->RegisterAnimationOutput(name, &frame->TransformationMatrix);
}

std::uint32_t CSkinMesh9::CallbackKeysFor(std::int32_t wanted) const {
  // A negative count must stop here, since the cast below would turn it into a huge one. With one
  // key in the mesh, a wanted 3 gives 1.
  if (wanted <= 0) return 0;
  return static_cast<std::uint32_t>(std::min(wanted, m_callbackKeyCount));
}

d3dx::HRESULT CSkinMesh9::RegisterAnimationOutputs(d3dx::AnimationController* controller,
                                                   d3dx::KeyframedAnimationSet* set,
                                                   SkinFrame* root) {
  if (!controller || !set) return d3dx::D3DERR_INVALIDCALL;
  d3dx::HRESULT hr = d3dx::S_OK;
  for (std::uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
    const char* name = nullptr;
    // A failed registration does not end the loop, so the remaining animations still get their
    // outputs.
    if (d3dx::Succeeded(set->GetAnimationNameByIndex(a, &name)))
      hr = RegisterFrameOutput(controller, root, name);
  }
  // The result of the last registration tried, S_OK when there was none; earlier failures do not
  // show in it.
  return hr;
}

// ---------------------------------------------------------------- render targets

bool CSkinMesh9::CreateTarget(RenderTexture& target, std::uint8_t& present) {
  present = 1;
  if (target.Create(static_cast<std::uint32_t>(ShadowMapWidth), static_cast<std::uint32_t>(ShadowMapHeight),
                    gfx::fmt::kA8R8G8B8))
    return true;
  present = 0;
  return false;
}

void CSkinMesh9::ReleaseRenderTargets() {
  m_targets.m_pShadowTex.Release();
  m_targets.m_pShadowTexSub.Release();
  m_targets.hasShadowTex = 0;
  m_targets.hasShadowTexSub = 0;
}

int CSkinMesh9::CreateRenderTargets() {
  // A failure here leaves the second target untried. If only the second one fails, the drop-shadow
  // target stays made and flagged as present.
  if (!CreateTarget(m_targets.m_pShadowTexSub, m_targets.hasShadowTexSub)) return 0;
  return CreateTarget(m_targets.m_pShadowTex, m_targets.hasShadowTex) ? 1 : 0;
}
