// The sliders: knob travel and digits, stepping and dragging, the mapping to
// the character record and back, presets, special files, resets, colour
// copies and the new-character defaults.
#include "pindle/rules/slider_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/rules/colour_groups.h"
#include "tests/pindle/rules/rules_fixture.h"

namespace {

using namespace rulestest;
using namespace EditScreen;

// Moves knobs through the slider functions and compares three places a value can live: the slider
// table behind the knobs, the numbered body slider values of slot 0, and the floats and bytes in
// that slot's record. SetSliderValue changes the table, ApplySliders carries it into the character
// and LoadSliders brings it back. Steps, drags, presets and resets are built on that cycle. The
// character flag interrupts it: while it is 1, applying still writes colours but leaves the body
// scales untouched.
float At(size_t offset) { return GetCharacterSlot(0)->FloatAt(offset); }
// An entry's scale is three consecutive four-byte floats, so axis 0, 1 or 2 adds 0, 4 or 8 bytes
// to its offset.
float ScaleOf(int entry, int axis) {
  return At(chr::FrameScale(static_cast<size_t>(entry)) + static_cast<size_t>(axis) * 4);
}

class Sliders : public LoadedScreenTest {};

TEST_F(Sliders, KnobsFollowTheirValuesAndDragsClampToTheTrack) {
  // A knob's parent element is its track. Positions are measured from the track's left edge, and
  // KnobTravel is the distance in pixels between the lowest and highest value.
  const int track = Element(176)->parent;
  const int x0 = Element(track)->absX;
  const int travel = KnobTravel(176);
  ASSERT_GT(travel, 0);
  EXPECT_EQ(SetSliderValue(50, 176), 50);
  EXPECT_EQ(graphics.sprites[176].x, x0 + 50 * travel / 100);
  // Knob 176 runs from 0 to 100 and knob 87 from 0 to 255. The return value is the clamped one,
  // not the argument.
  EXPECT_EQ(SetSliderValue(140, 176), 100);
  EXPECT_EQ(SetSliderValue(-3, 87), 0);
  EXPECT_EQ(SetSliderValue(300, 87), 255);

  struct Case {
    int knob, x, value;
  };
  // The middle case repeats the integer division of the drag. With a travel of 81, for example, x0
  // + 40 gives 4000 / 81 = 49 and not 50, so writing 50 here would be wrong for an odd travel.
  const Case cases[] = {
      {176, x0 + travel + 40, 100}, {176, x0 - 30, 0}, {176, x0 + travel / 2, 100 * (travel / 2) / travel},
      {176, x0 + travel, 100},      {176, x0, 0},
  };
  for (const Case& c : cases) {
    DragSlider(c.knob, c.x);
    EXPECT_EQ(SliderValue(c.knob), c.value) << c.x - x0;
    EXPECT_EQ(GetElementState(c.knob), 3);
  }
  // Unknown knobs do nothing.
  EXPECT_EQ(SetSliderValue(10, 5), 0);
  EXPECT_FALSE(SliderStepChanges(5, 1));
}

TEST_F(Sliders, DigitsHideLeadingZerosAndUseTheirCells) {
  struct Case {
    int value;
    int shown[3];
    int cells[3];
  };
  // The digit cells don't run in digit order: 0, 1 and 2 are 138, 139 and 140, but 4 is 146, 5 is
  // 145, 7 is 143 and 9 is 137. A suppressed leading zero still carries cell 138, and its state of
  // 0 is what hides it.
  const Case cases[] = {
      {7, {0, 0, 1}, {138, 138, 143}},
      {40, {0, 1, 1}, {138, 146, 138}},
      {100, {1, 1, 1}, {139, 138, 138}},
      {255, {1, 1, 1}, {140, 145, 145}},
      {0, {0, 0, 1}, {138, 138, 138}},
  };
  for (const Case& c : cases) {
    // Knob 87 is used because its range reaches 255. Its digits are elements 90, 91 and 92,
    // hundreds first.
    SetSliderValue(c.value, 87);
    RefreshSlider(87);
    EXPECT_EQ(GetElementState(87), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(GetElementState(90 + i), c.shown[i]) << c.value << " digit " << i;
      EXPECT_EQ(Element(90 + i)->cell[0], c.cells[i]) << c.value << " digit " << i;
    }
  }
  EXPECT_EQ(DigitCell(9), 137);
  HideSlider(87);
  for (int id : {87, 90, 91, 92}) EXPECT_EQ(GetElementState(id), 0);
}

TEST_F(Sliders, TracksAndDigitsNameTheirSlider) {
  const int track = Element(242)->parent;
  EXPECT_EQ(KnobOfTrack(track), 242);
  // KnobOfTrack answers with an element id, while SliderOfTrack uses another numbering and gives
  // 31 for the same track.
  EXPECT_EQ(SliderOfTrack(track), 31);
  for (int d : {303, 304, 305}) EXPECT_EQ(KnobOfDigit(d), 300);
  EXPECT_TRUE(IsSliderDigit(81));
  EXPECT_FALSE(IsSliderDigit(84));
  EXPECT_TRUE(IsSliderKnob(80));
  EXPECT_FALSE(IsSliderKnob(79));
  EXPECT_EQ(KnobOfTrack(5), -1);
}

TEST_F(Sliders, StepsApplyAndReportChanges) {
  SetSliderValue(99, 176);
  EXPECT_TRUE(SliderStepChanges(176, 1));
  // Knob 176 drives body slider 0, so the step from 99 must already be in the character and not
  // only on the screen.
  EXPECT_EQ(GetSliderValue(0, 0), 100);
  EXPECT_FALSE(SliderStepChanges(176, 1));
  SetSliderValue(0, 80);
  EXPECT_FALSE(SliderStepChanges(80, -1));
  EXPECT_TRUE(SliderStepChanges(80, 1));
  // Knob 80 belongs to no numbered body slider. Its value is stored as a weight in hundredths, so
  // 1 becomes 0.01.
  EXPECT_FLOAT_EQ(At(chr::kBoneMorphWeight), 0.01f);
  // Every step applies, also one that changes nothing.
  EXPECT_EQ(FrameScaleCalls()[0], 4 * 17);
  // Four steps were made above, two of them against an end of the range, and each application
  // writes 17 entries. That makes 68 calls on both counters.
  EXPECT_EQ(FrameScaleCalls()[60], 4 * 17);

  SliderSnapshot snapshot;
  SaveSliderSnapshot(snapshot);
  EXPECT_TRUE(SliderSnapshotEquals(snapshot));
  const int x0 = Element(Element(80)->parent)->absX;
  EXPECT_TRUE(SliderDragChanges(80, x0 - 5));  // 1 -> 0
  // The knob already stands at 0, and the track's left edge gives 0 again, so the drag reports no
  // change.
  EXPECT_FALSE(SliderDragChanges(80, x0));
  EXPECT_FALSE(SliderSnapshotEquals(snapshot));
}

// The height, width and neck factors the shape services share are set before
// the sliders that read them: one application settles every scale, whatever
// factors an earlier character left behind.
TEST_F(Sliders, ApplyingSetsTheSharedFactorsBeforeTheSlidersThatReadThem) {
  SetBodyShapeFactors({1.0, 1.0, 1.0, 0.0});  // as another character left them
  SetSliderValue(75, 248);   // body slider 1: height 1.1
  SetSliderValue(25, 242);   // body slider 14: width 0.9
  SetSliderValue(100, 176);  // body slider 0: size 1.2
  SetSliderValue(50, 182);   // body slider 2
  SetSliderValue(100, 188);  // body slider 3: neck 0.233
  SetSliderValue(50, 212);   // body slider 8
  SetSliderValue(37, 80);    // body value
  ApplySliders(0);
  EXPECT_FLOAT_EQ(At(chr::kBoneMorphWeight), 0.37f);
  // Entry 0 takes this character's height and width.
  EXPECT_FLOAT_EQ(ScaleOf(0, 0), 1.08f);
  // Size 1.2 times height 1.1 gives 1.32 on y, and size times width, 1.2 * 0.9, gives 1.08 on x
  // and z. With the stale factors of 1.0 all three would come out as 1.2.
  EXPECT_FLOAT_EQ(ScaleOf(0, 1), 1.32f);
  EXPECT_FLOAT_EQ(ScaleOf(0, 2), 1.08f);
  // The head takes this character's neck offset.
  EXPECT_FLOAT_EQ(ScaleOf(3, 0), 1.2f);
  // The neck offset lengthens y alone: 1.2 * (1 + 0.233) = 1.4796. Without it y would equal the
  // 1.2 of x.
  EXPECT_FLOAT_EQ(ScaleOf(3, 1), 1.4796f);
  EXPECT_FLOAT_EQ(ScaleOf(16, 1), 1.2f);
  const std::map<int, int> stored = {{0, 100}, {1, 75}, {2, 50}, {3, 100}, {8, 50}, {14, 25}};
  for (const auto& [n, v] : stored) EXPECT_EQ(GetSliderValue(0, n), v) << n;
  // A second application changes nothing.
  std::vector<float> first;
  // All 17 * 3 = 51 scales are kept and compared exactly. If applying multiplied onto the scales
  // already stored, the second pass would drift.
  for (int e = 0; e < 17; ++e)
    for (int a = 0; a < 3; ++a) first.push_back(ScaleOf(e, a));
  ApplySliders(0);
  for (int e = 0; e < 17; ++e)
    for (int a = 0; a < 3; ++a) EXPECT_EQ(ScaleOf(e, a), first[size_t(e * 3 + a)]) << e << " " << a;
}

TEST_F(Sliders, ColoursAreClampedWhereTheRecordStoresThem) {
  SetSliderValue(255, 300);
  SetSliderValue(0, 301);
  SetSliderValue(0, 265);
  SetSliderValue(255, 266);
  SetSliderValue(0, 87);
  ApplySliders(0);
  const CharacterRecord* r = GetCharacterSlot(0);
  // The tone bytes hold 255 minus the slider. Knob 300 at 255 is clamped to 254 and stored as 1,
  // and knob 301 at 0 is raised to 1 and stored as 254.
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes), 1);
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes + 1), 254);
  EXPECT_FLOAT_EQ(At(chr::kSkinColour), 1.0f / 255);
  EXPECT_FLOAT_EQ(At(chr::kSkinColour + 4), 254.0f / 255);
  // The eye colour is not limited to 1..254 as the skin is, so a 0 stays 0.
  EXPECT_FLOAT_EQ(At(chr::kEyeColour), 0.0f);
  LoadSliders(0);
  // Loading picks up the clamped values, so a skin slider at either end comes back one step inside
  // it.
  EXPECT_EQ(SliderValue(300), 254);
  EXPECT_EQ(SliderValue(301), 1);
  EXPECT_EQ(SliderValue(265), 1);
  EXPECT_EQ(SliderValue(266), 254);
}

