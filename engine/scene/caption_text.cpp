// [SECTION] Fonts
// [SECTION] Glyphs
// [SECTION] Parsing the ruby markup
// [SECTION] Layout
#include "engine/scene/caption_text.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"
#include "engine/util/math_functions.h"
#include "engine/util/trace.h"
#include "platform/gfx/device.h"
#include "platform/os/cp932.h"

namespace {

// Turns captions with ruby markup into one texture and one sprite per character. LayoutRubyText
// splits the text into pieces, measures them, creates glyphs and notes their numbers in a caption
// entry, from which ReleaseTextEntry later gives them back. A glyph's number also fixes its
// texture slot and sprite through constant offsets. The selected font is shared state: measuring
// and glyph creation both use it, so the layout switches between base and ruby font before each
// step. Fonts must exist before a layout, or no glyphs are created.
struct FontSlot {
  d3dx::GlyphFont* font = nullptr;
  int32_t height = 0;
  uint8_t underline = 0, strikeOut = 0;
};

FontSlot g_fonts[kTextFontSlots];
// Always a valid index, because SelectTextFont refuses others; SelectedFont relies on this and
// does no check.
int g_selected = 0;
GlyphRecord g_glyphs[kGlyphCount];
std::deque<CaptionEntry> g_entries;  // a deque: entries handed out stay where they are

FontSlot* FontAt(int n) { return n >= 0 && n < kTextFontSlots ? &g_fonts[n] : nullptr; }
d3dx::GlyphFont* SelectedFont() { return g_fonts[g_selected].font; }

// Bytes of the character at p: 2 for a lead byte followed by a trail, else 1.
int CharBytes(const char* p) {
  // A lead byte right before the terminator counts as one byte, so walking a string never steps
  // over its end.
  return os::IsCp932LeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

uint32_t CharCode(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  // The two bytes are joined lead first: 0x81 and 0x40 give 0x8140.
  return CharBytes(p) == 2 ? static_cast<uint32_t>(u[0]) << 8 | u[1] : u[0];
}

// The ASCII space and the full-width space of code page 932.
bool IsBlank(uint32_t code) { return code == 0x20 || code == 0x8140; }

// Grows the table up to n, so asking for entry 9 of an empty table creates ten. n must not be
// negative; callers check that first.
CaptionEntry& EntryAt(int n) {
  while (static_cast<int>(g_entries.size()) <= n) g_entries.emplace_back();
  return g_entries[static_cast<size_t>(n)];
}

}  // namespace

// [SECTION] Fonts

int CreateTextFont(int n, const d3dx::LogFont& font) {
  FontSlot* slot = FontAt(n);
  if (!slot) return 1;
  // The old font goes before the new one is created, so a failed creation does not bring it back.
  // The result is 0 for success and 1 for failure.
  DeleteTextFont(n);
  if (d3dx::Failed(d3dx::CreateGlyphFont(font, &slot->font))) return 1;
  slot->height = font.height;
  slot->underline = font.underline;
  slot->strikeOut = font.strikeOut;
  return 0;
}

int DeleteTextFont(int n) {
  if (FontSlot* slot = FontAt(n)) d3dx::SafeRelease(slot->font);
  return 1;
}

void DeleteAllTextFonts() {
  for (int n = 0; n < kTextFontSlots; ++n) DeleteTextFont(n);
}

// A number outside the table keeps the current selection. An empty slot can be selected; measuring
// then yields 0 and CreateGlyph fails.
void SelectTextFont(int n) {
  if (FontAt(n)) g_selected = n;
}

int GetSelectedTextFont() { return g_selected; }
void ResetTextFontSelection() { g_selected = 0; }

// [SECTION] Glyphs

int FindFreeGlyph(int first) {
  for (int g = std::max(first, 0); g < kGlyphCount; ++g)
    if (!g_glyphs[g].inUse) return g;
  return -1;
}

const GlyphRecord* GetGlyphRecord(int g) { return g >= 0 && g < kGlyphCount ? &g_glyphs[g] : nullptr; }

// Measures only the first character, unscaled. Both outputs are optional and are zeroed first, so
// they are defined even when 0 is returned.
int GetGlyphMetrics(const char* text, double* advance, double* lineHeight) {
  if (advance) *advance = 0;
  if (lineHeight) *lineHeight = 0;
  const d3dx::GlyphFont* font = SelectedFont();
  if (!text || !*text || !font) return 0;
  d3dx::GlyphMetrics m;
  if (!font->Glyph(CharCode(text), &m, nullptr)) return 0;
  if (advance) *advance = m.cellIncX;
  if (lineHeight) *lineHeight = font->Metrics().height;
  return 1;
}

// Adds up advances until stop or the end and returns where it halted. It moves by whole
// characters, so a trail byte that happens to equal stop does not end the measurement. Characters
// the font cannot supply count as zero width.
const char* MeasureText(const char* text, char stop, double* width) {
  double sum = 0;
  const char* p = text;
  while (p && *p && *p != stop) {
    double advance = 0;
    GetGlyphMetrics(p, &advance, nullptr);
    sum += advance;
    p += CharBytes(p);
  }
  if (width) *width = sum;
  return p;
}

// Draws the first character of text into a new texture and sets up glyph g's sprite to show it.
// The glyph is marked in use only at the very end, so a free glyph stays free when a step fails.
int CreateGlyph(const char* text, int g, double x, double y, double scaleX, double scaleY, uint32_t colour,
                int u) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  const d3dx::GlyphFont* font = SelectedFont();
  if (!text || !*text || g < 0 || g >= kGlyphCount || !device || !font) return 0;
  GlyphRecord& glyph = g_glyphs[g];
  const uint32_t code = CharCode(text);
  const bool blank = IsBlank(code);
  glyph.character = code;
  d3dx::GlyphMetrics m;
  std::vector<uint8_t> levels;
  if (!font->Glyph(code, &m, &levels)) return 0;

