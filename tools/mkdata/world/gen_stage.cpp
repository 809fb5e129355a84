// The sample stage, "data/stage/stage_000.x": a round floor with a raised
// rim and a checkered wooden texture, and behind it a screen panel whose
// mesh container is named "Screen" (the stage screen's texture replaces its
// texture in the dance editor), framed by a glowing light strip, the one
// material of the stage that the glare picks up. The stage is a rigid model
// (instance kind 2); its material list keeps the model's texture names.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/material_files.h"
#include "tools/mkdata/files/tga_writer.h"
#include "tools/mkdata/files/xtext_writer.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

namespace {

using d3dx::Vector3;

constexpr float kFloorRadius = 40.0f;
constexpr float kRimHeight = 0.6f;

// The screen panel: half-width, lower and upper edge, and its plane.
constexpr float kScreenHalfWidth = 20, kScreenBottom = 5, kScreenTop = 27.5f, kScreenZ = -30;
// The dance editor projects its screen picture into the region x 0..342,
// y 744..1024 of a 1024 x 1024 texture, mirrored left to right; the panel's
// texture coordinates cover that region and turn the mirror back.
constexpr float kScreenURight = 0, kScreenULeft = 342.0f / 1024, kScreenVTop = 744.0f / 1024, kScreenVBottom = 1;
constexpr int kScreenTextureSize = 128;
// The light strip around it: its width, and how far it stands in front of
// the panel's plane.
constexpr float kStripWidth = 1.2f, kStripLift = 0.05f;
// The strip's glow power in the glow draw: its colour times this is well past
// the bright-pass threshold, so that it throws a glare.
constexpr float kStripGlowPower = 4.0f;

SkinnedMesh Floor() {
  SkinnedMesh m;
  m.name = "stage_000_floor";
  // The boards reflect two thirds of the light: under the day's key and
  // ambient light together they stay short of white, and under the evening's
  // red light the grain and the squares still show instead of one flat red.
  const std::uint32_t wood = AddMaterial(m, {0.66f, 0.66f, 0.66f, 1}, 30, 0.25f);
  m.materials[wood].texture = "stage_000_floor.tga";
  m.materials[wood].selfShadow = true;
  const std::uint32_t rim = AddMaterial(m, {0.25f, 0.22f, 0.3f, 1}, 20, 0.2f);
  const int rings = 8, segments = 48;
  auto vertex = [&](Vector3 p, float u, float v) {
    m.positions.push_back(p);
    m.uvs.push_back({u, v});
    m.weights.push_back({});
    return std::uint32_t(m.positions.size() - 1);
  };
  // The top: a centre vertex and rings, texture repeating every 10 units.
  const std::uint32_t centre = vertex({0, 0, 0}, 0, 0);
  std::vector<std::uint32_t> ring(size_t(rings) + 1);
  for (int r = 1; r <= rings; ++r) {
    ring[size_t(r)] = std::uint32_t(m.positions.size());
    const float radius = kFloorRadius * float(r) / float(rings);
    for (int k = 0; k < segments; ++k) {
      const float a = 2 * d3dx::kPi * float(k) / float(segments);
      const Vector3 p{radius * std::cos(a), 0, radius * std::sin(a)};
      vertex(p, p.x / 10.0f, p.z / 10.0f);
    }
  }
  // Counter-clockwise seen from above.
  auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t mat) {
    m.triangles.push_back({a, b, c});
    m.faceMaterial.push_back(mat);
  };
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t j = std::uint32_t((k + 1) % segments);
    tri(centre, ring[1] + j, ring[1] + std::uint32_t(k), wood);
  }
  for (int r = 1; r < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      const std::uint32_t j = std::uint32_t((k + 1) % segments), i = std::uint32_t(k);
      tri(ring[size_t(r)] + i, ring[size_t(r)] + j, ring[size_t(r) + 1] + j, wood);
      tri(ring[size_t(r)] + i, ring[size_t(r) + 1] + j, ring[size_t(r) + 1] + i, wood);
    }
  // The rim: the floor edge drops to below the floor level.
  const std::uint32_t top = std::uint32_t(m.positions.size());
  for (int k = 0; k < segments; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / float(segments);
    vertex({kFloorRadius * std::cos(a), 0, kFloorRadius * std::sin(a)}, 0, 0);
  }
  const std::uint32_t bottom = std::uint32_t(m.positions.size());
  for (int k = 0; k < segments; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / float(segments);
    vertex({kFloorRadius * std::cos(a), -kRimHeight, kFloorRadius * std::sin(a)}, 0, 1);
  }
  for (int k = 0; k < segments; ++k) {
    const std::uint32_t j = std::uint32_t((k + 1) % segments), i = std::uint32_t(k);
    tri(top + i, top + j, bottom + j, rim);
    tri(top + i, bottom + j, bottom + i, rim);
  }
  ComputeNormals(m);
  // The top is flat: give it exact up normals.
  for (std::uint32_t v = 0; v < top; ++v) m.normals[v] = {0, 1, 0};
  return m;
}

