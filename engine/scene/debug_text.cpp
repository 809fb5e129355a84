/*
 * Turns lines of CP932 text into textures and draws them as screen-space quads. SetDebugLine only
 * records text, place and colour; DrawDebugLines compares each used line with the text its cached
 * picture was built from and calls BuildPicture when they differ. Place and colour are applied at
 * draw time, so changing them needs no new picture.
 */
#include "engine/scene/debug_text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/device_holder.h"
#include "platform/d3dx/glyph_font.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture.h"
#include "platform/os/cp932.h"

namespace {

// ReleaseDebugFont drops only the font; the device and description stay behind for
// RecreateDebugFont.
struct DebugFont {
  gfx::Device* device = nullptr;
  d3dx::GlyphFont* font = nullptr;
  d3dx::LogFont description;
};

// A line's picture: white with the glyphs' coverage as alpha.
struct LinePicture {
  // Owned here without a destructor, so whoever overwrites a picture has to release its texture
  // first.
  gfx::Texture* texture = nullptr;
  std::string text;
  int width = 0, height = 0;
};

DebugFont g_font;
DebugLine g_lines[kDebugLineCount];
LinePicture g_pictures[kDebugLineCount];

void DropPictures() {
  for (LinePicture& p : g_pictures) {
    if (p.texture) p.texture->Release();
    p = LinePicture{};
  }
}

bool BuildPicture(gfx::Device* device, const char* text, LinePicture& out) {
  const d3dx::GlyphFont* font = g_font.font;
  // The height is held to at least 1 because a texture cannot have a side of zero.
  const int ascent = font->Metrics().ascent, height = std::max(font->Metrics().height, 1);
  struct Placed {
    d3dx::GlyphMetrics m;
    std::vector<uint8_t> levels;
    int pen;
  };
  std::vector<Placed> glyphs;
  int pen = 0;
  for (const char* p = text; *p;) {
    // A lead byte directly before the ending zero counts as one byte; taking two would carry p
    // past the end of the text.
    const bool two = os::IsCp932LeadByte(static_cast<unsigned char>(*p)) && p[1];
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const uint32_t code = two ? static_cast<uint32_t>(u[0]) << 8 | u[1] : u[0];
    p += two ? 2 : 1;
    Placed g{};
    // A character the font cannot supply is left out and takes up no width.
    if (!font->Glyph(code, &g.m, &g.levels)) continue;
    g.pen = pen;
    pen += g.m.cellIncX;
    glyphs.push_back(std::move(g));
  }
  // An empty text still gets a picture one pixel wide, which can be cached like the others.
  const int width = std::max(pen, 1);
  gfx::Texture* texture = nullptr;
  // Direct3D restores managed textures itself after a device reset, so RecreateDebugFont can leave
  // the pictures in place.
  if (gfx::Failed(device->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                        gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, &texture)))
    return false;
  gfx::LockedRect locked;
  if (gfx::Failed(texture->LockRect(0, &locked, nullptr, 0))) {
    texture->Release();
    return false;
  }
  auto* bits = static_cast<uint8_t*>(locked.bits);
  // Cleared row by row because the locked pitch may be larger than width x 4.
  for (int y = 0; y < height; ++y) std::memset(bits + static_cast<size_t>(y) * locked.pitch, 0, width * 4u);
  for (const Placed& g : glyphs) {
    // Coverage rows are padded to a multiple of four bytes: a box 10 wide has rows of 12.
    const int pitch = static_cast<int>((g.m.blackBoxX + 3) & ~3u);
    for (int r = 0; r < static_cast<int>(g.m.blackBoxY); ++r) {
      // originY is the height of the box's top above the baseline: with ascent 17 and originY 12
      // the first row lands on y = 5. Parts outside the picture are dropped here and in the column
      // test.
      const int y = ascent - g.m.originY + r;
      if (y < 0 || y >= height) continue;
      for (int c = 0; c < static_cast<int>(g.m.blackBoxX); ++c) {
        const int x = g.pen + g.m.originX + c;
        if (x < 0 || x >= width) continue;
        const uint32_t level = g.levels[static_cast<size_t>(r) * pitch + c];
        // Level 16 becomes alpha 255 and level 8 becomes 127; the colour stays white so that the
        // vertex colour alone tints the text.
        const uint32_t texel = (level * 255 / 16) << 24 | 0xFFFFFFu;
        std::memcpy(bits + static_cast<size_t>(y) * locked.pitch + static_cast<size_t>(x) * 4, &texel, 4);
      }
    }
  }
  texture->UnlockRect(0);
  out.texture = texture;
  out.text = text;
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace

d3dx::HRESULT CreateDebugFont(gfx::Device* device, const char* face) {
  // Pictures are matched by text alone, so they must go with the old font or unchanged lines would
  // keep the old face.
  ReleaseDebugFont();
  g_font.device = device;
  g_font.description = d3dx::LogFont{};
  g_font.description.height = 20;
  g_font.description.width = 10;
  g_font.description.weight = 400;
  // The description was zeroed above and the last byte is never written, so a long name is cut and
  // still ends in zero.
  if (face) std::strncpy(g_font.description.faceName, face, sizeof g_font.description.faceName - 1);
  return RecreateDebugFont();
}

void ReleaseDebugFont() {
  d3dx::SafeRelease(g_font.font);
  DropPictures();
}

d3dx::HRESULT RecreateDebugFont() {
  if (!g_font.device) return d3dx::E_FAIL;
  d3dx::SafeRelease(g_font.font);
  return d3dx::CreateGlyphFont(g_font.description, &g_font.font);
}

bool HasDebugFont() { return g_font.font != nullptr; }

void SetDebugLine(int i, int left, int top, int right, int bottom, const char* text, uint32_t colour) {
  if (i < 0 || i >= kDebugLineCount) return;
  DebugLine& l = g_lines[i];
  l.used = 1;
  l.left = left;
  l.top = top;
  l.right = right;
  l.bottom = bottom;
  l.colour = colour;
  std::memset(l.text, 0, sizeof l.text);
  size_t n = 0;
  for (const char* p = text ? text : ""; *p;) {
    const size_t bytes = os::IsCp932LeadByte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    // Leaves room for the ending zero: with 258 bytes stored, one more single byte fits but a
    // two-byte character does not.
    if (n + bytes >= sizeof l.text) break;
    std::memcpy(l.text + n, p, bytes);
    n += bytes;
    p += bytes;
  }
}

void ClearDebugLine(int i) {
  // Text and picture stay, so setting the same text again reuses the picture.
  if (i >= 0 && i < kDebugLineCount) g_lines[i].used = 0;
}

const DebugLine* GetDebugLine(int i) { return i >= 0 && i < kDebugLineCount ? &g_lines[i] : nullptr; }

void DrawDebugLines() {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device || !g_font.font) return;
  struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
    float u, v;
  };
  bool begun = false;
  for (int i = 0; i < kDebugLineCount; ++i) {
    const DebugLine& l = g_lines[i];
    if (!l.used) continue;
    LinePicture& pic = g_pictures[i];
    if (!pic.texture || pic.text != l.text) {
      if (pic.texture) pic.texture->Release();
      pic = LinePicture{};
      // A failed build leaves the picture empty; this line is skipped and tried again on the next
      // draw.
      if (!BuildPicture(device, l.text, pic)) continue;
    }
    // The states are set once, at the first line that has a picture, so a frame with nothing to
    // show leaves the device as it was.
    if (!begun) {
      device->SetVertexShader(nullptr);
      device->SetPixelShader(nullptr);
      device->SetFVF(gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1);
      device->SetRenderState(gfx::rs::kZEnable, 0);
      device->SetRenderState(gfx::rs::kLighting, 0);
      device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
      device->SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
      device->SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
      device->SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
      device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
      device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
      device->SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
      device->SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
      device->SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
      device->SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
      device->SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kPoint);
      device->SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kPoint);
      begun = true;
    }
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
    // with pixels: left 10 gives an edge at 9.5.
    const float x0 = static_cast<float>(l.left) - 0.5f, y0 = static_cast<float>(l.top) - 0.5f;
    const float x1 = x0 + static_cast<float>(pic.width), y1 = y0 + static_cast<float>(pic.height);
    const Vertex quad[4] = {{x0, y0, 0, 1, l.colour, 0, 0},
                            {x1, y0, 0, 1, l.colour, 1, 0},
                            {x1, y1, 0, 1, l.colour, 1, 1},
                            {x0, y1, 0, 1, l.colour, 0, 1}};
    device->SetTexture(0, pic.texture);
    device->DrawPrimitiveUP(gfx::prim::kTriangleFan, 2, quad, sizeof(Vertex));
  }
  if (begun) {
    device->SetTexture(0, nullptr);
    device->SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
    device->SetRenderState(gfx::rs::kZEnable, 1);
  }
}
