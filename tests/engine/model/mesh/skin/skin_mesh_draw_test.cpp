// Drawing mesh containers: which effect pass each material of a skinned or
// rigid container gets in each render pass (through a recording effect), and
// a posed model drawn through the sample effect on the headless device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh/draw/skin_light_arrays.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/camera.h"
#include "platform/d3dx/xfile.h"
#include "tests/engine/model/mesh/skin/recording_effect.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

using Pass = testskin::RecordingEffect::Pass;

// The material block and the mesh are both made for this slot, so edits made through Entry() are
// what the mesh draws with. SetUp and TearDown both reset the slot.
constexpr int kSlot = 30;

// A unit quad in the x/y plane skinned to "Bone", its lower-left triangle red
// (material 0), its upper-right one green (material 1), both facing +z; and a
// rigid quad "Plate" of the same two materials under frame "Stand", 5 units
// behind it.
#define TWO_COLOUR_QUAD                                                   \
  "   4; -0.5;-0.5;0;, 0.5;-0.5;0;, -0.5;0.5;0;, 0.5;0.5;0;;\n"            \
  "   2; 3;0,1,2;, 3;1,3,2;;\n"                                            \
  "   MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"                 \
  "   MeshMaterialList { 2; 2; 0,1;;\n"                                    \
  "    Material { 1;0;0;1;; 5; 0;0;0;; 0;0;0;; }\n"                        \
  "    Material { 0;1;0;1;; 5; 0;0;0;; 0;0;0;; } }\n"
// The four vertices have weight 1 on "Bone" with an identity offset, so the quad moves exactly as
// that frame does. TWO_COLOUR_QUAD gives each mesh two faces with one material each, which is why
// a draw with nothing hidden yields one pass per material, red before green.
const char kModelX[] =
    "xof 0303txt 0032\n"
    "Frame Root {\n"
    " Frame Bone { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } }\n"
    " Frame Body {\n"
    "  Mesh Quad {\n"
    TWO_COLOUR_QUAD
    "   XSkinMeshHeader { 1; 1; 1; }\n"
    "   SkinWeights { \"Bone\"; 4; 0,1,2,3; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    "  }\n"
    " }\n"
    " Frame Stand { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-5,1;; }\n"
    "  Mesh Plate {\n"
    TWO_COLOUR_QUAD
    "  }\n"
    " }\n"
    "}\n";

// Lit skinned passes and the rest of the character technique.
enum : std::uint32_t { kUnlit = 0, kOutline = 2, kSilhouette = 3, kRigid = 4, kToon = 7, kNoToon = 8, kDof = 13 };