  // The bitmap's place in the texture: a glyph reaching left of its pen or
  // above the ascent starts at the texture's edge, and the texture is sized
  // after that, so every texel written lies inside it.
  const int left = std::max(m.originX, 0);
  const int top = std::max(font->Metrics().ascent - m.originY, 0);
  // Bitmap rows are padded to a multiple of four bytes: a box 13 wide has rows of 16.
  const int pitch = static_cast<int>((m.blackBoxX + 3) & ~3u);
  const int bh = static_cast<int>(m.blackBoxY);
  // The lower limit of 1 keeps the request positive for characters with an empty bitmap.
  const int tw = NextPowerOfTwo(std::max(left + pitch, 1)), th = NextPowerOfTwo(std::max(top + bh, 1));
  if (tw <= 0 || th <= 0) return 0;
  gfx::Texture* texture = nullptr;
  const gfx::Result r = device->CreateTexture(static_cast<uint32_t>(tw), static_cast<uint32_t>(th), 1,
                                              gfx::usage::kDynamic, gfx::fmt::kA8R8G8B8, gfx::pool::kDefault,
                                              &texture);
  if (gfx::Failed(r)) {
    EngineTrace(r == gfx::Result::OutOfVideoMemory ? "D3DERR_OUTOFVIDEOMEMORY" : "D3DERR_INVALIDCALL");
    return 0;
  }
  // Released only once the new texture exists, so a failed creation leaves the glyph's current
  // texture alone.
  if (glyph.texture) glyph.texture->Release();
  glyph.texture = texture;
  gfx::LockedRect locked;
  if (gfx::Failed(texture->LockRect(0, &locked, nullptr, gfx::lock::kDiscard))) return 0;
  auto* bits = static_cast<uint8_t*>(locked.bits);
  // A discarding lock leaves the contents undefined, so every row is cleared to transparent. Rows
  // are stepped by the locked pitch, which may be larger than tw * 4. A blank character stays in
  // this state.
  for (int row = 0; row < th; ++row) std::memset(bits + static_cast<size_t>(row) * locked.pitch, 0, tw * 4u);
  if (!blank)
    for (int row = 0; row < bh && top + row < th; ++row)
      for (int c = 0; c < pitch && left + c < tw; ++c) {
        const uint32_t level = levels[static_cast<size_t>(row) * pitch + c];
        // Coverage becomes alpha over white: level 16 gives 255 and level 8 gives 127. The colour
        // itself is kept in the sprite record.
        const uint32_t texel = (level * 255 / 16) << 24 | 0xFFFFFFu;
        std::memcpy(bits + static_cast<size_t>(top + row) * locked.pitch + static_cast<size_t>(left + c) * 4, &texel,
                    4);
      }
  texture->UnlockRect(0);

