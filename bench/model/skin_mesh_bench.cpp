// Figures for the skinned mesh: microseconds to pose a 60-bone, 20,000-vertex
// character once (controller advance, both posing passes, toe clamp) and to
// draw it once through the main effect on the headless device.
//
// Usage: bench_skin_mesh [data folder]   (default: $TEVORA_SAMPLE_DATA, else
// the bin/data folder beside the bench folder).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "bench/skinned_grid.h"
#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/camera.h"
#include "platform/d3dx/xfile.h"
#include "platform/gfx/device.h"
#include "platform/gfx/egl_context.h"
#include "platform/os/paths.h"

namespace {

// A grid of 100 x 200 vertices has 99 x 199 quads, which makes 39,402 triangles.
constexpr int kColumns = 100, kRows = 200;  // 20,000 vertices
constexpr int kPoseRuns = 2000, kDrawRuns = 50;

double Microseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder]")) return 0;
  const bench::OwnHome home;
  const std::filesystem::path data = bench::SampleDataFolder(argc, argv);
  os::SetAppFolderForTesting(data.parent_path());

  gfx::PresentParameters p;
  p.backBufferWidth = 720;
  p.backBufferHeight = 406;
  p.enableAutoDepthStencil = true;
  gfx::Ref<gfx::Device> device;
  if (gfx::Failed(gfx::CreateDevice(p, nullptr, device.Out()))) {
    std::printf("no device: %s\n", gfx::LastContextError().c_str());
    return 1;
  }
  // LoadMainEffectFile is not handed a device, so the holder is filled before it is called.
  CD3DDeviceHolder::SetDevice(device.Get());
  if (LoadMainEffectFile(kEffectFileShaderModel2) != 0) {
    std::printf("no effect under %s\n", data.string().c_str());
    return 1;
  }

  ResetMeshMaterials(0);  // as a model without a material list gets it
  // The same eye, target and up vector as the view matrix built further down.
  SetCameraF(0, 2, 5, 0, 2, 0, 0, 1, 0, 45);
  const std::string x = SkinnedGridX(kColumns, kRows, 0.01f);
  // Declared after the device reference, so the mesh is destroyed before that reference lets go of
  // the device.
  CSkinMesh9 mesh(device.Get(), 0);
  d3dx::Frame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  {
    CAllocateHierarchy allocator(&mesh);
    std::string error;
    if (d3dx::Failed(d3dx::LoadMeshHierarchyFromXInMemory(x.data(), x.size(), d3dx::MESH_MANAGED, &allocator,
                                                          nullptr, &root, &controller, &error))) {
      std::printf("model does not load: %s\n", error.c_str());
      return 1;
    }
  }
  // The bone set-up starts from the mesh's frame root, so the root goes in first; loading is
  // finished only once the bones are bound.
  mesh.SetFrameRoot(static_cast<SkinFrame*>(root));
  mesh.SetAnimationController(controller);
  if (d3dx::Failed(mesh.SetupBoneMatrixPointers(mesh.GetFrameRoot())) || d3dx::Failed(mesh.FinishLoad())) {
    std::printf("bones do not bind\n");
    return 1;
  }
  mesh.CreateLock();

  d3dx::Matrix world, view, projection;
  d3dx::MatrixIdentity(&world);
  const d3dx::Vector3 eye{0, 2, 5}, at{0, 2, 0}, up{0, 1, 0};
  d3dx::MatrixLookAtRH(&view, &eye, &at, &up);
  d3dx::MatrixPerspectiveFovRH(&projection, 0.8f, 720.0f / 406.0f, 0.1f, 100.0f);
  const d3dx::Vector4 directions[2] = {{0, -1, -1, 0}, {1, 0, 0, 0}};
  const d3dx::Color colours[2] = {{0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f, 1}};
  // Poses the mesh 1/60 s further on and, when draw is true, draws it too. Both kinds of run take
  // this same call, so the pose time measured alone can be subtracted from the combined time.
  auto update = [&](bool draw) {
    mesh.SetPoseOnly(draw ? 0 : 1);
    mesh.UpdateAndDraw(device.Get(), 1.0 / 60, &world, &view, &projection, directions, colours, controller, 1,
                       &view, 0, 0, 0, 0, 0);
  };

  MainEffect::SetTechnique(kTechT0);
  SetDepthMake(true);  // the opaque pass
  update(true);  // warm-up: uploads the mesh and builds the programs
  auto t0 = std::chrono::steady_clock::now();
  // 2000 steps of 1/60 s cover about 33 seconds of animation time, so the figure is an average
  // over many moments rather than the cost of one pose.
  for (int i = 0; i < kPoseRuns; ++i) update(false);
  auto t1 = std::chrono::steady_clock::now();
  const double pose = Microseconds(t0, t1) / kPoseRuns;
  std::printf("pose 60 bones, 20000 vertices: %.2f us\n", pose);

  gfx::Ref<gfx::Surface> back;
  // No render target is set in this program, so the drawing goes to the device's default one, the
  // back buffer, which is read below.
  device->GetBackBuffer(0, 0, back.Out());
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kDrawRuns; ++i) {
    // Clearing to black leaves the colour bits of untouched pixels at zero, which the coverage
    // count below relies on.
    device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000, 1, 0);
    update(true);
  }
  gfx::Image image;
  device->ReadSurface(back.Get(), &image);  // waits for the GPU to finish
  t1 = std::chrono::steady_clock::now();
  // Counts pixels with any colour, leaving alpha out: the background 0xFF000000 adds 0 and
  // 0xFF010000 adds 1. Zero covered pixels would mean that the draw time was measured on an empty
  // picture.
  std::uint32_t covered = 0;
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x) covered += (image.Pixel(x, y) & 0xFFFFFF) != 0;
  // The total includes the single read-back, spread over the 50 draws: one of 2 ms would add 40 us
  // to this figure. With 900 us for both and 100 us for the pose, the draw is given as about 800
  // us.
  const double both = Microseconds(t0, t1) / kDrawRuns;
  std::printf("pose and draw once through the effect: %.0f us, so the draw alone about %.0f us (%u pixels covered; %s)\n",
              both, both - pose, covered, gfx::ContextDescription().c_str());

  d3dx::SafeRelease(controller);
  // The effect is released while the device still exists; the device reference lasts until main
  // returns.
  MainEffect::Release();
  // The holder is emptied before the device goes, so it is not left pointing at a destroyed one.
  CD3DDeviceHolder::SetDevice(nullptr);
  return 0;
}
