// The costume screen's input on a screen without a device: which element
// action a click, a release elsewhere, the middle button and the wheel lead
// to, the space key's palette switch, and the list page and tab buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "ostra/editor/costume_input.h"
#include "ostra/screen/costume_screen.h"
#include "tests/ostra/screen/costume_fixture.h"

namespace {

constexpr int kBackground = 327;

class RecordingActions : public ostra::CostumeActions {
 public:
  void ResetCamera() override { calls.push_back("reset"); }
  void ZoomIn() override { calls.push_back("in"); }
  void ZoomOut() override { calls.push_back("out"); }
  void Rotate(int d) override { calls.push_back("rotate " + std::to_string(d)); }
  void Pan(int dx, int dy) override { calls.push_back("pan " + std::to_string(dx) + " " + std::to_string(dy)); }
  void OpenCostume() override { calls.push_back("open"); }
  void SaveCostumeAs() override { calls.push_back("save as"); }
  void WearChanged(int element) override { calls.push_back("wear " + std::to_string(element)); }
  std::vector<std::string> calls;
};

class CostumeInputTest : public costumetest::CostumeScreenTest {
 protected:
  void SetUp() override {
    costumetest::WriteCostumeScreenFiles(App());
    costumetest::AddPart(12, 1);
    costumetest::AddPart(12, 2);
    SetSlotPartDirect(0, 12, 1);
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  }
  // A point of the element that the hit test gives it for.
  std::pair<int, int> PointOf(int id) {
    const EditScreen::ElementRect r = EditScreen::GetElementRect(id);
    const int x = r.x + r.w / 2, y = r.y + r.h / 2;
    EXPECT_EQ(EditScreen::HitTest(x, y), id) << "element " << id;
    return {x, y};
  }
  void Click(int id) {
    const auto [x, y] = PointOf(id);
    input.LeftDown(x, y);
    input.LeftUp(x, y);
  }

  RecordingActions actions;
  ostra::CostumeInput input{actions};
};

TEST_F(CostumeInputTest, the_space_key_switches_palette_mode_except_on_the_start_screen) {
  ASSERT_EQ(EditScreen::State().currentLayer, 0);
  input.SpaceReleased();
  EXPECT_EQ(CostumeScreen::State().paletteMode, 0);
  CostumeScreen::ShowPage(0);
  input.SpaceReleased();
  EXPECT_EQ(CostumeScreen::State().paletteMode, 1);
  EXPECT_EQ(EditScreen::GetElementState(35), 3);
  Click(35);  // the palette-mode button switches it back
  EXPECT_EQ(CostumeScreen::State().paletteMode, 0);
  EXPECT_EQ(EditScreen::GetElementState(35), 2);  // its hover look under the mouse
}

TEST_F(CostumeInputTest, a_click_acts_on_release_over_the_pressed_element_only) {
  CostumeScreen::ShowPage(0);
  const struct {
    int element;
    std::vector<std::string> calls;
  } cases[] = {{1, {"reset"}}, {3, {"open"}}, {4, {"save as"}}, {0, {}}, {2, {}}};
  for (const auto& c : cases) {
    actions.calls.clear();
    Click(c.element);
    EXPECT_EQ(actions.calls, c.calls) << c.element;
  }
  // Pressed on the open button, released over the save button: nothing.
  actions.calls.clear();
  const auto [ox, oy] = PointOf(3);
  const auto [sx, sy] = PointOf(4);
  input.LeftDown(ox, oy);
  input.LeftUp(sx, sy);
  EXPECT_TRUE(actions.calls.empty());
  // A list cell with another part wears it and asks for the rebuild.
  const PartList& list = EditScreen::State().lists[12];
  int cell = -1;
  for (int k = 0; k < 8; ++k)
    if (GetPagePartEntry(list, k).valid && GetPagePartEntry(list, k).part == 2) cell = k;
  ASSERT_GE(cell, 0);
  Click(6 + cell);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"wear " + std::to_string(6 + cell)}));
  EXPECT_EQ(GetCharacterPartNumber(0, 12, 0, false), 2);
}

TEST_F(CostumeInputTest, page_and_tab_buttons_show_their_list) {
  CostumeScreen::ShowPage(0);
  Click(39);
  EXPECT_EQ(EditScreen::State().page, 1);
  EXPECT_EQ(EditScreen::State().currentLayer, 2);
  Click(46);  // the outer page's third tab: outer sets
  EXPECT_EQ(CostumeScreen::State().tabs[1], 2);
  EXPECT_EQ(EditScreen::State().currentList, 15);
  Click(40);
  Click(53);  // the accessory page's last tab
  EXPECT_EQ(EditScreen::State().currentList, 26);
}

TEST_F(CostumeInputTest, the_background_takes_the_camera_and_the_buttons_ignore_the_wheel) {
  CostumeScreen::ShowPage(0);
  int bx = 150, by = 120;
  ASSERT_EQ(EditScreen::HitTest(bx, by), kBackground);
  input.Wheel(bx, by, 120);
  input.Wheel(bx, by, -1);
  input.Wheel(bx, by, 0);
  for (int id : {0, 1, 2, 3, 4}) {
    const auto [x, y] = PointOf(id);
    input.Wheel(x, y, 120);
  }
  input.MiddleDown(bx, by);
  input.MiddleUp(bx, by);
  input.LeftDown(bx, by);
  input.Move(bx - 7, by, true, false);
  input.LeftUp(bx - 7, by);
  input.RightDown(bx, by);
  input.Move(bx + 3, by + 4, false, true);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"in", "out", "out", "reset", "rotate 7", "pan -3 -4"}));
}

}  // namespace
