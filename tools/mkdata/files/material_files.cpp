/*
 * Turns the materials of a model's meshes into its material list and its texture animation table.
 * Both images walk the meshes and their materials in the same order, so entry i of one belongs to
 * record i of the other, and both stop at the same largest count. EntryFor fills one list entry,
 * while the animation records are filled in place. WriteMaterialFiles builds both from the same
 * meshes and stores them one after the other.
 */
#include "tools/mkdata/files/material_files.h"

#include <algorithm>

#include "engine/character/mesh_materials.h"
#include "tools/mkdata/files/content_files.h"

namespace mkdata {

namespace {

// The outline's width ("Lines").
constexpr float kOutlineWidth = 0.6f;

MaterialEntry EntryFor(const SkinnedMesh& mesh, const MeshMaterial& m) {
  MaterialEntry e;
  e.Reset();
  e.SetMeshName(mesh.name.c_str());
  e.SetTextureName(0, m.texture.c_str());
  e.SetInt32At(mtl::kOutline, m.outline ? 1 : 0);
  e.SetFloatAt(mtl::kOutlineWidth, m.outline ? kOutlineWidth : 0);
  e.SetColourAt(mtl::kOutlineColour, m.outlineColour.r, m.outlineColour.g, m.outlineColour.b, 1);
  e.SetColourAt(mtl::kSpecularColour, m.specular.r, m.specular.g, m.specular.b, 1);
  e.SetByteAt(mtl::kColourLink, m.colourLink ? 1 : 0);
  e.SetByteAt(mtl::kSkinFlags, m.skin ? 1 : 0);
  e.SetInt16At(mtl::kSelfShadow, m.selfShadow ? 1 : 0);
  e.SetByteAt(mtl::kTranslucent, m.translucent ? 1 : 0);
  if (m.glowPower > 0) {
    e.SetInt32At(mtl::kGlow, 1);
    e.SetFloatAt(mtl::kGlowPower, m.glowPower);
  }
  // Full toon colour adjustment: the toon passes with the colours unchanged.
  for (size_t i = 0; i < mtl::kToonAdjustBytes; ++i) e.SetByteAt(mtl::kToonAdjust + i, m.toon ? 255 : 0);
  return e;
}

}  // namespace

std::vector<std::uint8_t> MaterialListImage(const std::vector<SkinnedMesh>& meshes) {
  std::vector<MaterialEntry> entries;
  for (const SkinnedMesh& mesh : meshes)
    for (const MeshMaterial& m : mesh.materials) entries.push_back(EntryFor(mesh, m));
  const int count = int(std::min<size_t>(entries.size(), mtl::kMaxEntries));
  std::vector<std::uint8_t> image = MaterialListFileImage(entries.data(), count);
  // Sets the length to what the entries in use need; with no materials only the first
  // mtl::kEntries bytes remain.
  image.resize(mtl::kEntries + size_t(count) * mtl::kEntryBytes);
  return image;
}

std::vector<std::uint8_t> TextureAnimationImage(const std::vector<SkinnedMesh>& meshes) {
  std::vector<TxaRecord> records;
  for (const SkinnedMesh& mesh : meshes)
    for (const MeshMaterial& m : mesh.materials) {
      TxaRecord r;
      r.Zero();
      if (m.flipFrames > 0 && m.flipColumns > 0 && m.flipSeconds > 0) {
        // Rounds up, so that a part-filled last row counts: 10 frames in 4 columns give (10 + 3) /
        // 4 = 3 rows, each 1/3 of the texture high.
        const int rows = (m.flipFrames + m.flipColumns - 1) / m.flipColumns;
        r.Set(true, 0.0, m.flipSeconds, std::uint32_t(m.flipFrames), 1.0f / float(m.flipColumns),
              std::uint32_t(m.flipColumns), 1.0f / float(rows));
      }
      // A still material adds its zeroed record too; skipping it would shift the records after it
      // against the material list.
      records.push_back(r);
    }
  return TxaFileImage(records.data(), int(std::min<size_t>(records.size(), mtl::kMaxEntries)));
}

bool WriteMaterialFiles(const std::filesystem::path& dataFolder, const std::string& base,
                        const std::vector<SkinnedMesh>& meshes, std::string* error) {
  return WriteContentFile(dataFolder, base + ".mat", MaterialListImage(meshes), error) &&
         WriteContentFile(dataFolder, base + ".TXA", TextureAnimationImage(meshes), error);
}

}  // namespace mkdata
