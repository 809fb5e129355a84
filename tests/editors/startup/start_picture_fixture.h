#pragma once
// A start picture for the tests and the fuzz seeds: opaque pixels of a fixed
// pattern that differs from pixel to pixel, so that a picture read back in
// the wrong order or size shows.
#include <cstdint>

#include "editors/startup/start_picture.h"

namespace startpicturetest {

// A width x height picture of the pattern.
inline pindle::StartPicture PatternPicture(uint32_t width, uint32_t height) {
  pindle::StartPicture p;
  p.width = width;
  p.height = height;
  for (uint32_t i = 0; i < width * height; ++i) p.pixels.push_back(0xFF000000u | (i * 2654435761u >> 8));
  return p;
}

}  // namespace startpicturetest
