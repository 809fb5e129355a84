/*
 * Compares 32-bit pictures channel by channel and turns the result into gtest assertions.
 * CompareImages gathers the figures and ImagesMatch words them, while RegionIs checks a rectangle
 * against one colour and stops at its first bad pixel. All of them measure a pixel by
 * ChannelDelta, its single worst channel, so differences in several channels do not add up.
 */
#include "tests/support/image_compare.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {
namespace {

uint32_t ChannelDelta(gfx::Color32 a, gfx::Color32 b, bool ignoreAlpha) {
  uint32_t worst = 0;
  // Alpha is the top byte, so stopping at shift 24 leaves it out.
  for (int shift = 0; shift < (ignoreAlpha ? 24 : 32); shift += 8) {
    // The casts to int let the difference go negative before abs: 0x10 against 0x18 gives -8 and
    // so 8, where unsigned arithmetic would wrap.
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    worst = std::max<uint32_t>(worst, static_cast<uint32_t>(d));
  }
  return worst;
}

}  // namespace

std::string ColourText(gfx::Color32 c) {
  // Eight hex digits and the terminating zero fit with room to spare.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", c);
  return buf;
}

ImageDiff CompareImages(const gfx::Image& expected, const gfx::Image& actual, uint32_t tolerance, bool ignoreAlpha) {
  ImageDiff diff;
  // Returns before any pixel is read, as the loops below use the expected size for both images.
  if (expected.width != actual.width || expected.height != actual.height) {
    diff.sizeMismatch = true;
    return diff;
  }
  for (uint32_t y = 0; y < expected.height; ++y)
    for (uint32_t x = 0; x < expected.width; ++x) {
      const gfx::Color32 e = expected.Pixel(x, y), a = actual.Pixel(x, y);
      const uint32_t d = ChannelDelta(e, a, ignoreAlpha);
      // Updated ahead of the tolerance test, so maxDelta also shows differences that were let
      // through: deltas of 2 and 3 at tolerance 4 give maxDelta 3 and no differing pixels.
      diff.maxDelta = std::max(diff.maxDelta, d);
      if (d > tolerance) {
        if (diff.differingPixels == 0) {
          diff.firstX = x;
          diff.firstY = y;
          diff.expected = e;
          diff.actual = a;
        }
        ++diff.differingPixels;
      }
    }
  return diff;
}

::testing::AssertionResult ImagesMatch(const gfx::Image& expected, const gfx::Image& actual, uint32_t tolerance,
                                       bool ignoreAlpha) {
  const ImageDiff d = CompareImages(expected, actual, tolerance, ignoreAlpha);
  // Has to come before the pixel count, which is 0 for a size mismatch too and would pass as a
  // match.
  if (d.sizeMismatch)
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  if (d.differingPixels == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d.differingPixels << " pixels differ (max delta " << d.maxDelta
                                       << "); first at (" << d.firstX << ", " << d.firstY << "): "
                                       << ColourText(d.actual) << ", expected " << ColourText(d.expected);
}

::testing::AssertionResult RegionIs(const gfx::Image& image, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                                    gfx::Color32 colour, uint32_t tolerance, bool ignoreAlpha) {
  // The upper bounds are exclusive, so x1 equal to the width is allowed. An empty region, with x0
  // not below x1 or y0 not below y1, succeeds without looking at a pixel.
  if (x1 > image.width || y1 > image.height)
    return ::testing::AssertionFailure() << "region outside the " << image.width << "x" << image.height << " image";
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x)
      if (ChannelDelta(image.Pixel(x, y), colour, ignoreAlpha) > tolerance)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ColourText(image.Pixel(x, y))
                                             << ", expected " << ColourText(colour);
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
