// The sample dancers as the editors find them, read from the packages through
// the engine's own readers: the parts each list of the character and costume
// editors offers, with Japanese names, their pictures and colour variations,
// and the preset characters, which a user tells apart at a glance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_category.h"
#include "engine/character/part_files.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/character/wearing_rules.h"
#include "engine/graphics/part_texture_table.h"
#include "engine/package/data_file.h"
#include "engine/util/bmp_image.h"
#include "platform/os/cp932.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kNoPart = 999;

std::vector<std::uint8_t> Load(const std::string& path) {
  char* data = nullptr;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> out;
  if (LoadDataFile(path.c_str(), &data, &size) == S_OK) out.assign(data, data + size);
  FreeDataFile(&data);
  return out;
}

std::unique_ptr<CBmpImage> Picture(const std::string& path) {
  auto image = std::make_unique<CBmpImage>();
  const std::vector<std::uint8_t> bytes = Load(path);
  if (bytes.empty() || !image->LoadFromMemory(bytes)) return nullptr;
  return image;
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
  return d;
}

class SampleDancers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
  }
  void TearDown() override { ClearAllDataTables(); }

  // The parts a list of the editors offers every character: in the character
  // editor those of no particular character, in the costume editor all.
  static std::vector<int> Offered(int category) {
    std::vector<int> out;
    for (int n = 0; n < kNoPart; ++n) {
      const PartRecord* r = GetPartRecord(0, category, n, true);
      if (!r || IsPartRecordEmpty(r)) continue;
      if (category < 12 && GetPartAttribute(r, 6) != 0) continue;
      out.push_back(n);
    }
    return out;
  }
  static std::string Thumbnail(int category, int number, int variation = -1) {
    const std::string folder = GetPartFolderOf(0, category, number);
    if (variation >= 0) return PartThumbnailFileName(folder.c_str(), category, number, variation);
    char name[16];
    std::snprintf(name, sizeof name, "%c_%03d.BMP", PartCategoryLetter(category), number);
    return folder + name;
  }

  testsupport::TempDir m_emptyApp;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
};

// The lists the two editors show (their pages' tabs), and how many parts each offers at least.
struct ListedCategory {
  int category;
  std::size_t atLeast;
};
constexpr ListedCategory kCharacterEditorLists[] = {{3, 3}, {5, 3}, {6, 3}, {8, 3}, {10, 3}, {9, 3}, {11, 3}};
constexpr ListedCategory kCostumeEditorLists[] = {{12, 3}, {20, 3}, {13, 3}, {14, 3}, {21, 3}, {15, 3}, {22, 3},
                                                  {27, 2}, {23, 2}, {28, 2}, {24, 2}, {25, 2}, {26, 2}};

TEST_F(SampleDancers, every_list_of_both_editors_offers_its_parts_with_japanese_names_and_pictures) {
  std::vector<ListedCategory> lists(std::begin(kCharacterEditorLists), std::end(kCharacterEditorLists));
  lists.insert(lists.end(), std::begin(kCostumeEditorLists), std::end(kCostumeEditorLists));
  for (const ListedCategory& l : lists) {
    SCOPED_TRACE(std::string(1, PartCategoryLetter(l.category)));
    const std::vector<int> offered = Offered(l.category);
    EXPECT_GE(offered.size(), l.atLeast);
    std::set<std::string> names;
    for (int n : offered) {
      SCOPED_TRACE(n);
      // The names are CP932 in the records and read as Japanese.
      const std::string name = os::Cp932ToUtf8(GetPartName(GetPartRecord(0, l.category, n)));
      EXPECT_FALSE(name.empty());
      EXPECT_TRUE(std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c >= 0x80; })) << name;
      names.insert(name);
      const auto thumbnail = Picture(Thumbnail(l.category, n));
      ASSERT_NE(thumbnail, nullptr);
      EXPECT_EQ(thumbnail->Width(), 137);
      EXPECT_EQ(thumbnail->Height(), 101);
      EXPECT_EQ(thumbnail->BitsPerPixel(), 32);
    }
    EXPECT_EQ(names.size(), offered.size()) << "every part has its own name";
  }
}

