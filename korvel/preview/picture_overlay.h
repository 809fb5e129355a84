// The pictures of picture events drawn over the finished preview frame: the
// loaded pictures (a rectangle of a texture) and the pictures on screen
// (placed in the 720 x 406 picture space, mirrored, rotated, faded, blended).
// The picture-event code fills both lists; the preview frame draws each
// layer. User-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvel {

// Picture flags.
inline constexpr int32_t kPictureMirrorX = 2;
inline constexpr int32_t kPictureMirrorY = 4;
inline constexpr int32_t kPictureRotate = 8;
inline constexpr int32_t kPictureBlend = 16;  // the picture's own blend factors
inline constexpr int32_t kPictureLinear = 32;  // linear filtering, else point

struct PictureSource {
  int16_t left = 0, top = 0, right = 0, bottom = 0;  // pixels of the texture
  int16_t textureSlot = -1;  // engine texture slot, -1 none
};

struct Picture {
  int32_t flags = 0;
  double left = 0, top = 0, right = 0, bottom = 0;
  int32_t source = 0;  // index into the source list
  uint8_t alpha = 255;
  float angle = 0;  // degrees, with kPictureRotate
  int32_t srcBlend = 5, destBlend = 6;  // with kPictureBlend
  uint8_t shown = 0;
  int32_t fadeOut = 0;  // 0 fading in, else out
  int32_t fading = 0;  // 1 while a fade runs
  double fadeDuration = 0, fadeElapsed = 0;  // seconds
  int32_t layer = 0;  // 0 under the sprites, 1 over them
};

std::vector<PictureSource>& PictureSources();
std::vector<Picture>& Pictures();

struct PictureVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(PictureVertex) == 28);

// The opacity a fade has reached: elapsed / duration of 255, rising or
// falling, clamped to 0..255 (a fade of no length has ended).
uint8_t FadedAlpha(const Picture& picture);
// The picture's four corners (top-left, bottom-left, top-right,
// bottom-right, as a strip) in pixels of a renderWidth x renderHeight frame,
// with the texture rectangle of its source; a source without a texture, or
// of a texture with no size, maps the whole texture.
std::array<PictureVertex, 4> PictureQuad(const Picture& picture, const PictureSource* source, int textureWidth,
                                         int textureHeight, int renderWidth, int renderHeight);

// Draws one picture / every shown picture of the layer, in list order,
// stepping their fades. A picture naming no loaded source is skipped.
void DrawPicture(const Picture& picture);
void DrawPictureLayer(int layer);

}  // namespace korvel