// Loads the model and gives it four material entries, 0 and 1 for the quad and 2 and 3 for the
// plate. A test calls Record() first, changes entries or renderer flags, then calls Draw() and
// compares the passes begun. Entries and flags keep their values between draws of one test, so
// later expectations build on earlier settings.
class ContainerDraw : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ResetMeshMaterials(kSlot);
    ResetRendererState();
    // True selects the opaque phase, which most tests start from. With false, the draw takes the
    // translucent materials instead.
    SetDepthMake(true);
    block = GetMeshMaterialBlock(kSlot);
    block->count = 4;  // entries 0, 1 for the quad; 2, 3 for the plate
    // The names match the two meshes in the model text, two entries each because each mesh has two
    // materials.
    for (int e = 0; e < 4; ++e) block->entries[e].SetMeshName(e < 2 ? "Quad" : "Plate");
    mesh = std::make_unique<CSkinMesh9>(m_device.Get(), kSlot);
    CAllocateHierarchy allocator(mesh.get());
    d3dx::Frame* root = nullptr;
    // The size leaves out the literal's terminating null. A failed ASSERT returns from SetUp at
    // once and the test body is not run, but TearDown still is.
    ASSERT_EQ(d3dx::LoadMeshHierarchyFromXInMemory(kModelX, sizeof kModelX - 1, d3dx::MESH_MANAGED, &allocator,
                                                   nullptr, &root, nullptr),
              d3dx::S_OK);
    mesh->SetFrameRoot(static_cast<SkinFrame*>(root));
    ASSERT_EQ(mesh->SetupBoneMatrixPointers(mesh->GetFrameRoot()), d3dx::S_OK);
    // Posed before the draw tables are built: the sorted draw places
    // containers by their frames as they stood then.
    d3dx::Matrix identity;
    mesh->UpdateFrameMatrices(mesh->GetFrameRoot(), d3dx::MatrixIdentity(&identity));
    ASSERT_EQ(mesh->FinishLoad(), d3dx::S_OK);
    // The tests rely on this order: container 0 is the skinned quad and container 1 the rigid
    // plate.
    ASSERT_EQ(mesh->GetContainerCount(), 2);
  }
  // The third textures belong to a Ref in the test body, which is gone by now, so the pointers are
  // cleared before the mesh that holds them is destroyed. The mesh and the bound effect are let go
  // while the device holder still has the device. The globals are put back so that the next test
  // starts from the same values.
  void TearDown() override {
    for (int i = 0; mesh && i < mesh->GetContainerCount(); ++i)
      for (auto& t : mesh->GetContainer(i)->ThirdTextures) t = nullptr;  // the test's own textures
    mesh.reset();
    BindEffectHandles(nullptr);
    ResetMeshMaterials(kSlot);
    ResetRendererState();
    GetRenderSettings().ShadowSetting = 0;
    ShadowReady = 0;
    CD3DDeviceHolder::SetDevice(nullptr);
  }

  // Binds a recording effect that also notes the cull mode and blending at each pass.
  testskin::RecordingEffect* Record() {
    auto* effect = new testskin::RecordingEffect();
    // BeginPass runs this hook before it stores the pass, so the states are those in force when
    // the pass begins, after the drawing code has set them for that material. A later change on
    // the device does not alter what was recorded.
    effect->onPass = [this](Pass& p) {
      std::uint32_t v = 0;
      m_device->GetRenderState(gfx::rs::kCullMode, &v);
      p.states["cull"] = v;
      m_device->GetRenderState(gfx::rs::kAlphaBlendEnable, &v);
      p.states["blend"] = v;
    };
    BindEffectHandles(effect);
    return effect;
  }
  // Draws container i (0 the skinned quad, 1 the rigid plate) and gives the passes begun.
  std::vector<Pass> Draw(int i, int silhouette = 0, int glow = 0) {
    // The cast holds only while the effect bound by Record() is the main effect, so Record() must
    // come first. Clearing the passes limits the result to this draw, but the recorder's parameter
    // values stay: a value that this draw does not set still shows what an earlier draw left.
    auto* effect = static_cast<testskin::RecordingEffect*>(MainEffect::GetEffect());
    effect->passes.clear();
    d3dx::Matrix identity;
    mesh->DrawMeshContainer(mesh->GetContainer(i), mesh->GetContainerFrame(i), mesh->GetContainerMaterialStart(i),
                            d3dx::MatrixIdentity(&identity), silhouette, glow, nullptr);
    // This is a copy, so a test can keep one draw's passes while it makes another.
    return effect->passes;
  }
  // Keeps draw order and repeats, since two materials with the same pass must show up as two
  // entries.
  std::vector<std::uint32_t> PassesOf(const std::vector<Pass>& passes) {
    std::vector<std::uint32_t> out;
    for (const Pass& p : passes) out.push_back(p.pass);
    return out;
  }
  MaterialEntry& Entry(int e) { return block->entries[e]; }

  // Points at the slot's own block and is not owned here; the mesh is.
  MeshMaterialBlock* block = nullptr;
  std::unique_ptr<CSkinMesh9> mesh;
};

using Passes = std::vector<std::uint32_t>;

}  // namespace

