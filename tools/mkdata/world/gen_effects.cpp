// The sample effects under data/eff/, rigid models with emissive materials
// (the catalogue's effect records point at them, sample_effects.h):
//   effect_ring_000      a flat ring of light on the floor round the dancers
//   effect_stars_000     a ring of five-pointed stars turning above them
//   effect_beams_000     light beams falling from above, sweeping round
//   effect_sparkle_000   sparkles twinkling round the dancers, turning (their
//                        texture a flip-book, effect_sparkle_000.tga)
//   effect_confetti_000  confetti of five colours falling and turning
//   effect_hearts_000    hearts rising round the dancers
// The moving ones carry their own looping animation set ("Loop", four
// seconds) over their mesh frame. Only the beams and sparkles throw glare.
#include <cmath>
#include <filesystem>
#include <string>

#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/material_files.h"
#include "tools/mkdata/files/tga_writer.h"
#include "tools/mkdata/files/xtext_writer.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/shapes/shape_math.h"
#include "tools/mkdata/shapes/skinned_mesh.h"
#include "tools/mkdata/shapes/stage_shapes.h"

namespace mkdata {

namespace {

using d3dx::Quaternion;
using d3dx::Vector3;

constexpr int kLoopTicks = 4 * 4800;  // four seconds
constexpr float kLift = 0.05f;        // above the floor, so that it never fights with it

SkinnedMesh Ring() {
  constexpr float kInnerRadius = 16.0f, kOuterRadius = 18.0f;
  constexpr int kSegments = 64;
  SkinnedMesh m;
  m.name = "effect_ring_000";
  const std::uint32_t light = AddMaterial(m, {0.9f, 0.8f, 0.3f, 1}, 10, 0.0f);
  m.materials[light].emissive = {1.0f, 0.85f, 0.35f, 1};
  for (int k = 0; k < kSegments; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / float(kSegments);
    m.positions.push_back({kInnerRadius * std::cos(a), kLift, kInnerRadius * std::sin(a)});
    m.positions.push_back({kOuterRadius * std::cos(a), kLift, kOuterRadius * std::sin(a)});
  }
  m.weights.assign(m.positions.size(), Weights{});
  for (std::uint32_t k = 0; k < std::uint32_t(kSegments); ++k) {
    const std::uint32_t j = (k + 1) % std::uint32_t(kSegments);
    const std::uint32_t i0 = 2 * k, o0 = 2 * k + 1, i1 = 2 * j, o1 = 2 * j + 1;
    // Counter-clockwise seen from above, as the stage floor.
    m.triangles.push_back({i0, i1, o1});
    m.triangles.push_back({i0, o1, o0});
    m.faceMaterial.push_back(light);
    m.faceMaterial.push_back(light);
  }
  ComputeNormals(m);
  for (auto& n : m.normals) n = {0, 1, 0};
  return m;
}

// A flat shape facing `facing` at `centre`: a fan round the centre through
// the outline points (given in the shape's own plane, x right, y up). Its
// texture coordinates map the outline's square -1..1 round uvCentre, uvHalf
// to each side.
void AddFlatShape(SkinnedMesh& m, Vector3 centre, Vector3 facing, const std::vector<d3dx::Vector2>& outline,
                  float size, std::uint32_t material, d3dx::Vector2 uvCentre = {0.5f, 0.5f}, float uvHalf = 0.5f) {
  facing = Normalized(facing);
  Vector3 up{0, 1, 0}, right;
  d3dx::Vec3Cross(&right, &up, &facing);
  if (d3dx::Vec3Length(&right) < 1e-4f) right = {1, 0, 0};
  right = Normalized(right);
  d3dx::Vec3Cross(&up, &facing, &right);
  // Both faces, so that it shows from either side as it turns.
  for (float side : {1.0f, -1.0f}) {
    const Vector3 n = facing * side;
    const std::uint32_t c = std::uint32_t(m.positions.size());
    m.positions.push_back(centre);
    m.normals.push_back(n);
    m.uvs.push_back(uvCentre);
    m.weights.push_back({});
    for (const d3dx::Vector2& p : outline) {
      m.positions.push_back(centre + right * (p.x * size) + up * (p.y * size));
      m.normals.push_back(n);
      m.uvs.push_back({uvCentre.x + uvHalf * p.x, uvCentre.y - uvHalf * p.y});
      m.weights.push_back({});
    }
    const std::uint32_t count = std::uint32_t(outline.size());
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t a = c + 1 + k, b = c + 1 + (k + 1) % count;
      m.triangles.push_back(side > 0 ? std::array<std::uint32_t, 3>{c, b, a} : std::array<std::uint32_t, 3>{c, a, b});
      m.faceMaterial.push_back(material);
    }
  }
}

std::vector<d3dx::Vector2> Star(int points, float inner) {
  std::vector<d3dx::Vector2> out;
  for (int k = 0; k < 2 * points; ++k) {
    const float a = d3dx::kPi / 2 + d3dx::kPi * float(k) / float(points);
    const float r = k % 2 ? inner : 1.0f;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

std::vector<d3dx::Vector2> Heart() {
  std::vector<d3dx::Vector2> out;
  for (int k = 0; k < 24; ++k) {
    const float t = 2 * d3dx::kPi * float(k) / 24;
    const float x = 16 * std::pow(std::sin(t), 3.0f);
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    out.push_back({x / 17, y / 17});
  }
  return out;
}

Quaternion AboutUp(float degrees) {
  Quaternion q;
  const Vector3 up{0, 1, 0};
  d3dx::QuaternionRotationAxis(&q, &up, d3dx::ToRadian(degrees));
  return q;
}

// A whole turn about the vertical over the loop, in quarter-turn keys.
FrameKeys Spinning(const std::string& frame, int turns = 1) {
  FrameKeys keys;
  keys.frame = frame;
  for (int k = 0; k <= 8; ++k) keys.rotation.push_back({kLoopTicks * k / 8, AboutUp(45.0f * float(k * turns))});
  return keys;
}

SkinnedMesh Stars() {
  SkinnedMesh m;
  m.name = "effect_stars_000";
  const std::uint32_t gold = AddMaterial(m, {1.0f, 0.9f, 0.4f, 1}, 10, 0.0f);
  m.materials[gold].emissive = {1.0f, 0.85f, 0.3f, 1};
  constexpr int kCount = 12;
  for (int k = 0; k < kCount; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / kCount;
    const Vector3 at{22 * std::cos(a), 20 + 2 * std::sin(3 * a), 22 * std::sin(a)};
    AddFlatShape(m, at, {std::cos(a), 0, std::sin(a)}, Star(5, 0.45f), 2.2f, gold);
  }
  return m;
}

// Light beams: long thin four-sided wedges from a point high above down to
// wide spots on the floor, leaning out round the stage.
SkinnedMesh Beams() {
  SkinnedMesh m;
  m.name = "effect_beams_000";
  const std::uint32_t light = AddMaterial(m, {0.6f, 0.8f, 1.0f, 0.5f}, 10, 0.0f);
  m.materials[light].emissive = {0.55f, 0.75f, 1.0f, 1};
  m.materials[light].glowPower = 2.0f;
  constexpr int kCount = 6;
  for (int k = 0; k < kCount; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / kCount;
    const Vector3 top{6 * std::cos(a), 60, 6 * std::sin(a)};
    const Vector3 foot{20 * std::cos(a), kLift, 20 * std::sin(a)};
    const Vector3 across{-std::sin(a) * 3.0f, 0, std::cos(a) * 3.0f};
    const Vector3 thin = across * 0.12f;
    // Two crossed quads: the beam shows from every side.
    AddQuad(m, foot - across, foot + across, top + thin, top - thin, light);
    AddQuad(m, foot + across, foot - across, top - thin, top + thin, light);
  }
  return m;
}

// The sparkles twinkle: their texture is a flip-book of four cells, two by
// two, each a white glow of its own strength (its alpha), turned over four
// times a second, so that the sparkles, drawn blended, flare and fade
// together as the effect plays. Each sparkle maps its outline onto the first
// cell, which the flip-book's step moves on.
constexpr const char* kSparkleTexture = "effect_sparkle_000.tga";
constexpr int kTwinkleCells = 4, kTwinkleColumns = 2;
constexpr float kTwinkleSeconds = 1.0f;
constexpr int kTwinkleTextureSize = 64;
constexpr float kTwinkleLevels[kTwinkleCells] = {1.0f, 0.55f, 0.1f, 0.35f};

std::vector<std::uint8_t> TwinkleTexture() {
  constexpr int kCell = kTwinkleTextureSize / kTwinkleColumns;
  return MakeTga(kTwinkleTextureSize, kTwinkleTextureSize, [](int x, int y) {
    const int cell = x / kCell + kTwinkleColumns * (y / kCell);
    const float dx = float(x % kCell) + 0.5f - kCell / 2.0f, dy = float(y % kCell) + 0.5f - kCell / 2.0f;
    const float r = std::fmin(std::sqrt(dx * dx + dy * dy) / (kCell / 2.0f), 1.0f);
    return Rgba{1, 1, 1, kTwinkleLevels[cell] * (0.6f + 0.4f * (1.0f - r))};
  });
}

SkinnedMesh Sparkles(unsigned seed) {
  SkinnedMesh m;
  m.name = "effect_sparkle_000";
  const std::uint32_t white = AddMaterial(m, {1, 1, 1, 1}, 10, 0.0f);
  m.materials[white].emissive = {1.0f, 1.0f, 0.95f, 1};
  m.materials[white].glowPower = 2.0f;
  const std::uint32_t pink = AddMaterial(m, {1, 0.7f, 0.9f, 1}, 10, 0.0f);
  m.materials[pink].emissive = {1.0f, 0.6f, 0.9f, 1};
  m.materials[pink].glowPower = 2.0f;
  for (MeshMaterial& mat : m.materials) {
    mat.translucent = true;
    mat.texture = kSparkleTexture;
    mat.flipFrames = kTwinkleCells;
    mat.flipColumns = kTwinkleColumns;
    mat.flipSeconds = kTwinkleSeconds;
  }
  SeededRandom random(seed, 0x5A4B);
  for (int k = 0; k < 70; ++k) {
    const float a = float(random.Range(0, 2 * d3dx::kPi)), r = float(random.Range(10, 28));
    const Vector3 at{r * std::cos(a), float(random.Range(2, 30)), r * std::sin(a)};
    // Inside the cell, clear of the neighbours' edges that filtering reaches.
    AddFlatShape(m, at, {std::cos(a), 0, std::sin(a)}, Star(4, 0.22f), float(random.Range(0.5, 1.3)),
                 k % 3 ? white : pink, {0.25f, 0.25f}, 0.2f);
  }
  return m;
}

// Confetti in a column twice as high as it falls in one loop: two copies of
// the same 40-unit block, so the fall repeats seamlessly.
SkinnedMesh Confetti(unsigned seed) {
  SkinnedMesh m;
  m.name = "effect_confetti_000";
  const d3dx::Color colours[] = {{1, 0.3f, 0.35f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.8f, 0.4f, 1},
                                 {0.3f, 0.6f, 1, 1},    {0.85f, 0.4f, 1, 1}};
  std::uint32_t materials[5];
  for (int c = 0; c < 5; ++c) {
    materials[c] = AddMaterial(m, colours[c], 10, 0.2f);
    m.materials[materials[c]].emissive = {colours[c].r * 0.4f, colours[c].g * 0.4f, colours[c].b * 0.4f, 1};
  }
  SeededRandom random(seed, 0xC0F7);
  const std::vector<d3dx::Vector2> square = {{-1, -0.6f}, {1, -0.6f}, {1, 0.6f}, {-1, 0.6f}};
  for (int k = 0; k < 90; ++k) {
    const float a = float(random.Range(0, 2 * d3dx::kPi)), r = float(random.Range(0, 32));
    const float y = float(random.Range(0, 40));
    const Vector3 facing{float(random.Range(-1, 1)), float(random.Range(-1, 1)), float(random.Range(-1, 1))};
    const std::uint32_t mat = materials[k % 5];
    for (float copy : {0.0f, 40.0f})
      AddFlatShape(m, {r * std::cos(a), 2 + y + copy, r * std::sin(a)}, facing, square, 0.8f, mat);
  }
  return m;
}

SkinnedMesh Hearts(unsigned seed) {
  SkinnedMesh m;
  m.name = "effect_hearts_000";
  const std::uint32_t red = AddMaterial(m, {1, 0.35f, 0.5f, 1}, 10, 0.1f);
  m.materials[red].emissive = {0.9f, 0.25f, 0.45f, 1};
  SeededRandom random(seed, 0x4EA7);
  for (int k = 0; k < 24; ++k) {
    const float a = float(random.Range(0, 2 * d3dx::kPi)), r = float(random.Range(14, 26));
    const float y = float(random.Range(0, 30));
    for (float copy : {0.0f, 30.0f})
      AddFlatShape(m, {r * std::cos(a), y + copy - 30, r * std::sin(a)}, {std::cos(a), 0, std::sin(a)}, Heart(),
                   float(random.Range(1.2, 2.2)), red);
  }
  return m;
}

bool WriteEffect(const std::filesystem::path& data, const SkinnedMesh& mesh, std::vector<FrameKeys> animation,
                 std::string* error) {
  XModel model;
  model.skinned = false;
  model.meshes = {mesh};
  model.frameAnimation = std::move(animation);
  const std::string base = "eff/" + mesh.name;
  return WriteContentFile(data, base + ".x", WriteXText(model), error) &&
         WriteMaterialFiles(data, base, model.meshes, error);
}

}  // namespace

bool GenerateEffects(const std::filesystem::path& data, unsigned seed, std::string* error) {
  // The confetti falls one block a loop while it turns; the hearts rise.
  FrameKeys fall = Spinning("effect_confetti_000");
  fall.translation = {{0, {0, 0, 0}}, {kLoopTicks, {0, -40, 0}}};
  FrameKeys rise = Spinning("effect_hearts_000");
  rise.translation = {{0, {0, 0, 0}}, {kLoopTicks, {0, 30, 0}}};
  return WriteEffect(data, Ring(), {}, error) && WriteEffect(data, Stars(), {Spinning("effect_stars_000")}, error) &&
         WriteEffect(data, Beams(), {Spinning("effect_beams_000")}, error) &&
         WriteEffect(data, Sparkles(seed), {Spinning("effect_sparkle_000", -1)}, error) &&
         WriteContentFile(data, std::string("eff/") + kSparkleTexture, TwinkleTexture(), error) &&
         WriteEffect(data, Confetti(seed), {fall}, error) && WriteEffect(data, Hearts(seed), {rise}, error);
}

}  // namespace mkdata
