#pragma once
// Limits of the image helpers.
#include <cstdint>

namespace korvel {

// Widest and tallest BMP accepted (thumbnails and item pictures are a few
// hundred pixels; this keeps a hostile header from asking for gigabytes).
constexpr int32_t kMaxBmpDimension = 16384;

}  // namespace korvel