  const int slot = g + kGlyphTextureSlotBase, sprite = g + kGlyphSpriteBase;
  // The glyph record keeps the reference to the texture; ReleaseGlyph or the next CreateGlyph on
  // the same number releases it.
  SetBorrowedTexture(texture, static_cast<short>(slot), static_cast<short>(tw), static_cast<short>(th));
  SetSpriteImage(sprite, static_cast<int16_t>(slot), 0, 0, static_cast<int16_t>(tw), static_cast<int16_t>(th));
  // The nested subtraction comes to u * 0.001, so u = 5 passes about 0.005.
  SetSprite(sprite, kSpriteRotate | kSpriteBlend, x, y, 1.0 - (1.0 - u * 0.001), 0, 0, static_cast<uint32_t>(sprite));
  SetSpriteLayered(sprite, 0);
  SetSpriteScale(sprite, static_cast<float>(scaleX), static_cast<float>(scaleY));
  if (SpriteRecord* s = GetSpriteRecord(sprite)) {
    // Stored lowest byte first: 0x80FF4020 becomes 0x20, 0x40, 0xFF, 0x80.
    s->colour[0] = static_cast<uint8_t>(colour);
    s->colour[1] = static_cast<uint8_t>(colour >> 8);
    s->colour[2] = static_cast<uint8_t>(colour >> 16);
    s->colour[3] = static_cast<uint8_t>(colour >> 24);
  }
  glyph.x = x;
  glyph.y = y;
  glyph.scaleX = scaleX;
  glyph.scaleY = scaleY;
  // Already scaled, unlike the result of GetGlyphMetrics; the layout adds it to its pen position
  // as it is.
  glyph.advance = scaleX * m.cellIncX;
  glyph.lineHeight = scaleY * font->Metrics().height;
  glyph.shown = glyph.inUse = 1;
  return 1;
}

void ReleaseGlyph(int g) {
  if (g < 0 || g >= kGlyphCount) return;
  GlyphRecord& glyph = g_glyphs[g];
  // The texture slot is given up before the texture, so the slot does not outlive the glyph's
  // reference.
  ReleaseTextureSlot(g + kGlyphTextureSlotBase);
  if (glyph.texture) glyph.texture->Release();
  glyph.texture = nullptr;
  glyph.shown = glyph.inUse = 0;
  ResetSprite(g + kGlyphSpriteBase);
}

// [SECTION] Parsing the ruby markup

