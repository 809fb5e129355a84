// Palette mode: the worn parts' pictures in their slots and the composite, the
// slots a palette cannot take off, the accessory limit as a palette's length,
// the stacking of overlapping palettes in the hit test and the drawing, and
// the remove overlay under the mouse.
#include <gtest/gtest.h>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "ostra/screen/costume_element_table.h"
#include "ostra/screen/costume_screen.h"
#include "tests/ostra/screen/costume_fixture.h"

namespace {

using costumetest::AddPart;
using costumetest::kBits;

constexpr int kPaletteModeButton = 35;

class PaletteMode : public costumetest::CostumeScreenTest {
 protected:
  void SetUp() override {
    costumetest::WriteCostumeScreenFiles(App());
    // Every part's thumbnail is the screen's fallback picture.
    screentest::WriteDataFile(App(), "data/ui/__999.bmp", screentest::MakeBmp(137, 101, 32, 0xFF80C0E0u));
    AddPart(12, 1);
    AddPart(13, 2);
    AddPart(20, 3);
    AddPart(14, 4);
    AddPart(22, 5);
    AddPart(23, 6);
  }
  // Starts the screen on page 0 with what slot 0 wears, then palette mode.
  void Start() {
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
    CostumeScreen::ShowPage(0);
    CostumeScreen::SetPaletteMode(1);
  }
  static const WearSlot& Slot(int s) { return CostumeScreen::State().wearSlots[static_cast<size_t>(s)]; }
  // The composite's alpha in the middle of slot s's place.
  static int CompositeAlpha(int s) {
    return static_cast<int>(CostumeScreen::State().paletteComposite.GetPixel((s % 7) * 140 + 34, (s / 7) * 120 + 25) >>
                            24);
  }
  // The centre of slot s's thumbnail on screen.
  static std::pair<int, int> SlotCentre(int s) {
    const ScreenElement* e = EditScreen::Element(CostumeScreen::SlotThumbElement(s));
    return {e->absX + 34, e->absY + 25};
  }
};

TEST_F(PaletteMode, worn_parts_fill_their_slots_and_a_set_shows_its_bottom_as_not_available) {
  SetSlotPartDirect(0, 13, 2);  // inner set
  SetSlotPartDirect(0, 14, 4);  // outer top
  SetSlotPartDirect(0, 22, 5);  // shoes
  ClearAccessoryList(0, 23);
  ASSERT_TRUE(AppendAccessory(0, 23, 6, 0));
  Start();
  EXPECT_EQ(EditScreen::GetElementState(kPaletteModeButton), 3);
  const struct {
    int slot;
    bool picture;
    int occupied, category, index;
  } cases[] = {
      {0, true, 1, 13, 0},   // the inner set
      {1, true, 0, -1, -1},  // the bottom it covers: the not-available picture
      {2, true, 1, 14, 0},   {3, false, 0, -1, -1}, {4, true, 1, 22, 0},
      {5, true, 1, 23, 0},   // the first head accessory
      {6, false, 0, -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Slot(c.slot).thumbnail != nullptr, c.picture) << "slot " << c.slot;
    EXPECT_EQ(Slot(c.slot).occupied, c.occupied) << "slot " << c.slot;
    EXPECT_EQ(Slot(c.slot).category, c.category) << "slot " << c.slot;
    EXPECT_EQ(Slot(c.slot).index, c.index) << "slot " << c.slot;
    EXPECT_EQ(CompositeAlpha(c.slot) != 0, c.picture) << "slot " << c.slot;
    // A shown picture is the thumbnail element in its normal look.
    EXPECT_EQ(EditScreen::GetElementState(CostumeScreen::SlotThumbElement(c.slot)), c.picture ? 1 : 0);
  }
  ASSERT_NE(Slot(0).thumbnail, nullptr);
  EXPECT_EQ(Slot(0).thumbnail->Width(), 69);
  EXPECT_EQ(Slot(0).thumbnail->Height(), 51);
  // Slot s's cell and the remove picture's, on the composite's texture.
  const auto cell = graphics.cells.at(728 + 9);
  EXPECT_EQ(cell.slot, 2);
  EXPECT_EQ(cell.x, 2 * 140);
  EXPECT_EQ(cell.y, 1 * 120);
  EXPECT_EQ(cell.w, 69);
  EXPECT_EQ(cell.h, 51);
  EXPECT_EQ(graphics.cells.at(763).y, 600);
  EXPECT_NE(CostumeScreen::State().paletteComposite.GetPixel(34, 625) >> 24, 0u);

  // Off: the palettes, thumbnails and overlays go, the slots are reset.
  CostumeScreen::SetPaletteMode(0);
  EXPECT_EQ(EditScreen::GetElementState(kPaletteModeButton), 1);
  EXPECT_EQ(EditScreen::GetElementState(CostumeScreen::SlotThumbElement(0)), 0);
  EXPECT_EQ(Slot(2).occupied, 0);
  const auto [x, y] = SlotCentre(2);
  EXPECT_NE(EditScreen::HitTest(x, y), CostumeScreen::SlotThumbElement(2));
}

TEST_F(PaletteMode, inner_wear_is_shown_but_neither_taken_off_nor_offered_for_removal) {
  SetSlotPartDirect(0, 12, 1);
  SetSlotPartDirect(0, 20, 3);
  SetSlotPartDirect(0, 14, 4);
  Start();
  const int innerTop = CostumeScreen::SlotThumbElement(0), outerTop = CostumeScreen::SlotThumbElement(2);
  ASSERT_NE(Slot(0).thumbnail, nullptr);
  EXPECT_EQ(Slot(0).occupied, 0);
  EXPECT_EQ(Slot(1).occupied, 0);
  // The slots are hit where their pictures lie.
  const auto [x, y] = SlotCentre(0);
  EXPECT_EQ(EditScreen::HitTest(x, y), innerTop);

  CostumeScreen::UpdateSlotOverlays(innerTop);
  EXPECT_EQ(EditScreen::GetElementState(CostumeScreen::SlotOverlayElement(0)), 0);
  CostumeScreen::UpdateSlotOverlays(outerTop);
  EXPECT_EQ(EditScreen::GetElementState(CostumeScreen::SlotOverlayElement(2)), 1);
  CostumeScreen::UpdateSlotOverlays(-1);
  EXPECT_EQ(EditScreen::GetElementState(CostumeScreen::SlotOverlayElement(2)), 0);

  // A right click on the inner top removes nothing; on the outer top it does.
  EXPECT_EQ(CostumeScreen::OnPaletteSlotClick(innerTop, false), 0);
  EXPECT_EQ(GetCharacterPartNumber(0, 12, 0, false), 1);
  EXPECT_EQ(CostumeScreen::OnPaletteSlotClick(outerTop, false), 1);
  EXPECT_EQ(GetCharacterPartNumber(0, 14, 0, false), 999);
}

TEST_F(PaletteMode, an_accessory_limit_of_three_closes_its_palette_after_three_cells) {
  ClearPartsDatabase();
  for (int i = 0; i < 3; ++i) AddPart(25, i + 1, {{kBits, 1 << i}});
  Start();
  // Category 25's palette is palette 4.
  const int root = PaletteRoot(4);
  EXPECT_EQ(CostumeScreen::State().paletteCells[4], 3);
  EXPECT_EQ(EditScreen::Element(root + 7)->x, 208);  // the end cap
  EXPECT_EQ(EditScreen::GetElementState(root + 7), 1);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(EditScreen::GetElementState(root + 2 + k), k < 3 ? 1 : 0) << "frame cell " << k;
    EXPECT_EQ(EditScreen::GetElementState(CostumeScreen::SlotThumbElement(PaletteFirstSlot(4) + k)), 0);
  }
  // An empty slot within the count is still hit, one beyond it is not.
  const ScreenElement* third = EditScreen::Element(CostumeScreen::SlotThumbElement(PaletteFirstSlot(4) + 2));
  const ScreenElement* fourth = EditScreen::Element(CostumeScreen::SlotThumbElement(PaletteFirstSlot(4) + 3));
  EXPECT_EQ(EditScreen::HitTest(third->absX + 30, third->absY + 20), CostumeScreen::SlotThumbElement(PaletteFirstSlot(4) + 2));
  EXPECT_NE(EditScreen::HitTest(fourth->absX + 30, fourth->absY + 20), CostumeScreen::SlotThumbElement(PaletteFirstSlot(4) + 3));
}

