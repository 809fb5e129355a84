// Mesh material tables: reading a mesh's ".mat" and ".TXA" companions into the
// slot's block, with hostile sizes and counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/character/mesh_materials.h"
#include "engine/limits.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

// Builds from the iterator range, so zero bytes inside the image do not cut the string short.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Entries named after their index, with a texture name and a colour category.
std::vector<MaterialEntry> SampleEntries(int n) {
  // Each entry gets its own name and category, so a shifted or misordered read is noticed. The
  // negative value checks that the 16-bit field keeps its sign.
  std::vector<MaterialEntry> entries(n);
  for (int i = 0; i < n; ++i) {
    entries[i].SetMeshName(("mesh" + std::to_string(i)).c_str());
    entries[i].SetTextureName(0, "body.png");
    entries[i].SetInt32At(mtl::kColourCategory, 10 + i);
    entries[i].SetInt16At(mtl::kSelfShadow, -2);
  }
  return entries;
}

// True when the count is zero and each entry holds its defaults. The kind byte 3 and the white
// colour separate a reset block from one that is merely zeroed.
bool IsResetBlock(const MeshMaterialBlock& b) {
  bool reset = b.count == 0;
  for (const MaterialEntry& e : b.entries) {
    float c[4];
    e.ColourAt(mtl::kTexColourAdjust, c);
    reset = reset && e.ByteAt(mtl::kResetKind) == 3 && e.Int32At(mtl::kResetWordA) == 0 && *e.MeshName() == 0 &&
            c[0] == 1.0f && c[3] == 1.0f;
  }
  return reset;
}

class MeshMaterials : public ::testing::Test {
 protected:
  // Mesh paths resolve against the temporary folder. Slots 0 and 5 are the ones the tests load,
  // and their blocks outlast a single test.
  void SetUp() override {
    m_app = std::make_unique<testsupport::ScopedAppFolder>(m_dir.Path());
    for (int s : {0, 5}) ResetMeshMaterials(s);
  }
  void Write(const std::string& relative, const std::string& bytes) {
    testsupport::WriteFileBytes(m_dir.Path() / relative, bytes);
  }
  // Declared before m_app, so it is destroyed after it: the application folder is released before
  // the directory goes away.
  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
};

TEST_F(MeshMaterials, a_mesh_loads_its_list_variation_and_texture_animation_table) {
  const std::vector<MaterialEntry> entries = SampleEntries(3);
  Write("data/cos/M_001.mat", Bytes(MaterialListFileImage(entries.data(), 3)));
  // Record 0 keeps its initial state and must load as disabled, which shows that the two records
  // are not mixed up.
  TxaRecord txa[2];
  txa[1].Set(true, 1.0, 3.0, 8, 0.25f, 4, 0.5f);
  Write("data/cos/M_001.TXA", Bytes(TxaFileImage(txa, 2)));

  // The companions are found by swapping the mesh's extension for ".mat" and ".TXA". The arguments
  // are slot 5 and variation 2.
  ASSERT_EQ(LoadMeshMaterials("data/cos/M_001.XB", 5, 2), S_OK);
  const MeshMaterialBlock& b = *GetMeshMaterialBlock(5);
  EXPECT_EQ(b.EntryCount(), 3);
  EXPECT_STREQ(b.entries[2].MeshName(), "mesh2");
  EXPECT_STREQ(b.entries[0].TextureName(0), "body.png");
  EXPECT_EQ(b.entries[1].Int32At(mtl::kColourCategory), 11);
  EXPECT_EQ(b.entries[1].Int16At(mtl::kSelfShadow), -2);
  // The one variation passed in is stored for each of the three loaded entries, and the places
  // behind them stay zero.
  EXPECT_EQ(b.variations[0], 2);
  EXPECT_EQ(b.variations[2], 2);
  EXPECT_EQ(b.variations[3], 0);  // past the count
  EXPECT_FALSE(b.txa[0].Enabled());
  EXPECT_TRUE(b.txa[1].Enabled());
  EXPECT_EQ(b.txa[1].EndTime(), 3.0);
  EXPECT_EQ(b.txa[1].FrameCount(), 8u);
  EXPECT_EQ(b.txa[1].Columns(), 4u);
  EXPECT_FLOAT_EQ(b.txa[1].VStep(), 0.5f);

  // Without a ".TXA" the list still loads and the animation table is zero.
  testsupport::WriteFileBytes(m_dir.Path() / "data/cos/M_001.TXA", "short");
  // A damaged animation table does not fail the mesh load, but the table from the earlier load
  // must be gone. Loading the table alone does report the error.
  EXPECT_EQ(LoadMeshMaterials("data/cos/M_001.XB", 5, 0), S_OK);
  EXPECT_FALSE(GetMeshMaterialBlock(5)->txa[1].Enabled());
  EXPECT_EQ(LoadMeshTxa("data/cos/M_001.XB", 5), E_FAIL);
}

