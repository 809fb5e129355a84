// Scripted mouse sequences on the synthetic screen: the click table, presses
// released elsewhere, held arrows, held slider tracks, the wheel on digits and
// lists, the hover looks and the 3D picture's buttons.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "pindle/editor/editor_input.h"
#include "tests/editors/edit_screen/screen_fixture.h"

namespace {

using pindle::EditorInput;

// Records every call as text; sliders are configured per test.
class FakeRules : public pindle::ScreenRules {
 public:
  std::vector<std::string> calls;
  int track = -1, knob = -1, digit = -1;
  bool stepChanges = true, snapshotChanges = false;

  void ShowPage(int page) override { calls.push_back("ShowPage " + std::to_string(page)); }
  void SelectTab(int tab) override { calls.push_back("SelectTab " + std::to_string(tab)); }
  void SetColourGroupMode(int id) override { calls.push_back("SetColourGroupMode " + std::to_string(id)); }
  void CopyFaceColourToHair() override { calls.push_back("CopyFaceColourToHair"); }
  void CopyFirstHairColour() override { calls.push_back("CopyFirstHairColour"); }
  void RefreshColourGroup(int g) override { calls.push_back("RefreshColourGroup " + std::to_string(g)); }
  void ClickSwatch(int id) override { calls.push_back("ClickSwatch " + std::to_string(id)); }
  void SetSwatchLayerVisible(int look, int g, int v) override {
    calls.push_back("SetSwatchLayerVisible " + std::to_string(look) + " " + std::to_string(g) + " " +
                    std::to_string(v));
  }
  void DragPresetThumb(int y) override { calls.push_back("DragPresetThumb " + std::to_string(y)); }
  void ApplyPresetRow(int slot, int id) override {
    calls.push_back("ApplyPresetRow " + std::to_string(slot) + " " + std::to_string(id));
  }
  bool IsSliderKnob(int id) override { return id == knob; }
  int SliderOfTrack(int id) override { return id == track ? 0 : -1; }
  int KnobOfTrack(int) override { return knob; }
  bool IsSliderDigit(int id) override { return id == digit; }
  int KnobOfDigit(int) override { return knob; }
  bool SliderStepChanges(int k, int step) override {
    calls.push_back("Step " + std::to_string(k) + " " + std::to_string(step));
    // The knob moves one pixel a step, so that a held track reaches the pointer.
    if (stepChanges)
      if (ScreenElement* e = EditScreen::Element(k)) e->absX += step;
    return stepChanges;
  }
  bool SliderDragChanges(int k, int x) override {
    calls.push_back("Drag " + std::to_string(k) + " " + std::to_string(x));
    return x != EditScreen::GetElementRect(k).x;
  }
  void SaveSliderSnapshot() override {}
  bool SliderSnapshotEquals() override { return !snapshotChanges; }
  void ResetSubpageValues() override { calls.push_back("ResetSubpageValues"); }
  void ResetBodyValue(int n, int slot) override {
    calls.push_back("ResetBodyValue " + std::to_string(n) + " " + std::to_string(slot));
  }
  void LoadSliders(int) override {}
  bool SelectPart(int) override { return true; }
  bool RemovePart(int) override { return true; }
  void ResetCharacter(int) override {}
  void NewCostume(int) override {}
  bool CheckDatabase(int) override { return true; }
  void PrepareCharacterForSave(int) override {}

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

class FakeView : public pindle::ViewActions {
 public:
  std::vector<std::string> calls;
  int modified = 0;
  void ResetCamera() override { calls.push_back("ResetCamera"); }
  void ZoomIn() override { calls.push_back("ZoomIn"); }
  void ZoomOut() override { calls.push_back("ZoomOut"); }
  void Rotate(int d) override { calls.push_back("Rotate " + std::to_string(d)); }
  void Pan(int dx, int dy) override { calls.push_back("Pan " + std::to_string(dx) + " " + std::to_string(dy)); }
  void OpenCharacter() override { calls.push_back("Open"); }
  void SaveCharacterAs() override { calls.push_back("SaveAs"); }
  void PartCellClick(int c, int e) override {
    calls.push_back("PartCellClick " + std::to_string(c) + " " + std::to_string(e));
  }
  void PartCellRightClick(int c, int e) override {
    calls.push_back("PartCellRightClick " + std::to_string(c) + " " + std::to_string(e));
  }
  void SetModified() override { ++modified; }
};

class EditorInputTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    screentest::WriteScreenFiles(App());
    ASSERT_TRUE(EditScreen::LoadUiSheets(0));
  }
  // A point where the hit test on a layer reports id.
  std::pair<int, int> PointOf(int id, int layer) {
    EditScreen::State().currentLayer = layer;
    for (int y = 0; y < 768; y += 2)
      for (int x = 0; x < 1024; x += 2)
        if (EditScreen::HitTest(x, y) == id) return {x, y};
    ADD_FAILURE() << "id " << id << " is not on layer " << layer;
    return {-1, -1};
  }
  void Click(int id, int layer) {
    const auto [x, y] = PointOf(id, layer);
    input.LeftDown(x, y);
    input.LeftUp(x, y);
  }

