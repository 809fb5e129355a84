/*
 * Opens a FreeType face for a font description and renders single CP932 characters from it as
 * 17-level grey bitmaps. CreateGlyphFont maps the face name to an installed file, converts the
 * requested height to an em size and stores the prepared face in a GlyphFont, which owns it from
 * then on. Glyph converts the character code to Unicode, then loads, optionally emboldens and
 * renders it. All fonts share one FT_Library, and each Glyph call overwrites the glyph slot of its
 * face, although the method is const.
 */
#include "platform/d3dx/glyph_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/os/cp932.h"

namespace d3dx {

namespace {

constexpr int kDefaultPixelHeight = 16;

// Initialised on first use and kept. If FreeType fails to start, the null is kept too, and every
// later CreateGlyphFont returns E_FAIL.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

struct FaceFiles {
  const char* face;  // UTF-8 face name as the programs write it
  const char* files[2];
};

constexpr const char* kGothic[2] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};
// The proportional faces fall back to the fixed-pitch file, so text still appears but with
// different advances.
constexpr const char* kPGothic[2] = {"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
                                     "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};
constexpr const char* kMincho[2] = {"/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
                                    "/usr/share/fonts/truetype/fonts-japanese-mincho.ttf"};
constexpr const char* kPMincho[2] = {"/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf",
                                     "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"};

// Names are compared byte for byte, so the full-width and ASCII spellings need separate entries.
const FaceFiles kFaces[] = {
    {"ＭＳ ゴシック", {kGothic[0], kGothic[1]}},   {"MS Gothic", {kGothic[0], kGothic[1]}},
    {"ＭＳ Ｐゴシック", {kPGothic[0], kPGothic[1]}}, {"MS PGothic", {kPGothic[0], kPGothic[1]}},
    {"MS UI Gothic", {kPGothic[0], kPGothic[1]}},   {"ＭＳ 明朝", {kMincho[0], kMincho[1]}},
    {"MS Mincho", {kMincho[0], kMincho[1]}},       {"ＭＳ Ｐ明朝", {kPMincho[0], kPMincho[1]}},
    {"MS PMincho", {kPMincho[0], kPMincho[1]}},
};

std::string FirstExisting(const char* const files[2]) {
  for (int i = 0; i < 2; ++i) {
    // With an error code the check reports a file system error as false instead of throwing, and
    // the next candidate is tried.
    std::error_code ec;
    if (files[i] && std::filesystem::is_regular_file(files[i], ec)) return files[i];
  }
  return {};
}

// The Unicode code point of a CP932 character, 0 when it has none.
uint32_t CodePoint(uint32_t cp932) {
  // The lead byte goes first. For example, 0x82A0 becomes bytes 82 A0, then UTF-8 E3 81 82, which
  // the three-byte case below joins to 0x3000 + 0x40 + 0x02 = U+3042.
  std::string bytes;
  if (cp932 > 0xFF) bytes.push_back(static_cast<char>(cp932 >> 8));
  bytes.push_back(static_cast<char>(cp932 & 0xFF));
  const std::string u = os::Cp932ToUtf8(bytes);
  if (u.empty()) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(u.data());
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && u.size() >= 2) return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
  if ((p[0] & 0xF0) == 0xE0 && u.size() >= 3) return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
  if ((p[0] & 0xF8) == 0xF0 && u.size() >= 4)
    return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
  return 0;
}

}  // namespace

// Only an unknown name falls back to the proportional gothic. A listed name whose files are both
// absent gives an empty string.
std::string FontFileForFace(const std::string& faceUtf8) {
  for (const FaceFiles& f : kFaces)
    if (faceUtf8 == f.face) return FirstExisting(f.files);
  return FirstExisting(kPGothic);
}