// Each row sets both materials alike, so the expected result is the row's pass twice. For example,
// self-shadow with a third texture gives pass 10, the alternative flag turns that into 9, and toon
// alone gives 7.
TEST_F(ContainerDraw, lit_skinned_materials_take_their_pass_from_shadow_alternative_toon_and_third_texture) {
  Record();
  gfx::Ref<gfx::Texture> third = m_device.MakeTexture(gfx::Image(1, 1, 0xFFFFFFFF));
  const struct {
    bool selfShadow, alternative, toon, third;
    std::uint32_t pass;
  } rows[] = {
      {true, true, false, true, 9},   {true, false, false, true, 10}, {true, false, true, false, 1},
      {false, true, true, true, 11},  {false, false, true, false, 7}, {false, true, false, true, 12},
      {false, false, false, false, 8},
  };
  // The shadow rows need both this setting and ShadowReady.
  GetRenderSettings().ShadowSetting = 1;
  ShadowReady = 1;
  SkinMeshContainer* quad = mesh->GetContainer(0);
  for (const auto& r : rows) {
    for (int e = 0; e < 2; ++e) {
      Entry(e).SetInt16At(mtl::kSelfShadow, r.selfShadow ? 1 : 0);
      // Any toon row uses 40 here; what matters to the pass choice is that the byte is not zero.
      Entry(e).SetByteAt(mtl::kToonAdjust + 1, r.toon ? 40 : 0);
      // Indexed by the material's place within the container, not by its entry in the block. The
      // container is handed a plain pointer, and the local Ref keeps the texture alive during the
      // draws.
      quad->ThirdTextures[e] = r.third ? third.Get() : nullptr;
    }
    mesh->SetAlternativePassFlag(r.alternative);
    const std::vector<Pass> passes = Draw(0);
    EXPECT_EQ(PassesOf(passes), (Passes{r.pass, r.pass}))
        << "shadow " << r.selfShadow << " alternative " << r.alternative << " toon " << r.toon << " third " << r.third;
    if (r.third) {
      EXPECT_EQ(passes[0].textures.at("Texture2"), third.Get());
    }
  }
  // Without shadow buffers the self-shadow value no longer selects a shadow pass.
  ShadowReady = 0;
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kNoToon, kNoToon}));
  // An unlit material takes the flat pass whatever else it says.
  Entry(0).SetInt16At(mtl::kUnlit, 1);
  // Each material chooses by itself: entry 0 turns to pass 0 while entry 1 keeps pass 8.
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kUnlit, kNoToon}));
}

// Material 0 begins two passes, the outline (2) and then its normal one (8), and material 1 begins
// one, so three passes come from two materials. The culling checks show that the reversed mode set
// for the outline does not leak into the passes after it.
TEST_F(ContainerDraw, an_outline_material_in_the_opaque_phase_draws_the_outline_with_reversed_culling_first) {
  Record();
  Entry(0).SetInt32At(mtl::kOutline, 1);
  Entry(1).SetInt32At(mtl::kTwoSided, 1);
  const std::vector<Pass> passes = Draw(0);
  ASSERT_EQ(PassesOf(passes), (Passes{kOutline, kNoToon, kNoToon}));
  EXPECT_EQ(passes[0].states.at("cull"), gfx::cull::kCcw);
  EXPECT_EQ(passes[1].states.at("cull"), gfx::cull::kCw);
  EXPECT_EQ(passes[2].states.at("cull"), gfx::cull::kNone) << "a two-sided material is not culled";
  EXPECT_EQ(passes[1].states.at("blend"), 0u);
  // No outline in a silhouette or glow draw, nor in the depth-of-field pass (which draws pass 13).
  EXPECT_EQ(PassesOf(Draw(0, 1, 0)), (Passes{kSilhouette, kSilhouette}));
  SetDepthOfFieldPassFlag(true);
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kDof, kDof}));
}