namespace {

// One piece of a caption: a plain character, or a ruby group's base and ruby.
struct Piece {
  // A plain character sits in base, with ruby empty and group false.
  std::string base, ruby;
  bool group = false;
};

// A group is "[" base "," ruby "]"; a "[" without its "," and "]" is an
// ordinary character, so an unclosed group shows as typed.
std::vector<Piece> Parse(const char* text) {
  // "a[b,c]d" gives three pieces: a, the group of b with ruby c, and d.
  std::vector<Piece> pieces;
  const char* p = text;
  while (*p) {
    if (*p == '[') {
      const char* q = p + 1;
      std::string base, ruby;
      while (*q && *q != ',') {
        // Copying whole characters matters here: a code page 932 trail byte can have the value of
        // "]" and would otherwise close a group in the middle of a character.
        base.append(q, static_cast<size_t>(CharBytes(q)));
        q += CharBytes(q);
      }
      const char* r = *q ? q + 1 : q;
      bool closed = false;
      if (*q == ',') {
        while (*r && *r != ']') {
          ruby.append(r, static_cast<size_t>(CharBytes(r)));
          r += CharBytes(r);
        }
        closed = *r == ']';
      }
      if (closed) {
        pieces.push_back({base, ruby, true});
        p = r + 1;
        continue;
      }
    }
    // Also reached by a "[" whose group is not closed. Only the bracket is taken and parsing
    // resumes right behind it, so "[ab" gives three plain pieces.
    pieces.push_back({std::string(p, static_cast<size_t>(CharBytes(p))), {}, false});
    p += CharBytes(p);
  }
  return pieces;
}

// Appends s to buffer (of kCaptionTextBytes with its zero) when it fits whole.
bool Append(char* buffer, const std::string& s) {
  const size_t used = std::strlen(buffer);
  // Equality is refused as well, because the terminator needs a byte. Nothing is written on
  // refusal.
  if (used + s.size() >= static_cast<size_t>(kCaptionTextBytes)) return false;
  std::memcpy(buffer + used, s.data(), s.size());
  buffer[used + s.size()] = '\0';
  return true;
}

}  // namespace

// [SECTION] Layout

