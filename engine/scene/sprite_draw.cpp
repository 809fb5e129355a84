// The sprite passes: quads drawn by the engine itself, and batches through the
// sprite object.
//
// [SECTION] Shared list
// [SECTION] Quads
// [SECTION] Through the sprite object
#include <cmath>
#include <cstring>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/sprite_table.h"
#include "engine/scene/sprites.h"
#include "engine/util/math_functions.h"
#include "platform/d3dx/sprite.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

// [SECTION] Shared list

uint16_t g_list[kSpriteCount];
int g_listCount = 0;

bool Drawable(const SpriteRecord& s) { return s.shown && s.inUse; }

void ClearList() {
  std::memset(g_list, 0, sizeof g_list);
  g_listCount = 0;
}

// [SECTION] Quads

constexpr uint32_t kQuadFormat = gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1;  // 0x144

struct QuadVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28);

// The texture of a texture-table slot and the size the table gives it; null
// for -1 or a slot without a texture.
struct SlotTexture {
  gfx::Texture* texture = nullptr;
  float width = 1, height = 1;
};

SlotTexture TextureOfSlot(int slot) {
  SlotTexture t;
  const TextureSlot* r = slot >= 0 ? GetTextureSlotRecord(slot) : nullptr;
  if (!r || !r->texture) return t;
  t.texture = r->texture;
  // A slot given no size takes the texture's own, so coordinates stay finite.
  t.width = r->width > 0 ? r->width : static_cast<float>(r->texture->Width());
  t.height = r->height > 0 ? r->height : static_cast<float>(r->texture->Height());
  return t;
}

uint32_t ColourOf(const SpriteRecord& s) {
  return static_cast<uint32_t>(s.colour[0]) | static_cast<uint32_t>(s.colour[1]) << 8 |
         static_cast<uint32_t>(s.colour[2]) << 16 | static_cast<uint32_t>(s.colour[3]) << 24;
}

void DrawSpriteQuad(const SpriteRecord& s) {
  const SpriteImageRecord* image = GetSpriteImageRecord(static_cast<int>(s.image & 0xFFFF));
  if (!image) return;
  // Choice: an image without a texture has coordinates over a 1 x 1 texture;
  // nothing is sampled from them.
  const SlotTexture tex = TextureOfSlot(image->textureSlot);
  H::SetTexture(0, tex.texture);

  const double ix = image->x, iy = image->y, w = image->width, h = image->height;
  const double px = s.pivotX, py = s.pivotY, sx = s.scaleX, sy = s.scaleY;
  const float u0 = static_cast<float>(ix / tex.width), u1 = static_cast<float>((ix + w) / tex.width);
  const float v0 = static_cast<float>(iy / tex.height), v1 = static_cast<float>((iy + h) / tex.height);
  const bool flipX = (s.flags & kSpriteFlipX) != 0, flipY = (s.flags & kSpriteFlipY) != 0;
  const float z = static_cast<float>(s.depth);
  const uint32_t colour = ColourOf(s);

  QuadVertex v[4];
  if (s.flags & kSpriteRotate) {
    const double theta = DegToRad(s.rotation);
    const double cx[4] = {-px * sx, (w - px) * sx, (w - px) * sx, -px * sx};
    const double cy[4] = {-py * sy, -py * sy, (h - py) * sy, (h - py) * sy};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
      const double r = std::sqrt(cx[i] * cx[i] + cy[i] * cy[i]);
      const double a = AngleToPoint(0, 0, cx[i], cy[i]) + theta;
      const double dx = PolarX(r, a), dy = PolarY(r, a);
      v[i].x = static_cast<float>(flipX ? s.x - dx : s.x + dx);
      v[i].y = static_cast<float>(flipY ? s.y - dy : s.y + dy);
      v[i].u = us[i];
      v[i].v = vs[i];
    }
    v[1].x -= 0.5f;
    v[2].x -= 0.5f;
    v[2].y -= 0.5f;
    v[3].y -= 0.5f;
  } else {
    float left = static_cast<float>(s.x + std::trunc(-px * sx));
    float right = static_cast<float>(s.x + std::trunc((w - px) * sx));
    float top = static_cast<float>(s.y + std::trunc(-py * sy));
    float bottom = static_cast<float>(s.y + std::trunc((h - py) * sy));
    float uLeft = u0, uRight = u1, vTop = v0, vBottom = v1;
    if (flipX) {
      left -= 0.5f;
      uLeft = u1;
      uRight = u0;
    } else {
      right -= 0.5f;
    }
    if (flipY) {
      top -= 0.5f;
      vTop = v1;
      vBottom = v0;
    } else {
      bottom -= 0.5f;
    }
    v[0].x = v[3].x = left;
    v[1].x = v[2].x = right;
    v[0].y = v[1].y = top;
    v[2].y = v[3].y = bottom;
    v[0].u = v[3].u = uLeft;
    v[1].u = v[2].u = uRight;
    v[0].v = v[1].v = vTop;
    v[2].v = v[3].v = vBottom;
  }
  for (QuadVertex& q : v) {
    q.z = z;
    q.rhw = 1;
    q.colour = colour;
  }

  SetScreenQuadStates((s.flags & kSpriteBlend) != 0, s.srcBlend, s.destBlend, (s.flags & kSpriteLinear) != 0);
  if (gfx::Device* device = H::GetDevice()) device->DrawPrimitiveUP(gfx::prim::kTriangleFan, 2, v, sizeof v[0]);
}