TEST_F(MeshMaterials, list_sizes_and_counts_are_checked_against_the_file) {
  const std::vector<MaterialEntry> entries = SampleEntries(mtl::kMaxEntries);
  // A count word plus 256 entries of 706 bytes: 4 + 256 * 706 = 180740.
  const std::string full = Bytes(MaterialListFileImage(entries.data(), mtl::kMaxEntries));
  // Takes the image by value, so the full image stays intact for the other cases.
  auto withCount = [](std::string image, int32_t count) {
    pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(image.data()), count);
    return image;
  };
  struct Case {
    const char* what;
    std::string file;
    HRESULT result;
    int count;
  };
  // The count used is the stated one, held between 0 and 256 and cut to the whole entries present:
  // 4 + 2 * 706 = 1416 bytes hold two, whatever the word says. A length that leaves part of an
  // entry, or lacks the count word, fails the load.
  const std::vector<Case> cases = {
      {"full list", full, S_OK, 256},
      {"count beyond 256", withCount(full, 1000), S_OK, 256},
      {"negative count", withCount(full, -5), S_OK, 0},
      {"two whole entries, count 10", withCount(full.substr(0, 4 + 2 * 706), 10), S_OK, 2},
      {"count word only", withCount(full.substr(0, 4), 3), S_OK, 0},
      {"one byte short", full.substr(0, 180739), E_FAIL, 0},
      {"one byte long", full + "x", E_FAIL, 0},
      {"three bytes", full.substr(0, 3), E_FAIL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("data/m.mat", full);
    // Fills the slot with 256 entries, so a failing load has to reset them and cannot pass by
    // leaving an empty block untouched.
    ASSERT_EQ(LoadMeshMaterials("data/m.XB", 5, 1), S_OK);  // a previous good load
    Write("data/m.mat", c.file);
    // Another mesh extension leads to the same ".mat" file.
    EXPECT_EQ(LoadMeshMaterials("data/m.x", 5, 1), c.result);
    const MeshMaterialBlock& b = *GetMeshMaterialBlock(5);
    EXPECT_EQ(b.EntryCount(), c.count);
    if (c.result == E_FAIL) {
      EXPECT_TRUE(IsResetBlock(b));
    }
  }
  EXPECT_EQ(LoadMeshMaterials("data/none.XB", 5, 0), E_FAIL);
  EXPECT_TRUE(IsResetBlock(*GetMeshMaterialBlock(5)));
}

TEST_F(MeshMaterials, a_slot_outside_the_table_is_refused_without_touching_slot_zero) {
  const std::vector<MaterialEntry> entries = SampleEntries(1);
  Write("data/m.mat", Bytes(MaterialListFileImage(entries.data(), 1)));
  ASSERT_EQ(LoadMeshMaterials("data/m.XB", 0, 0), S_OK);
  for (int slot : {-1, kMeshSlotTableSize, kMeshSlotTableSize + 44}) {
    SCOPED_TRACE(slot);
    // Uses variation 4 where slot 0 was loaded with 0, so a write that fell through to slot 0
    // would show in its variations.
    EXPECT_EQ(LoadMeshMaterials("data/m.XB", slot, 4), E_FAIL);
    EXPECT_EQ(LoadMeshTxa("data/m.XB", slot), E_FAIL);
    EXPECT_EQ(GetMeshMaterialBlock(slot), nullptr);
    // Must do nothing for a bad slot; resetting slot 0 instead would bring its count from 1 to 0.
    ResetMeshMaterials(slot);
  }
  EXPECT_EQ(GetMeshMaterialBlock(0)->EntryCount(), 1);
  EXPECT_EQ(GetMeshMaterialBlock(0)->variations[0], 0);
}

TEST_F(MeshMaterials, names_without_a_terminator_are_cut_inside_their_fields) {
  // The image of an empty list still has room for entries, so one can be filled in by hand below
  // and the count set to match.
  std::string image = Bytes(MaterialListFileImage(nullptr, 0));
  pkgbytes::StoreI32(reinterpret_cast<uint8_t*>(image.data()), 1);
  // Overwrites the whole first entry, leaving no zero in any of its name fields.
  std::fill(image.begin() + 4, image.begin() + 4 + 706, 'A');
  Write("data/m.mat", image);
  ASSERT_EQ(LoadMeshMaterials("data/m.XB", 5, 0), S_OK);
  const MaterialEntry& e = GetMeshMaterialBlock(5)->entries[0];
  EXPECT_EQ(std::string(e.MeshName()).size(), mtl::kMeshNameBytes - 1);
  for (int t = 0; t < mtl::kTextureCount; ++t) EXPECT_EQ(std::string(e.TextureName(t)).size(), mtl::kTextureBytes - 1);
  // Index 3 lies past the last texture and gives an empty string instead of reading beyond the
  // fields.
  EXPECT_STREQ(e.TextureName(3), "");
}

}  // namespace
