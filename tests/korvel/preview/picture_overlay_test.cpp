// Picture overlays: where a picture's corners land, which part of its texture
// it shows, and the opacity its fade reaches.
#include <gtest/gtest.h>

#include "korvel/preview/picture_overlay.h"

namespace {

using korvel::Picture;
using korvel::PictureSource;

Picture Placed(int32_t flags, float angle = 0) {
  Picture p;
  p.flags = flags;
  p.left = 100;
  p.top = 50;
  p.right = 300;
  p.bottom = 150;
  p.angle = angle;
  p.alpha = 0x80;
  return p;
}

void ExpectCorners(const std::array<korvel::PictureVertex, 4>& quad, const float (&xy)[4][2], const char* what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(quad[size_t(i)].x, xy[i][0], 1e-3) << what << ", corner " << i;
    EXPECT_NEAR(quad[size_t(i)].y, xy[i][1], 1e-3) << what << ", corner " << i;
  }
}

TEST(PictureOverlay, corners_follow_the_mirror_and_rotation_flags_and_scale_to_the_frame) {
  // Strip order: top-left, bottom-left, top-right, bottom-right; the
  // half-pixel moves fall on the x of the second and third corners and the y
  // of the last two.
  const float upright[4][2] = {{100, 50}, {99.5f, 150}, {299.5f, 49.5f}, {300, 149.5f}};
  ExpectCorners(korvel::PictureQuad(Placed(0), nullptr, 0, 0, 720, 406), upright, "upright");

  // A quarter turn about the centre (200, 100), then mirrored left to right.
  const float turned[4][2] = {{250, 200}, {149.5f, 200}, {249.5f, -0.5f}, {150, -0.5f}};
  ExpectCorners(korvel::PictureQuad(Placed(korvel::kPictureRotate | korvel::kPictureMirrorX, 90), nullptr, 0, 0, 720, 406),
                turned, "rotated and mirrored");

  // The angle counts only with the rotate flag.
  ExpectCorners(korvel::PictureQuad(Placed(0, 90), nullptr, 0, 0, 720, 406), upright, "angle without the flag");

  const float doubled[4][2] = {{200, 100}, {199, 300}, {599, 99}, {600, 299}};
  const auto big = korvel::PictureQuad(Placed(0), nullptr, 0, 0, 1440, 812);
  ExpectCorners(big, doubled, "a frame twice the picture space");
  EXPECT_EQ(big[0].colour, 0x80FFFFFFu);
  EXPECT_EQ(big[0].rhw, 1.0f);
}

TEST(PictureOverlay, the_source_rectangle_maps_into_the_texture_and_a_texture_without_size_maps_whole) {
  const PictureSource source{10, 20, 74, 52, 5};
  const auto quad = korvel::PictureQuad(Placed(0), &source, 128, 64, 720, 406);
  EXPECT_FLOAT_EQ(quad[0].u, 10.0f / 128);
  EXPECT_FLOAT_EQ(quad[0].v, 20.0f / 64);
  EXPECT_FLOAT_EQ(quad[3].u, 74.0f / 128);
  EXPECT_FLOAT_EQ(quad[3].v, 52.0f / 64);

  const PictureSource beyond{0, 0, 500, 500, 5};
  const auto clamped = korvel::PictureQuad(Placed(0), &beyond, 128, 64, 720, 406);
  EXPECT_FLOAT_EQ(clamped[3].u, 1.0f);
  EXPECT_FLOAT_EQ(clamped[3].v, 1.0f);

  // No texture, or a texture slot that reports no size: the whole texture,
  // never a division by zero.
  for (const auto& [slot, w, h] : {std::tuple{int16_t(-1), 128, 64}, std::tuple{int16_t(5), 0, 64},
                                   std::tuple{int16_t(5), 128, 0}}) {
    const PictureSource s{10, 20, 74, 52, slot};
    const auto q = korvel::PictureQuad(Placed(0), &s, w, h, 720, 406);
    EXPECT_EQ(q[0].u, 0.0f);
    EXPECT_EQ(q[0].v, 0.0f);
    EXPECT_EQ(q[3].u, 1.0f);
    EXPECT_EQ(q[3].v, 1.0f);
  }
}

TEST(PictureOverlay, a_fade_reaches_its_opacity_clamped_never_wrapped) {
  const struct {
    int32_t fadeOut;
    double elapsed, duration;
    uint8_t alpha;
  } cases[] = {
      {0, 0.5, 1.0, 127}, {0, 1.5, 1.0, 255}, {1, 0.25, 1.0, 191},
      {1, 2.0, 1.0, 0},   {0, 0.0, 0.0, 255}, {1, 0.0, 0.0, 0},
  };
  for (const auto& c : cases) {
    Picture p;
    p.fadeOut = c.fadeOut;
    p.fadeElapsed = c.elapsed;
    p.fadeDuration = c.duration;
    EXPECT_EQ(korvel::FadedAlpha(p), c.alpha) << (c.fadeOut ? "out " : "in ") << c.elapsed << " of " << c.duration;
  }
}

}  // namespace