TEST_F(SampleDancers, every_costume_part_has_colour_variations_that_recolour_it_and_pictures_in_those_colours) {
  int parts = 0;
  for (const ListedCategory& l : kCostumeEditorLists)
    for (int n : Offered(l.category)) {
      SCOPED_TRACE(Thumbnail(l.category, n));
      ++parts;
      // The costume editor's colour strip shows a button per variation.
      const int count = GetPartVariationCount(0, l.category, n);
      EXPECT_GE(count, 2);
      EXPECT_LE(count, 10);
      // The model's main material names a tone of its own; each variation
      // has its own file of it beside the model, in another colour.
      const PartRecord* r = GetPartRecord(0, l.category, n);
      const std::string base = std::string(GetPartFolderOf(0, l.category, n)) + r->TextAt(part::kBaseName, 64);
      const std::vector<std::uint8_t> list = Load(base + ".mat");
      auto block = std::make_unique<MeshMaterialBlock>();
      ASSERT_TRUE(ReadMaterialListImage(list.data(), list.size(), block.get()));
      ASSERT_GE(block->EntryCount(), 1);
      const std::string tone = std::string(GetPartFolderOf(0, l.category, n)) + block->entries[0].TextureName(0);
      std::set<std::vector<std::uint8_t>> tones = {Load(tone)};
      std::set<std::uint32_t> swatches;
      const auto own = Picture(Thumbnail(l.category, n));
      ASSERT_NE(own, nullptr);
      for (int v = 0; v < count; ++v) {
        SCOPED_TRACE(v);
        if (v > 0) {
          const std::vector<std::uint8_t> file = Load(MakeVariationTextureName(tone.c_str(), v));
          ASSERT_FALSE(file.empty());
          tones.insert(file);
        }
        const auto picture = Picture(Thumbnail(l.category, n, v));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 48);
        EXPECT_EQ(picture->Height(), 32);
        // The swatch in the corner is the colour the part takes in that variation.
        const std::uint32_t swatch = picture->GetPixel(2, 2) & 0xFFFFFF;
        swatches.insert(swatch);
        if (v != 0) continue;
        // The part's thumbnail shows it in its own colour, variation 0.
        int near = 0;
        for (int y = 0; y < own->Height(); ++y)
          for (int x = 0; x < own->Width(); ++x) near += Distance(own->GetPixel(x, y), swatch) < 45;
        EXPECT_GT(near, 12) << std::hex << swatch;
      }
      EXPECT_EQ(tones.size(), std::size_t(count)) << "every variation has a colour of its own";
      EXPECT_EQ(swatches.size(), std::size_t(count));
    }
  EXPECT_GE(parts, 33);
}

TEST_F(SampleDancers, the_three_presets_differ_in_build_hair_colours_and_outfit) {
  struct Preset {
    int number;
    const char* name;
  };
  const Preset presets[] = {{1, "サンプルダンサーA"}, {2, "サンプルダンサーB"}, {4, "サンプルダンサーC"}};
  struct Look {
    std::vector<int> hair, outfit;
    float hairRed, build;
  };
  std::vector<Look> looks;
  for (const Preset& p : presets) {
    SCOPED_TRACE(p.name);
    ASSERT_GE(LoadPresetCharacter(0, p.number), 0);
    LoadPresetCostume(0, p.number);
    EXPECT_EQ(os::Cp932ToUtf8(GetCharacterName(0)), p.name);
    Look look;
    for (int c = 8; c <= 11; ++c) look.hair.push_back(GetSlotPart(0, c, 0, false));
    for (int c : {12, 13, 14, 15, 20, 21, 22}) look.outfit.push_back(GetSlotPart(0, c, 0, true));
    for (int c = 23; c <= 28; ++c) look.outfit.push_back(GetAccessory(0, c, 0));
    look.hairRed = GetCharacterSlot(0)->FloatAt(chr::kHairColours);
    look.build = float(GetSliderValue(0, 1)) + GetCharacterSlot(0)->FloatAt(chr::kBoneMorphWeight) * 100;
    // What it wears is in the parts database.
    for (int c : {12, 13, 14, 15, 20, 21, 22})
      if (GetSlotPart(0, c, 0, true) != kNoPart) { EXPECT_TRUE(PartExists(0, c, GetSlotPart(0, c, 0, true))) << c; }
    looks.push_back(look);
  }
  for (std::size_t a = 0; a < looks.size(); ++a)
    for (std::size_t b = a + 1; b < looks.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      EXPECT_NE(looks[a].hair, looks[b].hair);
      EXPECT_GT(std::fabs(looks[a].hairRed - looks[b].hairRed), 0.1f);
      EXPECT_NE(looks[a].outfit, looks[b].outfit);
      EXPECT_NE(looks[a].build, looks[b].build);
    }
}

}  // namespace