// A nonzero mask draws when it shares a bit with the visible mask and none with the hidden mask.
// Mask 2 against visible 1 gives 2 & 1 = 0, so it is hidden; against visible 3 it gives 2 and is
// drawn, until hidden mask 2 takes it out again. Entry 1 keeps mask 0 and so supplies the one pass
// that remains.
TEST_F(ContainerDraw, group_masks_hide_materials_outside_the_visible_groups) {
  Record();
  Entry(0).SetInt16At(mtl::kGroupMaskLow, 2);
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kNoToon})) << "mask 2 is hidden while the visible mask is 1; mask 0 always draws";
  mesh->SetVisibleGroupMask(3);
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kNoToon, kNoToon}));
  mesh->SetHiddenGroupMask(2);
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kNoToon})) << "a hidden group bit wins";
  mesh->SetHiddenGroupMask(0);
  Entry(0).SetInt16At(mtl::kGroupMaskLow, 0);
  // The high half counts from bit 16, so the whole mask is 0x10000, which shares no bit with the
  // visible mask 3.
  Entry(0).SetInt16At(mtl::kGroupMaskHigh, 1);  // bit 16
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kNoToon}));
  Entry(0).SetInt16At(mtl::kGroupMaskHigh, 0);
  // The flags are set one at a time and cleared again, so each is shown to hide the material
  // without the other.
  for (std::size_t flag : {mtl::kHidden, mtl::kMaskMaterial}) {
    Entry(1).SetInt16At(flag, 1);
    EXPECT_EQ(PassesOf(Draw(0)), (Passes{kNoToon})) << "flag at " << flag;
    Entry(1).SetInt16At(flag, 0);
  }
}

TEST_F(ContainerDraw, translucent_materials_draw_in_the_translucent_phase_and_also_in_the_depth_of_field_pass) {
  Record();
  Entry(0).SetByteAt(mtl::kTranslucent, 1);
  // Entry 2 is the plate's first material, so each container now has one translucent and one
  // opaque material.
  Entry(2).SetByteAt(mtl::kTranslucent, 1);
  // Opaque phase: only the opaque material, blending off.
  std::vector<Pass> passes = Draw(0);
  ASSERT_EQ(passes.size(), 1u);
  // Both materials would use the same pass number, so the colour tells which one was drawn:
  // component 1 is green.
  EXPECT_EQ(passes[0].Value("MaterialDiffuse", 1), 1.0f) << "the green material";
  EXPECT_EQ(PassesOf(Draw(1)), (Passes{kRigid}));
  // Translucent phase: only the translucent one, blended.
  SetDepthMake(false);
  passes = Draw(0);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].Value("MaterialDiffuse", 0), 1.0f) << "the red material";
  EXPECT_EQ(passes[0].states.at("blend"), 1u);
  EXPECT_EQ(PassesOf(Draw(1)), (Passes{kRigid}));
  // The depth-of-field depth pass draws skinned translucent materials in the opaque phase too; rigid ones not.
  SetDepthMake(true);
  SetDepthOfFieldPassFlag(true);
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kDof, kDof}));
  EXPECT_EQ(PassesOf(Draw(1)), (Passes{kRigid}));
}

// Materials that do not glow are still drawn in a glow draw, in black with alpha 1, instead of
// being left out.
TEST_F(ContainerDraw, a_glow_draw_gives_glow_materials_their_power_and_the_others_black) {
  Record();
  Entry(0).SetInt32At(mtl::kGlow, 1);
  Entry(0).SetFloatAt(mtl::kGlowPower, 2.5f);
  // Both materials get the same bias, so the difference between 0.009 and 0.01 below comes from
  // the glow setting alone.
  Entry(0).SetFloatAt(mtl::kDepthBias, 0.01f);
  Entry(1).SetFloatAt(mtl::kDepthBias, 0.01f);
  const std::vector<Pass> passes = Draw(0, 0, 1);
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].Value("HDR_POWER_OBJ"), 2.5f);
  EXPECT_FLOAT_EQ(passes[0].Value("ZBias"), 0.009f) << "a glowing material sits a little closer";
  EXPECT_EQ(passes[1].Value("HDR_POWER_OBJ"), 0.0f);
  EXPECT_FLOAT_EQ(passes[1].Value("ZBias"), 0.01f);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(passes[1].Value("MeshDiffuse", c), 0.0f);
  EXPECT_EQ(passes[1].Value("MeshDiffuse", 3), 1.0f);
  // A glow-only material appears in glow draws only.
  Entry(1).SetInt16At(mtl::kGlowOnly, 1);
  EXPECT_EQ(Draw(0).size(), 1u);
  EXPECT_EQ(Draw(0, 0, 1).size(), 2u);
}