TEST_F(Sliders, EveryValueLoadsBackAsItWasApplied) {
  // Covers all 256 channel values. Percent sliders take v % 101, so they pass through 0 to 100 and
  // begin again at v = 101, and skin channels are kept within the range the record can hold.
  for (int v = 0; v <= 255; ++v) {
    SetSliderValue(v, 87);
    SetSliderValue(v, 164);
    SetSliderValue(std::clamp(v, 1, 254), 266);
    SetSliderValue(std::clamp(v, 1, 254), 302);
    SetSliderValue(v % 101, 80);
    SetSliderValue(v % 101, 230);
    ApplySliders(0);
    // Clearing the table makes sure that LoadSliders takes the values from the record and that the
    // checks don't see the ones just set.
    ResetSliderTable();
    LoadSliders(0);
    EXPECT_EQ(SliderValue(87), v);
    EXPECT_EQ(SliderValue(164), v);
    EXPECT_EQ(SliderValue(266), std::clamp(v, 1, 254));
    EXPECT_EQ(SliderValue(302), std::clamp(v, 1, 254));
    EXPECT_EQ(SliderValue(80), v % 101);
    EXPECT_EQ(SliderValue(230), v % 101);
  }
}

TEST_F(Sliders, ADamagedRecordLoadsAsClampedValues) {
  // The values go straight into slot 0, past the knobs' clamping. The calls qualified with :: take
  // a slot, a body slider and a value, unlike the screen's own SetSliderValue, which takes a value
  // and a knob.
  CharacterRecord* r = GetCharacterSlot(0);
  // NaN fails every ordered comparison, so a limit test written with < and > may let it through.
  // It has to load as 0.
  r->SetFloatAt(chr::kBoneMorphWeight, std::nanf(""));
  r->SetFloatAt(chr::kEyeColour, 7.5f);
  r->SetFloatAt(chr::kSkinColour, -1.0f);
  ::SetSliderValue(0, 4, 1000);
  ::SetSliderValue(0, 5, -20);
  LoadSliders(0);
  EXPECT_EQ(SliderValue(80), 0);
  EXPECT_EQ(SliderValue(87), 255);
  // The same load writes the skin colour back, so the knob shows 0 while the record now holds 1 /
  // 255.
  EXPECT_EQ(SliderValue(265), 0);
  EXPECT_FLOAT_EQ(At(chr::kSkinColour), 1.0f / 255);  // stored clamped to 1..254
  EXPECT_EQ(SliderValue(194), 100);
  EXPECT_EQ(SliderValue(200), 0);
}

