// CSkinMesh9: drawing one mesh container of a posed model with the main
// effect, and the two orders in which a model's containers are drawn.
//
// [SECTION] Material settings   the list entry of a material, decoded once per draw
// [SECTION] Pass state          what the frame renderer's current pass asks for
// [SECTION] Shared steps        the per-material block, texture animation, one pass
// [SECTION] Skinned containers  per attribute group: visibility, palette, colours, passes
// [SECTION] Rigid containers    per material
// [SECTION] Draw orders         back to front, and by frame tree
//
// The effect technique is chosen by the frame renderer; this code picks the
// pass of that technique and sets the fixed-function states around it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/character/mesh_materials.h"
#include "engine/graphics/device_holder.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/mesh/draw/distance_sort.h"
#include "engine/model/mesh/frames/mesh_material_lookup.h"
#include "engine/graphics/skin_engine_values.h"
#include "engine/model/mesh/draw/skin_light_arrays.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/draw/texture_animation.h"
#include "engine/view/camera.h"
#include "platform/gfx/types.h"

namespace {

// ---------------------------------------------------------------- [SECTION] Material settings

// Effect passes of the character technique.
enum SkinPass : std::uint32_t {
  // The values are handed to BeginPass as they are, so they must keep matching the order of passes
  // in the effect's technique.
  kPassUnlit = 0,
  kPassSelfShadow = 1,
  kPassOutline = 2,
  kPassSilhouette = 3,
  kPassRigid = 4,
  kPassToon = 7,
  kPassNoToon = 8,
  kPassAlternative = 9,
  kPassSelfShadowThird = 10,
  kPassToonThird = 11,
  kPassNoToonThird = 12,
  kPassDepthOfField = 13,
};

// Pass mask bits (GetSkinnedDrawPassMask).
constexpr std::int32_t kMainPassBit = 1;
constexpr std::int32_t kOutlinePassBit = 2;

constexpr float kGlowDepthBias = 0.001f;

d3dx::Vector4 VectorAt(const MaterialEntry& e, std::size_t off) {
  float c[4];
  e.ColourAt(off, c);
  return {c[0], c[1], c[2], c[3]};
}

// What drawing reads of one material list entry.
struct MaterialSettings {
  bool twoSided, outline, glow, reversedNormals, wireframe, unlit, lightsFollowChild, hidden;
  bool hdrObject, translucent, glowOnly, maskMaterial, silhouetteHidden, toonOn;
  std::int32_t selfShadow, depthFlag;
  // Zero means the material belongs to no group and is not filtered by the group masks.
  std::uint32_t groupMask;
  // Amounts taken away from red, green and blue; ToonAdjust turns them into factors.
  std::uint8_t toon[3];
  float outlineWidth, depthBias, depthAdjust, glowPower;
  d3dx::Vector4 outlineColour, specular, texColourAdjust;
  d3dx::Vector4 extraColour[mtl::kExtraLightCount], extraDirection[mtl::kExtraLightCount];
  bool extraOn[mtl::kExtraLightCount];
};

// Copies everything out of the entry's raw bytes, so the result does not depend on the table
// afterwards. Most switches become a plain non-zero test, while selfShadow and depthFlag keep
// their number because it is sent to the effect.
MaterialSettings Decode(const MaterialEntry& e) {
  MaterialSettings m{};
  m.twoSided = e.Int32At(mtl::kTwoSided) != 0;
  m.outline = e.Int32At(mtl::kOutline) != 0;
  m.selfShadow = e.Int16At(mtl::kSelfShadow);
  m.silhouetteHidden = e.Int16At(mtl::kSilhouetteHidden) != 0;
  m.glow = e.Int32At(mtl::kGlow) != 0;
  m.reversedNormals = e.Int32At(mtl::kReversedNormals) != 0;
  m.wireframe = e.Int16At(mtl::kWireframe) != 0;
  m.depthFlag = e.Int16At(mtl::kDepthFlag);
  m.unlit = e.Int16At(mtl::kUnlit) != 0;
  m.lightsFollowChild = e.Int16At(mtl::kLightsFollowChild) != 0;
  m.hidden = e.Int16At(mtl::kHidden) != 0;
  // Each half passes through uint16 first to stop sign extension. A low half of -1 with a high
  // half of 1 gives 0x0001FFFF; widened directly, the -1 would set all the upper bits too.
  m.groupMask = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.Int16At(mtl::kGroupMaskHigh))) << 16) |
                static_cast<std::uint16_t>(e.Int16At(mtl::kGroupMaskLow));
  m.hdrObject = e.Int16At(mtl::kHdrObject) != 0;
  m.translucent = e.ByteAt(mtl::kTranslucent) != 0;
  for (int i = 0; i < 3; ++i) m.toon[i] = e.ByteAt(mtl::kToonAdjust + i);
  m.toonOn = m.toon[0] || m.toon[1] || m.toon[2];
  m.glowOnly = e.Int16At(mtl::kGlowOnly) != 0;
  m.maskMaterial = e.Int16At(mtl::kMaskMaterial) != 0;
  m.outlineWidth = e.FloatAt(mtl::kOutlineWidth);
  m.outlineColour = VectorAt(e, mtl::kOutlineColour);
  m.specular = VectorAt(e, mtl::kSpecularColour);
  m.depthBias = e.FloatAt(mtl::kDepthBias);
  m.depthAdjust = e.FloatAt(mtl::kDepthAdjust);
  m.glowPower = e.FloatAt(mtl::kGlowPower);
  m.texColourAdjust = VectorAt(e, mtl::kTexColourAdjust);
  for (int k = 0; k < mtl::kExtraLightCount; ++k) {
    m.extraColour[k] = VectorAt(e, mtl::kExtraLightColours + k * mtl::kColourBytes);
    m.extraDirection[k] = VectorAt(e, mtl::kExtraLightDirections + k * mtl::kColourBytes);
    m.extraOn[k] = e.ByteAt(mtl::kExtraLightEnabled + k) != 0;
  }
  return m;
}

