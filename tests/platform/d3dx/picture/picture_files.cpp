/*
 * Builds PNG and JPEG files in memory from a description and a per-pixel callback. For PNG the
 * sample rows are packed into one raw buffer, deflated as a single zlib stream and cut into IDAT
 * chunks, and the same chunk framing serves the header, palette and end marker. For JPEG the rows
 * go through libjpeg one at a time and the finished buffer is copied out. PNG header fields are
 * written as given, without checking, and no state is kept between calls.
 */
#include "tests/platform/d3dx/picture/picture_files.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace picturefiles {
namespace {

// Big-endian, as PNG stores its integers: 0x01020304 is appended as 01 02 03 04.
void Put32(Bytes& out, uint32_t v) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

int Channels(uint8_t colourType) {
  switch (colourType) {
    case 0: case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
  }
}

// The rows of one (sub-)picture, each after a filter byte of 0, samples
// packed most significant bit first.
void AppendRows(const PngSpec& spec, uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy, Bytes& raw) {
  const int channels = Channels(spec.colourType);
  for (uint32_t y = y0; y < spec.height; y += dy) {
    // An interlace pass that starts right of the picture adds nothing, not even filter bytes; one
    // that starts below it is ended by the loop condition.
    if (x0 >= spec.width) return;
    raw.push_back(0);
    uint32_t bits = 0, filled = 0;
    for (uint32_t x = x0; x < spec.width; x += dx) {
      // The callback gets coordinates in the whole picture, also during a pass, and must return at
      // least as many samples as there are channels.
      const std::vector<uint16_t> s = spec.samples(x, y);
      for (int c = 0; c < channels; ++c) {
        if (spec.bitDepth == 16) {
          raw.push_back(static_cast<uint8_t>(s[c] >> 8));
          raw.push_back(static_cast<uint8_t>(s[c]));
          continue;
        }
        // The mask stops a too large sample from spilling into its neighbours. At depth 2 the
        // samples 1, 2, 3, 0 give 01 10 11 00, which is 0x6C.
        bits = (bits << spec.bitDepth) | (s[c] & ((1u << spec.bitDepth) - 1));
        filled += spec.bitDepth;
        if (filled == 8) {
          raw.push_back(static_cast<uint8_t>(bits));
          bits = filled = 0;
        }
      }
    }
    // Each row ends on a whole byte, padded with zero bits on the right: 1-bit samples 1, 0, 1
    // become 0xA0.
    if (filled) raw.push_back(static_cast<uint8_t>(bits << (8 - filled)));
  }
}

}  // namespace

Bytes PngSignature() { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}; }

Bytes PngChunk(const char type[4], const Bytes& data) {
  Bytes out;
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // An empty vector may have a null data pointer, and crc32 answers a null buffer with its initial
  // value, which would lose the checksum of the type.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  Put32(out, static_cast<uint32_t>(crc));
  return out;
}

Bytes PngHeader(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, bool interlaced) {
  Bytes ihdr;
  Put32(ihdr, width);
  Put32(ihdr, height);
  for (uint8_t b : {bitDepth, colourType, uint8_t{0}, uint8_t{0}, uint8_t(interlaced ? 1 : 0)}) ihdr.push_back(b);
  return PngChunk("IHDR", ihdr);
}

