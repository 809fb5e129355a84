// Instances drawn in a view on the headless device: the camera's view and
// projection reach the device, the shadow view swaps in the light's, and a
// posed model draws where its instance stands.
#include <gtest/gtest.h>

#include <memory>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/instance/instance_draw.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/view/camera.h"
#include "engine/view/lights.h"
#include "platform/d3dx/xfile.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

// Meshes and instances live in separate slot tables, so the same number can be used in both
// without a clash.
constexpr int kMeshSlot = 70;
constexpr int kSlot = 70;
// Radians per degree: 60 * kDeg is about 1.0472.
constexpr float kDeg = 0.017453292f;

// A unit quad in the x/y plane skinned to "Bone", facing +z: its lower-left
// triangle red, its upper-right one green.
const char kQuadX[] =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    " Frame Bone { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } }\n"
    " Frame Body {\n"
    "  Mesh Quad {\n"
    "   4; -0.5;-0.5;0;, 0.5;-0.5;0;, -0.5;0.5;0;, 0.5;0.5;0;;\n"
    "   2; 3;0,1,2;, 3;1,3,2;;\n"
    "   MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
    "   MeshMaterialList { 2; 2; 0,1;;\n"
    "    Material { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }\n"
    "    Material { 0;1;0;1;; 5; 0;0;0;; 0;0;0;; } }\n"
    "   XSkinMeshHeader { 1; 1; 1; }\n"
    "   SkinWeights { \"Bone\"; 4; 0,1,2,3; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    "  }\n"
    " }\n"
    "}\n";

void ExpectNear(const d3dx::Matrix& a, const d3dx::Matrix& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-4) << r << "," << c;
}

// The aspect is 1 because the target is square. The near and far planes have to match those the
// draw uses, or the comparison fails. The call returns a pointer to p, which is copied before p
// goes out of scope.
d3dx::Matrix Perspective(float degrees) {
  d3dx::Matrix p;
  return *d3dx::MatrixPerspectiveFovRH(&p, degrees * kDeg, 1.0f, 0.1f, 100000.0f);
}

class InstanceView : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    m_app = std::make_unique<testsupport::ScopedAppFolder>(testsupport::SampleDataPath().parent_path());
    ASSERT_EQ(LoadMainEffectFile(kEffectFileShaderModel2), 0);
    ASSERT_TRUE(CreatePixelTexture());
    ResetRendererState();
    SetDepthMake(true);
    ResetMeshMaterials(kMeshSlot);
    MeshMaterialBlock* block = GetMeshMaterialBlock(kMeshSlot);
    // One entry for each of the quad's two materials, both under its mesh name.
    block->count = 2;
    for (int e = 0; e < 2; ++e) {
      block->entries[e].SetMeshName("Quad");
      block->entries[e].SetInt16At(mtl::kUnlit, 1);  // plain material colours
    }
    auto* mesh = new CSkinMesh9(m_device.Get(), kMeshSlot);
    CAllocateHierarchy allocator(mesh);
    d3dx::Frame* root = nullptr;
    // The size leaves out the string's terminating zero. The allocator works on the mesh, so the
    // mesh has to exist before the load.
    ASSERT_EQ(d3dx::LoadMeshHierarchyFromXInMemory(kQuadX, sizeof kQuadX - 1, d3dx::MESH_MANAGED, &allocator,
                                                   nullptr, &root, nullptr),
              d3dx::S_OK);
    // The cast relies on the allocator having created the frames as SkinFrame. The bone pointers
    // are then set up from this root, so it must be stored first, and the mesh is finished before
    // it goes into its slot and an instance is made from it.
    mesh->SetFrameRoot(static_cast<SkinFrame*>(root));
    ASSERT_EQ(mesh->SetupBoneMatrixPointers(mesh->GetFrameRoot()), d3dx::S_OK);
    ASSERT_EQ(mesh->FinishLoad(), d3dx::S_OK);
    PlaceSkinMeshInSlot(kMeshSlot, mesh);
    CreateMeshInstance(kSlot, kMeshSlot);
    ASSERT_NE(GetMeshInstance(kSlot), nullptr);
    MainEffect::SetTechnique(kTechT0);
    ResetLightTable();
    ResetShadowViewSettings();
    // The eye is 2 units from the quad with a 60 degree field, so half the picture covers 2 *
    // tan(30°), about 1.155 units. On 64 pixels that is about 27.7 pixels per unit, and the
    // centred quad spans roughly pixels 18 to 46.
    SetCameraF(0, 0, 2, 0, 0, 0, 0, 1, 0, 60);
  }
  void TearDown() override {
    // The instance goes before the mesh it was made from, and the holder lets go of the device
    // last.
    DeleteMeshInstance(kSlot);
    FreeSkinMeshSlot(kMeshSlot);
    MainEffect::Release();
    ResetMeshMaterials(kMeshSlot);
    ResetRendererState();
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  gfx::Image Draw() {
    // Clearing first means that no pixel of an earlier Draw in the same test can satisfy a later
    // check. The slot range excludes its end, so just the one instance is drawn.
    m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000, 1, 0);
    m_device->SetRenderState(gfx::rs::kZEnable, 1);
    DrawMeshInstances(0, kSlot, kSlot + 1, 0, 0, 0, 0, 0, 0, 1.0f);
    return m_device.ReadTarget();
  }

  // Held as a member so that the app folder lasts beyond SetUp, for the whole test.
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
  testsupport::MessageBoxScript m_boxes;
};

}  // namespace

