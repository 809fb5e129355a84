/*
 * Draws the pictures of one layer as textured screen-space quads. A layer call walks the shared
 * picture list, refreshes the opacity of those that are fading, finds each one's source and
 * texture, and has four vertices built, already scaled to the render size, to hand straight to the
 * device. Pictures refer to sources by index, so reordering the source list changes what they
 * show. No function here picks a render target itself; the quads land on whatever the caller has
 * bound.
 */
#include "korvel/preview/picture_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/device.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/texture_table.h"
#include "engine/util/math_functions.h"
#include "platform/gfx/device.h"

namespace korvel {

namespace {

// The picture space the records are placed in.
constexpr double kPictureSpaceWidth = 720.0;
constexpr double kPictureSpaceHeight = 406.0;
constexpr uint32_t kPictureFormat = gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1;

}  // namespace

// Built on the first call and returned by reference, so callers edit the one shared list; growing
// it can invalidate references to its elements.
std::vector<PictureSource>& PictureSources() {
  static std::vector<PictureSource> sources;
  return sources;
}

std::vector<Picture>& Pictures() {
  static std::vector<Picture> pictures;
  return pictures;
}

// With 0.5 of 2 seconds elapsed the ratio is 0.25: fading in gives 63.75, cut to 63, and fading
// out 191.25, cut to 191. The clamp comes before the cast, since converting an out-of-range double
// is undefined.
uint8_t FadedAlpha(const Picture& picture) {
  const double ratio = picture.fadeDuration > 0.0 ? picture.fadeElapsed / picture.fadeDuration : 1.0;
  double alpha = picture.fadeOut == 0 ? ratio * 255.0 : 255.0 - ratio * 255.0;
  // A ratio that is not finite counts as a finished fade.
  if (!std::isfinite(alpha)) alpha = picture.fadeOut == 0 ? 255.0 : 0.0;
  return static_cast<uint8_t>(std::clamp(std::trunc(alpha), 0.0, 255.0));
}

std::array<PictureVertex, 4> PictureQuad(const Picture& p, const PictureSource* source, int textureWidth,
                                         int textureHeight, int renderWidth, int renderHeight) {
  float uLeft = 0, uRight = 1, vTop = 0, vBottom = 1;
  if (source && source->textureSlot >= 0 && textureWidth > 0 && textureHeight > 0) {
    // A left edge of 64 on a 256 pixel texture gives 0.25; edges past the texture stop at 1.
    uLeft = std::min(1.0f, float(source->left) / float(textureWidth));
    uRight = std::min(1.0f, float(source->right) / float(textureWidth));
    vTop = std::min(1.0f, float(source->top) / float(textureHeight));
    vBottom = std::min(1.0f, float(source->bottom) / float(textureHeight));
  }
  const double corners[4][2] = {{p.left, p.top}, {p.left, p.bottom}, {p.right, p.top}, {p.right, p.bottom}};
  const float uv[4][2] = {{uLeft, vTop}, {uLeft, vBottom}, {uRight, vTop}, {uRight, vBottom}};
  const double cx = (p.left + p.right) / 2.0;
  const double cy = (p.top + p.bottom) / 2.0;
  const double turn = (p.flags & kPictureRotate) ? DegToRad(p.angle) : 0.0;
  const double sx = renderWidth / kPictureSpaceWidth;
  const double sy = renderHeight / kPictureSpaceHeight;
  const uint32_t colour = uint32_t(p.alpha) << 24 | 0xFFFFFFu;
  std::array<PictureVertex, 4> quad{};
  for (int i = 0; i < 4; ++i) {
    const d3dx::Vector2 corner{float(corners[i][0]), float(corners[i][1])}, centre{float(cx), float(cy)};
    const double distance = Distance2D(&corner, &centre);
    const double angle = AngleToPoint(cx, cy, corners[i][0], corners[i][1]) + turn;
    // Mirroring reflects the already rotated corner about the centre while its texture coordinates
    // stay, which flips the image: with cx 100 and an offset of 30, x becomes 70 instead of 130.
    double x = (p.flags & kPictureMirrorX) ? cx - PolarX(distance, angle) : cx + PolarX(distance, angle);
    double y = (p.flags & kPictureMirrorY) ? cy - PolarY(distance, angle) : cy + PolarY(distance, angle);
    if (i == 1 || i == 2) x -= 0.5;
    if (i == 2 || i == 3) y -= 0.5;
    quad[size_t(i)] = {float(x * sx), float(y * sy), 0.0f, 1.0f, colour, uv[i][0], uv[i][1]};
  }
  return quad;
}

void DrawPicture(const Picture& picture) {
  gfx::Device* device = GetD3DDevice();
  const std::vector<PictureSource>& sources = PictureSources();
  if (!device || picture.source < 0 || picture.source >= int(sources.size())) return;
  const PictureSource& source = sources[size_t(picture.source)];
  gfx::Texture* texture = nullptr;
  int width = 0, height = 0;
  if (source.textureSlot >= 0) {
    texture = GetTexture(source.textureSlot);
    // Without a record the size stays 0 and the quad maps the whole texture.
    if (const TextureSlot* slot = GetTextureSlotRecord(source.textureSlot)) {
      width = slot->width;
      height = slot->height;
    }
  }
  const auto quad = PictureQuad(picture, &source, width, height, GetRenderWidth(), GetRenderHeight());

  device->SetTexture(0, texture);
  SetScreenQuadStates((picture.flags & kPictureBlend) != 0, uint32_t(picture.srcBlend), uint32_t(picture.destBlend),
                      (picture.flags & kPictureLinear) != 0);
  device->SetFVF(kPictureFormat);
  device->DrawPrimitiveUP(gfx::prim::kTriangleStrip, 2, quad.data(), sizeof(PictureVertex));
  device->SetTexture(0, nullptr);
}

void DrawPictureLayer(int layer) {
  for (Picture& p : Pictures()) {
    if (!p.shown || p.layer != layer) continue;
    // Stored in the picture, so the last value remains once fading is no longer 1; the elapsed
    // time is only read here.
    if (p.fading == 1) p.alpha = FadedAlpha(p);
    DrawPicture(p);
  }
}

}  // namespace korvel
