#include "platform/d3dx/jpeg_decode.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/d3dx/limits.h"
#include "platform/d3dx/picture_rows.h"

namespace d3dx {
namespace {

// libjpeg's error manager with where to jump back to and the first message.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr cinfo, const char* text) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::strncpy(errors->message, text, sizeof errors->message - 1);
  std::longjmp(errors->jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  Fail(cinfo, text);
}

// Level -1 is a warning: libjpeg says it for damaged data it would otherwise
// paper over (a cut file, a corrupt segment, a bad Huffman code). The picture
// is refused there rather than decoded into made-up pixels. Higher levels are
// trace messages.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnError(cinfo);
}

// Each scan of a progressive file goes over the whole picture again.
void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
    Fail(cinfo, "the file has more scans than a picture needs");
}

// The RGB or CMYK scanline to ARGB words. Four-component files as Adobe's
// programs write them store what each ink leaves of white (inverted);
// others the ink amounts themselves.
void ToArgb(const JSAMPLE* row, const jpeg_decompress_struct& cinfo, std::uint32_t* out) {
  if (cinfo.out_color_space == JCS_RGB) {
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, row += 3)
      out[x] = 0xFF000000u | (std::uint32_t{row[0]} << 16) | (std::uint32_t{row[1]} << 8) | row[2];
    return;
  }
  const bool inverted = cinfo.saw_Adobe_marker;
  for (JDIMENSION x = 0; x < cinfo.output_width; ++x, row += 4) {
    std::uint32_t left[4];
    for (int k = 0; k < 4; ++k) left[k] = inverted ? row[k] : 255u - row[k];
    const std::uint32_t r = (left[0] * left[3] + 127) / 255, g = (left[1] * left[3] + 127) / 255,
                        b = (left[2] * left[3] + 127) / 255;
    out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

// The part between setjmp and the last libjpeg call. It holds no object with
// a destructor, so an error's long jump out of libjpeg skips nothing; what it
// fills lives in the caller.
bool Read(jpeg_decompress_struct* cinfo, JpegErrors* errors, jpeg_progress_mgr* progress, const std::uint8_t* data,
          std::size_t size, Picture* out, std::vector<JSAMPLE>* row) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxJpegDecoderBytes;
  progress->progress_monitor = OnProgress;
  cinfo->progress = progress;
  jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  if (cinfo->image_width > static_cast<JDIMENSION>(kMaxTextureSide) ||
      cinfo->image_height > static_cast<JDIMENSION>(kMaxTextureSide) ||
      std::uint64_t{cinfo->image_width} * cinfo->image_height > kMaxCompressedTexturePixels)
    Fail(reinterpret_cast<j_common_ptr>(cinfo), "the picture has more pixels than a texture may");
  const bool inks = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = inks ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(cinfo);
  const JDIMENSION width = cinfo->output_width, height = cinfo->output_height;
  row->resize(std::size_t{width} * static_cast<std::size_t>(cinfo->output_components));
  JSAMPROW rows[1] = {row->data()};
  while (cinfo->output_scanline < height) {
    const JDIMENSION y = cinfo->output_scanline;
    if (jpeg_read_scanlines(cinfo, rows, 1) != 1) Fail(reinterpret_cast<j_common_ptr>(cinfo), "no more rows");
    GrowForRow(y, width, height, &out->argb);
    ToArgb(row->data(), *cinfo, out->argb.data() + std::size_t{y} * width);
  }
  jpeg_finish_decompress(cinfo);
  out->width = width;
  out->height = height;
  return true;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Picture* out, std::string* error) {
  *out = Picture{};
  // Zeroed, as jpeg_destroy_decompress runs even after a create that failed.
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegErrors errors;
  std::memset(&errors, 0, sizeof errors);
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  jpeg_progress_mgr progress;
  std::memset(&progress, 0, sizeof progress);
  std::vector<JSAMPLE> row;
  const bool ok = size > 0 && Read(&cinfo, &errors, &progress, data, size, out, &row);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    *out = Picture{};
    if (error) *error = errors.message[0] ? errors.message : "the file is empty";
    return false;
  }
  return true;
}

}  // namespace d3dx
