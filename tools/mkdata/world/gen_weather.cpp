// The weather textures under data/eff/Weather/: a rain streak (shown 1 x 3
// units tall), three snow flakes that load into one slot one after another
// (the last one stays), and a cherry petal.
#include <cmath>
#include <filesystem>
#include <string>

#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/tga_writer.h"
#include "tools/mkdata/generators.h"

namespace mkdata {

namespace {

float Smooth(float edge0, float edge1, float x) {
  float t = (x - edge0) / (edge1 - edge0);
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return t * t * (3 - 2 * t);
}

// A soft flake: a round, full disc with a soft rim and faint lumps round it,
// turned by `turn`, filling the particle so that it reads as a snowflake
// falling and not as a twinkling point (thin arms on a small core did).
Rgba Flake(int x, int y, int size, float turn, float lumps) {
  const float c = float(size - 1) / 2;
  const float dx = (float(x) - c) / c, dy = (float(y) - c) / c;
  const float r = std::sqrt(dx * dx + dy * dy);
  const float a = std::atan2(dy, dx) + turn;
  const float edge = 0.72f + 0.03f * lumps * std::cos(a * 6);
  const float alpha = 0.95f * (1 - Smooth(edge - 0.35f, edge, r));
  // A touch of blue in the shade of the rim, white in the middle.
  const float rim = Smooth(0.2f, edge, r);
  return {1 - 0.08f * rim, 1 - 0.04f * rim, 1, alpha};
}

}  // namespace

bool GenerateWeatherTextures(const std::filesystem::path& data, unsigned seed, std::string* error) {
  const std::string folder = "eff/Weather/";
  SeededRandom random(seed, 0x57EA7E4);
  // Rain: a thin streak, brightest in the middle, fading at both ends.
  const auto rain = MakeTga(16, 64, [](int x, int y) {
    const float across = 1 - Smooth(0.0f, 1.0f, std::fabs(float(x) - 7.5f) / 3.0f);
    const float along = std::sin(3.14159265f * (float(y) + 0.5f) / 64.0f);
    return Rgba{0.85f, 0.9f, 1.0f, 0.7f * across * along};
  });
  if (!WriteContentFile(data, folder + "effect_rain_01.tga", rain, error)) return false;
  for (int i = 1; i <= 3; ++i) {
    const float turn = float(random.Range(0, 1.0));
    const float lumps = 0.4f + 0.2f * float(i);
    const auto snow = MakeTga(32, 32, [&](int x, int y) { return Flake(x, y, 32, turn, lumps); });
    if (!WriteContentFile(data, folder + "effect_snow_0" + std::to_string(i) + ".tga", snow, error)) return false;
  }
  // A petal: a rounded drop with a notch at its tip, pink fading to white at the base.
  const auto petal = MakeTga(32, 32, [](int x, int y) {
    const float u = (float(x) - 15.5f) / 15.5f, v = (float(y) - 15.5f) / 15.5f;  // v: -1 tip, +1 base
    const float width = 0.75f * std::sqrt(std::max(0.0f, 1 - v * v)) * (0.6f + 0.4f * (1 - v) / 2);
    const float notch = v < -0.7f ? 0.25f * (1 - Smooth(0.0f, 0.25f, std::fabs(u))) : 0;
    const float inside = (1 - Smooth(width - 0.08f, width, std::fabs(u))) * (v + 1 > notch ? 1.0f : 0.0f);
    const float white = Smooth(0.2f, 1.0f, v);
    return Rgba{1.0f, 0.72f + 0.25f * white, 0.8f + 0.18f * white, inside};
  });
  return WriteContentFile(data, folder + "effect_cherryb.tga", petal, error);
}

}  // namespace mkdata
