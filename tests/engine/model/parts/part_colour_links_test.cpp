// Colour links: every linked material of a character's mesh takes the
// character's colour for its category, and skin materials its skin tone.
#include <gtest/gtest.h>

#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/mesh_materials.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/part_colour_links.h"

namespace {

constexpr int kSlot = 70;

// Colour n of the record: (n, n + 0.25, n + 0.5, 1).
void PutColour(CharacterRecord* r, std::size_t offset, float n) {
  // The components are floats four bytes apart, so red is at the offset, blue at offset + 8 and
  // alpha at offset + 12. One colour takes 16 bytes, the stride used for the tables below.
  for (int i = 0; i < 3; ++i) r->SetFloatAt(offset + 4 * std::size_t(i), n + 0.25f * float(i));
  r->SetFloatAt(offset + 12, 1.0f);
}

class ColourLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    PlaceSkinMeshInSlot(kSlot, new CSkinMesh9(kSlot));
    // The colour links are applied only to a slot with an instance, so the fixture needs one
    // besides the mesh.
    CreateMeshInstance(kSlot, kSlot);
    ResetMeshMaterials(kSlot);
    CharacterRecord record;
    ResetCharacterRecord(&record);
    // The red value of most colours is the number of the category that should pick it, so a wrong
    // lookup shows up as another category's number.
    PutColour(&record, chr::kSkinColour, 1);
    PutColour(&record, chr::kEyeColour, 3);
    PutColour(&record, chr::kHairColours + 16 * 3, 11);            // hair top
    PutColour(&record, chr::kCostume + chr::kCostumeColours, 12);  // inner top and its pair
    PutColour(&record, chr::kCostume + chr::kCostumeColours + 16, 20);
    // Index 12 of the costume colours, 192 bytes into the table, must be reached from category 28,
    // while index 0 serves category 12 and index 1 category 20.
    PutColour(&record, chr::kCostume + chr::kCostumeColours + 16 * 12, 28);  // the last accessory
    record.SetByteAt(chr::kSkinToneBytes, 10);
    record.SetByteAt(chr::kSkinToneBytes + 1, 20);
    record.SetByteAt(chr::kSkinToneBytes + 2, 30);
    // The local record ends with SetUp, so the tests work on the copy held for character 0.
    CopyCharacterRecordIn(0, &record);
  }
  void TearDown() override {
    DeleteMeshInstance(kSlot);
    FreeSkinMeshSlot(kSlot);
    ResetMeshMaterials(kSlot);
  }
};

}  // namespace

TEST_F(ColourLinks, linked_materials_take_the_colour_of_their_category_and_skin_materials_the_skin) {
  struct Case {
    const char* what;
    int category;
    std::uint8_t link, skin;
    float colour;        // the red the entry ends with (1 = left at the reset value)
    bool toneFromSkin;
  };
  // Every row becomes the material entry of the same index, so one call handles them all and the
  // rows must not affect each other.
  const Case cases[] = {
      {"inner top", 12, 1, 0, 12, false},
      {"category 16 shares the inner top's colour", 16, 1, 0, 12, false},
      {"inner bottom", 20, 1, 0, 20, false},
      {"eye", 3, 1, 0, 3, false},
      {"hair top", 11, 1, 0, 11, false},
      {"last accessory", 28, 1, 0, 28, false},
      {"skin category", 6, 1, 0, 1, false},
      {"a skin material takes the skin colour whatever its category", 12, 1, 1, 1, true},
      {"a skin material without the link only takes the tone", 12, 0, 1, 1, true},
      {"a category without a colour", 4, 1, 0, 1, false},
      {"a category above 28", 29, 1, 0, 1, false},
      {"not linked", 12, 0, 0, 1, false},
  };
  MeshMaterialBlock* block = GetMeshMaterialBlock(kSlot);
  // The count has to cover the rows, because it says how many entries of the block are in use.
  block->count = static_cast<std::int32_t>(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    MaterialEntry& e = block->entries[i];
    e.SetInt32At(mtl::kColourCategory, cases[i].category);
    e.SetByteAt(mtl::kColourLink, cases[i].link);
    e.SetByteAt(mtl::kSkinFlags, cases[i].skin);
  }
  ApplyPartColourLinks(kSlot, 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const MaterialEntry& e = block->entries[i];
    EXPECT_FLOAT_EQ(e.FloatAt(mtl::kTexColourAdjust), cases[i].colour);
    // Rows expecting 1 are left out because they mix entries given the skin colour, whose blue is
    // 1.5, with untouched ones. For the others blue follows from red: 12 gives 12.5.
    if (cases[i].colour != 1) {
      EXPECT_FLOAT_EQ(e.FloatAt(mtl::kTexColourAdjust + 8), cases[i].colour + 0.5f);
    }
    // The tone depends on the skin flag alone, not on the link: flagged rows get the record's
    // bytes 10 and 30, and the others keep 0.
    EXPECT_EQ(e.ByteAt(mtl::kToonAdjust), cases[i].toneFromSkin ? 10 : 0);
    EXPECT_EQ(e.ByteAt(mtl::kToonAdjust + 2), cases[i].toneFromSkin ? 30 : 0);
  }
}

TEST_F(ColourLinks, a_slot_without_a_character_or_an_instance_is_left_alone) {
  MeshMaterialBlock* block = GetMeshMaterialBlock(kSlot);
  block->count = 1;
  // The entry is linked to category 12, for which character 0 has a colour with red 12, so a
  // wrongly applied link would be visible.
  block->entries[0].SetByteAt(mtl::kColourLink, 1);
  block->entries[0].SetInt32At(mtl::kColourCategory, 12);
  // Character 3 is not filled by this fixture, and the next call names a slot for which it creates
  // no instance.
  ApplyPartColourLinks(kSlot, 3);
  ApplyPartColourLinks(kSlot + 1, 0);
  EXPECT_FLOAT_EQ(block->entries[0].FloatAt(mtl::kTexColourAdjust), 1.0f);
}
