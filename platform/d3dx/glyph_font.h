#pragma once
// Fonts for drawing text into textures, after the way the engine's captions and
// debug lines are written: a font described by height, weight, italic,
// underline, strike-out and a face name, its text metrics, and grey glyph
// bitmaps of 17 levels (0..16) whose rows are padded to four bytes. Glyphs come
// from FreeType; the Japanese face names the programs ask for are mapped to the
// installed IPA fonts by one table (FontFileForFace).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"

namespace d3dx {

struct LogFont {
  int32_t height = 0;  // < 0: character height in pixels; > 0: cell height; 0: 16 pixels
  int32_t width = 0;   // stored; glyphs keep the face's own proportions
  int32_t weight = 400;
  uint8_t italic = 0, underline = 0, strikeOut = 0;
  char faceName[32] = {};  // CP932
};

struct TextMetrics {
  int32_t ascent = 0, descent = 0, height = 0;  // pixels; height = ascent + descent
};

struct GlyphMetrics {
  uint32_t blackBoxX = 0, blackBoxY = 0;  // bitmap size (x before padding)
  int32_t originX = 0, originY = 0;       // bitmap's top-left from the pen; y above the baseline
  int32_t cellIncX = 0;                   // advance to the next character
};

class GlyphFont : public RefCounted {
 public:
  const LogFont& Description() const { return m_description; }
  const TextMetrics& Metrics() const { return m_metrics; }
  // The glyph of a CP932 character (one byte, or lead byte x 256 + trail byte);
  // levels (when given) receives blackBoxY rows of (blackBoxX + 3) & ~3 bytes.
  // False when the character cannot be converted or drawn.
  bool Glyph(uint32_t cp932Code, GlyphMetrics* metrics, std::vector<uint8_t>* levels) const;

 private:
  friend HRESULT CreateGlyphFont(const LogFont& description, GlyphFont** out);
  GlyphFont() = default;
  ~GlyphFont() override;

  LogFont m_description;
  TextMetrics m_metrics;
  void* m_face = nullptr;  // FT_Face
  bool m_bold = false;
};

// A font for the description; E_FAIL when no font file can be opened for it.
HRESULT CreateGlyphFont(const LogFont& description, GlyphFont** out);

// The font file that stands in for a face name (UTF-8): IPA Gothic for the
// fixed-pitch gothic faces, IPA P Gothic for the proportional ones and unknown
// names, the Mincho fonts for the Mincho faces; empty when none is installed.
std::string FontFileForFace(const std::string& faceUtf8);

}  // namespace d3dx