// The main light points along +z. An extra light along +z agrees with it and raises the count from
// 2 to 3; one along -z opposes it and the count stays 2.
TEST_F(ContainerDraw, an_extra_light_counts_unless_it_shines_from_the_other_side_than_the_main_light) {
  Record();
  GetSkinLightArrays().direction[0] = {0, 0, 1, 0};
  Entry(0).SetByteAt(mtl::kExtraLightEnabled, 1);
  Entry(0).SetColourAt(mtl::kExtraLightColours, 0.25f, 0.5f, 0.75f, 1);
  for (float z : {1.0f, -1.0f}) {
    Entry(0).SetColourAt(mtl::kExtraLightDirections, 0, 0, z, 0);
    const std::vector<Pass> passes = Draw(0);
    ASSERT_EQ(passes.size(), 2u);
    const float lights = z > 0 ? 3.0f : 2.0f;
    EXPECT_EQ(passes[0].Value("DirLightMAX"), lights) << "extra light z " << z;
    if (z > 0) {
      // The recorder flattens vector arrays to four floats per entry, so index 8 + 2 is entry 2,
      // component 2: the 0.75 given as blue above. It is checked just for the accepted light,
      // because a value from the earlier draw could still be recorded in the other case.
      EXPECT_EQ(passes[0].Value("LightDiffuse", 8 + 2), 0.75f) << "entry 2 is the extra light";
    }
    EXPECT_EQ(passes[1].Value("DirLightMAX"), 2.0f) << "the other material has none";
  }
}

// With a count of 1, the quad's second material falls back to entry 0. It therefore takes that
// entry's outline, giving 2, 8, 2, 8, and the hidden flag in entry 1 has no effect.
TEST_F(ContainerDraw, a_material_past_the_containers_list_entries_draws_with_entry_zeros_settings) {
  Record();
  block->count = 1;  // only entry 0 belongs to the list; entry 1 still holds what was there
  Entry(0).SetInt32At(mtl::kOutline, 1);
  Entry(1).SetInt16At(mtl::kHidden, 1);
  EXPECT_EQ(PassesOf(Draw(0)), (Passes{kOutline, kNoToon, kOutline, kNoToon}));
}

TEST_F(ContainerDraw, a_rigid_container_draws_each_visible_material_with_the_rigid_pass) {
  auto* effect = Record();
  // The plate's materials start at entry 2, so this hides its red one and leaves the green.
  Entry(2).SetInt16At(mtl::kHidden, 1);
  std::vector<Pass> passes = Draw(1);
  ASSERT_EQ(PassesOf(passes), (Passes{kRigid})) << "the hidden material is skipped, the other drawn";
  EXPECT_EQ(passes[0].Value("MaterialDiffuse", 1), 1.0f);
  EXPECT_EQ(passes[0].Value("DirLightMAX"), 2.0f);
  // One matrix is recorded as 16 floats; an empty result would mean that it was never set.
  EXPECT_EQ(effect->Last("CombinedMTRX").size(), 16u);
  EXPECT_EQ(PassesOf(Draw(1, 1)), (Passes{1})) << "a silhouette draw uses pass 1";
  // Extra lights tint a rigid material's colours.
  Entry(3).SetByteAt(mtl::kExtraLightEnabled, 1);
  Entry(3).SetColourAt(mtl::kExtraLightColours, 0.5f, 0.5f, 0.5f, 1);
  Entry(3).SetColourAt(mtl::kExtraLightDirections, 0, 0, 1, 0);
  passes = Draw(1);
  ASSERT_EQ(passes.size(), 1u);
  // The material's green of 1 times the light's 0.5. A rigid container shows the extra light in
  // its material colour, where a skinned one adds an entry to the light arrays.
  EXPECT_EQ(passes[0].Value("MaterialDiffuse", 1), 0.5f);
}