Bytes MakePng(const PngSpec& spec) {
  Bytes raw;
  if (spec.interlaced) {
    // The Adam7 passes as first x, first y, x step, y step. In an 8 by 8 picture they take 1, 1,
    // 2, 4, 8, 16 and 32 pixels, so each of the 64 is stored once.
    static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : kPasses) AppendRows(spec, p[0], p[1], p[2], p[3], raw);
  } else {
    AppendRows(spec, 0, 0, 1, 1, raw);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9);
  // compress2 has replaced the upper bound in packedSize with the real length.
  packed.resize(packedSize);

  Bytes file = PngSignature();
  const Bytes header = PngHeader(spec.width, spec.height, spec.bitDepth, spec.colourType, spec.interlaced);
  file.insert(file.end(), header.begin(), header.end());
  auto add = [&file](const Bytes& chunk) { file.insert(file.end(), chunk.begin(), chunk.end()); };
  if (!spec.palette.empty()) add(PngChunk("PLTE", spec.palette));
  if (!spec.transparency.empty()) add(PngChunk("tRNS", spec.transparency));
  if (spec.emptyIdatFirst) add(PngChunk("IDAT", {}));
  const size_t parts = static_cast<size_t>(spec.idatChunks < 1 ? 1 : spec.idatChunks);
  // Rounded up, so the last chunk may be shorter and the number asked for is an upper limit: 10
  // bytes in 4 parts make 3, 3, 3, 1, but in 6 parts only five chunks of 2.
  const size_t step = (packed.size() + parts - 1) / parts;
  for (size_t at = 0; at < packed.size(); at += step)
    add(PngChunk("IDAT", Bytes(packed.begin() + at, packed.begin() + std::min(packed.size(), at + step))));
  add(PngChunk("IEND", {}));
  return file;
}

Bytes MakeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself and leaves it to the caller, hence the
  // std::free at the end.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = spec.width;
  cinfo.image_height = spec.height;
  using Colour = JpegSpec::Colour;
  cinfo.input_components = spec.colour == Colour::kGrey ? 1 : spec.colour == Colour::kCmyk ? 4 : 3;
  cinfo.in_color_space = spec.colour == Colour::kGrey ? JCS_GRAYSCALE : spec.colour == Colour::kCmyk ? JCS_CMYK : JCS_RGB;
  // Picks the file's colour space and sampling from in_color_space, so the input fields must be
  // set before it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, spec.quality, TRUE);
  std::vector<jpeg_scan_info> script;
  if (!spec.scans.empty()) {
    for (const auto& s : spec.scans) {
      jpeg_scan_info info{};
      info.comps_in_scan = static_cast<int>(s.components.size());
      for (size_t c = 0; c < s.components.size(); ++c) info.component_index[c] = s.components[c];
      info.Ss = s.ss;
      info.Se = s.se;
      info.Ah = s.ah;
      info.Al = s.al;
      script.push_back(info);
    }
    // cinfo keeps only this pointer, so the script is complete before it is taken and lives until
    // compression ends. A script takes precedence over the progressive flag.
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  } else if (spec.progressive) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(spec.width) * static_cast<size_t>(cinfo.input_components));
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t y = cinfo.next_scanline;
    for (uint32_t x = 0; x < spec.width; ++x) {
      const uint32_t c = spec.rgb ? spec.rgb(x, y) : 0x808080u;
      const uint8_t r = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8), b = static_cast<uint8_t>(c);
      JSAMPLE* p = row.data() + static_cast<size_t>(x) * static_cast<size_t>(cinfo.input_components);
      if (spec.colour == Colour::kGrey) {
        // Grey uses the green byte alone: 0x123456 is stored as 0x34.
        p[0] = g;
      } else if (spec.colour == Colour::kCmyk) {
        // Adobe's inverted inks with no black: the stored value is what is
        // left of each primary.
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
      } else {
        p[0] = r;
        p[1] = g;
        p[2] = b;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  // Flushes the last data; buffer and size are final only after this call, since the buffer may
  // move as it grows.
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Each coefficient first comes without its two lowest bits, then one bit per scan: 13 (binary
// 1101) is sent as 3, then 0, then 1. Progressive JPEG allows only one component in an AC scan,
// while the DC scan may hold all three.
std::vector<JpegSpec::Scan> ManyScans() {
  std::vector<JpegSpec::Scan> scans = {{{0, 1, 2}, 0, 0, 0, 0}};
  for (int c = 0; c < 3; ++c)
    for (int k = 1; k < 64; ++k)
      for (const auto& [ah, al] : {std::pair{0, 2}, std::pair{2, 1}, std::pair{1, 0}}) scans.push_back({{c}, k, k, ah, al});
  return scans;
}

}  // namespace picturefiles
