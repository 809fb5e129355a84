/*
 * Lays out a caption's text, scaled from the preview screen to the back buffer. LayoutCaption
 * makes two scaled fonts, replaces the entry's old glyphs and frees the font slots again before it
 * returns.
 */
#include "korvel/timeline/tracks/caption_layout.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/device.h"
#include "engine/scene/caption_text.h"
#include "engine/util/trace.h"

namespace korvel::timeline {
namespace {

d3dx::LogFont ScaledFont(const FontDesc& desc, double scale) {
  d3dx::LogFont font;
  // Only the height is scaled, and the fraction is cut: 25 at scale 1.5 gives 37.
  font.height = static_cast<int32_t>(desc.height * scale);
  font.width = desc.width;
  font.weight = desc.weight;
  font.italic = desc.italic;
  font.underline = desc.underline;
  font.strikeOut = desc.strikeOut;
  // A longer name is cut, leaving one byte for the terminator.
  const std::size_t n = std::min(desc.faceName.size(), sizeof font.faceName - 1);
  std::memcpy(font.faceName, desc.faceName.data(), n);
  return font;
}

}  // namespace

uint32_t CaptionColour(ColorRef colour) {
  // For example 0x00112233 has red 0x33, green 0x22 and blue 0x11, and becomes 0xFF332211.
  const uint32_t red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

void LayoutCaption(const TextDisplayEntry& entry, int number, int layer, int screenWidth, int screenHeight) {
  const double width = GetBackBufferWidth(), height = GetBackBufferHeight();
  const double sx = screenWidth > 0 ? width / screenWidth : 1.0;
  const double sy = screenHeight > 0 ? height / screenHeight : 1.0;
  for (int slot = 0; slot < 2; ++slot) {
    // A failed font is only traced; the layout still goes ahead.
    if (CreateTextFont(slot, ScaledFont(entry.fonts[slot], sx)) != 0) EngineTrace("フォント作成に失敗\n");
  }
  ReleaseTextEntry(number);
  LayoutRubyText(number, entry.text.c_str(), entry.x * sx, entry.y * sy, 1.0, 1.0, 0, CaptionColour(entry.colours[0]),
                 CaptionColour(entry.colours[2]), 1, CaptionColour(entry.colours[1]), CaptionColour(entry.colours[3]),
                 entry.anchor, layer);
  DeleteTextFont(0);
  DeleteTextFont(1);
}

}  // namespace korvel::timeline
