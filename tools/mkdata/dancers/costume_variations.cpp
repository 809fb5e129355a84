#include "tools/mkdata/dancers/costume_variations.h"

#include <algorithm>
#include <cmath>

#include "engine/limits.h"

namespace mkdata {

namespace {

// A wardrobe of clear colours a dancer would pick from.
const d3dx::Color kWardrobe[] = {
    {0.96f, 0.96f, 0.96f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.88f, 0.16f, 0.2f, 1},  {0.14f, 0.2f, 0.5f, 1},
    {0.97f, 0.58f, 0.72f, 1}, {0.98f, 0.8f, 0.18f, 1},  {0.18f, 0.6f, 0.34f, 1},  {0.42f, 0.72f, 0.95f, 1},
    {0.52f, 0.3f, 0.72f, 1},  {0.96f, 0.52f, 0.14f, 1}, {0.1f, 0.56f, 0.6f, 1},   {0.6f, 0.42f, 0.28f, 1},
};
constexpr int kWardrobeSize = int(sizeof kWardrobe / sizeof kWardrobe[0]);

// How many variations each kind of part offers: tops and outer tops the most,
// accessories a few.
int VariationCount(int category) {
  switch (category) {
    case 12: case 14: return 8;
    case 13: case 15: case 21: return 6;
    case 20: return 5;
    case 22: return 5;
    default: return category >= 23 && category <= 28 ? 4 : 1;
  }
}

float Distance(d3dx::Color a, d3dx::Color b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

}  // namespace

std::vector<d3dx::Color> CostumeVariationColours(int category, int number, d3dx::Color own) {
  const int count = std::clamp(VariationCount(category), 1, kMaxColourVariations);
  std::vector<d3dx::Color> out = {own};
  // Each part starts the wardrobe somewhere else, so that neighbours in a
  // list offer different strips; colours too close to one taken are skipped.
  const int start = (category * 5 + number * 3) % kWardrobeSize;
  for (int k = 0; k < kWardrobeSize && int(out.size()) < count; ++k) {
    const d3dx::Color c = kWardrobe[(start + k) % kWardrobeSize];
    bool close = false;
    for (const d3dx::Color& taken : out) close = close || Distance(c, taken) < 0.35f;
    if (!close) out.push_back(c);
  }
  return out;
}

}  // namespace mkdata
