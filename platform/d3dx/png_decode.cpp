#include "platform/d3dx/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/d3dx/limits.h"
#include "platform/d3dx/picture_rows.h"

namespace d3dx {
namespace {

// What libpng's callbacks share: the bytes still to read and the first error.
struct PngSource {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0, at = 0;
  char message[160] = {};
};

void SetMessage(PngSource* source, const char* text) {
  std::strncpy(source->message, text ? text : "", sizeof source->message - 1);
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  SetMessage(static_cast<PngSource*>(png_get_error_ptr(png)), message);
  png_longjmp(png, 1);
}

// Warnings are about ancillary chunks that libpng skips; the picture stands.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep to, std::size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(to, source->data + source->at, count);
  source->at += count;
}

// The part between setjmp and the last libpng call. It holds no object with a
// destructor, so an error's long jump out of libpng skips nothing; what it
// fills lives in the caller.
bool Read(png_structp png, png_infop info, PngSource* source, Picture* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadBytes);
  png_set_user_limits(png, kMaxTextureSide, kMaxTextureSide);
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, kMaxPngCachedChunks);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (std::uint64_t{width} * height > kMaxCompressedTexturePixels) {
    SetMessage(source, "the picture has more pixels than a texture may");
    return false;
  }
  // Every colour type and depth to 8-bit RGBA, transparency into alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) {
    SetMessage(source, "unexpected row layout");
    return false;
  }
  // Pass by pass (one pass unless interlaced), each over every row: the first
  // pass of an interlaced file reaches down the picture as its data goes, so
  // the rows are held as far as it got, and a file whose data ends early
  // fails before it has cost the whole picture. A later pass fills in the
  // rows the passes before it left.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      GrowForRow(y, width, height, &out->argb);
      png_read_row(png, reinterpret_cast<png_bytep>(out->argb.data() + std::size_t{y} * width), nullptr);
    }
  }
  out->width = width;
  out->height = height;
  return true;
}

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, Picture* out, std::string* error) {
  *out = Picture{};
  PngSource source;
  source.data = data;
  source.size = size;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = info && Read(png, info, &source, out);
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
  if (!ok) {
    *out = Picture{};
    if (error) *error = source.message[0] ? source.message : "the decoder could not start";
    return false;
  }
  // RGBA bytes to ARGB words, in place: each word is read before it is written.
  auto* bytes = reinterpret_cast<const std::uint8_t*>(out->argb.data());
  for (std::size_t i = 0; i < out->argb.size(); ++i) {
    const std::uint8_t* p = bytes + i * 4;
    const std::uint32_t word =
        (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    out->argb[i] = word;
  }
  return true;
}

}  // namespace d3dx
