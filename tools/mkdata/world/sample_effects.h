#pragma once
// The sample effects as the catalogue lists them: each is one rigid model
// under data/eff/, offered on every sample stage.
namespace mkdata {

struct SampleEffect {
  const char* meshPath;
  const char* name;  // display name (UTF-8)
  int category;      // 0..3 of the effect page
};

inline constexpr SampleEffect kSampleEffects[] = {
    {"data/eff/effect_ring_000.x", "光の輪", 0},
    {"data/eff/effect_stars_000.x", "星の輪", 0},
    {"data/eff/effect_beams_000.x", "光の柱", 1},
    {"data/eff/effect_sparkle_000.x", "キラキラ", 2},
    {"data/eff/effect_confetti_000.x", "紙吹雪", 3},
    {"data/eff/effect_hearts_000.x", "ハート", 2},
};

}  // namespace mkdata
