#pragma once
// PNG and JPEG files made for the decoder tests and the texture fuzz seeds:
// PNG by hand (every colour type, depth and the interlaced layout, with its
// chunks open to spoiling), JPEG with libjpeg-turbo's encoder (greyscale,
// colour, CMYK, baseline or progressive, or a scan script of one's own).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace picturefiles {

using Bytes = std::vector<uint8_t>;

// One chunk: length, type, data, checksum.
Bytes PngChunk(const char type[4], const Bytes& data);
// The PNG signature.
Bytes PngSignature();
// An IHDR chunk.
Bytes PngHeader(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, bool interlaced);

struct PngSpec {
  uint32_t width = 2, height = 2;
  uint8_t colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  uint8_t bitDepth = 8;
  bool interlaced = false;
  // Each pixel's samples, as many as the colour type has (a palette index for
  // type 3), at the bit depth.
  std::function<std::vector<uint16_t>(uint32_t x, uint32_t y)> samples;
  Bytes palette;       // PLTE data: RGB triples
  Bytes transparency;  // tRNS data, when not empty
  // How many IDAT chunks the compressed pixels are spread over; an empty
  // IDAT goes first when asked.
  int idatChunks = 1;
  bool emptyIdatFirst = false;
};

// A whole PNG file.
Bytes MakePng(const PngSpec& spec);

struct JpegSpec {
  uint32_t width = 8, height = 8;
  enum class Colour { kGrey, kYCbCr, kCmyk } colour = Colour::kYCbCr;
  bool progressive = false;
  int quality = 95;
  // 0xRRGGBB of each pixel; for CMYK the file stores the inks that make it.
  std::function<uint32_t(uint32_t x, uint32_t y)> rgb;
  // A scan script of one's own: {component count, components..., Ss, Se, Ah, Al}.
  struct Scan {
    std::vector<int> components;
    int ss, se, ah, al;
  };
  std::vector<Scan> scans;
};

// A whole JPEG file.
Bytes MakeJpeg(const JpegSpec& spec);

// The progressive scan script of many scans for three components: one DC
// scan, then each AC coefficient of each component alone, in three
// successive-approximation steps (1 + 3 * 63 * 3 scans).
std::vector<JpegSpec::Scan> ManyScans();

}  // namespace picturefiles