  FakeRules rules;
  FakeView view;
  EditorInput input{rules, view};
};

TEST_F(EditorInputTest, clicks_on_the_start_screen_reach_the_views_actions) {
  // Layer 0: only the open button is hittable among 0..5.
  Click(3, 0);
  EXPECT_EQ(view.calls, std::vector<std::string>{"Open"});
  EXPECT_EQ(input.Pressed(), -1);
}

TEST_F(EditorInputTest, the_click_table_calls_the_rules_of_each_element) {
  struct Case {
    int id;
    const char* call;
  };
  const Case cases[] = {
      {38, "ShowPage 0"},          {40, "ShowPage 2"},          {51, "SetColourGroupMode 51"},
      {296, "SetColourGroupMode 296"}, {68, "SelectTab 0"},     {74, "SelectTab 1"},
      {76, "SelectTab 3"},         {72, "SelectTab 4"},         {257, "SelectTab 5"},
      {277, "ResetSubpageValues"}, {278, "ResetBodyValue 0 0"}, {291, "ResetBodyValue 13 0"},
      {292, "ResetBodyValue 14 0"}, {312, "ResetBodyValue 15 0"}, {315, "ApplyPresetRow 0 315"},
      {321, "ClickSwatch 321"},
  };
  for (const Case& c : cases) {
    rules.calls.clear();
    input.ClickAction(c.id);
    ASSERT_FALSE(rules.calls.empty()) << c.id;
    EXPECT_EQ(rules.calls.front(), c.call) << c.id;
  }
  // The view's part cells, camera and files.
  input.ClickAction(6);
  input.ClickAction(13);
  input.ClickAction(1);
  input.ClickAction(4);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"PartCellClick 0 6", "PartCellClick 7 13", "ResetCamera", "SaveAs"}));
  // Reset buttons, preset rows and swatches set Modified only when they
  // changed the sliders or the character: none of the clicks above did.
  EXPECT_EQ(view.modified, 0);
  rules.snapshotChanges = true;
  input.ClickAction(400);
  EXPECT_EQ(view.modified, 1);
  rules.calls.clear();
  input.ClickAction(78);
  EXPECT_EQ(rules.calls, (std::vector<std::string>{"CopyFirstHairColour", "RefreshColourGroup 3",
                                                   "RefreshColourGroup 4", "RefreshColourGroup 5"}));
  EXPECT_EQ(view.modified, 2);
}

