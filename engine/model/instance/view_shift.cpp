// The view shift flag and vector.
#include "engine/model/instance/view_shift.h"

namespace {

std::int32_t g_viewShiftFlag = 0;
d3dx::Vector3 g_viewShift{0, 0, 0};

}  // namespace

void SetViewShift(std::int32_t flag, float x, float y, float z) {
  g_viewShiftFlag = flag;
  g_viewShift = {x, y, z};
}

std::int32_t GetViewShiftFlag() { return g_viewShiftFlag; }

// Does not look at the flag: the matrix carries the stored vector even when the flag is 0, so the
// caller must check GetViewShiftFlag first.
d3dx::Matrix* BuildViewShiftMatrix(d3dx::Matrix* out) {
  return d3dx::MatrixTranslation(out, g_viewShift.x, g_viewShift.y, g_viewShift.z);
}
