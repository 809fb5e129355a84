// The skinned-mesh engine values.
#include "engine/graphics/skin_engine_values.h"

namespace {

float g_shadowMapScale = 120.0f;
// Only the scale has a setter; this mask and the flag below keep their initial values for the
// whole run.
std::int32_t g_skinnedDrawPassMask = -1;
std::int32_t g_instanceDrawingOff = 0;

}  // namespace

float GetShadowMapScale() { return g_shadowMapScale; }

void SetShadowMapScale(float scale) { g_shadowMapScale = scale; }

std::int32_t GetSkinnedDrawPassMask() { return g_skinnedDrawPassMask; }

std::int32_t IsInstanceDrawingOff() { return g_instanceDrawingOff; }
