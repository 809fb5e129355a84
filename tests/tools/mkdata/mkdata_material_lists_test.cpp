// The generated material lists, read back through the engine's own reader:
// which materials shade themselves and which one glows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "tests/support/sample_data.h"
#include "tests/tools/mkdata/sample_model.h"

namespace {

// Every material list below the sample data folder, by its path there.
std::vector<std::string> MaterialLists() {
  std::vector<std::string> out;
  const auto root = testsupport::SampleDataPath();
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.path().extension() == ".mat") out.push_back(e.path().lexically_relative(root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

std::unique_ptr<MeshMaterialBlock> ReadList(const std::string& relative) {
  const std::vector<std::uint8_t> image = mkdatatest::ReadSample(relative);
  auto block = std::make_unique<MeshMaterialBlock>();
  if (!ReadMaterialListImage(image.data(), image.size(), block.get())) return nullptr;
  return block;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The face's decals (eyes, irises, eyebrows, mouth and mole, and the star
// stickers worn on the cheeks) by their container names, which the whole
// dancer keeps.
bool IsFaceDecal(const std::string& container) {
  return StartsWith(container, "m_ey") || StartsWith(container, "m_mo") || StartsWith(container, "m_star") ||
         StartsWith(container, "DefaultLib3_eyebrow");
}

TEST(SampleMaterialLists, every_lit_dancer_material_self_shadows_and_no_face_decal_does) {
  // By folder, and in the whole dancer by container.
  const struct {
    const char* folder;
    bool decals;
  } kFolders[] = {{"body/", false}, {"cos/", false}, {"eye/", true}, {"eyebrow/", true}, {"mouth/", true},
                  {"ui/Thumbnail/", false}};
  int lit = 0, decals = 0;
  for (const std::string& list : MaterialLists()) {
    const auto folder = std::find_if(std::begin(kFolders), std::end(kFolders),
                                     [&](const auto& f) { return StartsWith(list, f.folder); });
    if (folder == std::end(kFolders)) continue;
    SCOPED_TRACE(list);
    const auto block = ReadList(list);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < block->EntryCount(); ++i) {
      const MaterialEntry& e = block->entries[i];
      const bool decal = IsFaceDecal(e.MeshName());
      if (folder->decals) { EXPECT_TRUE(decal) << e.MeshName(); }
      EXPECT_EQ(e.Int16At(mtl::kSelfShadow), decal ? 0 : 1) << e.MeshName() << " material " << i;
      ++(decal ? decals : lit);
    }
  }
  EXPECT_GT(lit, 20);
  EXPECT_GT(decals, 10);
}

TEST(SampleMaterialLists, every_entry_names_a_container_of_the_model_beside_it) {
  // The loader finds a container's materials and textures by these names; an
  // entry named after anything else leaves its container untextured.
  int checked = 0;
  for (const std::string& list : MaterialLists()) {
    const std::string model = list.substr(0, list.size() - 4) + ".x";
    if (!std::filesystem::exists(testsupport::SampleDataPath() / model)) continue;
    SCOPED_TRACE(list);
    mkdatatest::SampleModel m;
    ASSERT_TRUE(m.Load(model, nullptr));
    std::vector<std::string> containers;
    for (d3dx::MeshContainer* c : m.Containers()) containers.emplace_back(c->Name);
    const auto block = ReadList(list);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < block->EntryCount(); ++i) {
      const std::string name = block->entries[i].MeshName();
      EXPECT_NE(std::find(containers.begin(), containers.end(), name), containers.end()) << name;
      ++checked;
    }
  }
  EXPECT_GT(checked, 30);
}

// What glows: each stage's light strip, the street's lamps and the beams and
// sparkles of the effects; and each stage's floor comes first and self-shadows.
TEST(SampleMaterialLists, the_stage_floors_self_shadow_and_only_lights_glow) {
  const std::set<std::string> glowingMeshes = {"stage_000_light", "stage_001_light", "stage_002_light",
                                               "stage_002_lamps", "effect_beams_000", "effect_sparkle_000"};
  std::set<std::string> glowing;
  for (const std::string& list : MaterialLists()) {
    SCOPED_TRACE(list);
    const auto block = ReadList(list);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < block->EntryCount(); ++i) {
      const MaterialEntry& e = block->entries[i];
      if (e.Int32At(mtl::kGlow) == 0) continue;
      glowing.insert(e.MeshName());
      // Bright enough in the glow draw to pass the glare's threshold, and
      // drawn in the ordinary passes as well.
      EXPECT_GT(e.FloatAt(mtl::kGlowPower), 1.5f);
      EXPECT_EQ(e.Int16At(mtl::kGlowOnly), 0);
      EXPECT_EQ(e.Int16At(mtl::kHidden), 0);
    }
  }
  EXPECT_EQ(glowing, glowingMeshes);
  for (const char* stage : {"stage_000", "stage_001", "stage_002"}) {
    SCOPED_TRACE(stage);
    const auto block = ReadList(std::string("stage/") + stage + ".mat");
    ASSERT_NE(block, nullptr);
    ASSERT_GT(block->EntryCount(), 0);
    ASSERT_EQ(std::string(block->entries[0].MeshName()), std::string(stage) + "_floor");
    EXPECT_EQ(block->entries[0].Int16At(mtl::kSelfShadow), 1);
  }
}

}  // namespace
