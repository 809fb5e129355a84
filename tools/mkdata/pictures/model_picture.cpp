/*
 * Draws skinned models to images without a display, by way of the engine's global state: the
 * device holder, the main effect, the mesh slots and the data paths. Create sets that state up and
 * the destructor takes it down, so two renderers must not overlap. Load fills a slot, the colour
 * setters and SetMotion then change what it holds, and DrawPlaced clears the target, draws the
 * slots and reads the pixels back. FrameBox works out a view from a box and Downsample shrinks a
 * picture; neither needs a renderer.
 */
#include "tools/mkdata/pictures/model_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/package/data_file.h"
#include "engine/view/camera.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/os/paths.h"

namespace mkdata {

namespace {

// Clip distances from the eye in scene units; whatever lies outside them is cut off.
constexpr float kNear = 0.1f, kFar = 400;

}  // namespace

// Keeps the device reference out of the header, which only forward declares gfx::Device.
struct ModelPictureRenderer::Device {
  gfx::Ref<gfx::Device> device;
};

// The environment is set before the device is made, because the graphics driver reads it while
// starting.
std::unique_ptr<ModelPictureRenderer> ModelPictureRenderer::Create(const std::filesystem::path& dataFolder,
                                                                   std::uint32_t width, std::uint32_t height,
                                                                   std::string* error) {
  // The pictures are the software rasteriser's on every machine, so that a
  // build gives the same files wherever it runs; nothing needs a display.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // The last argument 0 keeps a value the caller has already set.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  // The driver's shader cache of the pictures is the build's own, unless the
  // caller chose one: Mesa's default is below the home of the user's account,
  // whatever HOME says, and a build writes nothing there.
  setenv("MESA_SHADER_CACHE_DIR", MKDATA_SHADER_CACHE, 0);
  // From here each early return destroys r, so the destructor must cope with a renderer that is
  // only partly set up.
  std::unique_ptr<ModelPictureRenderer> r(new ModelPictureRenderer);
  r->m_device = std::make_unique<Device>();
  r->m_width = width;
  r->m_height = height;
  gfx::PresentParameters p;
  p.backBufferWidth = width;
  p.backBufferHeight = height;
  p.backBufferFormat = gfx::fmt::kX8R8G8B8;
  p.enableAutoDepthStencil = true;
  p.autoDepthStencilFormat = gfx::fmt::kD24X8;
  gfx::CreateDevice(p, nullptr, r->m_device->device.Out());
  if (!r->m_device->device) {
    *error = "no headless graphics device (EGL surfaceless, OpenGL 4.5)";
    return nullptr;
  }
  // The data paths of the models and the effect resolve below the tree being written.
  os::SetAppFolderForTesting(dataFolder.parent_path());
  os::ClearDataPathCache();
  CD3DDeviceHolder::SetDevice(r->m_device->device.Get());
  ResetRendererState();
  SetDepthMake(true);  // the opaque pass
  if (LoadMainEffectFile(kEffectFileShaderModel2) != 0 || !CreatePixelTexture()) {
    *error = std::string("the main effect does not load from ") + kEffectFileShaderModel2 +
             " (the build writes the effect files into the data folder before mkdata runs)";
    return nullptr;  // the destructor lets the device go
  }
  MainEffect::SetTechnique(kTechT0);
  return r;
}

ModelPictureRenderer::~ModelPictureRenderer() {
  // Loops over a copy because Free erases from m_loaded. Models, textures and effect go first,
  // while the device still lives: m_device is destroyed after this body.
  for (int slot : std::vector<int>(m_loaded)) Free(slot);
  ReleaseAllPartTextures();
  FreeEffectBuffers();
  MainEffect::Release();
  ResetRendererState();
  CD3DDeviceHolder::SetDevice(nullptr);
  os::SetAppFolderForTesting({});
  os::ClearDataPathCache();
}

bool ModelPictureRenderer::Load(int slot, const std::string& dataPath, int variation, std::string* error) {
  Free(slot);
  if (d3dx::Failed(LoadSkinMeshSlot(dataPath.c_str(), slot, 0, variation, 0)) || !GetSkinMeshSlot(slot)) {
    *error = "cannot draw " + dataPath + ": it does not load";
    return false;
  }
  // Recorded only after success. With the Free above, a slot is listed at most once, which matters
  // because Free erases a single entry.
  m_loaded.push_back(slot);
  return true;
}

// Leaves entries without the link byte alone, ignores c's alpha and does nothing when the slot has
// no material block.
void ModelPictureRenderer::SetLinkedColour(int slot, d3dx::Color c) {
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return;
  for (int i = 0; i < block->EntryCount(); ++i)
    if (block->entries[i].ByteAt(mtl::kColourLink)) block->entries[i].SetColourAt(mtl::kTexColourAdjust, c.r, c.g, c.b, 1);
}

// Tests a single bit, so a material with further flags still counts as skin: 3 & 1 is 1, while 2 &
// 1 is 0.
void ModelPictureRenderer::SetSkinTone(int slot, const std::uint8_t tone[3]) {
  constexpr std::uint8_t kSkinBit = 1;
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return;
  for (int i = 0; i < block->EntryCount(); ++i)
    if (block->entries[i].ByteAt(mtl::kSkinFlags) & kSkinBit) block->entries[i].CopyIn(mtl::kToonAdjust, tone, mtl::kToonAdjustBytes);
}

// Does nothing for a slot this renderer has not loaded, so freeing twice is harmless.
void ModelPictureRenderer::Free(int slot) {
  const auto it = std::find(m_loaded.begin(), m_loaded.end(), slot);
  if (it == m_loaded.end()) return;
  m_loaded.erase(it);
  FreeSkinMeshSlot(slot);
  ResetMeshMaterials(slot);
}

// Each slot stands at the origin, 0 seconds into its animation.
gfx::Image ModelPictureRenderer::Draw(const std::vector<int>& slots, const PictureView& v) {
  std::vector<Placed> models;
  for (int slot : slots) models.push_back({slot});
  return DrawPlaced(models, v);
}

bool ModelPictureRenderer::SetMotion(int slot, const std::string& motionDataPath, std::string* error) {
  CSkinMesh9* mesh = GetSkinMeshSlot(slot);
  if (!mesh || d3dx::Failed(CreateMeshAnimationController(slot, 128, 2, 2, 8))) {
    *error = "cannot pose slot " + std::to_string(slot);
    return false;
  }
  char* image = nullptr;
  std::uint32_t size = 0;
  if (d3dx::Failed(LoadDataFile(motionDataPath.c_str(), &image, &size))) {
    *error = "cannot read " + motionDataPath;
    return false;
  }
  float displacement[9] = {}, length = 0;
  d3dx::KeyframedAnimationSet* set =
      mesh->LoadAnimetionSetInMemory(image, size, motionDataPath.c_str(), displacement, &length, nullptr, 0);
  FreeDataFile(&image);
  const bool ok = set && mesh->SetupAnimationSets(1, &set) == 0;
  // This function's own reference goes whether or not the setup succeeded, so ok is worked out
  // first.
  if (set) set->Release();
  if (!ok) {
    *error = "cannot pose a model with " + motionDataPath;
    return false;
  }
  ChangeMeshAnimation(slot, 0);  // on track 0, at full weight
  return true;
}

gfx::Image ModelPictureRenderer::DrawPlaced(const std::vector<Placed>& models, const PictureView& v) {
  gfx::Device* device = m_device->device.Get();
  // The view matrix comes from the engine's global camera, which must be set before GetCameraState
  // reads it.
  SetCameraF(v.eye.x, v.eye.y, v.eye.z, v.target.x, v.target.y, v.target.z, 0, 1, 0, v.fovDegrees);
  CameraState camera{};
  GetCameraState(&camera);
  d3dx::Matrix projection;
  d3dx::MatrixPerspectiveFovRH(&projection, d3dx::ToRadian(v.fovDegrees), float(m_width) / float(m_height), kNear,
                               kFar);
  device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, v.background, 1, 0);
  device->SetRenderState(gfx::rs::kZEnable, 1);
  for (const Placed& m : models) {
    CSkinMesh9* mesh = GetSkinMeshSlot(m.slot);
    if (!mesh) continue;
    d3dx::Matrix world;
    d3dx::MatrixTranslation(&world, m.position.x, m.position.y, m.position.z);
    // Rewound so that m.seconds counts from the start of the animation and not from where an
    // earlier draw left it.
    mesh->RewindMeshAnimation();
    mesh->UpdateAndDraw(device, m.seconds, &world, &camera.view, &projection, v.lightDirections, v.lightColours,
                        mesh->GetAnimationController(), 1, &camera.view, 0, 0, 0);
  }
  gfx::Ref<gfx::Surface> target;
  gfx::Image image;
  // A failure here gives a default-constructed image and no message.
  if (gfx::Failed(device->GetRenderTarget(0, target.Out()))) return image;
  device->ReadSurface(target.Get(), &image);
  return image;
}