TEST_F(Sliders, PresetsSetExactlyTheirValues) {
  // Order of a preset's values: body sliders 0, 1, 2, 3, 4, 5, the body value, 7, 8, 9, 10, 11, 12, 14.
  const int presets[8][14] = {
      {60, 60, 50, 35, 56, 30, 70, 65, 55, 50, 40, 25, 55, 80}, {50, 25, 43, 34, 52, 15, 30, 15, 35, 15, 15, 15, 0, 25},
      {35, 25, 50, 25, 29, 30, 0, 25, 55, 26, 0, 25, 50, 60},   {0, 0, 100, 25, 67, 28, 0, 0, 100, 100, 0, 50, 0, 87},
      {50, 50, 30, 33, 35, 30, 0, 15, 40, 10, 10, 0, 20, 15},   {45, 40, 50, 33, 65, 70, 85, 40, 65, 90, 40, 60, 45, 85},
      {80, 80, 50, 35, 66, 28, 85, 50, 80, 40, 0, 30, 85, 70},  {100, 50, 50, 35, 30, 100, 100, 100, 70, 80, 45, 80, 100, 100},
  };
  // The position i lines up this table, the knobs and the preset columns. -1 marks the body value,
  // which has no slider number and is checked through knob 80 and the morph weight instead.
  const int bodySliders[14] = {0, 1, 2, 3, 4, 5, -1, 7, 8, 9, 10, 11, 12, 14};
  const int knobs[14] = {176, 248, 182, 188, 194, 200, 80, 206, 212, 218, 224, 230, 236, 242};
  for (int p = 0; p < 8; ++p) {
    ApplyBodyPreset(p);
    for (int i = 0; i < 14; ++i) {
      if (bodySliders[i] >= 0) {
        EXPECT_EQ(GetSliderValue(0, bodySliders[i]), presets[p][i]) << p << " " << i;
      }
      EXPECT_EQ(SliderValue(knobs[i]), presets[p][i]) << p << " " << i;
    }
    EXPECT_FLOAT_EQ(At(chr::kBoneMorphWeight), presets[p][6] / 100.0f);
  }
  const int before = GetSliderValue(0, 0);
  // The eight presets are numbered 0 to 7, so the numbers just outside must leave the character as
  // it was.
  ApplyBodyPreset(8);
  ApplyBodyPreset(-1);
  EXPECT_EQ(GetSliderValue(0, 0), before);
}

