// Finding the material list entries of a mesh container: the first entry of
// the last run of entries with the container's name.
#include <gtest/gtest.h>

#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/model/mesh/frames/mesh_material_lookup.h"

namespace {

TEST(MaterialLookup, the_first_entry_of_the_last_run_of_the_name_is_found_ignoring_case) {
  const std::vector<const char*> names = {"hair", "Body", "body", "face", "BODY", "body", "shoe"};
  struct Case {
    const char* name;
    int start;
  } cases[] = {{"body", 4}, {"HAIR", 0}, {"shoe", 6}, {"face", 3}, {"hat", -1}, {"", -1}, {nullptr, -1}};
  auto nameAt = [&](int i) { return names[i]; };
  for (const Case& k : cases)
    EXPECT_EQ(FindLastNamedRunStart(int(names.size()), nameAt, k.name), k.start) << (k.name ? k.name : "null");
  EXPECT_EQ(FindLastNamedRunStart(0, nameAt, "body"), -1);
}

TEST(MaterialLookup, drawing_falls_back_to_entry_0_and_loading_to_none) {
  constexpr int slot = 3;
  ResetMeshMaterials(slot);
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  block->count = 2;
  block->entries[0].SetMeshName("a");
  block->entries[1].SetMeshName("b");
  block->entries[2].SetMeshName("c");  // past the count: not part of the list
  block->variations[1] = 4;
  EXPECT_EQ(FindMaterialEntryStart(slot, "b"), 1);
  EXPECT_EQ(FindLoaderMaterialEntryStart(slot, "b"), 1);
  EXPECT_EQ(FindMaterialEntryStart(slot, "c"), 0);
  EXPECT_EQ(FindLoaderMaterialEntryStart(slot, "c"), -1);
  EXPECT_EQ(MeshMaterialEntryVariation(slot, 1), 4);
  EXPECT_STREQ(MeshMaterialEntryName(slot, 2), "");
  EXPECT_EQ(FindLoaderMaterialEntryStart(999, "a"), -1) << "no slot, no list";
  ResetMeshMaterials(slot);
}

}  // namespace