TEST_F(PaletteMode, of_two_overlapping_palettes_the_smaller_z_is_hit_and_drawn_in_front) {
  const struct {
    const char* what;
    int z0, z1;
    int winner;  // palette
  } cases[] = {
      {"palette 1 on top", 3, 0, 1},
      {"palette 0 on top", 0, 3, 0},
      {"equal Z: the later palette", 2, 2, 1},
  };
  for (const auto& c : cases) {
    auto& placements = CostumeScreen::State().placements;
    placements[0] = {300, 300, c.z0};
    placements[1] = {300, 300, c.z1};
    Start();
    EXPECT_EQ(EditScreen::HitTest(310, 305), PaletteRoot(c.winner)) << c.what;
    const double depth0 = graphics.sprites.at(PaletteRoot(0) + 1).depth;
    const double depth1 = graphics.sprites.at(PaletteRoot(1) + 1).depth;
    EXPECT_DOUBLE_EQ(depth0, c.z0 - 10.0) << c.what;
    EXPECT_DOUBLE_EQ(depth1, c.z1 - 10.0) << c.what;
    // Each slot a tenth nearer, its overlay a twentieth nearer still.
    const int thumb = CostumeScreen::SlotThumbElement(PaletteFirstSlot(1) + 1);
    EXPECT_NEAR(graphics.sprites.at(thumb).depth, c.z1 - 10.0 - 0.2, 1e-6) << c.what;
    EXPECT_NEAR(graphics.sprites.at(CostumeScreen::SlotOverlayElement(PaletteFirstSlot(1) + 1)).depth,
                c.z1 - 10.0 - 0.25, 1e-6)
        << c.what;
    CostumeScreen::SetPaletteMode(0);
    // Off, the palettes take no clicks.
    EXPECT_NE(EditScreen::HitTest(310, 305), PaletteRoot(c.winner)) << c.what;
  }
}

}  // namespace
