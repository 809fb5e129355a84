/*
 * Recolours the lights from a table of three moods, at once or as a mix of two. Both entry points
 * read each light's record, replace only its three colours and write it back, so its other fields
 * survive. The lights are applied afterwards, even if no record changed, except that
 * SetWeatherLighting returns early for mood 0.
 */
#include "engine/scene/weather_lighting.h"

#include <algorithm>

#include "engine/view/lights.h"

namespace {

struct Mood {
  float diffuse[3], specular[3], ambient[3];
};
constexpr Mood kMoods[3] = {
    {{1, 1, 1}, {0, 0, 0}, {0.6f, 0.6f, 0.6f}},
    {{0.9f, 0.2f, 0.2f}, {0.4f, 0.1f, 0.1f}, {0.7f, 0.2f, 0.2f}},
    {{0.15f, 0.15f, 0.45f}, {0.05f, 0.05f, 0.45f}, {0.05f, 0.05f, 0.45f}},
};
constexpr Mood kNoMood = {};

const Mood* MoodOf(int mood) { return mood >= 0 && mood < 3 ? &kMoods[mood] : nullptr; }

void SetRgb(gfx::ColorValue& c, const float rgb[3]) {
  c.r = rgb[0];
  c.g = rgb[1];
  c.b = rgb[2];
}

void ApplyAll() {
  for (int n = 0; n < kLightCount; ++n) ApplyLight(n);
}

}  // namespace

void SetWeatherLighting(int mood) {
  // Row 0 of the table is therefore reached only through BlendWeatherLighting.
  if (mood == 0) return;
  if (mood == 1 || mood == 2) {
    for (int n = 0; n < kLightCount; ++n) {
      gfx::Light l;
      GetLightRecord(n, &l);
      SetRgb(l.diffuse, kMoods[mood].diffuse);
      SetRgb(l.specular, kMoods[mood].specular);
      SetRgb(l.ambient, kMoods[mood].ambient);
      SetLightRecord(n, &l);
    }
  }
  ApplyAll();
}

void BlendWeatherLighting(int target, int source, float t) {
  t = std::min(t, 1.0f);
  const Mood* to = MoodOf(target);
  const Mood* from = MoodOf(source);
  if (!from) from = &kNoMood;
  if (to) {
    // Halfway from mood 0 to mood 2, diffuse red is 1 + 0.5 x (0.15 - 1) = 0.575.
    auto blend = [t](const float a[3], const float b[3], float out[3]) {
      for (int k = 0; k < 3; ++k) out[k] = a[k] + t * (b[k] - a[k]);
    };
    for (int n = 0; n < kLightCount; ++n) {
      gfx::Light l;
      GetLightRecord(n, &l);
      float c[3];
      blend(from->diffuse, to->diffuse, c);
      SetRgb(l.diffuse, c);
      blend(from->specular, to->specular, c);
      SetRgb(l.specular, c);
      blend(from->ambient, to->ambient, c);
      SetRgb(l.ambient, c);
      SetLightRecord(n, &l);
    }
  }
  ApplyAll();
}
