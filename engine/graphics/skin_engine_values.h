// Process-wide values shared by the render settings, the skinned-mesh update
// and drawing, and the instance drawing. Plain variables without a lock.
#pragma once

#include <cstdint>

// The soft-shadow sample offset scale (shadow map width / 20); 120 until set.
float GetShadowMapScale();
// Stores the soft-shadow sample offset scale.
void SetShadowMapScale(float scale);
// Which skinned-mesh passes may draw: bit 1 the outline pre-pass, bit 0 the
// main pass; all bits set (-1).
std::int32_t GetSkinnedDrawPassMask();
// Nonzero when instance drawing is switched off; always 0 in the editors.
std::int32_t IsInstanceDrawingOff();