// A preset or a reset changes the body like a slider does, so closing must
// ask before the change is lost; one that changes nothing marks nothing.
TEST_F(EditorInputTest, a_reset_or_preset_that_changes_the_character_marks_it_modified) {
  const int ids[] = {277, 278, 291, 292, 312, 313, 319};
  for (int id : ids) {
    view.modified = 0;
    rules.snapshotChanges = false;
    input.ClickAction(id);
    EXPECT_EQ(view.modified, 0) << id;
    rules.snapshotChanges = true;
    input.ClickAction(id);
    EXPECT_EQ(view.modified, 1) << id;
  }
}

TEST_F(EditorInputTest, a_swatch_pressed_and_released_on_another_changes_nothing) {
  // Two swatches of the face colour layer's mask (what a group in palette
  // mode paints there).
  EditScreenState& s = EditScreen::State();
  s.currentLayer = 3;
  s.swatchMask.PaintRect(1, 100, 700, 10, 10);
  s.swatchMask.PaintRect(2, 120, 700, 10, 10);
  const std::vector<std::pair<int, int>> points = {{105, 705}, {125, 705}};
  ASSERT_EQ(EditScreen::HitTest(105, 705), 321);
  ASSERT_EQ(EditScreen::HitTest(125, 705), 322);
  const int a = EditScreen::HitTest(points[0].first, points[0].second);
  input.LeftDown(points[0].first, points[0].second);
  EXPECT_TRUE(graphics.sprites[a + 648].shown);  // the pressed frame
  input.Move(points[1].first, points[1].second, true, false);
  input.LeftUp(points[1].first, points[1].second);
  EXPECT_EQ(rules.Count("ClickSwatch"), 0);
  EXPECT_EQ(rules.Count("SetSwatchLayerVisible 3 "), 8);
  EXPECT_EQ(view.modified, 0);
}

TEST_F(EditorInputTest, a_held_arrow_scrolls_at_once_then_after_fourteen_frames_every_frame) {
  EditScreenState& s = EditScreen::State();
  const auto [x, y] = PointOf(32, 2);
  s.canScrollDown = 1;
  input.LeftDown(x, y);
  std::vector<int> scrolledFrames;
  for (int frame = 1; frame <= 20; ++frame) {
    const int before = rules.Count("ShowPage");  // every scroll shows the arrow's hover
    input.Frame();
    if (rules.Count("ShowPage") > before) scrolledFrames.push_back(frame);
  }
  EXPECT_EQ(scrolledFrames, (std::vector<int>{1, 16, 17, 18, 19, 20}));
  // A release anywhere ends the repeat; so does the list's end.
  input.LeftUp(0, 0);
  EXPECT_EQ(input.ArrowRepeat(), 0);
  input.LeftDown(x, y);
  input.Frame();
  s.canScrollDown = 0;
  input.Frame();
  EXPECT_EQ(input.ArrowRepeat(), 0);
}

TEST_F(EditorInputTest, a_held_slider_track_steps_its_knob_to_the_pointer_and_stops) {
  // Any hittable element of the body page stands for the track, element 80
  // (a body knob) for its knob.
  rules.track = 43;
  rules.knob = 80;
  const auto [x, y] = PointOf(43, 7);
  ScreenElement* knob = EditScreen::Element(80);
  const EditScreen::ElementRect r = EditScreen::GetElementRect(80);
  knob->absX = x - 5 - r.w / 2;  // the knob's centre 5 pixels left of the pointer
  input.LeftDown(x, y);
  for (int i = 0; i < 10; ++i) input.Frame();
  EXPECT_EQ(rules.Count("Step 80 1"), 5);
  EXPECT_EQ(rules.Count("Step 80 -1"), 0);
  EXPECT_EQ(view.modified, 5);
  input.LeftUp(x, y);
  input.Frame();
  EXPECT_EQ(rules.Count("Step"), 5);
}