// Rows and columns left over by the division are dropped: at factor 2 a picture 5 wide becomes 2
// wide and its last column is unused.
gfx::Image Downsample(const gfx::Image& image, std::uint32_t factor) {
  if (factor <= 1) return image;
  gfx::Image out(image.width / factor, image.height / factor);
  for (std::uint32_t y = 0; y < out.height; ++y)
    for (std::uint32_t x = 0; x < out.width; ++x) {
      std::uint32_t sum[4] = {};
      for (std::uint32_t dy = 0; dy < factor; ++dy) {
        const std::uint8_t* p = image.Row(y * factor + dy) + std::size_t(x) * factor * 4;
        // dx counts bytes, so dx % 4 is the channel: at factor 2, bytes 0 and 4 both add to
        // sum[0].
        for (std::uint32_t dx = 0; dx < factor * 4; ++dx) sum[dx % 4] += p[dx];
      }
      const std::uint32_t n = factor * factor;
      std::uint8_t* q = out.bgra.data() + (std::size_t(y) * out.width + x) * 4;
      // Adding n / 2 rounds to the nearest value: at factor 2 a sum of 6 gives (6 + 2) / 4 = 2,
      // not 1.
      for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((sum[c] + n / 2) / n);
    }
  return out;
}

PictureView FrameBox(d3dx::Vector3 lo, d3dx::Vector3 hi, d3dx::Vector3 from, float aspect, float fill,
                     std::uint32_t background) {
  PictureView v;
  v.background = background;
  v.target = (lo + hi) * 0.5f;
  const d3dx::Vector3 extent = hi - lo;
  // Half the box's diagonal, the radius of the sphere around it, so the distance does not depend
  // on the direction of view.
  const float radius = 0.5f * std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
  // The narrower of the two fields of view decides the distance.
  const float halfTan = std::tan(d3dx::ToRadian(v.fovDegrees) / 2) * std::min(1.0f, aspect);
  // A box of 2 x 2 x 1 has radius 1.5; at 30 degrees, aspect 1 or more and fill 0.9 the eye stands
  // about 6.2 away. A fill above 1 moves it closer and crops the box. The floor of 0.05 keeps the
  // eye off the target when the box is a point.
  const float distance = std::max(radius, 0.05f) / (fill * halfTan);
  const float length = std::sqrt(from.x * from.x + from.y * from.y + from.z * from.z);
  // Dividing by the length leaves only the direction of from to count, so callers need not
  // normalise it.
  v.eye = v.target + from * (distance / std::max(length, 1e-6f));
  return v;
}

}  // namespace mkdata