void BeginQuadPass() {
  if (gfx::Device* device = H::GetDevice()) {
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
  }
  H::SetFVF(kQuadFormat);
  H::SetRenderState(gfx::rs::kLighting, 0);
  H::SetRenderState(gfx::rs::kZEnable, 0);
  H::SetRenderState(gfx::rs::kZWriteEnable, 0);
}

void EndQuadPass() {
  H::SetRenderState(gfx::rs::kZEnable, 1);
  H::SetRenderState(gfx::rs::kZWriteEnable, 1);
  H::SetRenderState(gfx::rs::kLighting, 1);
}

// [SECTION] Through the sprite object

// Draws one sprite through the sprite object at scale factors (fx, fy); false
// when the transform or the draw failed. A sprite without a usable image is
// passed over as drawn.
bool DrawThroughSpriteObject(d3dx::Sprite* sprite, int n, float fx, float fy) {
  const SpriteRecord* s = GetSpriteRecord(n);
  const SpriteImageRecord* image = s ? GetSpriteImageRecord(static_cast<int>(s->image)) : nullptr;
  if (!image || !image->inUse || image->textureSlot < 0) return true;
  const TextureSlot* slot = GetTextureSlotRecord(image->textureSlot);
  if (!slot || !slot->texture) return true;

  const gfx::Rect source{image->x, image->y, image->x + image->width, image->y + image->height};
  double x = 0, y = 0;
  SpriteChainPosition(n, &x, &y);
  const d3dx::Vector3 position{static_cast<float>(x), static_cast<float>(y), 1.0f};
  d3dx::Matrix scale;
  d3dx::MatrixScaling(&scale, fx * static_cast<float>(s->scaleX), fy * static_cast<float>(s->scaleY), 1.0f);
  if (d3dx::Failed(sprite->SetTransform(&scale))) return false;
  return d3dx::Succeeded(sprite->Draw(slot->texture, &source, nullptr, &position, ColourOf(*s)));
}

}  // namespace

const uint16_t* GetSpriteList() { return g_list; }
int GetSpriteListCount() { return g_listCount; }

int ListVisibleSprites() {
  g_listCount = 0;
  if (!GetSpriteObject()) return 0;
  for (int i = 0; i < kSpriteCount; ++i) {
    const SpriteRecord& s = *GetSpriteRecord(i);
    if (Drawable(s) && s.layered) g_list[g_listCount++] = static_cast<uint16_t>(i);
  }
  return g_listCount;
}

namespace {

// FNV-1a over the bytes of each value added.
class Fingerprint {
 public:
  template <typename T>
  void Add(const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    for (size_t i = 0; i < sizeof value; ++i) m_hash = (m_hash ^ bytes[i]) * 0x100000001B3ull;
  }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 0xCBF29CE484222325ull;
};

// The listed sprites' records, positions, images and textures (each
// texture's identity and the version of its contents) into f.
void AddListedSprites(Fingerprint& f) {
  const int count = g_listCount;
  f.Add(count);
  for (int i = 0; i < count; ++i) {
    const int n = g_list[i];
    const SpriteRecord& s = *GetSpriteRecord(n);
    double x = 0, y = 0;
    SpriteChainPosition(n, &x, &y);
    for (const auto v : {x, y, s.depth, s.scaleX, s.scaleY}) f.Add(v);
    for (const auto v : {uint32_t(n), s.flags, s.image, s.srcBlend, s.destBlend}) f.Add(v);
    f.Add(s.pivotX);
    f.Add(s.pivotY);
    f.Add(s.colour);
    f.Add(s.rotation);
    const SpriteImageRecord* image = GetSpriteImageRecord(static_cast<int>(s.image));
    if (!image) continue;
    for (const auto v : {image->x, image->y, image->width, image->height, image->textureSlot}) f.Add(v);
    f.Add(image->inUse);
    const TextureSlot* slot = image->textureSlot >= 0 ? GetTextureSlotRecord(image->textureSlot) : nullptr;
    if (!slot || !slot->texture) continue;
    // The texture itself, and what was drawn or written into it since it was made.
    f.Add(slot->texture->Serial());
    gfx::Surface* level = nullptr;
    if (gfx::Succeeded(slot->texture->GetSurfaceLevel(0, &level)) && level) {
      f.Add(level->ContentVersion());
      level->Release();
    }
  }
}

// Fills the shared list with every shown, in-use sprite that is not layered.
int ListOverlaySprites() {
  g_listCount = 0;
  for (int i = 0; i < kSpriteCount; ++i) {
    const SpriteRecord& s = *GetSpriteRecord(i);
    if (Drawable(s) && !s.layered) g_list[g_listCount++] = static_cast<uint16_t>(i);
  }
  return g_listCount;
}

}  // namespace