HRESULT CreateGlyphFont(const LogFont& description, GlyphFont** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  FT_Library library = Library();
  // One byte longer than the field, so a name that fills all of faceName is still terminated.
  char face[sizeof description.faceName + 1] = {};
  for (size_t i = 0; i < sizeof description.faceName && description.faceName[i]; ++i) face[i] = description.faceName[i];
  const std::string file = FontFileForFace(os::Cp932ToUtf8(face));
  FT_Face ft = nullptr;
  if (!library || file.empty() || FT_New_Face(library, file.c_str(), 0, &ft) != 0) return E_FAIL;

  // A negative height is the em height; a positive one the cell height, which
  // the face's ascender and descender share out.
  int pixels = kDefaultPixelHeight;
  if (description.height < 0) {
    pixels = -description.height;
  } else if (description.height > 0) {
    // The descender is normally negative, so the difference is the full cell. With ascender 900,
    // descender -300 and 1000 units per em, a cell height of 24 gives 24 * 1000 / 1200 = 20
    // pixels.
    const double cell = static_cast<double>(ft->ascender - ft->descender);
    pixels = cell > 0 ? std::max(1, static_cast<int>(std::lround(description.height * ft->units_per_EM / cell)))
                      : description.height;
  }
  // Width 0 makes FreeType use the height for both. No GlyphFont owns the face yet, so a failure
  // must release it here.
  if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(std::min(pixels, 2048))) != 0) {
    FT_Done_Face(ft);
    return E_FAIL;
  }
  if (description.italic) {
    // The matrix is in 16.16 fixed point: 0x5800 / 0x10000 moves x by about 0.34 of y. It stays
    // set on the face and applies to each glyph loaded later.
    FT_Matrix shear{0x10000, 0x5800, 0, 0x10000};  // about 19 degrees
    FT_Set_Transform(ft, &shear, nullptr);
  }
  auto* font = new GlyphFont();
  font->m_description = description;
  font->m_face = ft;
  font->m_bold = description.weight >= 600;
  // Size metrics are in 1/64 pixel and are rounded up: 848 (13.25 pixels) gives (848 + 63) >> 6 =
  // 14. The descender is negated first to make descent positive.
  font->m_metrics.ascent = static_cast<int32_t>((ft->size->metrics.ascender + 63) >> 6);
  font->m_metrics.descent = static_cast<int32_t>((-ft->size->metrics.descender + 63) >> 6);
  font->m_metrics.height = font->m_metrics.ascent + font->m_metrics.descent;
  *out = font;
  return S_OK;
}

GlyphFont::~GlyphFont() {
  if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
}

bool GlyphFont::Glyph(uint32_t cp932Code, GlyphMetrics* metrics, std::vector<uint8_t>* levels) const {
  auto* face = static_cast<FT_Face>(m_face);
  const uint32_t cp = CodePoint(cp932Code);
  if (!face || cp == 0) return false;
  // Embedded bitmaps are refused because the italic shear and the emboldening work on outlines. A
  // character the font lacks loads its missing-glyph shape rather than failing.
  if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  // Must come before rendering, while the slot still holds an outline.
  if (m_bold) FT_GlyphSlot_Embolden(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& b = face->glyph->bitmap;
  // A blank glyph such as a space has no rows and still succeeds, because its advance is needed.
  if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.rows > 0) return false;
  GlyphMetrics m;
  m.blackBoxX = b.width;
  m.blackBoxY = b.rows;
  m.originX = face->glyph->bitmap_left;
  m.originY = face->glyph->bitmap_top;
  // The advance is rounded to the nearest pixel: 672 (10.5 pixels) gives (672 + 32) >> 6 = 11.
  m.cellIncX = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
  if (metrics) *metrics = m;
  if (levels) {
    const uint32_t pitch = (b.width + 3) & ~3u;
    levels->assign(static_cast<size_t>(pitch) * b.rows, 0);
    for (uint32_t r = 0; r < b.rows; ++r) {
      // FreeType's row stride is signed and can differ from the padded output pitch, so rows are
      // copied one at a time.
      const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(r) * b.pitch;
      // Scales 0..255 to 0..16 with rounding: 7 gives 0, 8 gives 1, 128 gives 8 and 255 gives 16.
      for (uint32_t c = 0; c < b.width; ++c)
        (*levels)[static_cast<size_t>(r) * pitch + c] = static_cast<uint8_t>((row[c] * 16 + 127) / 255);
    }
  }
  return true;
}

}  // namespace d3dx
