// The two outdoor sample stages, rigid models like the wooden stage:
//   "data/stage/stage_001.x"  a town square: stone paving with a light dance
//       circle, trees and benches round it, a billboard screen behind, a sky.
//   "data/stage/stage_002.x"  a night street: a road between lit buildings,
//       street lamps, a screen on the building that closes the street, a
//       starry sky.
// Each has the mesh container "Screen" that the stage screen's picture
// replaces, a glowing strip round it, and its textures beside the model.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/material_files.h"
#include "tools/mkdata/files/tga_writer.h"
#include "tools/mkdata/files/xtext_writer.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/shapes/skinned_mesh.h"
#include "tools/mkdata/shapes/stage_shapes.h"

namespace mkdata {

namespace {

using d3dx::Color;
using d3dx::Vector3;

struct ScreenPlace {
  float halfWidth, bottom, top, z;
};

// The screen panel and the glowing strip round its edges.
void AddScreen(std::vector<SkinnedMesh>& meshes, const std::string& stage, const ScreenPlace& s, Color glow) {
  SkinnedMesh screen;
  screen.name = "Screen";
  const std::uint32_t mat = AddMaterial(screen, {1, 1, 1, 1}, 10, 0.0f);
  screen.materials[mat].texture = stage + "_screen.tga";
  screen.materials[mat].emissive = {0.6f, 0.6f, 0.6f, 1};
  AddQuad(screen, {-s.halfWidth, s.bottom, s.z}, {s.halfWidth, s.bottom, s.z}, {s.halfWidth, s.top, s.z},
          {-s.halfWidth, s.top, s.z}, mat);
  meshes.push_back(screen);

  SkinnedMesh strip;
  strip.name = stage + "_light";
  const std::uint32_t light = AddMaterial(strip, {0.2f, 0.2f, 0.2f, 1}, 10, 0.0f);
  strip.materials[light].emissive = glow;
  strip.materials[light].glowPower = 4.0f;
  const float w = 1.2f, z = s.z + 0.05f, l = -s.halfWidth, r = s.halfWidth;
  AddQuad(strip, {l - w, s.bottom - w, z}, {r + w, s.bottom - w, z}, {r + w, s.bottom, z}, {l - w, s.bottom, z}, light);
  AddQuad(strip, {l - w, s.top, z}, {r + w, s.top, z}, {r + w, s.top + w, z}, {l - w, s.top + w, z}, light);
  AddQuad(strip, {l - w, s.bottom, z}, {l, s.bottom, z}, {l, s.top, z}, {l - w, s.top, z}, light);
  AddQuad(strip, {r, s.bottom, z}, {r + w, s.bottom, z}, {r + w, s.top, z}, {r, s.top, z}, light);
  meshes.push_back(strip);
}

// A sky: the inside of a dome, lit from within so that it keeps its colours.
SkinnedMesh Sky(const std::string& stage, float radius) {
  SkinnedMesh m;
  m.name = stage + "_sky";
  const std::uint32_t mat = AddMaterial(m, {0.3f, 0.3f, 0.3f, 1}, 1, 0.0f);
  m.materials[mat].texture = stage + "_sky.tga";
  m.materials[mat].emissive = {0.8f, 0.8f, 0.8f, 1};
  AddSkyDome(m, radius, mat);
  return m;
}

bool WriteStageModel(const std::filesystem::path& data, const std::string& stage,
                     const std::vector<SkinnedMesh>& meshes, std::string* error) {
  XModel model;
  model.skinned = false;
  model.meshes = meshes;
  return WriteContentFile(data, "stage/" + stage + ".x", WriteXText(model), error) &&
         WriteMaterialFiles(data, "stage/" + stage, model.meshes, error);
}

// [SECTION] the town square

bool WriteSquare(const std::filesystem::path& data, unsigned seed, std::string* error) {
  const std::string name = "stage_001";
  std::vector<SkinnedMesh> meshes;

  SkinnedMesh ground;
  ground.name = name + "_floor";
  // The paving and the dance circle reflect little enough that the high sun
  // and the ambient light together leave them short of white (the circle
  // read as a flat white disc by day and a flat red one in the evening).
  const std::uint32_t stone = AddMaterial(ground, {0.62f, 0.62f, 0.62f, 1}, 12, 0.1f);
  ground.materials[stone].texture = name + "_floor.tga";
  ground.materials[stone].selfShadow = true;
  AddQuad(ground, {-90, 0, 90}, {90, 0, 90}, {90, 0, -90}, {-90, 0, -90}, stone, 12);
  // Grass beyond the paving, out to the sky's horizon.
  const std::uint32_t grass = AddMaterial(ground, {0.36f, 0.55f, 0.3f, 1}, 5, 0.05f);
  AddDisc(ground, {0, -0.05f, 0}, 262, 48, grass);
  const std::uint32_t circle = AddMaterial(ground, {0.5f, 0.5f, 0.5f, 1}, 20, 0.15f);
  ground.materials[circle].texture = name + "_circle.tga";
  AddDisc(ground, {0, 0.03f, 0}, 30, 48, circle);
  // Benches round the circle, and the billboard's two posts.
  const std::uint32_t wood = AddMaterial(ground, {0.55f, 0.36f, 0.2f, 1}, 20, 0.1f);
  const std::uint32_t metal = AddMaterial(ground, {0.3f, 0.32f, 0.36f, 1}, 40, 0.4f);
  for (float s : {1.0f, -1.0f}) {
    AddBox(ground, {s * 38 - 2, 0, 5}, {s * 38 + 2, 2.2f, 17}, wood);
    AddBox(ground, {s * 22 - 6, 0, 36}, {s * 22 + 6, 2.2f, 39}, wood);
    AddBox(ground, {s * 25 - 1.5f, 0, -47}, {s * 25 + 1.5f, 12, -45}, metal);
  }
  AddBox(ground, {-27, 10, -47.5f}, {27, 40, -46.5f}, metal, 0, false);
  meshes.push_back(ground);

  // Trees: round crowns on slim trunks.
  SkinnedMesh trees;
  trees.name = name + "_trees";
  const std::uint32_t bark = AddMaterial(trees, {0.42f, 0.3f, 0.2f, 1}, 10, 0.05f);
  const std::uint32_t leaves = AddMaterial(trees, {0.32f, 0.62f, 0.3f, 1}, 10, 0.05f);
  SeededRandom random(seed, 0x7EE5);
  const float places[][2] = {{-50, -25}, {50, -25}, {-62, 20}, {62, 20}, {-40, -62}, {40, -62}, {-70, -55}, {70, -55}};
  for (const auto& p : places) {
    const float h = float(random.Range(14, 20));
    AddEllipsoid(trees, {p[0], h * 0.35f, p[1]}, {0.9f, h * 0.35f, 0.9f}, WorldAxes(), 6, 8, bark, {});
    AddEllipsoid(trees, {p[0], h * 0.8f, p[1]}, {h * 0.4f, h * 0.33f, h * 0.4f}, WorldAxes(), 8, 12, leaves, {});
  }
  ComputeNormals(trees);
  meshes.push_back(trees);

  AddScreen(meshes, name, {24, 12, 38, -46}, {1.0f, 0.8f, 0.35f, 1});
  meshes.push_back(Sky(name, 260));
  if (!WriteStageModel(data, name, meshes, error)) return false;

  // Square stones of slightly different greys with mortar lines.
  std::vector<float> tone(16);
  for (float& t : tone) t = float(random.Range(-0.06, 0.06));
  const auto floor = MakeTga(128, 128, [&](int x, int y) {
    const int row = y / 32, col = (x + (row % 2) * 16) / 32;
    const float t = 0.5f + tone[size_t((row * 5 + col) % 16)];
    const bool mortar = y % 32 < 2 || (x + (row % 2) * 16) % 32 < 2;
    const float v = mortar ? 0.32f : t;
    return Rgba{v * 1.02f, v, v * 0.95f, 1};
  });
  // The dance circle: pale sand with rings of a darker tone and a border,
  // across the whole texture as the disc's coordinates span it.
  const auto circleTexture = MakeTga(128, 128, [](int x, int y) {
    const float u = (float(x) + 0.5f) / 64 - 1, v = (float(y) + 0.5f) / 64 - 1;
    const float r = std::sqrt(u * u + v * v);
    const bool ring = std::fmod(r * 5, 1.0f) < 0.08f;
    const float t = r > 0.93f ? 0.55f : ring ? 0.68f : 0.95f;
    return Rgba{t, t * 0.92f, t * 0.8f, 1};
  });
  // A clear day sky, pale at the horizon and deep blue above.
  const auto sky = MakeTga(64, 64, [](int, int y) {
    const float v = float(y) / 63;  // 0 at the top
    return Rgba{0.35f + 0.5f * v, 0.55f + 0.35f * v, 0.9f + 0.08f * v, 1};
  });
  const auto screen = MakeTga(64, 64, [](int x, int y) {
    const float u = float(x) / 63, v = float(y) / 63;
    return Rgba{0.9f - 0.3f * v, 0.5f + 0.3f * u, 0.3f + 0.2f * v, 1};
  });
  return WriteContentFile(data, "stage/" + name + "_floor.tga", floor, error) &&
         WriteContentFile(data, "stage/" + name + "_circle.tga", circleTexture, error) &&
         WriteContentFile(data, "stage/" + name + "_sky.tga", sky, error) &&
         WriteContentFile(data, "stage/" + name + "_screen.tga", screen, error);
}

// [SECTION] the night street

bool WriteStreet(const std::filesystem::path& data, unsigned seed, std::string* error) {
  const std::string name = "stage_002";
  std::vector<SkinnedMesh> meshes;

  SkinnedMesh road;
  road.name = name + "_floor";
  const std::uint32_t asphalt = AddMaterial(road, {1, 1, 1, 1}, 30, 0.3f);
  road.materials[asphalt].texture = name + "_floor.tga";
  road.materials[asphalt].selfShadow = true;
  AddQuad(road, {-16, 0, 80}, {16, 0, 80}, {16, 0, -70}, {-16, 0, -70}, asphalt, 32);
  const std::uint32_t kerb = AddMaterial(road, {0.3f, 0.3f, 0.34f, 1}, 20, 0.1f);
  road.materials[kerb].selfShadow = true;
  for (float s : {1.0f, -1.0f}) AddBox(road, {s > 0 ? 16.0f : -28.0f, 0, -70}, {s > 0 ? 28.0f : -16.0f, 0.4f, 80}, kerb);
  // Street lamps: dark poles with an arm over the road.
  const std::uint32_t pole = AddMaterial(road, {0.15f, 0.15f, 0.18f, 1}, 40, 0.4f);
  for (float s : {1.0f, -1.0f})
    for (float z : {-45.0f, -5.0f, 35.0f}) {
      AddBox(road, {s * 18 - 0.4f, 0, z - 0.4f}, {s * 18 + 0.4f, 16, z + 0.4f}, pole);
      AddBox(road, {s > 0 ? 14.0f : -18.0f, 15.6f, z - 0.3f}, {s > 0 ? 18.0f : -14.0f, 16.2f, z + 0.3f}, pole);
    }
  meshes.push_back(road);

  // The lamps' heads, glowing warm.
  SkinnedMesh lamps;
  lamps.name = name + "_lamps";
  const std::uint32_t glow = AddMaterial(lamps, {0.9f, 0.8f, 0.5f, 1}, 10, 0.0f);
  lamps.materials[glow].emissive = {1.0f, 0.85f, 0.5f, 1};
  lamps.materials[glow].glowPower = 3.0f;
  for (float s : {1.0f, -1.0f})
    for (float z : {-45.0f, -5.0f, 35.0f})
      AddBox(lamps, {s * 14.5f - 1.2f, 14.8f, z - 0.8f}, {s * 14.5f + 1.2f, 15.6f, z + 0.8f}, glow, 0, false);
  meshes.push_back(lamps);

  // Buildings along both sides and across the far end, their walls full of lit windows.
  SkinnedMesh town;
  town.name = name + "_buildings";
  const std::uint32_t wall = AddMaterial(town, {1, 1, 1, 1}, 10, 0.05f);
  town.materials[wall].texture = name + "_windows.tga";
  town.materials[wall].emissive = {0.25f, 0.25f, 0.25f, 1};
  SeededRandom random(seed, 0x57EE7);
  for (float s : {1.0f, -1.0f})
    for (float z = -70; z < 80; z += 25) {
      const float h = float(random.Range(30, 70));
      AddBox(town, {s > 0 ? 28.0f : -48.0f, 0, z + 0.5f}, {s > 0 ? 48.0f : -28.0f, h, z + 24.5f}, wall, 12);
    }
  AddBox(town, {-48, 0, -90}, {48, 55, -70}, wall, 12);
  meshes.push_back(town);

  AddScreen(meshes, name, {22, 14, 44, -69.5f}, {1.0f, 0.35f, 0.85f, 1});
  meshes.push_back(Sky(name, 260));
  if (!WriteStageModel(data, name, meshes, error)) return false;

  // Dark asphalt with a dashed centre line along the road.
  const auto floor = MakeTga(128, 128, [&](int x, int y) {
    const float grain = float(((x * 73 + y * 151) ^ (x * y)) % 17) / 17.0f * 0.05f;
    const bool dash = std::abs(x - 64) < 2 && (y % 64) < 36;
    if (dash) return Rgba{0.85f, 0.8f, 0.55f, 1};
    return Rgba{0.2f + grain, 0.2f + grain, 0.23f + grain, 1};
  });
  // A wall of windows, some lit warm, some dark.
  std::vector<bool> lit(64);
  for (size_t i = 0; i < lit.size(); ++i) lit[i] = random.Unit() < 0.55;
  const auto windows = MakeTga(64, 64, [&](int x, int y) {
    const bool pane = x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 13;
    if (!pane) return Rgba{0.22f, 0.2f, 0.24f, 1};
    return lit[size_t((y / 16) * 4 + x / 16)] ? Rgba{1.0f, 0.85f, 0.5f, 1} : Rgba{0.1f, 0.12f, 0.18f, 1};
  });
  // A night sky with stars.
  std::vector<int> stars;
  for (int i = 0; i < 40; ++i) stars.push_back(int(random.Next() % (128 * 40)));
  const auto sky = MakeTga(128, 64, [&](int x, int y) {
    const float v = float(y) / 63;
    for (int s : stars)
      if (s == y * 128 + x) return Rgba{0.9f, 0.9f, 1.0f, 1};
    return Rgba{0.03f + 0.12f * v, 0.04f + 0.1f * v, 0.12f + 0.18f * v, 1};
  });
  const auto screen = MakeTga(64, 64, [](int x, int y) {
    const float u = float(x) / 63, v = float(y) / 63;
    return Rgba{0.5f + 0.4f * u, 0.15f + 0.2f * v, 0.6f + 0.3f * (1 - u), 1};
  });
  return WriteContentFile(data, "stage/" + name + "_floor.tga", floor, error) &&
         WriteContentFile(data, "stage/" + name + "_windows.tga", windows, error) &&
         WriteContentFile(data, "stage/" + name + "_sky.tga", sky, error) &&
         WriteContentFile(data, "stage/" + name + "_screen.tga", screen, error);
}

}  // namespace

bool GenerateOutdoorStages(const std::filesystem::path& data, unsigned seed, std::string* error) {
  return WriteSquare(data, seed, error) && WriteStreet(data, seed, error);
}

}  // namespace mkdata