SkinnedMesh Screen() {
  SkinnedMesh m;
  m.name = "Screen";
  const std::uint32_t mat = AddMaterial(m, {1, 1, 1, 1}, 10, 0.0f);
  m.materials[mat].texture = "stage_000_screen.tga";
  m.materials[mat].emissive = {0.6f, 0.6f, 0.6f, 1};
  const float w = kScreenHalfWidth, bottom = kScreenBottom, top = kScreenTop, z = kScreenZ;
  const Vector3 corners[4] = {{-w, bottom, z}, {w, bottom, z}, {w, top, z}, {-w, top, z}};
  const d3dx::Vector2 uv[4] = {{kScreenULeft, kScreenVBottom},
                               {kScreenURight, kScreenVBottom},
                               {kScreenURight, kScreenVTop},
                               {kScreenULeft, kScreenVTop}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i]);
    m.uvs.push_back(uv[i]);
    m.weights.push_back({});
  }
  m.triangles = {{0, 1, 2}, {0, 2, 3}};
  m.faceMaterial = {0, 0};
  ComputeNormals(m);
  return m;
}

// A flat frame just outside the screen panel's edges, facing the audience,
// lit from within: cyan, so that its glare reads against the screen's blues
// and the warm floor.
SkinnedMesh LightStrip() {
  SkinnedMesh m;
  m.name = "stage_000_light";
  const std::uint32_t light = AddMaterial(m, {0.2f, 0.2f, 0.2f, 1}, 10, 0.0f);
  m.materials[light].emissive = {0.35f, 0.95f, 1.0f, 1};
  m.materials[light].glowPower = kStripGlowPower;
  const float z = kScreenZ + kStripLift;
  const float inner[4] = {-kScreenHalfWidth, kScreenBottom, kScreenHalfWidth, kScreenTop};  // left, bottom, right, top
  const float outer[4] = {inner[0] - kStripWidth, inner[1] - kStripWidth, inner[2] + kStripWidth,
                          inner[3] + kStripWidth};
  // The inner and outer corners, counter-clockwise from the lower left, and
  // one quad per side between them (counter-clockwise seen from the front).
  const Vector3 in[4] = {{inner[0], inner[1], z}, {inner[2], inner[1], z}, {inner[2], inner[3], z},
                         {inner[0], inner[3], z}};
  const Vector3 out[4] = {{outer[0], outer[1], z}, {outer[2], outer[1], z}, {outer[2], outer[3], z},
                          {outer[0], outer[3], z}};
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(in[i]);
    m.positions.push_back(out[i]);
  }
  m.weights.assign(m.positions.size(), Weights{});
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::uint32_t j = (i + 1) % 4;
    const std::uint32_t i0 = 2 * i, o0 = 2 * i + 1, i1 = 2 * j, o1 = 2 * j + 1;
    m.triangles.push_back({o0, o1, i1});
    m.triangles.push_back({o0, i1, i0});
    m.faceMaterial.push_back(light);
    m.faceMaterial.push_back(light);
  }
  ComputeNormals(m);
  return m;
}

}  // namespace

bool GenerateStage(const std::filesystem::path& data, unsigned seed, std::string* error) {
  XModel stage;
  stage.skinned = false;
  stage.meshes = {Floor(), Screen(), LightStrip()};
  if (!WriteContentFile(data, "stage/stage_000.x", WriteXText(stage), error) ||
      !WriteMaterialFiles(data, "stage/stage_000", stage.meshes, error))
    return false;
  SeededRandom random(seed, 0x57A6E);
  std::vector<float> grain(64);
  for (float& g : grain) g = float(random.Range(-0.05, 0.05));
  // Boards of two tones with a faint grain, in squares of 64 texels.
  const auto floor = MakeTga(128, 128, [&](int x, int y) {
    const bool dark = ((x / 64) + (y / 64)) % 2 == 1;
    const float g = grain[size_t((y / 4) % 64)] + 0.03f * std::sin(float(x) * 0.35f + float(y / 16));
    const float base = (dark ? 0.55f : 0.78f) + g;
    const float seam = (x % 64 == 0 || y % 16 == 0) ? 0.75f : 1.0f;
    return Rgba{base * seam, base * 0.78f * seam, base * 0.55f * seam, 1};
  });
  if (!WriteContentFile(data, "stage/stage_000_floor.tga", floor, error)) return false;
  // The screen's own picture until something is shown on it: a soft gradient
  // across the panel, laid into the region its coordinates cover and carried
  // on outside it, so that filtering at the edges finds the same colours.
  const auto screen = MakeTga(kScreenTextureSize, kScreenTextureSize, [](int x, int y) {
    const float size = float(kScreenTextureSize);
    const float tu = (float(x) + 0.5f) / size, tv = (float(y) + 0.5f) / size;
    const float u = std::clamp((tu - kScreenULeft) / (kScreenURight - kScreenULeft), 0.0f, 1.0f);
    const float v = std::clamp((tv - kScreenVTop) / (kScreenVBottom - kScreenVTop), 0.0f, 1.0f);
    return Rgba{0.2f + 0.3f * u, 0.25f + 0.2f * (1 - v), 0.5f + 0.3f * v, 1};
  });
  return WriteContentFile(data, "stage/stage_000_screen.tga", screen, error);
}

}  // namespace mkdata
