// Caption text: on-screen texts drawn character by character into glyph
// textures of their own, parked in the texture table and shown as sprites,
// with ruby (reading aids over parts of the text), a drop shadow, underline
// and strike-out. A caption is laid out from a text with ruby groups written
// "[" base "," ruby "]" into one base line and one ruby line; every character
// is drawn twice (shadow and face).
//
// Glyph g owns texture slot g + 512, sprite image g + 1024 and sprite g + 1024.
// Text is CP932; two-byte characters are never markup. There is no line
// breaking: "\n" is an ordinary character. No lock: the thread that owns the
// device lays out, releases and draws.
#pragma once

#include <cstdint>

#include "platform/d3dx/glyph_font.h"

namespace gfx {
class Texture;
}

inline constexpr int kTextFontSlots = 8;
inline constexpr int kGlyphCount = 512;
inline constexpr int kGlyphTextureSlotBase = 512;
inline constexpr int kGlyphSpriteBase = 1024;
inline constexpr int kCaptionTextBytes = 260;  // each text buffer, with its ending zero
inline constexpr int kCaptionGlyphs = 260;     // each glyph list

struct GlyphRecord {
  uint32_t character = 0;  // one byte, or lead x 256 + trail
  gfx::Texture* texture = nullptr;  // the glyph's own texture, owned
  double x = 0, y = 0;
  double scaleX = 0, scaleY = 0;
  double advance = 0;     // scale x x the cell advance
  double lineHeight = 0;  // scale y x the font's height
  int32_t shown = 0, inUse = 0;
};

struct CaptionEntry {
  double x = 0, y = 0;
  double scaleX = 0, scaleY = 0;
  char baseLine[kCaptionTextBytes] = {};
  int16_t baseGlyphs[kCaptionGlyphs] = {};
  int16_t baseShadowGlyphs[kCaptionGlyphs] = {};
  uint16_t baseCount = 0;
  char rubyList[kCaptionTextBytes] = {};      // each group's ruby, ended by "\n"
  char rubyBaseList[kCaptionTextBytes] = {};  // each group's base, ended by "\n"
  int16_t rubyGlyphs[kCaptionGlyphs] = {};
  int16_t rubyShadowGlyphs[kCaptionGlyphs] = {};
  uint16_t groupCount = 0;
  uint16_t rubyCount = 0;
  int16_t underlineGlyph = -1, underlineShadowGlyph = -1;
  int16_t strikeGlyph = -1, strikeShadowGlyph = -1;
  int32_t shown = 0, laidOut = 0;
};

// ---------------------------------------------------------------- fonts

// 1 when the font cannot be made, else 0.
int CreateTextFont(int n, const d3dx::LogFont& font);
// Deletes slot n's font; 1.
int DeleteTextFont(int n);
void DeleteAllTextFonts();
void SelectTextFont(int n);
int GetSelectedTextFont();
// Selects slot 0 again.
void ResetTextFontSelection();

// ---------------------------------------------------------------- glyphs

// The first glyph from first on (below 512) not in use, or -1.
int FindFreeGlyph(int first);
// Draws the character at text in the selected font into glyph g and shows it
// as sprite g + 1024 at (x, y) with the scales and colour (ARGB), depth
// 1 - (1 - u x 0.001); 1, or 0 when nothing was made.
int CreateGlyph(const char* text, int g, double x, double y, double scaleX, double scaleY, uint32_t colour,
                int u);
void ReleaseGlyph(int g);
const GlyphRecord* GetGlyphRecord(int g);
// Cell advance and font height of one character in the selected font; 1, or 0
// (both 0) when it cannot be measured.
int GetGlyphMetrics(const char* text, double* advance, double* lineHeight);
// Sum of the advances of the characters before the first stop byte (or the end);
// the stop byte's position.
const char* MeasureText(const char* text, char stop, double* width);

// ---------------------------------------------------------------- captions

// Lays out entry n (made when missing) from text at (x, y) with the scales,
// base and ruby font slots and colours, alignment 0..8 (column = mod 3 left,
// centre, right; row = div 3 top, middle, bottom) and depth value u (-1 = n).
// Texts longer than the entry holds are cut at a character; a group without
// its "," and "]" is shown as typed.
CaptionEntry* LayoutRubyText(int n, const char* text, double x, double y, double scaleX, double scaleY,
                             int baseFont, uint32_t faceColour, uint32_t shadowColour, int rubyFont,
                             uint32_t rubyFaceColour, uint32_t rubyShadowColour, int alignment, int u);
// Releases every glyph of entry n (made when missing).
void ReleaseTextEntry(int n);
// Every entry's glyphs (device loss and the editor's scene changes).
void ReleaseAllTextEntries();
// The entry, or null when the list does not reach n.
const CaptionEntry* GetTextEntry(int n);
int GetTextEntryCount();