uint64_t LayeredSpritesFingerprint() {
  Fingerprint f;
  ListVisibleSprites();
  AddListedSprites(f);
  return f.Value();
}

uint64_t OverlaySpritesFingerprint(const gfx::Surface* surface) {
  Fingerprint f;
  ListOverlaySprites();
  AddListedSprites(f);
  f.Add(GetSpriteLayerWidth());
  f.Add(GetSpriteLayerHeight());
  f.Add(surface ? surface->Width() : 0u);
  f.Add(surface ? surface->Height() : 0u);
  return f.Value();
}

int DrawSpriteBatch() {
  d3dx::Sprite* sprite = GetSpriteObject();
  if (ListVisibleSprites() == 0 || !sprite) return 0;
  SortSpritesByDepth(g_list, g_listCount);
  if (d3dx::Failed(sprite->Begin(d3dx::SPRITE_ALPHABLEND))) return 0;
  for (int i = 0; i < g_listCount; ++i) {
    if (!DrawThroughSpriteObject(sprite, g_list[i], 1.0f, 1.0f)) {
      sprite->End();
      return 0;
    }
  }
  sprite->End();
  return g_listCount;
}

void DrawSpritesDirect() {
  ClearList();
  BeginQuadPass();
  for (int i = 0; i < kSpriteCount; ++i) {
    const SpriteRecord& s = *GetSpriteRecord(i);
    if (!Drawable(s)) continue;
    if (s.layered) DrawSpriteQuad(s);
    else g_list[g_listCount++] = static_cast<uint16_t>(i);
  }
  EndQuadPass();
}

void DrawDeferredSprites() {
  SortSpritesByDepth(g_list, g_listCount);
  BeginQuadPass();
  for (int i = 0; i < g_listCount; ++i) DrawSpriteQuad(*GetSpriteRecord(g_list[i]));
  EndQuadPass();
}

int DrawSpritesToSurface(gfx::Surface* surface) {
  d3dx::Sprite* sprite = GetSpriteObject();
  if (!sprite || !surface) return 0;
  const int layerW = GetSpriteLayerWidth(), layerH = GetSpriteLayerHeight();
  // Choice: a layer size of zero or less scales by 1 rather than dividing by it.
  const float fx = layerW > 0 ? static_cast<float>(surface->Width()) / static_cast<float>(layerW) : 1.0f;
  const float fy = layerH > 0 ? static_cast<float>(surface->Height()) / static_cast<float>(layerH) : 1.0f;

  ListOverlaySprites();
  SortSpritesByDepth(g_list, g_listCount);
  if (d3dx::Failed(sprite->Begin(d3dx::SPRITE_ALPHABLEND))) return g_listCount;
  // The target keeps the larger of its own and the sprite's alpha.
  H::SetRenderState(gfx::rs::kSeparateAlphaBlendEnable, 1);
  H::SetRenderState(gfx::rs::kBlendOpAlpha, gfx::blendop::kMax);
  H::SetRenderState(gfx::rs::kSrcBlendAlpha, gfx::blend::kSrcAlpha);
  H::SetRenderState(gfx::rs::kDestBlendAlpha, gfx::blend::kDestAlpha);
  for (int i = 0; i < g_listCount; ++i) {
    if (!DrawThroughSpriteObject(sprite, g_list[i], fx, fy)) {
      sprite->End();
      return 0;
    }
  }
  sprite->End();
  return g_listCount;
}