// Entry `index` of the slot's list. An index past the list's entries (a
// container with more materials than the list gives it) draws with entry 0's
// settings rather than whatever follows in the table.
const MaterialEntry* EntryFor(const MeshMaterialBlock* block, int index) {
  // Built on first use and kept for the life of the program, so the returned pointer stays valid
  // when the slot has no block.
  static const MaterialEntry kEmpty = [] {
    MaterialEntry e;
    e.Reset();
    return e;
  }();
  if (!block) return &kEmpty;
  if (index < 0 || index >= block->EntryCount()) index = 0;
  return &block->entries[index];
}

// ---------------------------------------------------------------- [SECTION] Pass state

// The frame renderer's switches for the pass being drawn.
struct PassState {
  bool depthMake;     // opaque phase when set, translucent phase when clear
  bool hdrObjects;    // only HDR object materials
  bool depthOfField;  // the depth-of-field depth pass
};

// Taken once at the start of a container's draw, so all its materials are judged by the same
// switches.
PassState CurrentPass() { return {GetDepthMakeFlag(), GetHdrObjectPassFlag(), GetDepthOfFieldPassFlag()}; }

// ---------------------------------------------------------------- [SECTION] Shared steps

d3dx::Vector4 operator*(const d3dx::Vector4& a, const d3dx::Vector4& b) {
  // Multiplies alpha along with the colour, which is why some callers set w again afterwards.
  return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

d3dx::Vector4 ColourOf(const d3dx::Color& c) { return {c.r, c.g, c.b, c.a}; }

// States go to the device the mesh draws on.
struct States {
  gfx::Device* device;
  void Render(std::uint32_t state, std::uint32_t value) const { device->SetRenderState(state, value); }
  void Stage(std::uint32_t stage, std::uint32_t type, std::uint32_t value) const {
    device->SetTextureStageState(stage, type, value);
  }
};

// The common per-material parameters: depth bias, outline, normals, fill mode,
// the extra lights (returned: how many of them count) and the culling of the
// main pass. `lightFrame` places the extra lights' directions.
int SetMaterialBlock(const States& s, const MaterialSettings& m, const d3dx::Matrix& lightFrame,
                     const d3dx::Matrix& lightSpace, bool glowDraw, bool sendLightsAlways) {
  // In a glow draw a glowing material's bias is lowered a little: 0.003 becomes 0.002. Other
  // materials keep their own value.
  MainEffect::SetFloat(kFxZBias, m.depthBias - (glowDraw && m.glow ? kGlowDepthBias : 0.0f));
  MainEffect::SetFloat(kFxZAdj, m.depthAdjust);
  MainEffect::SetFloat(kFxLines, m.outlineWidth);
  MainEffect::SetVector(kFxLineColor, &m.outlineColour);
  MainEffect::SetFloat(kFxRNor, m.reversedNormals ? -1.0f : 1.0f);
  s.Render(gfx::rs::kFillMode, m.wireframe ? gfx::fill::kWireframe : gfx::fill::kSolid);

  // Slots 0 and 1 must already hold the main lights. Enabled extra lights are packed from slot 2
  // without gaps, so a light that follows a disabled one moves down a slot.
  SkinLightArrays& lights = GetSkinLightArrays();
  int count = 0;
  for (int k = 0; k < mtl::kExtraLightCount; ++k) {
    if (!m.extraOn[k]) continue;
    lights.diffuse[2 + count] = m.extraColour[k];
    // The direction is turned by the frame first and by the light space second; the two turns
    // cannot be swapped in general.
    lights.direction[2 + count] = TurnLightDirection(TurnLightDirection(m.extraDirection[k], lightFrame), lightSpace);
    ++count;
  }
  if (count > 0) {
    // An extra light on the other side of the model from the main light does not count.
    const float mainZ = lights.direction[0].z, extraZ = lights.direction[2].z;
    // With one extra light on, a main z of -0.5 and an extra z of 0.2 take count from 1 to 0. A
    // main z of exactly 0 drops nothing.
    if ((mainZ < 0 && extraZ >= 0) || (mainZ > 0 && extraZ < 0)) --count;
  }
  // Without extra lights a skinned draw skips the upload and relies on the main lights sent
  // earlier; rigid draws ask for it every time. The light count below is sent in both cases.
  if (sendLightsAlways || count > 0) {
    MainEffect::SetVectorArray(kFxLightDiffuse, lights.diffuse, static_cast<std::uint32_t>(count + 2));
    MainEffect::SetVectorArray(kFxLightDirection, lights.direction, static_cast<std::uint32_t>(count + 2));
  }
  MainEffect::SetInt(kFxDirLightMAX, count + 2);
  MainEffect::SetInt(kFxSelfShadowFLG0, m.selfShadow);
  // Both callers send 0 here before their visibility test, so the material's own flag reaches the
  // effect only for a material that is drawn.
  MainEffect::SetInt(kFxDepthFLG, m.depthFlag);
  return count;
}

// Blending off and no textures: the silhouette and depth-of-field passes.
void SetUntextured(const States& s) {
  s.Render(gfx::rs::kAlphaBlendEnable, 0);
  MainEffect::SetTexture(kFxTexture0, nullptr);
  MainEffect::SetTexture(kFxTexture1, nullptr);
  MainEffect::SetInt(kFxTexture0FLG, 0);
  MainEffect::SetInt(kFxTexture1FLG, 0);
  // Stage 1 stays off until a lit skinned pass sets its colour operation again.
  s.Stage(1, gfx::tss::kColorOp, gfx::top::kDisable);
}

// The outline pre-pass culls the opposite winding, so this has to be set again before the main
// pass.
std::uint32_t MainCull(const MaterialSettings& m) { return m.twoSided ? gfx::cull::kNone : gfx::cull::kCw; }

// Alpha blending of a lit pass: blended in the translucent phase, off in the opaque one.
void SetLitBlend(const States& s, bool depthMake) {
  // The opaque phase only switches blending off; the factors and the alpha test keep whatever they
  // were set to before.
  if (depthMake) {
    s.Render(gfx::rs::kAlphaBlendEnable, 0);
    return;
  }
  s.Render(gfx::rs::kAlphaBlendEnable, 1);
  s.Render(gfx::rs::kAlphaTestEnable, 1);
  s.Render(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
  s.Render(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
  s.Stage(0, gfx::tss::kAlphaOp, gfx::top::kSelectArg1);
  s.Stage(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  s.Render(gfx::rs::kSeparateAlphaBlendEnable, 1);
  // Alpha keeps the larger of source and target, so 0.3 drawn over 0.8 leaves 0.8. The MAX
  // operation does not use the two alpha factors set below.
  s.Render(gfx::rs::kBlendOpAlpha, gfx::blendop::kMax);
  s.Render(gfx::rs::kSrcBlendAlpha, gfx::blend::kSrcAlpha);
  s.Render(gfx::rs::kDestBlendAlpha, gfx::blend::kDestAlpha);
}

// Takes the index in the slot's material list, not the material's number within its container. The
// offsets start at zero.
void SetTextureAnimation(int meshSlot, const TextureAnimationClock* clock, int entry) {
  float u = 0, v = 0;
  TextureAnimationOffsets(meshSlot, entry, clock, &u, &v);
  MainEffect::SetFloat(kFxTexUoff, u);
  MainEffect::SetFloat(kFxTexVoff, v);
}

// The effect is told not to save device state, so what a pass changes stays changed and callers
// set culling and blending before each draw. If Begin fails nothing is drawn; if BeginPass fails,
// End still closes the Begin. The subset is an attribute group for skinned meshes and a material
// index for rigid ones.
void DrawPass(gfx::Device* device, d3dx::Mesh* mesh, std::uint32_t pass, std::uint32_t subset) {
  std::uint32_t passes = 0;
  if (d3dx::Failed(MainEffect::Begin(&passes, d3dx::FX_DONOTSAVESTATE))) return;
  if (d3dx::Succeeded(MainEffect::BeginPass(pass))) {
    mesh->DrawSubset(device, subset);
    MainEffect::EndPass();
  }
  MainEffect::End();
}

// The lit pass of a skinned material.
std::uint32_t LitPass(bool selfShadow, bool alternative, bool toon, bool third) {
  // Self-shadow wins over toon, and the alternative pass counts only together with self-shadow. A
  // shadowed material with a third texture and no alternative gets pass 10; without self-shadow
  // but with toon it gets 11.
  if (selfShadow) return alternative ? kPassAlternative : (third ? kPassSelfShadowThird : kPassSelfShadow);
  if (toon) return third ? kPassToonThird : kPassToon;
  return third ? kPassNoToonThird : kPassNoToon;
}

d3dx::Vector4 ToonAdjust(const MaterialSettings& m) {
  // A byte of 0 leaves its channel at 1, 51 gives 1 - 0.2 = 0.8, and 255 takes the channel to 0.
  return {1.0f - m.toon[0] / 255.0f, 1.0f - m.toon[1] / 255.0f, 1.0f - m.toon[2] / 255.0f, 1.0f};
}

const d3dx::Material9& MaterialOf(const SkinMeshContainer* c, std::uint32_t i) {
  // Used for a container without materials. An index past the material list falls back to material
  // 0, so the caller always gets a valid reference.
  static const d3dx::Material9 kGrey{{0.5f, 0.5f, 0.5f, 0}, {}, {0.5f, 0.5f, 0.5f, 0}, {}, 0};
  if (!c->pMaterials || c->NumMaterials == 0) return kGrey;
  return c->pMaterials[i < c->NumMaterials ? i : 0].MatD3D;
}

gfx::Texture* TextureOf(const std::vector<gfx::Texture*>& textures, std::uint32_t i) {
  // Null stands for both an empty slot and an index past the list; callers handle the two alike.
  return i < textures.size() ? textures[i] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- [SECTION] Skinned containers

void CSkinMesh9::DrawSkinnedContainer(gfx::Device* device, SkinMeshContainer* c, SkinFrame* frame,
                                      int start, const d3dx::Matrix* lightSpace, int silhouette, int glow,
                                      const DistanceIndexPair* groupOrder) {
  // Each group goes through the same steps: decode its material, test visibility, send palette,
  // lights and colours, draw the outline if wanted, then choose textures and pass for the main
  // draw. Effect and device state carries over from group to group, so a step that depends on a
  // value has to set it itself.
  const States s{device};
  const PassState pass = CurrentPass();
  const MeshMaterialBlock* block = GetMeshMaterialBlock(m_meshSlot);
  const std::int32_t passMask = GetSkinnedDrawPassMask();
  const bool selfShadowOn = GetRenderSettings().ShadowSetting && ShadowReady;
  gfx::Texture* pixel = GetPixelTexture();
  // A reference to the shared array, not a copy: the extra lights that SetMaterialBlock stores for
  // a group are read through it in the outline colour sum below.
  const SkinLightArrays& lights = GetSkinLightArrays();
  // The frame whose texture is overridden does not glow.
  const bool overridden = IsTextureOverridden(frame);
  // On an overridden frame a glow draw keeps a power of 1 and leaves glow-only materials out.
  const bool glowDraw = glow && !overridden;
  const d3dx::Matrix& L = *lightSpace;
  d3dx::Mesh* mesh = c->GetMesh();
  const std::uint32_t groups =
      std::min<std::uint32_t>(c->AttributeGroupCount, static_cast<std::uint32_t>(c->BoneCombinations.size()));

  for (std::uint32_t g = 0; g < groups; ++g) {
    std::uint32_t group = g;
    // The order array holds kMaxOrderedGroups elements at most, so groups past that number are
    // taken in list order.
    if (groupOrder && g < static_cast<std::uint32_t>(kMaxOrderedGroups)) {
      const int ordered = groupOrder[g].index;
      if (ordered < 0 || static_cast<std::uint32_t>(ordered) >= groups) continue;
      group = static_cast<std::uint32_t>(ordered);
    }
    const d3dx::BoneCombination& combination = c->BoneCombinations[group];
    const std::uint32_t a = combination.AttribId;
    // Three numbers are in play: group picks the mesh subset and bones, a picks the container's
    // material and textures, and entry picks the settings in the slot's list. With start 4 and a
    // 2, the settings come from entry 6.
    const int entry = start + static_cast<int>(a);
    const MaterialSettings m = Decode(*EntryFor(block, entry));

    // Visibility.
    bool visible = true;
    // One shared bit with the visible mask is enough to show the group, but one shared bit with
    // the hidden mask, among the low 16, hides it again. A mask of 5 passes a visible mask of 4,
    // yet a hidden mask of 1 removes it.
    if (m.groupMask != 0 &&
        (!(m.groupMask & m_visibleGroupMask) || (m.groupMask & 0xFFFFu & m_hiddenGroupMask)))
      visible = false;
    if (m.maskMaterial) visible = false;
    MainEffect::SetInt(kFxDepthFLG, 0);
    // In a glow draw a material that does not glow gets 0, which turns the colours scaled by f
    // below to black instead of skipping the draw.
    const float f = glowDraw ? (m.glow ? m.glowPower : 0.0f) : 1.0f;
    MainEffect::SetFloat(kFxHDR_POWER_OBJ, f);
    if (m.hidden) visible = false;
    if (pass.hdrObjects && !m.hdrObject) visible = false;
    // Opaque materials belong to the phase with depthMake set and translucent ones to the phase
    // with it clear. The depth-of-field pass is the exception: with depthMake set it takes both.
    if (!pass.depthMake && !m.translucent) visible = false;
    if (pass.depthMake && m.translucent && !pass.depthOfField) visible = false;
    if (m.glowOnly && !glowDraw) visible = false;
    if (m.silhouetteHidden && silhouette) visible = false;
    if (!visible) continue;

    // Palette: the bones of this group, placed by their frames.
    if (!EnsurePaletteSize(static_cast<std::int32_t>(c->PaletteEntryCount))) return;
    // This many matrices are uploaded, even when the group's bone list is shorter and the loop
    // ends early.
    const std::uint32_t entries = c->PaletteEntryCount;
    for (std::uint32_t k = 0; k < entries && k < combination.BoneId.size(); ++k) {
      const std::uint32_t b = combination.BoneId[k];
      // An entry without a usable bone is passed over without closing the gap, because a vertex's
      // index byte addresses the palette by position k.
      if (b == d3dx::kUnusedBone || b >= c->BoneMatrixPointers.size() || b >= c->BoneOffsetMatrices.size() ||
          !c->BoneMatrixPointers[b])
        continue;
      d3dx::Matrix bone;
      // The offset matrix comes first: it takes a bind-pose vertex into the bone's space, and the
      // frame's matrix then places it in the world. The view is applied after that, and both
      // results are kept because the effect receives both arrays.
      d3dx::MatrixMultiply(&bone, &c->BoneOffsetMatrices[b], c->BoneMatrixPointers[b]);
      d3dx::MatrixMultiply(&m_paletteWorldView[k], &bone, &m_viewMatrix);
      m_paletteWorld[k] = bone;
    }
    MainEffect::SetMatrixArray(kFxWorldMatrixArray, m_paletteWorldView.data(), entries);
    MainEffect::SetMatrixArray(kFxWorldMatrixArrayNoView, m_paletteWorld.data(), entries);

    // Extra lights follow the first child's frame when the material says so.
    const SkinFrame* lightFrame = m.lightsFollowChild && frame->FirstChild() ? frame->FirstChild() : frame;
    const int count = SetMaterialBlock(s, m, lightFrame->CombinedTransformationMatrix, L, glowDraw, false);

    // Colours.
    const d3dx::Material9& material = MaterialOf(c, a);
    gfx::Texture* third = TextureOf(c->ThirdTextures, a);
    const d3dx::Vector4 D = ColourOf(material.Diffuse);
    // An ambient of 0.5 with an emissive of 0.1 gives (0.5 + 0.7) * 0.8 + 0.1 = 1.06. The result
    // is not clamped here, and ambient alpha is neither raised nor scaled.
    const d3dx::Vector4 A = (ColourOf(material.Ambient) + d3dx::Vector4{0.7f, 0.7f, 0.7f, 0}) *
                                d3dx::Vector4{0.8f, 0.8f, 0.8f, 1} +
                            ColourOf(material.Emissive);
    MainEffect::SetVector(kFxMaterialDiffuse, &D);
    MainEffect::SetVector(kFxMaterialAmbient, &A);
    if (third) MainEffect::SetVector(kFxMaterialSpecular, &m.specular);
    // Only the two main lights count in this sum. With A 0.4, two lights of 0.5 and D 0.9 it
    // reaches 1.26, which the next line cuts to 1 before the texture adjustment and glow power
    // apply.
    const d3dx::Vector4 lit = (A + lights.diffuse[0] + lights.diffuse[1]) * D;
    d3dx::Vector4 meshDiffuse{std::min(lit.x, 1.0f), std::min(lit.y, 1.0f), std::min(lit.z, 1.0f), 1.0f};
    meshDiffuse = meshDiffuse * m.texColourAdjust * f;
    // The product above scaled alpha as well; without this a glow factor of 0 would also make the
    // alpha 0.
    meshDiffuse.w = 1.0f;
    MainEffect::SetVector(kFxMeshDiffuse, &meshDiffuse);
    const d3dx::Vector4 noToon = m.texColourAdjust * f * A;
    MainEffect::SetVector(kFxMeshNoToonSdwDiffuse, &noToon);
    d3dx::Vector4 lightSum = A;
    // Covers the main lights plus the extra lights that SetMaterialBlock counted, so it must run
    // after that call.
    for (int i = 0; i < count + 2; ++i) lightSum = lightSum + lights.diffuse[i];
    d3dx::Vector4 line = lightSum * D * m.outlineColour;
    // The alpha comes from the light sum alone, not from the diffuse or outline colour.
    line.w = lightSum.w;
    MainEffect::SetVector(kFxLineDiffuse, &line);
    MainEffect::SetVector(kFxTexColorAdj, &m.texColourAdjust);
    const d3dx::Vector4 diffuseAdjust = m.texColourAdjust * f;
    MainEffect::SetVector(kFxDiffuseAdj, &diffuseAdjust);
    const d3dx::Vector4 toon = ToonAdjust(m);
    MainEffect::SetVector(kFxTexColorAdjToon, &toon);

    const bool isLit = !m.unlit;
    const bool outline = m.outline && !pass.depthOfField;
    // The last influence's weight is one minus the others, so one influence gives 0 here. The cast
    // comes before the subtraction, so a count of 0 gives -1 instead of wrapping round.
    const int curNumBones = static_cast<int>(c->InfluenceCount) - 1;

    // Outline pre-pass: the back faces, drawn first, make the rim.
    if (!silhouette && !glow && pass.depthMake && outline) {
      // Drawn in the opaque phase only. The condition tests glow itself, not glowDraw, so an
      // overridden frame gets no outline in a glow draw either.
      s.Render(gfx::rs::kAlphaBlendEnable, 0);
      s.Render(gfx::rs::kCullMode, gfx::cull::kCcw);
      MainEffect::SetInt(kFxCurNumBones, curNumBones);
      MainEffect::SetInt(kFxiMosaicEnable, 0);
      if (passMask & kOutlinePassBit) DrawPass(device, mesh, kPassOutline, group);
    }

    // Has to follow the outline pre-pass, which leaves the opposite culling set.
    s.Render(gfx::rs::kCullMode, MainCull(m));
    std::uint32_t chosen;
    if (silhouette) {
      SetUntextured(s);
      chosen = kPassSilhouette;
    } else {
      // The override replaces only the main texture; the second and third still come from the
      // container. With no main texture the pixel texture is bound and the flag is 0.
      gfx::Texture* main = overridden ? m_overrideTexture : TextureOf(c->Textures, a);
      MainEffect::SetTexture(kFxTexture0, main ? main : pixel);
      MainEffect::SetInt(kFxTexture0FLG, main ? 1 : 0);
      SetTextureAnimation(m_meshSlot, m_textureClock, entry);
      if (!isLit) {
        chosen = kPassUnlit;
        MainEffect::SetTexture(kFxTexture1, pixel);
        MainEffect::SetInt(kFxTexture1FLG, 0);
      } else {
        // Needs the setting, a ready shadow and the material's own flag together.
        const bool selfShadow = selfShadowOn && m.selfShadow != 0;
        chosen = LitPass(selfShadow, m_alternativePass != 0, m.toonOn, third != nullptr);
        // Without a third texture this slot is left alone, and LitPass then does not return one of
        // the passes for a third texture.
        if (third) MainEffect::SetTexture(kFxTexture2, third);
        gfx::Texture* second = TextureOf(c->SecondTextures, a);
        MainEffect::SetTexture(kFxTexture1, second ? second : pixel);
        MainEffect::SetInt(kFxTexture1FLG, second ? 1 : 0);
        s.Stage(0, gfx::tss::kColorOp, gfx::top::kModulate);
        s.Stage(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
        s.Stage(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
        // Turns stage 1 back on after an untextured draw disabled it.
        s.Stage(1, gfx::tss::kColorOp, gfx::top::kModulate);
        s.Stage(1, gfx::tss::kColorArg1, gfx::ta::kTexture);
        s.Stage(1, gfx::tss::kColorArg2, gfx::ta::kCurrent);
        SetLitBlend(s, pass.depthMake);
      }
    }

    MainEffect::SetInt(kFxCurNumBones, curNumBones);
    // Must stay after the branches above, since it overrides both their pass and the textures and
    // blending they set.
    if (pass.depthOfField) {
      SetUntextured(s);
      chosen = kPassDepthOfField;
    }
    MainEffect::SetInt(kFxiMosaicEnable, 0);
    const d3dx::Vector4 noMask{0, 0, 0, 0};
    MainEffect::SetVector(kFxMaskDiffuse, &noMask);
    // The mask bit holds back only the draw; the states and parameters above are set either way.
    if (passMask & kMainPassBit) DrawPass(device, mesh, chosen, group);
  }
}

// ---------------------------------------------------------------- [SECTION] Rigid containers

void CSkinMesh9::DrawRigidContainer(gfx::Device* device, SkinMeshContainer* c, SkinFrame* frame,
                                    const d3dx::Matrix* lightSpace, int silhouette, int glow) {
  const States s{device};
  const PassState pass = CurrentPass();
  const MeshMaterialBlock* block = GetMeshMaterialBlock(m_meshSlot);
  // Looked up by the container's name here, because DrawMeshContainer does not pass its
  // materialStart on to rigid draws.
  const int start = FindMaterialEntryStart(m_meshSlot, c->Name);
  const SkinLightArrays& lights = GetSkinLightArrays();
  const d3dx::Matrix& world = frame->CombinedTransformationMatrix;
  d3dx::Mesh* mesh = c->GetMesh();
  // A stage's screen is a rigid frame: it shows the projected picture instead
  // of its own texture.
  const bool overridden = IsTextureOverridden(frame);

  // Switched off again after the loop, so a material that is not drawn must use continue; a return
  // from inside would leave it on.
  s.Render(gfx::rs::kNormalizeNormals, 1);
  device->SetTransform(gfx::ts::kWorld, &world);
  MainEffect::SetMatrix(kFxCombinedMTRX, &world);
  // A container without materials still draws subset 0 once, with the grey material.
  const std::uint32_t materials = std::max<std::uint32_t>(c->NumMaterials, 1);
  for (std::uint32_t i = 0; i < materials; ++i) {
    const int entry = start + static_cast<int>(i);
    const MaterialSettings m = Decode(*EntryFor(block, entry));
    const d3dx::Material9& material = MaterialOf(c, i);
    const auto colour = [](const d3dx::Color& c) { return gfx::ColorValue{c.r, c.g, c.b, c.a}; };
    const gfx::Material fixed{colour(material.Diffuse), colour(material.Ambient), colour(material.Specular),
                              colour(material.Emissive), material.Power};
    device->SetMaterial(&fixed);
    // Sent again for each material, so extra lights of the previous one do not carry over to the
    // next.
    MainEffect::SetVectorArray(kFxLightDiffuse, lights.diffuse, 2);
    MainEffect::SetVectorArray(kFxLightDirection, lights.direction, 2);
    MainEffect::SetInt(kFxDirLightMAX, 2);
    MainEffect::SetFloat(kFxHDR_POWER_OBJ, 1.0f);
    MainEffect::SetInt(kFxDepthFLG, 0);

    bool visible = !m.hidden;
    const float f = glow ? (m.glow ? m.glowPower : 0.0f) : 1.0f;
    MainEffect::SetFloat(kFxHDR_POWER_OBJ, f);
    if (pass.hdrObjects && !m.hdrObject) visible = false;
    // Equal values mean the wrong phase: an opaque material waits for depthMake set, a translucent
    // one for it clear. The depth-of-field pass makes no exception here, unlike for skinned
    // groups.
    if (pass.depthMake == m.translucent) visible = false;
    if (m.glowOnly && !glow) visible = false;
    if (!visible) continue;

    SetMaterialBlock(s, m, world, *lightSpace, glow != 0, true);
    // The cull mode of the common block, as a skinned group's main pass takes
    // it: without it a rigid model drew with whatever the previous draw left.
    s.Render(gfx::rs::kCullMode, MainCull(m));
    // The enabled extra lights tint the material.
    d3dx::Vector4 tint{1, 1, 1, 1};
    // The colours multiply, so two enabled lights with red 0.5 and 0.8 leave a red tint of 0.4.
    // Alpha is multiplied as well.
    for (int k = 0; k < mtl::kExtraLightCount; ++k)
      if (m.extraOn[k]) tint = tint * m.extraColour[k];
    if (!silhouette) {
      // A missing texture is bound as null with its flag at 0; skinned groups bind the pixel
      // texture instead.
      gfx::Texture* texture = overridden ? m_overrideTexture : TextureOf(c->Textures, i);
      MainEffect::SetTexture(kFxTexture0, texture);
      MainEffect::SetInt(kFxTexture0FLG, texture ? 1 : 0);
      SetTextureAnimation(m_meshSlot, m_textureClock, entry);
      s.Stage(0, gfx::tss::kColorOp, gfx::top::kModulate);
      s.Stage(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
      s.Stage(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
      SetLitBlend(s, pass.depthMake);
    } else {
      MainEffect::SetTexture(kFxTexture0, nullptr);
      MainEffect::SetInt(kFxTexture0FLG, 0);
    }
    MainEffect::SetTexture(kFxTexture1, nullptr);
    MainEffect::SetInt(kFxTexture1FLG, 0);
    const d3dx::Vector4 D = ColourOf(material.Diffuse) * tint;
    // Ambient and emissive are added as they are, without the raise and scale that skinned
    // materials get.
    const d3dx::Vector4 A = (ColourOf(material.Ambient) + ColourOf(material.Emissive)) * tint;
    MainEffect::SetVector(kFxMaterialDiffuse, &D);
    MainEffect::SetVector(kFxMaterialAmbient, &A);
    MainEffect::SetVector(kFxTexColorAdj, &m.texColourAdjust);
    const d3dx::Vector4 toon = ToonAdjust(m);
    MainEffect::SetVector(kFxTexColorAdjToon, &toon);
    MainEffect::SetInt(kFxTexColorAdjToonFlag, m.toonOn ? 1 : 0);
    DrawPass(device, mesh, silhouette ? kPassSelfShadow : kPassRigid, i);
  }
  s.Render(gfx::rs::kNormalizeNormals, 0);
}

void CSkinMesh9::DrawMeshContainer(SkinMeshContainer* c, SkinFrame* frame, int materialStart,
                                   const d3dx::Matrix* lightSpace, int silhouette, int glow,
                                   const DistanceIndexPair* groupOrder) {
  // The model's own device takes precedence over the shared one. Nothing is drawn, and no state is
  // touched, when the container, frame, device or mesh is missing.
  gfx::Device* device = m_device ? m_device : CD3DDeviceHolder::GetDevice();
  if (!c || !frame || !device || !c->GetMesh()) return;
  d3dx::Matrix identity;
  // The identity matrix lives in this call, which is long enough because the draw finishes before
  // it returns.
  if (!lightSpace) lightSpace = d3dx::MatrixIdentity(&identity);
  // The presence of skin info decides the path. The group order matters only to skinned
  // containers, whose subsets are attribute groups.
  if (c->pSkinInfo) DrawSkinnedContainer(device, c, frame, materialStart, lightSpace, silhouette, glow, groupOrder);
  else DrawRigidContainer(device, c, frame, lightSpace, silhouette, glow);
}

// ---------------------------------------------------------------- [SECTION] Draw orders

void CSkinMesh9::DrawContainersSorted(SkinFrame* root, const d3dx::Matrix* lightSpace, int silhouette,
                                      int glow) {
  // At the limit the sorted lists are not used at all, and the model is drawn in tree order.
  if (m_containerCount >= kMaxMeshContainers) {
    DrawFrameTree(root, lightSpace, silhouette, glow);
    return;
  }
  d3dx::Vector3 e;
  GetEyePosition(&e);
  // Measures from the eye to the matrix's translation row, so a container or group is placed by
  // its origin and not by its nearest vertex.
  auto distanceTo = [&](const d3dx::Matrix& m) {
    const d3dx::Vector3 d{m._41 - e.x, m._42 - e.y, m._43 - e.z};
    return d3dx::Vec3Length(&d);
  };
  bool keepGroupOrder = true;
  for (int i = 0; i < m_containerCount; ++i) {
    // The index travels with the distance, so after sorting it still finds the container, frame
    // and material start in the parallel arrays.
    m_containerOrder[i] = {distanceTo(m_containerFrameMatrices[i]), i};
    // One container at the limit turns group ordering off for the whole model; the containers
    // themselves are still sorted.
    if (m_containers[i] && m_containers[i]->AttributeGroupCount >= static_cast<std::uint32_t>(kMaxOrderedGroups))
      keepGroupOrder = false;
  }
  // Farthest first, so that blended surfaces are drawn over what lies behind them.
  SortByDistanceDescending(m_containerOrder, m_containerCount);

  for (int n = 0; n < m_containerCount; ++n) {
    const int i = m_containerOrder[n].index;
    SkinMeshContainer* c = m_containers[i];
    if (!c) continue;
    if (!keepGroupOrder) {
      DrawMeshContainer(c, m_containerFrames[i], m_containerMaterialStarts[i], lightSpace, silhouette, glow,
                        nullptr);
      continue;
    }
    if (m_skipContainer && m_skippedContainerName && c->Name && std::strcmp(c->Name, m_skippedContainerName) == 0)
      continue;
    const DistanceIndexPair* order = nullptr;
    if (c->pSkinInfo) {
      // Groups are ordered by the current position of their first bone.
      const int groups = static_cast<int>(std::min<std::size_t>(
          {c->AttributeGroupCount, c->BoneCombinations.size(), static_cast<std::size_t>(kMaxOrderedGroups)}));
      for (int g = 0; g < groups; ++g) {
        // Stays 0 when the group has no used bone or that bone has no matrix, which puts the group
        // at the end of the order.
        float d = 0.0f;
        for (std::uint32_t b : c->BoneCombinations[g].BoneId) {
          if (b == d3dx::kUnusedBone) continue;
          if (b < c->BoneMatrixPointers.size() && c->BoneMatrixPointers[b]) d = distanceTo(*c->BoneMatrixPointers[b]);
          // Ends the search at the first used bone, whether or not it had a matrix.
          break;
        }
        // Groups 0, 1 and 2 at distances 5, 0 and 9 are drawn in the order 2, 0, 1.
        m_groupOrder[g] = {d, g};
      }
      SortByDistanceDescending(m_groupOrder, groups);
      // The order array is shared by the model's containers and refilled for each, so it is valid
      // only for the draw that follows.
      order = m_groupOrder;
    }
    DrawMeshContainer(c, m_containerFrames[i], m_containerMaterialStarts[i], lightSpace, silhouette, glow, order);
  }
}

// Draws a frame's containers, then its whole subtree, then moves to the next sibling. Siblings are
// walked in a loop, so the recursion goes only as deep as the tree; a null frame draws nothing. No
// distances are compared on this path.
void CSkinMesh9::DrawFrameTree(SkinFrame* frame, const d3dx::Matrix* lightSpace, int silhouette, int glow) {
  for (SkinFrame* f = frame; f; f = f->Sibling()) {
    // A frame can hold a chain of containers, and each finds its material start by its own name.
    for (SkinMeshContainer* c = static_cast<SkinMeshContainer*>(f->pMeshContainer); c; c = c->Next())
      DrawMeshContainer(c, f, FindMaterialEntryStart(m_meshSlot, c->Name), lightSpace, silhouette, glow, nullptr);
    if (f->FirstChild()) DrawFrameTree(f->FirstChild(), lightSpace, silhouette, glow);
  }
}
