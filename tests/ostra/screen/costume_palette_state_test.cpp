// The palette placements in the settings store: defaults, what a read of
// another type gives, the clamping that keeps every palette usable, and the
// values written at exit.
#include <gtest/gtest.h>

#include "editors/edit_screen/edit_screen.h"
#include "engine/util/registry.h"
#include "ostra/screen/costume_screen.h"
#include "tests/support/temp_home.h"

namespace {

uint32_t Stored(const char* name) {
  uint32_t v = 0xDEAD;
  return ReadRegDword(kOstraRegistryKey, name, &v) == kRegValueCopied ? v : 0xDEAD;
}

TEST(PalettePlacements, WithoutValuesThePalettesStandAtTheLeftEdgeAndAllTwentyFourAreWrittenAtExit) {
  testsupport::TempHome home;
  CostumeScreen::InitPaletteState();
  const int ys[8] = {0, 70, 210, 350, 420, 490, 140, 280};
  for (int p = 0; p < 8; ++p) {
    const PalettePlacement& pl = CostumeScreen::State().placements[p];
    EXPECT_EQ(pl.x, 0);
    EXPECT_EQ(pl.y, ys[p]);
    EXPECT_EQ(pl.z, p);
  }
  EXPECT_EQ(CostumeScreen::State().paletteCells, (std::array<int, 8>{2, 3, 5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(CostumeScreen::State().currentAccessory, (std::array<int, 6>{999, 999, 999, 999, 999, 999}));
  EXPECT_EQ(EditScreen::State().page, -1);
  CostumeScreen::SavePaletteState();
  EXPECT_EQ(Stored("TB00Y"), 0u);
  EXPECT_EQ(Stored("TB03Y"), 350u);
  EXPECT_EQ(Stored("TB07Z"), 7u);
  EXPECT_EQ(Stored("TB05X"), 0u);
}

TEST(PalettePlacements, StoredValuesAreReadWrongTypesReadZeroAndUnusableOnesAreMadeUsable) {
  testsupport::TempHome home;
  struct Case {
    const char* name;
    bool dword;
    uint32_t value;
    int palette;
    int x, y, z;  // the placement read
  };
  const Case cases[] = {
      {"TB01X", true, 300, 1, 300, 70, 1},       // taken as it is
      {"TB02Y", false, 0, 2, 0, 0, 2},           // another type: 0
      {"TB03Z", true, 9, 3, 0, 350, 3},          // Z outside 0..7: the default
      {"TB04Z", true, 0xFFFFFFFFu, 4, 0, 420, 4},
      {"TB05X", true, 5000, 5, 1024 - 39, 490, 5},  // the grip stays on screen
      {"TB06Y", true, 0xFFFFFF00u, 6, 0, 0, 6},     // -256: the top edge
      {"TB07Y", true, 760, 7, 0, 768 - 17, 7},
  };
  for (const Case& c : cases) {
    if (c.dword) {
      WriteRegDword(kOstraRegistryKey, c.name, c.value);
    } else {
      WriteRegString(kOstraRegistryKey, c.name, "12");
    }
  }
  CostumeScreen::InitPaletteState();
  for (const Case& c : cases) {
    const PalettePlacement& pl = CostumeScreen::State().placements[c.palette];
    EXPECT_EQ(pl.x, c.x) << c.name;
    EXPECT_EQ(pl.y, c.y) << c.name;
    EXPECT_EQ(pl.z, c.z) << c.name;
  }
  CostumeScreen::SavePaletteState();
  EXPECT_EQ(Stored("TB05X"), 985u);
  EXPECT_EQ(Stored("TB03Z"), 3u);
}

}  // namespace