CaptionEntry* LayoutRubyText(int n, const char* text, double x, double y, double scaleX, double scaleY,
                             int baseFont, uint32_t faceColour, uint32_t shadowColour, int rubyFont,
                             uint32_t rubyFaceColour, uint32_t rubyShadowColour, int alignment, int u) {
  if (n < 0) return nullptr;
  // -1 stands for the entry's own number.
  if (u == -1) u = n;
  CaptionEntry& e = EntryAt(n);
  // The entry is the only record of its glyph numbers, so they must be given back before it is
  // wiped.
  if (e.laidOut) ReleaseTextEntry(n);
  e = CaptionEntry{};
  if (!text) text = "";

  // The visible text, the groups' bases and rubies, cut at a whole character
  // or group where a buffer is full.
  std::vector<Piece> pieces = Parse(text);
  size_t kept = 0;
  for (; kept < pieces.size(); ++kept) {
    const Piece& piece = pieces[kept];
    // Tried on a copy, so that a group enters all three buffers or none of them.
    CaptionEntry trial = e;
    if (!Append(trial.baseLine, piece.base)) break;
    if (piece.group && (!Append(trial.rubyBaseList, piece.base + "\n") || !Append(trial.rubyList, piece.ruby + "\n")))
      break;
    std::memcpy(e.baseLine, trial.baseLine, sizeof e.baseLine);
    std::memcpy(e.rubyBaseList, trial.rubyBaseList, sizeof e.rubyBaseList);
    std::memcpy(e.rubyList, trial.rubyList, sizeof e.rubyList);
    if (piece.group) ++e.groupCount;
  }
  // The ruby pass walks these pieces alongside the base line, so those that did not fit have to
  // go.
  pieces.resize(kept);

  // With a height of -12 and y = 5 the sum is -7, so y becomes 17.
  const FontSlot* ruby = FontAt(rubyFont);
  // The ruby stands above the line: a caption at the top edge moves down by
  // the ruby font's height (a negative height, as fonts are usually given).
  if (e.rubyList[0] && ruby && ruby->height + y < 0) y -= ruby->height;

  for (const char* p = e.baseLine; *p; p += CharBytes(p)) ++e.baseCount;
  // Limits the count to the size of the glyph arrays, which ReleaseTextEntry walks by it.
  e.baseCount = static_cast<uint16_t>(std::min<int>(e.baseCount, kCaptionGlyphs));

  SelectTextFont(baseFont);
  double w = 0, h = 0;
  MeasureText(e.baseLine, '\0', &w);
  GetGlyphMetrics(e.baseLine, nullptr, &h);
  // Alignment counts 0 to 8 in rows of three: 4 is centred both ways, 7 is centred across with the
  // full line height subtracted.
  const int column = alignment % 3, row = alignment / 3;
  // Half widths are cut to whole units, so a width of 45 shifts the line by 22.
  const double dx = column == 0 ? 0 : column == 1 ? static_cast<double>(static_cast<int64_t>(w) / 2) : w;
  const double dy = row == 0 ? 0 : row == 1 ? static_cast<double>(static_cast<int64_t>(h) / 2) : h;
  x -= dx;
  y -= dy;

  // Base line: shadow then face of every character. A character with no free
  // glyph left is skipped.
  int next = 0;
  double a = 0;
  auto place = [&](const char* ch, double gx, double gy, uint32_t colour, double sx) -> int16_t {
    const int g = FindFreeGlyph(next);
    if (g < 0) return -1;
    // Kept at g and not g + 1, so a glyph whose creation failed is tried again for the next
    // character. One that succeeded is in use and gets skipped.
    next = g;
    if (!CreateGlyph(ch, g, gx, gy, sx, scaleY, colour, u)) return -1;
    return static_cast<int16_t>(g);
  };
  std::vector<double> baseAdvance;  // per base character
  {
    int i = 0;
    for (const char* p = e.baseLine; *p && i < kCaptionGlyphs; p += CharBytes(p), ++i) {
      // The shadow is placed first, one unit right and down, and so takes the lower glyph number
      // of the pair.
      e.baseShadowGlyphs[i] = place(p, x + a + 1, y + 1, shadowColour, scaleX);
      e.baseGlyphs[i] = place(p, x + a, y, faceColour, scaleX);
      double advance = 0;
      if (e.baseGlyphs[i] >= 0) {
        advance = g_glyphs[e.baseGlyphs[i]].advance;
      } else {
        // Without a glyph the character still takes up its scaled width, so those after it keep
        // their places.
        GetGlyphMetrics(p, &advance, nullptr);
        advance *= scaleX;
      }
      baseAdvance.push_back(advance);
      a += advance;
    }
  }

  const FontSlot* base = FontAt(baseFont);
  // Stretches a single low line character over the whole base line: a width of 120 with a unit of
  // 24 gives a scale of 5. It reads the total in a, so it must run before the ruby pass resets
  // that. With raise set, both glyphs move up by a third of their line height, in the record and
  // in the sprite.
  auto line = [&](int16_t& shadow, int16_t& face, bool raise) {
    static const char kLowLine[] = "\x81\x51";  // "＿"
    double unit = 0;
    GetGlyphMetrics(kLowLine, &unit, nullptr);
    const double sx = unit > 0 ? a / unit : scaleX;
    shadow = place(kLowLine, x + 1, y + 1, shadowColour, sx);
    face = place(kLowLine, x, y, faceColour, sx);
    if (!raise) return;
    for (int16_t g : {shadow, face}) {
      if (g < 0) continue;
      GlyphRecord& glyph = g_glyphs[g];
      glyph.y -= glyph.lineHeight / 3;
      if (SpriteRecord* s = GetSpriteRecord(g + kGlyphSpriteBase)) s->y = glyph.y;
    }
  };
  if (base && base->underline) line(e.underlineShadowGlyph, e.underlineGlyph, false);
  if (base && base->strikeOut) line(e.strikeShadowGlyph, e.strikeGlyph, true);

  // Ruby: each group's ruby centred over its base, one ruby line height above.
  a = 0;
  size_t character = 0;
  for (const Piece& piece : pieces) {
    // A group with an empty ruby draws nothing here, but its base still moves the pen below.
    if (piece.group && !piece.ruby.empty()) {
      double rubyWidth = 0, baseWidth = 0, lr = 0;
      SelectTextFont(rubyFont);
      MeasureText(piece.ruby.c_str(), '\0', &rubyWidth);
      SelectTextFont(baseFont);
      MeasureText(piece.base.c_str(), '\0', &baseWidth);
      // The ruby font is needed again for the line height and for the glyphs that follow.
      SelectTextFont(rubyFont);
      GetGlyphMetrics(piece.ruby.c_str(), nullptr, &lr);
      // A ruby 30 wide over a base 48 wide gives 15 and 24, so it starts 9 units to the right of
      // the base. A ruby wider than its base starts to the left of it.
      const double hr = static_cast<double>(static_cast<int64_t>(rubyWidth) / 2);
      const double hb = static_cast<double>(static_cast<int64_t>(baseWidth) / 2);
      next = 0;
      double o = 0;
      // rubyCount runs over the whole caption, so the limit is shared by all its groups.
      for (const char* p = piece.ruby.c_str(); *p && e.rubyCount < kCaptionGlyphs; p += CharBytes(p)) {
        const int k = e.rubyCount++;
        e.rubyShadowGlyphs[k] = place(p, x + a + o - hr + hb + 1, y - lr + 1, rubyShadowColour, scaleX);
        e.rubyGlyphs[k] = place(p, x + a + o - hr + hb, y - lr, rubyFaceColour, scaleX);
        // Unlike in the base line, a ruby character without a glyph takes up no width.
        const double advance = e.rubyGlyphs[k] >= 0 ? g_glyphs[e.rubyGlyphs[k]].advance : 0;
        // Cut to a whole number after every character: two advances of 10.5 lead to 10 and then
        // 20.
        o = static_cast<double>(static_cast<int64_t>(o + advance));
      }
      SelectTextFont(baseFont);
    }
    // Moves the pen past the piece with the advances saved from the base line, so rubies stay
    // aligned with the drawn characters. Characters beyond the glyph limit have no saved advance
    // and add nothing.
    for (const char* p = piece.base.c_str(); *p; p += CharBytes(p))
      if (character < baseAdvance.size()) a += baseAdvance[character++];
  }

  // The stored position includes the alignment shift and any move made for the ruby, so it can
  // differ from the arguments.
  e.x = x;
  e.y = y;
  e.scaleX = scaleX;
  e.scaleY = scaleY;
  e.shown = 1;
  e.laidOut = 1;
  return &e;
}