TEST_F(ContainerDraw, a_rigid_material_culls_as_its_two_sided_setting_says_whatever_was_set_before) {
  Record();
  for (const bool twoSided : {false, true}) {
    Entry(3).SetInt32At(mtl::kTwoSided, twoSided ? 1 : 0);
    // Starts from a mode that neither case expects, so a draw that left culling alone would fail
    // both times.
    m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kCcw);
    const std::vector<Pass> passes = Draw(1);
    ASSERT_EQ(passes.size(), 2u);
    // Pass 1 is entry 3, the plate's second material; entry 2 stays one-sided throughout.
    EXPECT_EQ(passes[1].states.at("cull"), twoSided ? gfx::cull::kNone : gfx::cull::kCw) << twoSided;
  }
}

// The quad stands at z 0 and the plate at z -5. From z 2 they are 2 and 7 away, so the plate comes
// first; from z -9 they are 9 and 4 away, so the quad does. The camera looks at z -2, between
// them, which puts both in front of it from either side.
TEST_F(ContainerDraw, the_sorted_draw_goes_farthest_first_and_leaves_out_the_skipped_container) {
  Record();
  auto* effect = static_cast<testskin::RecordingEffect*>(MainEffect::GetEffect());
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  for (float eyeZ : {2.0f, -9.0f}) {
    SetCameraF(0, 0, eyeZ, 0, 0, -2, 0, 1, 0, 60);
    effect->passes.clear();
    mesh->DrawContainersSorted(mesh->GetFrameRoot(), &identity, 0, 0);
    const Passes expected = eyeZ > 0 ? Passes{kRigid, kRigid, kNoToon, kNoToon} : Passes{kNoToon, kNoToon, kRigid, kRigid};
    EXPECT_EQ(effect->PassNumbers(), expected) << "eye at z " << eyeZ;
  }
  // The eye is still at z -9 here, where both containers were drawn a moment ago, so the missing
  // plate passes come from this call.
  mesh->SetSkippedContainer(1, "Plate");
  effect->passes.clear();
  mesh->DrawContainersSorted(mesh->GetFrameRoot(), &identity, 0, 0);
  EXPECT_EQ(effect->PassNumbers(), (Passes{kNoToon, kNoToon}));
}

// ------------------------------------------------------------------ through the sample effect

class ModelPicture : public ContainerDraw {
 protected:
  // Uses the real effect file in place of the recorder, so Record() and Draw() are not used by
  // these tests. The mesh and device come from the base class and must be set up first. The camera
  // stands on the +z side, which the quad faces.
  void SetUp() override {
    ContainerDraw::SetUp();
    m_app = std::make_unique<testsupport::ScopedAppFolder>(testsupport::SampleDataPath().parent_path());
    ASSERT_EQ(LoadMainEffectFile(kEffectFileShaderModel2), 0);
    ASSERT_TRUE(CreatePixelTexture());
    MainEffect::SetTechnique(kTechT0);
    SetCameraF(0, 0, 2, 0, 0, 0, 0, 1, 0, 60);
    for (int e = 0; e < 4; ++e) Entry(e).SetInt16At(mtl::kUnlit, 1);  // plain material colours
  }
  // Releases the effect first, while the device holder still has the device; the base class clears
  // the holder at its end.
  void TearDown() override {
    MainEffect::Release();
    ContainerDraw::TearDown();
  }

