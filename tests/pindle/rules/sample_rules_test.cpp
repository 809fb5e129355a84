// The editing rules on the generated sample content: a new character made
// from the sample parts database, clicks through every list, and the hit
// shapes of knobs, digits and swatches on the sheets mkdata draws.
#include <gtest/gtest.h>

#include <filesystem>

#include "editors/edit_screen/edit_screen.h"
#include "editors/wearing/part_selection.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_slots.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/rules/colour_groups.h"
#include "pindle/rules/screen_pages.h"
#include "pindle/rules/slider_table.h"
#include "pindle/screen/pindle_screen.h"
#include "tests/editors/edit_screen/screen_fixture.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace {

using namespace EditScreen;

// Runs the real editing rules against generated packages instead of hand-made parts. The
// constructor mounts the packages, SetUp loads the engine tables and then the screen sheets from
// them, and TearDown shuts the screen down again. Slider values, shape factors and the screen
// state live outside the fixture object, so they are put back by explicit calls and not by the
// fixture's destruction. The tests then call the same functions a click would reach and read the
// result from character slot 0 or from the hit test.
class SampleRules : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so m_app has to stay declared before m_scope and
  // m_mount, which are built from it.
  SampleRules()
      : m_app(testsupport::SampleDataPath().parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {}
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    // Slider values and shape factors survive from one test to the next, so both are cleared
    // before the screen starts.
    ResetSliderTable();
    ResetBodyShapeFactors();
    Init(PindleScreenDescription());
    SetGraphics(&graphics);
    InstallPageRules();
    ASSERT_TRUE(LoadUiSheets(0));
  }
  void TearDown() override {
    Shutdown();
    ResetSliderTable();
  }
  // The centre of an element's state-1 rectangle.
  static std::pair<int, int> Centre(int id) {
    const ElementRect r = GetElementRect(id);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }

  screentest::RecordingGraphics graphics;
  testsupport::MessageBoxScript boxes;

 private:
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
};

TEST_F(SampleRules, ANewCharacterWearsTheSampleDefaultsAndPassesTheDatabaseCheck) {
  ResetCharacter();
  NewCostume();
  EXPECT_TRUE(CheckDatabase(0));
  // 999 is the number of an empty slot, so these lines require that a part was chosen.
  EXPECT_NE(GetSlotPartDirect(0, 12), 999);
  EXPECT_NE(GetSlotPartDirect(0, 20), 999);
  EXPECT_NE(GetSlotPartDirect(0, 3), 999);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SampleRules, ClickingEveryCellOfEveryListKeepsTheCharacterWearable) {
  ResetCharacter();
  NewCostume();
  int changes = 0;
  for (int category = 3; category <= 32; ++category) {
    for (int cell = 0; cell < kListVisibleCells; ++cell) {
      SCOPED_TRACE(testing::Message() << category << " cell " << cell);
      // Odd cells answer Yes and even cells No, so both answers occur within each list.
      boxes.Answer(cell % 2 ? os::IDYES : os::IDNO);
      RebuildAllPartLists(0);
      State().currentList = category;
      changes += SelectPart(cell) ? 1 : 0;
      // Selecting may have changed what the character wears, so RemovePart gets lists rebuilt from
      // the new state.
      RebuildAllPartLists(0);
      changes += RemovePart(cell) ? 1 : 0;
      EXPECT_EQ(IsInnerWearMissing(0), 0);
      for (int a = 23; a <= 28; ++a) EXPECT_LE(GetAccessoryCount(0, a), 5);
    }
  }
  // Without this lower bound the loop would also pass if no click had any effect.
  EXPECT_GT(changes, 20);
}

TEST_F(SampleRules, KnobsDigitsTracksAndSwatchesCanBeHit) {
  ShowPage(0);
  SelectTab(0);
  SetSliderValue(50, 176);
  RefreshSlider(176);
  auto [kx, ky] = Centre(176);
  EXPECT_EQ(HitTest(kx, ky), 176);
  auto [dx, dy] = Centre(179);
  EXPECT_EQ(HitTest(dx, dy), 179);
  EXPECT_EQ(KnobOfDigit(179), 176);
  const ElementRect track = GetElementRect(175);
  // Value 50 puts the knob halfway along, so a point one pixel inside the left edge meets the
  // track and not the knob.
  EXPECT_EQ(HitTest(track.x + 1, track.y + track.h / 2), 175);
  EXPECT_EQ(KnobOfTrack(175), 176);

  ShowPage(1);
  SelectTab(3);
  auto [px, py] = Centre(51);
  EXPECT_EQ(HitTest(px, py), 51);
  SetColourGroupMode(51);
  // Swatch ids begin at 321 with row 0, column 0 of group 0. The point lies five pixels inside
  // that swatch's corner.
  EXPECT_EQ(HitTest(SwatchX(0, 0) + 5, SwatchY(0, 0) + 5), 321);
  auto [sx, sy] = Centre(52);
  EXPECT_EQ(HitTest(sx, sy), 52);
}

}  // namespace
