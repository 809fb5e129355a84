/*
 * Loads a generated grid mesh and its bones from an .x image held in memory and redraws it on
 * request in one fixed pose. Build assembles everything in a local State and moves it into m_state
 * as its last step, so a failed build leaves an earlier one in place. Draw uses that State without
 * a check, so it may run only after a Build that returned true.
 */
#include "bench/frame/skinned_reference.h"

#include "bench/skinned_grid.h"
#include "engine/character/mesh_materials.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "platform/d3dx/xfile.h"
#include "platform/gfx/device.h"

namespace {

constexpr int kColumns = 101, kRows = 101;  // 100 x 100 quads: 20,000 triangles

}  // namespace

struct SkinnedReference::State {
  gfx::Device* device = nullptr;
  std::unique_ptr<CSkinMesh9> mesh;
  d3dx::AnimationController* controller = nullptr;
  d3dx::Matrix world, view, projection;
  // Runs before the members are destroyed, so the controller is released while the mesh that was
  // given it still exists.
  ~State() { d3dx::SafeRelease(controller); }
};

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
SkinnedReference::SkinnedReference() = default;
SkinnedReference::~SkinnedReference() = default;

int SkinnedReference::TriangleCount() { return SkinnedGridTriangles(kColumns, kRows); }

bool SkinnedReference::Build(gfx::Device* device, int slot, std::string* error) {
  auto s = std::make_unique<State>();
  s->device = device;
  ResetMeshMaterials(slot);  // as a model without a material list gets it
  s->mesh = std::make_unique<CSkinMesh9>(device, slot);
  const std::string x = SkinnedGridX(kColumns, kRows, 0.02f);
  d3dx::Frame* root = nullptr;
  {
    CAllocateHierarchy allocator(s->mesh.get());
    if (d3dx::Failed(d3dx::LoadMeshHierarchyFromXInMemory(x.data(), x.size(), d3dx::MESH_MANAGED, &allocator,
                                                          nullptr, &root, &s->controller, error)))
      return false;
  }
  // The bone set-up below starts from the mesh's frame root, so the root has to be set first.
  s->mesh->SetFrameRoot(static_cast<SkinFrame*>(root));
  s->mesh->SetAnimationController(s->controller);
  if (d3dx::Failed(s->mesh->SetupBoneMatrixPointers(s->mesh->GetFrameRoot())) ||
      d3dx::Failed(s->mesh->FinishLoad())) {
    *error = "the reference mesh's bones do not bind";
    return false;
  }
  s->mesh->CreateLock();
  d3dx::MatrixIdentity(&s->world);
  const d3dx::Vector3 eye{0, 2, 5}, at{0, 2, 0}, up{0, 1, 0};
  d3dx::MatrixLookAtRH(&s->view, &eye, &at, &up);
  // The aspect is that of a 720 x 406 target; one of another shape would show the mesh stretched.
  d3dx::MatrixPerspectiveFovRH(&s->projection, 0.8f, 720.0f / 406.0f, 0.1f, 100.0f);
  m_state = std::move(s);
  return true;
}

void SkinnedReference::Draw(gfx::Surface* target, gfx::Surface* depth) {
  State& s = *m_state;
  static const d3dx::Vector4 directions[2] = {{0, -1, -1, 0}, {1, 0, 0, 0}};
  static const d3dx::Color colours[2] = {{0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f, 1}};
  s.device->SetRenderTarget(0, target);
  s.device->SetDepthStencilSurface(depth);
  s.device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000, 1, 0);
  MainEffect::SetTechnique(kTechT0);
  SetDepthMake(true);  // the opaque pass
  s.mesh->SetPoseOnly(0);
  // The pose stays where it is, so that every draw costs the same.
  s.mesh->UpdateAndDraw(s.device, 0, &s.world, &s.view, &s.projection, directions, colours, s.controller, 0, &s.view,
                        0, 0, 0, 0, 0);
}