  // Poses with the bone moved right by x and draws the skinned quad (the plate
  // is hidden) seen from the camera through an orthographic 2 x 2 view.
  gfx::Image Picture(float x) {
    // The plate lies behind the quad along the view and would otherwise show where the quad leaves
    // a gap.
    for (int e = 2; e < 4; ++e) Entry(e).SetInt16At(mtl::kHidden, 1);
    // Overwrites the bone's whole local matrix, so moves do not add up: Picture(0) after
    // Picture(0.5) is back at the centre.
    d3dx::MatrixTranslation(&static_cast<SkinFrame*>(d3dx::FrameFind(mesh->GetFrameRoot(), "Bone"))->TransformationMatrix,
                            x, 0, 0);
    d3dx::Matrix world, view, projection;
    d3dx::MatrixIdentity(&world);
    GetCameraState(&camera);
    view = camera.view;
    // Right-handed orthographic: x and y of the 2 x 2 view to -1..1, depth 0.1..10 to 0..1.
    const float zn = 0.1f, zf = 10;
    // The last row holds the depth offset, as for row vectors. The quad lies at view z -2, which
    // gives -2 / -9.9 + 0.1 / -9.9, about 0.19, well inside 0..1.
    projection = d3dx::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 / (zn - zf), 0, 0, 0, zn / (zn - zf), 1);
    // Every picture starts from opaque black, which is the colour the tests expect wherever
    // nothing is drawn.
    m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF000000, 1, 0);
    m_device->SetRenderState(gfx::rs::kZEnable, 1);
    mesh->UpdateAndDraw(m_device.Get(), 0, &world, &view, &projection, nullptr, nullptr, nullptr, 0, &view, 0, 0, 0);
    return m_device.ReadTarget();
  }

  CameraState camera{};
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
  testsupport::MessageBoxScript m_boxes;
};

// One unit is 32 pixels, so x maps to 32 + 32x and y to 32 - 32y. The sampled regions keep clear
// of the quad's edges and of the diagonal between the triangles: at column 40 the diagonal is at
// row 24, so rows 42 to 46 are well within red.
TEST_F(ModelPicture, a_posed_model_draws_its_materials_where_its_bone_puts_them) {
  // Bone moved right by half the view: the quad spans x 0..1 (pixels 32..63), y -0.5..0.5 (rows 16..47).
  const gfx::Image image = Picture(0.5f);
  EXPECT_TRUE(testsupport::RegionIs(image, 0, 0, 30, 64, 0xFF000000)) << "nothing left of centre";
  EXPECT_TRUE(testsupport::RegionIs(image, 35, 42, 40, 46, 0xFFFF0000, 2)) << "the red lower-left triangle";
  EXPECT_TRUE(testsupport::RegionIs(image, 56, 18, 62, 22, 0xFF00FF00, 2)) << "the green upper-right triangle";
}

// Without the bone's shift the quad covers columns 16 to 47, so the sampled regions lie about 16
// pixels further left than in the test above. Each picture is cleared first, so the two phases do
// not build on one another and each shows one colour alone.
TEST_F(ModelPicture, the_opaque_phase_leaves_out_translucent_and_hidden_group_materials) {
  Entry(0).SetByteAt(mtl::kTranslucent, 1);
  gfx::Image image = Picture(0.0f);
  EXPECT_TRUE(testsupport::RegionIs(image, 18, 42, 24, 46, 0xFF000000)) << "translucent red waits for its phase";
  EXPECT_TRUE(testsupport::RegionIs(image, 40, 18, 46, 22, 0xFF00FF00, 2));
  SetDepthMake(false);
  image = Picture(0.0f);
  EXPECT_TRUE(testsupport::RegionIs(image, 18, 42, 24, 46, 0xFFFF0000, 2));
  EXPECT_TRUE(testsupport::RegionIs(image, 40, 18, 46, 22, 0xFF000000));
  // Back to the opaque phase with red opaque again, so the group mask is the one thing that can
  // hide green below.
  SetDepthMake(true);
  Entry(0).SetByteAt(mtl::kTranslucent, 0);
  Entry(1).SetInt16At(mtl::kGroupMaskLow, 2);
  image = Picture(0.0f);
  EXPECT_TRUE(testsupport::RegionIs(image, 18, 42, 24, 46, 0xFFFF0000, 2));
  EXPECT_TRUE(testsupport::RegionIs(image, 40, 18, 46, 22, 0xFF000000)) << "group 2 is not visible";
}
