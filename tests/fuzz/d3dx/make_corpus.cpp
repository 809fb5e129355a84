// Writes the PNG and JPEG seeds of the texture fuzz corpus: every PNG colour
// type, depth and the interlaced layout, pixels over an empty IDAT, baseline,
// progressive, greyscale and CMYK JPEG, and the hostile files the decoders
// must refuse cheaply (an IDAT declaring 604 MB in an 84-byte file, a Huffman
// table of 4080 codes in 23 bytes, large pictures cut a little way in).
//
//   d3dx_texture_fuzz_corpus <corpus folder>     (writes <folder>/texture)
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/d3dx/picture/picture_files.h"

namespace fs = std::filesystem;
namespace pf = picturefiles;

namespace {

void Write(const fs::path& folder, const std::string& name, const pf::Bytes& bytes) {
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint16_t> Samples(int count, uint32_t x, uint32_t y, uint16_t mask) {
  std::vector<uint16_t> s;
  for (int c = 0; c < count; ++c) s.push_back(static_cast<uint16_t>((x * 37 + y * 91 + c * 53) & mask));
  return s;
}

pf::PngSpec Png(uint32_t w, uint32_t h, uint8_t type, uint8_t depth, int channels) {
  pf::PngSpec spec;
  spec.width = w;
  spec.height = h;
  spec.colourType = type;
  spec.bitDepth = depth;
  const uint16_t mask = depth == 16 ? 0xFFFF : static_cast<uint16_t>((1u << depth) - 1);
  spec.samples = [channels, mask](uint32_t x, uint32_t y) { return Samples(channels, x, y, mask); };
  return spec;
}

pf::JpegSpec Jpeg(uint32_t w, uint32_t h, pf::JpegSpec::Colour colour, bool progressive) {
  pf::JpegSpec spec;
  spec.width = w;
  spec.height = h;
  spec.colour = colour;
  spec.progressive = progressive;
  spec.quality = 75;
  spec.rgb = [](uint32_t x, uint32_t y) { return (x / 8 % 2 ? 0xE02010u : 0x2040C0u) ^ (y / 8 % 2 ? 0x00C000u : 0u); };
  return spec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path folder = fs::path(argv[1]) / "texture";
  fs::create_directories(folder);
  using Colour = pf::JpegSpec::Colour;

  pf::PngSpec interlaced = Png(9, 9, 6, 8, 4);
  interlaced.interlaced = true;
  Write(folder, "png_rgba_interlaced_9x9.png", pf::MakePng(interlaced));
  pf::PngSpec palette = Png(5, 3, 3, 2, 1);
  palette.palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  palette.transparency = {0xFF, 0x40};
  Write(folder, "png_palette_2bit_transparent.png", pf::MakePng(palette));
  Write(folder, "png_grey_16bit.png", pf::MakePng(Png(3, 2, 0, 16, 1)));
  Write(folder, "png_grey_alpha.png", pf::MakePng(Png(3, 2, 4, 8, 2)));
  pf::PngSpec split = Png(6, 6, 2, 8, 3);
  split.emptyIdatFirst = true;
  split.idatChunks = 3;
  Write(folder, "png_rgb_empty_first_idat.png", pf::MakePng(split));
  // Signature and header, then an IDAT declaring 604 MB with a few bytes.
  pf::Bytes big = pf::PngSignature();
  const pf::Bytes header = pf::PngHeader(64, 64, 8, 2, false);
  big.insert(big.end(), header.begin(), header.end());
  const uint8_t idat[] = {0x24, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x60};
  big.insert(big.end(), std::begin(idat), std::end(idat));
  big.resize(84, 0);
  Write(folder, "png_idat_declaring_604mb.png", big);

  Write(folder, "jpeg_baseline_24x16.jpg", pf::MakeJpeg(Jpeg(24, 16, Colour::kYCbCr, false)));
  Write(folder, "jpeg_progressive_24x16.jpg", pf::MakeJpeg(Jpeg(24, 16, Colour::kYCbCr, true)));
  Write(folder, "jpeg_grey_16x8.jpg", pf::MakeJpeg(Jpeg(16, 8, Colour::kGrey, false)));
  Write(folder, "jpeg_cmyk_8x8.jpg", pf::MakeJpeg(Jpeg(8, 8, Colour::kCmyk, false)));
  pf::Bytes table = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  table.resize(23, 0xFF);
  Write(folder, "jpeg_huffman_table_of_4080_codes.jpg", table);
  for (bool progressive : {false, true}) {
    pf::Bytes cut = pf::MakeJpeg(Jpeg(4096, 4096, Colour::kYCbCr, progressive));
    cut.resize(702);
    Write(folder, progressive ? "jpeg_progressive_4096_square_cut.jpg" : "jpeg_4096_square_cut.jpg", cut);
  }
  return 0;
}
