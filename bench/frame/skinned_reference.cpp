#include "bench/frame/skinned_reference.h"

#include "engine/character/mesh_materials.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/allocate_hierarchy.h"
#include "engine/model/skin_mesh.h"
#include "platform/d3dx/xfile.h"
#include "platform/gfx/device.h"

namespace {

constexpr int kChains = 3, kBonesPerChain = 20;  // 60 bones
constexpr int kColumns = 101, kRows = 101;       // 100 x 100 quads: 20,000 triangles

std::string BoneName(int chain, int i) { return "Bone" + std::to_string(chain) + "_" + std::to_string(i); }

// A grid standing in the x/y plane; each third of the columns follows one
// chain, each vertex weighted between the two bones nearest its row, and set
// "Sway" turns every bone a little over one second (drawn at its start).
std::string GridX() {
  std::string x = "xof 0303txt 0032\nFrame Root {\n";
  for (int c = 0; c < kChains; ++c) {
    for (int i = 0; i < kBonesPerChain; ++i)
      x += "Frame " + BoneName(c, i) + " { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0," +
           (i == 0 ? std::to_string(c - 1) : "0") + "," + (i == 0 ? "1" : "0.1") + ",0,1;; }\n";
    for (int i = 0; i < kBonesPerChain; ++i) x += "}\n";
  }
  x += "Frame Body {\nMesh Skin {\n" + std::to_string(kColumns * kRows) + ";\n";
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      x += std::to_string(c * 0.03 - 1.5) + ";" + std::to_string(1 + r * 0.02) + ";0;" +
           (r == kRows - 1 && c == kColumns - 1 ? ";\n" : ",\n");
  const int faces = (kRows - 1) * (kColumns - 1) * 2;
  x += std::to_string(faces) + ";\n";
  int written = 0;
  for (int r = 0; r + 1 < kRows; ++r)
    for (int c = 0; c + 1 < kColumns; ++c) {
      const int a = r * kColumns + c, b = a + 1, d = a + kColumns, e = d + 1;
      // Counter-clockwise seen from +z: the front faces of the engine's right-handed world.
      x += "3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(d) + ";,\n";
      x += "3;" + std::to_string(b) + "," + std::to_string(e) + "," + std::to_string(d) + ";" +
           (written + 2 == faces ? ";\n" : ",\n");
      written += 2;
    }
  x += "MeshMaterialList { 1; " + std::to_string(faces) + ";";
  for (int f = 0; f < faces; ++f) x += f + 1 == faces ? "0;;" : "0,";
  x += " Material { 0.8;0.6;0.5;1.0;; 10.0; 0.1;0.1;0.1;; 0;0;0;; } }\n";
  x += "XSkinMeshHeader { 2; 4; " + std::to_string(kChains * kBonesPerChain) + "; }\n";
  for (int chain = 0; chain < kChains; ++chain) {
    const int c0 = chain * kColumns / kChains, c1 = (chain + 1) * kColumns / kChains;
    for (int i = 0; i < kBonesPerChain; ++i) {
      std::string indices, weights;
      int n = 0;
      for (int r = 0; r < kRows; ++r) {
        const float at = r * float(kBonesPerChain - 1) / (kRows - 1);
        const int low = static_cast<int>(at);
        float w = 0;
        if (low == i) w = 1 - (at - low);
        else if (low + 1 == i) w = at - low;
        if (w <= 0) continue;
        for (int c = c0; c < c1; ++c) {
          indices += (n ? "," : "") + std::to_string(r * kColumns + c);
          weights += (n ? "," : "") + std::to_string(w);
          ++n;
        }
      }
      x += "SkinWeights { \"" + BoneName(chain, i) + "\"; " + std::to_string(n) + "; " + indices + "; " + weights +
           "; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n";
    }
  }
  x += "}\n}\n}\nAnimationSet Sway {\n";
  for (int c = 0; c < kChains; ++c)
    for (int i = 0; i < kBonesPerChain; ++i)
      x += "Animation { {" + BoneName(c, i) + "} AnimationKey { 0; 2; 0;4;1,0,0,0;;, 4800;4;0.995,0,0,0.0998;;; } }\n";
  return x + "}\n";
}

}  // namespace

struct SkinnedReference::State {
  gfx::Device* device = nullptr;
  std::unique_ptr<CSkinMesh9> mesh;
  d3dx::AnimationController* controller = nullptr;
  d3dx::Matrix world, view, projection;
  ~State() { d3dx::SafeRelease(controller); }
};

SkinnedReference::SkinnedReference() = default;
SkinnedReference::~SkinnedReference() = default;

int SkinnedReference::TriangleCount() { return (kRows - 1) * (kColumns - 1) * 2; }

bool SkinnedReference::Build(gfx::Device* device, int slot, std::string* error) {
  auto s = std::make_unique<State>();
  s->device = device;
  ResetMeshMaterials(slot);  // as a model without a material list gets it
  s->mesh = std::make_unique<CSkinMesh9>(device, slot);
  const std::string x = GridX();
  d3dx::Frame* root = nullptr;
  {
    CAllocateHierarchy allocator(s->mesh.get());
    if (d3dx::Failed(d3dx::LoadMeshHierarchyFromXInMemory(x.data(), x.size(), d3dx::MESH_MANAGED, &allocator,
                                                          nullptr, &root, &s->controller, error)))
      return false;
  }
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