class SpecialFiles : public Sliders {
 protected:
  // A row element that shows the first special button.
  void ClickSpecialRow() {
    // The row is given the cells 260, 262 and 261 by hand. ApplyPresetRow decides by cell, so no
    // page or list has to be shown first.
    SetElementCells(313, 260, 262, 261);
    ApplyPresetRow(0, 313);
  }
  std::string Table() {
    // GetFrameScaleTable is given no size, so the buffer must hold the whole table of 48 entries *
    // 140 bytes = 6720.
    std::string t(6720, '\0');
    GetFrameScaleTable(0, t.data());
    return t;
  }
  static std::string SpecialFile(size_t size) {
    std::string bytes(size, '\0');
    // The pattern repeats only after 251 bytes, which fits neither the 12 leading bytes nor the
    // 140-byte entries, so a table copied from a wrong offset would not compare equal.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    // The last write falls on index 12 + 47 * 140 + 139 = 6731, so size must be at least 6731. At
    // exactly 6731 that index equals size(), where std::string allows a zero to be written.
    for (size_t e = 0; e < 48; ++e) bytes[12 + e * 140 + 139] = '\0';  // bone names end in a zero
    return bytes;
  }
};

TEST_F(SpecialFiles, APresentFileReplacesTheTableAndStopsTheBodySliders) {
  const std::string file = SpecialFile(6732);
  screentest::WriteDataFile(App(), "data/database/fs_FrameScale_Special01.dat", file);
  ClickSpecialRow();
  // The table begins after 12 leading bytes, which makes 12 + 6720 = 6732 the smallest complete
  // file.
  EXPECT_EQ(Table(), file.substr(12, 6720));
  EXPECT_EQ(GetCharacterFlagByte(0), 1);
  // While the file's scales are in place the sliders leave the body alone.
  SetSliderValue(90, 176);
  SetSliderValue(9, 87);
  ApplySliders(0);
  EXPECT_EQ(Table(), file.substr(12, 6720));
  // Only the body is held back by the flag. The colour set alongside it still reaches the record.
  EXPECT_FLOAT_EQ(At(chr::kEyeColour), 9.0f / 255);
}

