#pragma once
// Comparing read-back pictures with a per-channel tolerance, with a failure
// message that says where and by how much they differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gfx/image.h"

namespace testsupport {

struct ImageDiff {
  bool sizeMismatch = false;
  uint32_t differingPixels = 0;  // pixels with some channel off by more than the tolerance
  uint32_t maxDelta = 0;         // largest channel difference anywhere
  uint32_t firstX = 0, firstY = 0;
  gfx::Color32 expected = 0, actual = 0;  // at the first differing pixel
};

// Compares every channel of every pixel; alpha is skipped when ignoreAlpha.
ImageDiff CompareImages(const gfx::Image& expected, const gfx::Image& actual, uint32_t tolerance = 0,
                        bool ignoreAlpha = false);

// gtest assertion: EXPECT_TRUE(ImagesMatch(a, b, tol)).
::testing::AssertionResult ImagesMatch(const gfx::Image& expected, const gfx::Image& actual, uint32_t tolerance = 0,
                                       bool ignoreAlpha = false);

// Every pixel of image inside [x0, x1) x [y0, y1) equals colour within tolerance.
::testing::AssertionResult RegionIs(const gfx::Image& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                    gfx::Color32 colour, uint32_t tolerance = 0, bool ignoreAlpha = false);

// Colour as "AARRGGBB" for messages.
std::string ColourText(gfx::Color32 c);

}  // namespace testsupport