TEST_F(InstanceView, the_camera_view_and_projection_reach_the_device_even_when_nothing_is_drawn) {
  DrawMeshInstances(0, kSlot, kSlot, 0, 0, 0, 0, 0, 0, 1.0f);  // end not past first: nothing drawn
  d3dx::Matrix view, projection;
  m_device->GetTransform(gfx::ts::kView, &view);
  m_device->GetTransform(gfx::ts::kProjection, &projection);
  ExpectNear(view, CameraRecord().view);
  ExpectNear(projection, Perspective(60));
}

TEST_F(InstanceView, the_stage_lit_shadow_view_without_a_stage_looks_from_the_light_with_forty_degrees) {
  // The vector has length 3, yet the eye is expected at z = 80 and not 240: only its direction
  // counts.
  SetDirectionalLight(0, 0, 0, 3);
  // A pose-only instance sends no geometry; this test needs just the transforms that the draw
  // sets.
  SetInstancePoseOnly(kSlot, 1);
  DrawMeshInstances(0, kSlot, kSlot + 1, 1, 0, 0, 0, 1, 0, 1.0f);
  d3dx::Matrix view, projection, light;
  m_device->GetTransform(gfx::ts::kView, &view);
  m_device->GetTransform(gfx::ts::kProjection, &projection);
  // The light eye stands the object light distance (80) along light 0's direction.
  const d3dx::Vector3 eye{0, 0, 80}, at{0, 0, 0}, up{0, 1, 0};
  d3dx::MatrixLookAtRH(&light, &eye, &at, &up);
  ExpectNear(view, light);
  // The camera was set to 60 degrees, so 40 shows that the projection was swapped along with the
  // view.
  ExpectNear(projection, Perspective(40));
}

TEST_F(InstanceView, a_posed_model_draws_where_its_instance_stands) {
  gfx::Image centred = Draw();
  // Image y runs downward, so rows 38 to 42 lie below the centre. The patch covers about -0.36 to
  // -0.22 on both model axes, well clear of the diagonal and the edges.
  EXPECT_TRUE(testsupport::RegionIs(centred, 22, 38, 26, 42, 0xFFFF0000, 2)) << "red lower-left triangle";
  EXPECT_TRUE(testsupport::RegionIs(centred, 38, 22, 42, 26, 0xFF00FF00, 2)) << "green upper-right triangle";
  EXPECT_TRUE(testsupport::RegionIs(centred, 0, 0, 12, 64, 0xFF000000)) << "nothing at the left edge";

  SetInstancePosition(kSlot, 0.5, 0, 0);  // half a unit right: the quad spans x 0..1
  gfx::Image moved = Draw();
  // The moved quad starts near pixel 32 and ends near 60; stopping at 30 leaves a small margin at
  // its left edge.
  EXPECT_TRUE(testsupport::RegionIs(moved, 0, 0, 30, 64, 0xFF000000)) << "nothing left of centre";
  EXPECT_TRUE(testsupport::RegionIs(moved, 36, 38, 40, 42, 0xFFFF0000, 2));

  SetInstanceVisible(kSlot, 0);
  EXPECT_TRUE(testsupport::RegionIs(Draw(), 0, 0, 64, 64, 0xFF000000)) << "a hidden instance draws nothing";
}
