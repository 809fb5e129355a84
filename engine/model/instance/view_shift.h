// The engine's one view shift: a translation the character renderers multiply
// into their projection. Both the flag and the vector are zero at start and
// nothing in the editors sets them, so the projection is normally unchanged.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

// Stores the flag and the shift vector.
void SetViewShift(std::int32_t flag, float x, float y, float z);
// The stored flag (the instance draw applies the shift only when it is set).
std::int32_t GetViewShiftFlag();
// The translation matrix of the stored vector; identity while it is zero.
d3dx::Matrix* BuildViewShiftMatrix(d3dx::Matrix* out);