TEST_F(SpecialFiles, MissingAndShortFilesChangeNothing) {
  // Applying first fills the table from the sliders, which gives the comparisons below a known
  // state to hold on to.
  ApplySliders(0);
  const std::string before = Table();
  ClickSpecialRow();  // no file
  EXPECT_EQ(Table(), before);
  EXPECT_EQ(GetCharacterFlagByte(0), 0);
  // One byte short of 6732 must already be refused, before any part of the table is replaced.
  screentest::WriteDataFile(App(), "data/database/fs_FrameScale_Special01.dat", SpecialFile(6731));
  ClickSpecialRow();
  EXPECT_EQ(Table(), before);
  EXPECT_EQ(GetCharacterFlagByte(0), 0);
  EXPECT_FALSE(LoadFrameScaleFile(0, "data/database/fs_FrameScale_Special01.dat"));
}

TEST_F(SpecialFiles, RowsPickTheirPresetOrFileByTheirCell) {
  // The file is longer than the 6732 bytes needed and is accepted all the same. Cell 275 lies five
  // steps of three after 260, hence file 06, although it is the fifth button in the list of
  // specials.
  screentest::WriteDataFile(App(), "data/database/fs_FrameScale_Special06.dat", SpecialFile(7000));
  SetElementCells(314, 275, 277, 276);
  ApplyPresetRow(0, 314);
  EXPECT_EQ(GetCharacterFlagByte(0), 1);
  // A preset works through the body sliders, which would not touch the body while the flag is 1.
  SetCharacterFlagByte(0, 0);
  SetElementCells(315, 251, 253, 252);  // preset 5
  ApplyPresetRow(0, 315);
  // Cell 251 is 236 + 3 * 5, so preset 5 applies, and its fifth value, for body slider 4, is 65.
  EXPECT_EQ(SliderValue(194), 65);
  EXPECT_EQ(GetSliderValue(0, 4), 65);
}

