/*
 * Gives untextured materials a small flat texture of their own colour and then sets them up for
 * toon drawing. Both public functions take the meshes by value, point the vertices at the
 * texture's middle, add the image bytes to the caller's map and return the changed meshes. They
 * differ in naming: one names files by colour so that equal colours share one, the other by part
 * title and a running number so that colour variations can be swapped in.
 */
#include "tools/mkdata/dancers/tone_textures.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/mkdata/files/tga_writer.h"

namespace mkdata {

namespace {

// The diffuse grey: with the ambient lift the lit side comes out at about the
// texture's colour, the shaded side darker.
constexpr float kToneDiffuse = 0.45f;
constexpr float kOutlineShade = 0.35f;
constexpr int kToneSize = 4;

int Byte(float v) { return int(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); }

std::vector<std::uint8_t> ToneImage(d3dx::Color t) {
  return MakeTga(kToneSize, kToneSize, [t](int, int) { return Rgba{t.r, t.g, t.b, 1}; });
}

// The material drawn in its tone texture: grey diffuse, toon shading and an
// outline of a dark shade of its colour.
void UseTone(MeshMaterial& mat, const std::string& texture) {
  // Copied first, because the outline and alpha need the original colour after diffuse turns grey.
  const d3dx::Color c = mat.diffuse;
  mat.texture = texture;
  mat.outlineColour = {c.r * kOutlineShade, c.g * kOutlineShade, c.b * kOutlineShade, 1};
  mat.diffuse = {kToneDiffuse, kToneDiffuse, kToneDiffuse, c.a};
  mat.toon = true;
}

}  // namespace

std::vector<SkinnedMesh> ToneCostumeMeshes(std::vector<SkinnedMesh> meshes, const std::string& title,
                                           const std::vector<d3dx::Color>& variations,
                                           std::map<std::string, std::vector<std::uint8_t>>* textures) {
  int k = 0;
  for (SkinnedMesh& m : meshes) {
    m.uvs.assign(m.positions.size(), d3dx::Vector2{0.5f, 0.5f});
    for (MeshMaterial& mat : m.materials) {
      // A material that already has a texture is left as it is and takes no number.
      if (!mat.texture.empty()) continue;
      const std::string base = title + "_" + std::to_string(k);
      (*textures)[base + ".tga"] = ToneImage(mat.diffuse);
      // Starts at 1, since the plain file stands for variation 0: three variations add "__01" and
      // "__02".
      for (size_t v = 1; k == 0 && v < variations.size(); ++v) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "__%02d.tga", int(v));
        (*textures)[base + suffix] = ToneImage(variations[v]);
      }
      UseTone(mat, base + ".tga");
      ++k;
    }
  }
  return meshes;
}

std::vector<SkinnedMesh> ToneMeshes(std::vector<SkinnedMesh> meshes,
                                    std::map<std::string, std::vector<std::uint8_t>>* textures) {
  for (SkinnedMesh& m : meshes) {
    m.uvs.assign(m.positions.size(), d3dx::Vector2{0.5f, 0.5f});
    for (MeshMaterial& mat : m.materials) {
      if (!mat.texture.empty()) continue;
      const d3dx::Color c = mat.diffuse;
      const d3dx::Color t = mat.chosenColour ? d3dx::Color{1, 1, 1, 1} : c;
      char name[32];
      // A channel of 0.5 becomes 128, written "80".
      std::snprintf(name, sizeof name, "tone_%02x%02x%02x.tga", Byte(t.r), Byte(t.g), Byte(t.b));
      if (!textures->count(name)) (*textures)[name] = ToneImage(t);
      UseTone(mat, name);
    }
  }
  return meshes;
}

}  // namespace mkdata
