// CSkinMesh9: the per-model effect constants the frame update sends before a
// posed model's containers are drawn: eye, main lights, soft-shadow samples,
// the view, projection and shadow matrices and the default material values.
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/skin_engine_values.h"
#include "engine/model/mesh/draw/skin_light_arrays.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/view/camera.h"

namespace {

// Slots 0 and 1 hold the main lights, written by SetModelConstants; the material code in
// skin_mesh_draw.cpp fills the slots from 2 on. The array outlives a call, so whatever the last
// writer left stays readable.
SkinLightArrays g_lights;

constexpr int kSoftShadowSamples = 12;

// Directions of the soft-shadow taps, scaled by ShadowMapScale over the map size.
constexpr float kSoftShadowDirections[kSoftShadowSamples][2] = {
    {-0.326212f, -0.40581f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f}, {-0.203345f, 0.620716f},
    {0.96234f, -0.194983f},  {0.473434f, -0.480026f}, {0.519456f, 0.767022f},  {0.185461f, -0.893124f},
    {0.507431f, 0.064425f},  {0.89642f, 0.412458f},   {-0.32194f, -0.932645f}, {-0.79155f, -0.59771f},
};

constexpr float kSpecMapMagnitude = 0.07f;
constexpr float kSpecMapAdd = 0.15f;
constexpr float kDegreesToRadians = 0.017453292f;

d3dx::Vector4 ColourVector(const d3dx::Color& c) { return {c.r, c.g, c.b, c.a}; }

// A map side as a divisor (a size that was never set counts as one texel).
float MapSide(int side) { return side > 0 ? static_cast<float>(side) : 1.0f; }

}  // namespace

// Hands out the one shared array for writing as well as reading. Container draws read slots 0 and
// 1 from it, so SetModelConstants has to run before them.
SkinLightArrays& GetSkinLightArrays() { return g_lights; }

// Reads m_viewMatrix, m_lightViewMatrix and m_shadowProjection, which must already hold this
// frame's values. Each light pointer may be null; otherwise it must point at two elements.
void CSkinMesh9::SetModelConstants(const d3dx::Matrix& world, const d3dx::Matrix& projection,
                                   const d3dx::Vector4* lightDirections, const d3dx::Color* lightColours) {
  const float w = MapSide(GetShadowMapWidth()), h = MapSide(GetShadowMapHeight());
  // Takes x and y from -1..1 to 0..1 with y flipped, then adds half a texel. With w = 1024, x = -1
  // lands on 0.5 / 1024, the centre of the first texel. The zero third column drops z.
  const d3dx::Matrix bias(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0.5f + 0.5f / w, 0.5f + 0.5f / h, 0, 1);
  if (!IsMainEffectLoaded()) return;

  d3dx::Vector3 eye;
  GetEyePosition(&eye);
  const d3dx::Vector4 eyePos{eye.x, eye.y, eye.z, 1.0f};
  MainEffect::SetVector(kFxEyePos, &eyePos);

  for (int i = 0; i < 2; ++i) {
    g_lights.diffuse[i] = lightColours ? ColourVector(lightColours[i]) : d3dx::Vector4{1, 1, 1, 1};
    // The stored direction has already been turned by the view matrix, so it must be computed
    // again whenever the view changes.
    g_lights.direction[i] =
        TurnLightDirection(lightDirections ? lightDirections[i] : d3dx::Vector4{0, 0, 1, 0}, m_viewMatrix);
  }
  MainEffect::SetVectorArray(kFxLightDiffuse, g_lights.diffuse, 2);

  d3dx::Vector4 samples[kSoftShadowSamples];
  // The scale counts in texels: with a scale of 2 and a width of 1024, the first tap's x becomes
  // -0.326212 * 2 / 1024, about -0.00064.
  const float r = GetShadowMapScale();
  for (int i = 0; i < kSoftShadowSamples; ++i)
    samples[i] = {kSoftShadowDirections[i][0] * r / w, kSoftShadowDirections[i][1] * r / h, 0, 0};
  const RenderSettings& settings = GetRenderSettings();
  if (settings.SoftShadowSetting && ShaderModel3FlagA) {
    MainEffect::SetInt(kFxShadowAddFlag, kSoftShadowSamples);
    MainEffect::SetVectorArray(kFxShadowAdd, samples, kSoftShadowSamples);
    MainEffect::SetInt(kFxShadowRoundFlag, settings.RoundShadowSetting && ShaderModel3FlagB ? 1 : 0);
  } else {
    // A count of zero is all that is sent here; the tap array and the round flag keep their
    // earlier values.
    MainEffect::SetInt(kFxShadowAddFlag, 0);
  }

  MainEffect::SetMatrix(kFxmSP, &m_shadowProjection);
  MainEffect::SetMatrix(kFxmP, &projection);
  MainEffect::SetMatrix(kFxmV, &m_viewMatrix);
  MainEffect::SetMatrix(kFxmVL, &m_lightViewMatrix);
  MainEffect::SetFloat(kFxSpecMapMAG, kSpecMapMagnitude);
  MainEffect::SetFloat(kFxSpecMapADD, kSpecMapAdd);
  // The ids are reached by adding i, so the five that start at kFxmSP2 and at kFxmVL2 must stay
  // consecutive.
  for (int i = 0; i < 5; ++i) {
    MainEffect::SetMatrix(kFxmSP2 + i, &m_shadowProjection);
    MainEffect::SetMatrix(kFxmVL2 + i, &m_lightViewMatrix);
  }

  d3dx::Matrix worldView, worldViewProjection, worldLight, worldLightProjection;
  d3dx::MatrixMultiply(&worldView, &world, &m_viewMatrix);
  d3dx::MatrixMultiply(&worldViewProjection, &worldView, &projection);
  d3dx::MatrixMultiply(&worldLight, &world, &m_lightViewMatrix);
  d3dx::MatrixMultiply(&worldLightProjection, &worldLight, &projection);
  MainEffect::SetMatrix(kFxmWV, &worldView);
  MainEffect::SetMatrix(kFxmWVP, &worldViewProjection);
  MainEffect::SetMatrix(kFxmWVPL, &worldLightProjection);
  MainEffect::SetMatrix(kFxmSB, &bias);

  MainEffect::SetVectorArray(kFxLightDirection, g_lights.direction, 2);
  MainEffect::SetFloat(kFxParse, CameraRecord().fov * kDegreesToRadians);
  // From here on these are starting values; SetMaterialBlock sends the same parameters again for
  // each material it sets up.
  MainEffect::SetFloat(kFxZBias, 0.0f);
  MainEffect::SetFloat(kFxZAdj, 0.0f);
  MainEffect::SetFloat(kFxLines, kDefaultOutlineWidth);
  MainEffect::SetFloat(kFxRNor, 1.0f);
  const d3dx::Vector4 black{0, 0, 0, 1};
  MainEffect::SetVector(kFxLineColor, &black);
}