class Resets : public Sliders {
 protected:
  // Every body slider and skin channel away from its default, applied.
  void Disturb() {
    // Neither 3 here nor 7 below is any knob's default, so a value that was reset can be told from
    // one left alone.
    for (int k : {80, 176, 182, 188, 194, 200, 206, 212, 218, 224, 230, 236, 242, 248}) SetSliderValue(3, k);
    for (int k : {265, 266, 267, 300, 301, 302}) SetSliderValue(7, k);
    ApplySliders(0);
    SetFrameScale(0, 5, 2.0f, 2.0f, 2.0f);  // an entry no slider writes
  }
};

TEST_F(Resets, EachSubpageResetsItsOwnValues) {
  struct Case {
    int subpage;
    std::vector<int> reset;  // knobs back at their defaults; all others stay at 3 (7 for the skin)
    bool framesReset;
  };
  // Subpages 0, 1 and 2 share out the 14 body knobs as 5 + 6 + 3. Subpages 3 and 4 reset all 14
  // and the frame scales with them, and subpage 5 resets the two skin colours alone.
  const Case cases[] = {
      {0, {176, 182, 188, 194, 200}, false},
      {1, {80, 206, 212, 218, 224, 230}, false},
      {2, {248, 236, 242}, false},
      {3, {80, 176, 182, 188, 194, 200, 206, 212, 218, 224, 230, 236, 242, 248}, true},
      {4, {80, 176, 182, 188, 194, 200, 206, 212, 218, 224, 230, 236, 242, 248}, true},
      {5, {265, 266, 267, 300, 301, 302}, false},
  };
  const std::map<int, int> defaults = {{80, 0},   {176, 50}, {182, 50}, {188, 33}, {194, 60}, {200, 60}, {206, 50},
                                       {212, 50}, {218, 50}, {224, 33}, {230, 20}, {236, 50}, {242, 50}, {248, 50},
                                       {265, 255}, {266, 232}, {267, 224}, {300, 255}, {301, 207}, {302, 192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subpage);
    // Runs anew for each case, because the previous reset left some knobs at their defaults.
    Disturb();
    State().bodySubpage = c.subpage;
    ResetSubpageValues();
    EXPECT_EQ(GetElementState(277), 2);
    for (const auto& [knob, value] : defaults) {
      const bool reset = std::find(c.reset.begin(), c.reset.end(), knob) != c.reset.end();
      EXPECT_EQ(SliderValue(knob), reset ? value : (knob >= 265 ? 7 : 3)) << knob;
    }
    EXPECT_FLOAT_EQ(ScaleOf(5, 0), c.framesReset ? 1.0f : 2.0f);
  }
  // The skin resets of subpage 5 are not applied: the record keeps the exact defaults.
  EXPECT_FLOAT_EQ(At(chr::kSkinColour), 1.0f);
  // Knob 301 has the default 207, stored inverted as 255 - 207 = 48.
  EXPECT_EQ(GetCharacterSlot(0)->ByteAt(chr::kSkinToneBytes + 1), 48);
}

TEST_F(Resets, ResettingAValueAppliesIt) {
  Disturb();
  ResetBodyValue(0, 0);
  EXPECT_EQ(GetSliderValue(0, 0), 50);
  EXPECT_EQ(GetElementState(176), 1);
  // The index 14 means the skin colour here and not body slider 14. One call resets all its
  // channels: 255 is clamped to 254 and 232 stays as it is.
  ResetBodyValue(14, 0);
  EXPECT_FLOAT_EQ(At(chr::kSkinColour), 254.0f / 255);  // applied, so clamped
  EXPECT_FLOAT_EQ(At(chr::kSkinColour + 4), 232.0f / 255);
  ResetBodyValue(16, 0);  // nothing
}