void ReleaseTextEntry(int n) {
  if (n < 0) return;
  CaptionEntry& e = EntryAt(n);
  // Glyph numbers stay in the entry after a release. Without this test a second release would free
  // glyphs that another caption has taken since.
  if (!e.laidOut) return;
  auto release = [](int16_t g) {
    // -1 marks a character that got no glyph.
    if (g >= 0) ReleaseGlyph(g);
  };
  for (int i = 0; i < e.baseCount; ++i) {
    release(e.baseGlyphs[i]);
    release(e.baseShadowGlyphs[i]);
  }
  for (int16_t g : {e.underlineGlyph, e.underlineShadowGlyph, e.strikeGlyph, e.strikeShadowGlyph}) release(g);
  for (int i = 0; i < e.rubyCount; ++i) {
    release(e.rubyGlyphs[i]);
    release(e.rubyShadowGlyphs[i]);
  }
  e.shown = 0;
  e.laidOut = 0;
}

// The entries themselves remain, so the count does not shrink and pointers to them stay valid.
void ReleaseAllTextEntries() {
  for (size_t n = 0; n < g_entries.size(); ++n) ReleaseTextEntry(static_cast<int>(n));
}

// Does not grow the table, unlike EntryAt; a number past the end gives null.
const CaptionEntry* GetTextEntry(int n) {
  return n >= 0 && n < static_cast<int>(g_entries.size()) ? &g_entries[static_cast<size_t>(n)] : nullptr;
}

// Includes released entries and those created only to reach a higher number.
int GetTextEntryCount() { return static_cast<int>(g_entries.size()); }
