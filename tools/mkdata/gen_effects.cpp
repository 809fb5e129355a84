// The sample effect, "data/eff/effect_ring_000.x": a flat ring of light that
// lies on the floor around the dancers, a rigid model with one emissive
// material (the catalogue's effect record points at it). It throws no glare:
// the stage's light strip stays the one glowing material.
#include <cmath>
#include <filesystem>
#include <string>

#include "content_files.h"
#include "generators.h"
#include "material_files.h"
#include "skinned_mesh.h"
#include "xtext_writer.h"

namespace mkdata {

namespace {

constexpr float kInnerRadius = 16.0f, kOuterRadius = 18.0f;
constexpr float kLift = 0.05f;  // above the floor, so that it never fights with it
constexpr int kSegments = 64;

SkinnedMesh Ring() {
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

}  // namespace

bool GenerateEffects(const std::filesystem::path& data, unsigned seed, std::string* error) {
  XModel ring;
  ring.skinned = false;
  ring.meshes = {Ring()};
  return WriteContentFile(data, "eff/effect_ring_000.x", WriteXText(ring), error) &&
         WriteMaterialFiles(data, "eff/effect_ring_000", ring.meshes, error);
}

}  // namespace mkdata