TEST_F(Sliders, ColourCopiesReportWhetherAnythingChanged) {
  const int face[3] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) SetSliderValue(face[i], ColourGroupKnob(1, i));
  EXPECT_TRUE(CopyFaceColourToHair());
  // Groups 2 to 5 are the four hair colours, and all three channels of each must take over group
  // 1's values.
  for (int g = 2; g <= 5; ++g)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SliderValue(ColourGroupKnob(g, i)), face[i]);
  // A hair colour takes 16 bytes, four floats, so 3 * 16 + 8 is the third channel of the last one.
  EXPECT_FLOAT_EQ(At(chr::kHairColours + 3 * 16 + 8), 30.0f / 255);
  EXPECT_FLOAT_EQ(At(chr::kEyebrowColour), 10.0f / 255);
  EXPECT_FALSE(CopyFaceColourToHair());

  SetSliderValue(200, ColourGroupKnob(2, 0));
  EXPECT_TRUE(CopyFirstHairColour());
  for (int g = 3; g <= 5; ++g) EXPECT_EQ(SliderValue(ColourGroupKnob(g, 0)), 200);
  // Offset 16 is the first channel of the second hair colour, which shows that the copy was
  // applied to the character.
  EXPECT_FLOAT_EQ(At(chr::kHairColours + 16), 200.0f / 255);
  EXPECT_FALSE(CopyFirstHairColour());
}

TEST_F(Sliders, ANewCharacterGetsTheDefaultsAndItsScalesFromTheSliders) {
  testsupport::MessageBoxScript boxes;
  // Categories 3, 5 and 6 get a part 2, while in category 8 the priority of 9 puts part 5 ahead of
  // part 4, although it is added later.
  for (int c : {3, 5, 6}) AddPart(c, 2, {{kPriority, 1000}});
  AddPart(8, 4);
  AddPart(8, 5, {{kPriority, 9}});
  // With a part available in category 11, an empty slot at the end comes from the reset and not
  // from a lack of parts.
  AddPart(11, 1);
  // The number and the sliders at 90 are leftovers that the reset has to remove, scales included.
  SetCharacterDbNumber(0, 7);
  SetSliderValue(90, 176);
  SetSliderValue(90, 242);
  ApplySliders(0);
  ResetCharacter();
  EXPECT_EQ(GetCharacterDbNumber(0), 0);
  // The row for entry 5 and the x and y of entry 1 only fill the table, since the loop below skips
  // both entries.
  const float expected[17][3] = {
      {1, 1, 1},       {1, 1, 0.9999f},  {1.01f, 1.01f, 1.01f}, {1, 1.00989f, 1}, {1.1f, 1.01f, 1.01f}, {1, 1, 1},
      {1, 1, 1},       {1, 1, 1},        {1.0089f, 1, 1},       {1.0089f, 1, 1},  {1.0089f, 1, 1},      {1.0089f, 1, 1},
      {1.0089f, 1, 1}, {1.0089f, 1, 1},  {1.05f, 1.05f, 1.05f}, {1.05f, 1.05f, 1.05f}, {1, 1, 1}};
  for (int e = 0; e < 17; ++e) {
    if (e == 5 || e == 1) continue;  // entry 5 is no slider's; entry 1 has only z
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(ScaleOf(e, a), expected[e][a], 1e-5) << e << " " << a;
  }
  EXPECT_NEAR(ScaleOf(1, 2), 0.9999f, 1e-5);
  EXPECT_EQ(SliderValue(176), 50);
  EXPECT_EQ(SliderValue(242), 50);
  EXPECT_EQ(SliderValue(87), 255);
  EXPECT_EQ(SliderValue(88), 67);
  EXPECT_EQ(SliderValue(301), 207);
  // Blue's default 192 is stored inverted: 255 - 192 = 63.
  EXPECT_EQ(GetCharacterSlot(0)->ByteAt(chr::kSkinToneBytes + 2), 63);
  EXPECT_EQ(GetSliderValue(0, 11), 20);
  EXPECT_EQ(GetSlotPartDirect(0, 3), 2);    // the default
  EXPECT_EQ(GetSlotPartDirect(0, 8), 5);    // no default: the first entry
  EXPECT_EQ(GetSlotPartDirect(0, 11), 999);  // the ahoge stays empty
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