TEST_F(EditorInputTest, a_knob_drag_sets_modified_only_when_the_value_moved) {
  rules.knob = 43;  // an element of the body page standing for a knob
  const auto [x, y] = PointOf(43, 7);
  input.LeftDown(x, y);
  EXPECT_EQ(EditScreen::GetElementState(43), 3);
  input.Move(x, y, true, false);  // not moved: the knob stays where it is
  EXPECT_EQ(view.modified, 0);
  input.Move(x + 7, y, true, false);
  EXPECT_EQ(view.modified, 1);
  input.LeftUp(x + 7, y);
  EXPECT_EQ(rules.Count("Drag 43"), 2);
}

TEST_F(EditorInputTest, the_wheel_steps_digits_scrolls_lists_and_zooms_the_picture) {
  rules.digit = 43;
  rules.knob = 80;
  rules.stepChanges = false;  // the slider is at its end
  const auto [dx, dy] = PointOf(43, 7);
  input.Wheel(dx, dy, -120);
  EXPECT_EQ(rules.Count("Step 80 -1"), 1);
  EXPECT_EQ(view.modified, 0);
  // Over the 3D picture: down zooms out, up zooms in.
  const auto [vx, vy] = PointOf(320, 2);
  input.Wheel(vx, vy, -1);
  input.Wheel(vx, vy, 1);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"ZoomOut", "ZoomIn"}));
  // On a list layer the list scrolls and the grip keeps its look.
  EditScreen::SetElementState(34, 1);
  const auto [lx, ly] = PointOf(6, 2);
  input.Wheel(lx, ly, -120);
  EXPECT_EQ(EditScreen::GetElementState(34), 1);
  EXPECT_EQ(rules.Count("ShowPage"), 1);
}

TEST_F(EditorInputTest, hover_looks_follow_the_page_and_the_scroll_flags) {
  EditScreenState& s = EditScreen::State();
  s.page = 1;
  s.faceTab = 0;
  for (int id : {31, 32, 34, 73, 74}) EditScreen::SetElementState(id, 1);
  EditScreen::SetElementState(73, 3);  // the selected tab
  s.canScrollUp = 0;
  s.canScrollDown = 1;
  s.scrollable = 0;
  input.OnHover(31);
  input.OnHover(32);
  input.OnHover(34);
  input.OnHover(73);
  EXPECT_EQ(EditScreen::GetElementState(31), 1);
  EXPECT_EQ(EditScreen::GetElementState(32), 2);
  EXPECT_EQ(EditScreen::GetElementState(34), 1);
  EXPECT_EQ(EditScreen::GetElementState(73), 3);
  s.scrollable = 1;
  input.OnHover(34);
  EXPECT_EQ(EditScreen::GetElementState(34), 2);
  // A thumbnail cell lights its hover frame unless its worn frame shows.
  EditScreen::SetElementState(6, 1);
  EditScreen::SetElementState(7, 1);
  EditScreen::SetElementState(15, 1);
  input.OnHover(6);
  input.OnHover(7);
  EXPECT_EQ(EditScreen::GetElementState(22), 1);
  EXPECT_EQ(EditScreen::GetElementState(23), 0);
  // The body page lights everything, the shown page button included; hidden
  // elements stay hidden.
  s.page = 0;
  s.bodySubpage = 0;
  EditScreen::SetElementState(38, 3);
  input.OnHover(38);
  EXPECT_EQ(EditScreen::GetElementState(38), 2);
  EditScreen::SetElementState(39, 0);
  input.OnHover(39);
  EXPECT_EQ(EditScreen::GetElementState(39), 0);
}

TEST_F(EditorInputTest, the_3d_picture_rotates_on_a_left_drag_pans_on_a_right_drag_and_resets_on_the_middle) {
  const auto [x, y] = PointOf(320, 2);
  input.LeftDown(x, y);
  input.Move(x - 4, y, true, false);
  input.LeftUp(x - 4, y);
  input.RightDown(x, y);
  input.Move(x + 3, y - 2, false, true);
  input.RightUp(x + 3, y - 2);
  input.MiddleDown(x, y);
  input.MiddleUp(x, y);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"Rotate 4", "Pan -3 2", "ResetCamera"}));
}

}  // namespace
