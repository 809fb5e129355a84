// Texture flip-books: which frame a clock time shows, and records that would
// divide by zero or never stop wrapping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/mesh/draw/texture_animation.h"

namespace {

TxaRecord Record(double start, double end, std::uint32_t frames, std::uint32_t columns, bool enabled = true) {
  TxaRecord r;
  r.Zero();
  r.Set(enabled, start, end, frames, 0.25f, columns, 0.5f);
  return r;
}

struct Offsets {
  float u, v;
};

Offsets At(const TxaRecord& r, double t, bool looping = false, double scale = 1.0) {
  Offsets o{-1, -1};
  ComputeTextureAnimationOffsets(r, {t, looping, scale}, &o.u, &o.v);
  return o;
}

}  // namespace

TEST(TextureAnimation, a_clock_time_shows_its_frame_column_by_column_and_holds_the_last_past_the_end) {
  // Start 1 s, end 3 s, 8 frames of 0.25 s in rows of 4 (U 0.25, V 0.5 per step).
  const TxaRecord r = Record(1.0, 3.0, 8, 4);
  const struct {
    double t;
    bool looping;
    double scale;
    float u, v;
  } cases[] = {
      {0.5, false, 1.0, 0, 0},        // before the start
      {1.0, false, 1.0, 0, 0},        // frame 0
      {2.0, false, 1.0, 0, 0.5f},     // frame 4: column 0, row 1
      {2.3, false, 1.0, 0.25f, 0.5f}, // frame 5
      {9.0, false, 1.0, 0.75f, 0.5f}, // past the end: the last frame (7)
      {5.0, true, 1.0, 0, 0.5f},      // wraps 5 -> 2: frame 4
      {6.0, true, 1.0, 0, 0},         // wraps into (0, 3]: 6 -> 3, the end itself (frame 8, none)
      {1.0, false, 2.0, 0, 0.5f},     // the instance's speed factor doubles the time
  };
  for (const auto& c : cases) {
    const Offsets o = At(r, c.t, c.looping, c.scale);
    EXPECT_FLOAT_EQ(o.u, c.u) << "t " << c.t;
    EXPECT_FLOAT_EQ(o.v, c.v) << "t " << c.t;
  }
}

TEST(TextureAnimation, records_that_cannot_be_played_give_no_offset) {
  const TxaRecord records[] = {
      Record(1.0, 3.0, 8, 4, false),  // disabled
      Record(1.0, 3.0, 0, 4),         // no frames: the frame length would divide by zero
      Record(1.0, 3.0, 8, 0),         // no columns: the column would divide by zero
      Record(NAN, 3.0, 8, 4),         // no start time
  };
  for (const TxaRecord& r : records) {
    const Offsets o = At(r, 2.0);
    EXPECT_EQ(o.u, 0.0f);
    EXPECT_EQ(o.v, 0.0f);
  }
  // A looping clock with an end at or before 0 would subtract forever; it just does not wrap.
  const Offsets o = At(Record(-4.0, 0.0, 8, 4), 1e9, true);
  EXPECT_EQ(o.u, 0.75f);
  EXPECT_EQ(o.v, 0.5f);
}

TEST(TextureAnimation, a_mesh_slot_without_an_instance_of_the_same_number_shows_frame_zero) {
  float u = -1, v = -1;
  TextureAnimationOffsets(200, 0, &u, &v);
  EXPECT_EQ(u, 0.0f);
  EXPECT_EQ(v, 0.0f);
  TextureAnimationOffsets(200, -1, &u, &v);
  EXPECT_EQ(u, 0.0f);
}
