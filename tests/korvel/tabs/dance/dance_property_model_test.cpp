// The dance item property model: what it shows for an item and its
// neighbours, how its fields are checked, and what OK writes back.
#include <gtest/gtest.h>

#include "korvel/tabs/dance/dance_property_model.h"
#include "korvel/timeline/items/dance_blend_encoding.h"

namespace korvel::tabs {
namespace {

using timeline::DragItem;
namespace flags = timeline::item_flags;

// A dance item at speed 1 whose visible part is [startFrame, startFrame +
// lengthFrames) at tpf ticks per frame.
DragItem Dance(int startFrame, int lengthFrames, int tpf) {
  // The trims stay unset and the speed is 1, so source length and visible length are the same
  // number of ticks. At 30 fps tpf is 4: Dance(100, 100, 4) starts at tick 400 and is 400 ticks
  // long.
  DragItem item;
  item.m_Kind = timeline::kKindDance;
  item.m_Start = startFrame * tpf;
  item.m_SourceLength = lengthFrames * tpf;
  item.m_Speed = 1.0f;
  return item;
}

timeline::TimeBase AtFps(int fps) {
  timeline::TimeBase time;
  time.SetFps(fps);
  return time;
}

// The model works on the caller's items: Apply writes into them, and a neighbour changed after
// opening still moves the bounds. The items must therefore outlive the returned model.
DancePropertyModel Opened(DragItem& item, DragItem* previous, DragItem* next, int fps) {
  DancePropertyModel model;
  model.SetItem(timeline::DanceItemSetupFor(item, previous, next, AtFps(fps)), item.m_SourceLength);
  return model;
}

TEST(DancePropertyModel, EveryJunctionAndGripChoiceComesBackAfterOk) {
  for (int kind = 0; kind < timeline::kBlendKindChoices; ++kind) {
    for (int axis = 0; axis < timeline::kBlendAxisChoices; ++axis) {
      // Fresh items for each pair, so nothing written by an earlier pass can make a later one
      // succeed.
      DragItem previous = Dance(0, 100, 4), item = Dance(100, 100, 4), next = Dance(200, 100, 4);
      item.m_BlendStyle = 0x08;  // bit 3 is not the dialog's
      DancePropertyModel model = Opened(item, &previous, &next, 30);
      model.SetChoice(kChoiceFrontKind, kind);
      model.SetChoice(kChoiceFrontAxis, axis);
      // The back junction gets the next kind, not the front's, so a mix-up of the two junctions in
      // the packed style would show. The modulo keeps each derived choice inside its list.
      model.SetChoice(kChoiceBackKind, (kind + 1) % timeline::kBlendKindChoices);
      model.SetChoice(kChoiceBackAxis, (axis + 2) % timeline::kBlendAxisChoices);
      model.SetChoice(kChoiceLeftGrip, axis % timeline::kGripChoices);
      model.SetChoice(kChoiceRightGrip, kind % timeline::kGripChoices);
      model.SetChoice(kChoiceMirror, 1);
      model.Apply();
      EXPECT_EQ(item.m_BlendStyle & 0x08, 0x08);

      // Opened anew from the items, so these choices are decoded from what Apply stored and not
      // remembered by the first model. Reverse was left alone and must stay 0 although mirror was
      // set.
      const DancePropertyModel again = Opened(item, &previous, &next, 30);
      EXPECT_EQ(again.Choice(kChoiceFrontKind), kind) << kind << " " << axis;
      EXPECT_EQ(again.Choice(kChoiceFrontAxis), axis) << kind << " " << axis;
      EXPECT_EQ(again.Choice(kChoiceBackKind), (kind + 1) % timeline::kBlendKindChoices);
      EXPECT_EQ(again.Choice(kChoiceBackAxis), (axis + 2) % timeline::kBlendAxisChoices);
      EXPECT_EQ(again.Choice(kChoiceLeftGrip), axis % timeline::kGripChoices);
      EXPECT_EQ(again.Choice(kChoiceRightGrip), kind % timeline::kGripChoices);
      EXPECT_EQ(again.Choice(kChoiceMirror), 1);
      EXPECT_EQ(again.Choice(kChoiceReverse), 0);
    }
  }
}

TEST(DancePropertyModel, OkPutsTheVisibleStartOnTheStartFrameAndTheEndOnAFrame) {
  struct Case {
    int fps, sourceFrames, start, end, trimIn, trimOut;
  };
  // The rows mix squeezing and stretching. In the first, 120 - 7 - 3 = 110 source frames have to
  // fit into the 87 frames from 10 to 97; in the fifth, 10 source frames fill 297. The last leaves
  // 2 source frames for a single visible one.
  const Case cases[] = {
      {24, 120, 10, 97, 7, 3}, {30, 90, 0, 200, 11, 0}, {60, 240, 33, 100, 0, 19},
      {30, 64, 5, 6, 0, 0},    {24, 50, 3, 300, 20, 20}, {60, 7, 1, 2, 3, 2},
  };
  for (const Case& c : cases) {
    // A second has 120 ticks, so a frame is 5 ticks at 24 fps, 4 at 30 and 2 at 60. All three
    // divide evenly, which keeps the frame checks below exact.
    const int tpf = 120 / c.fps;
    DragItem item = Dance(0, c.sourceFrames, tpf);
    DancePropertyModel model = Opened(item, nullptr, nullptr, c.fps);
    model.ChangeText(kFieldEnd, std::to_string(c.end));
    model.ChangeText(kFieldStart, std::to_string(c.start));
    model.ChangeText(kFieldTrimIn, std::to_string(c.trimIn));
    model.ChangeText(kFieldTrimOut, std::to_string(c.trimOut));
    model.Apply();
    const std::string where = std::to_string(c.fps) + " fps from " + std::to_string(c.start);
    EXPECT_EQ(timeline::PlainStart(item), c.start * tpf) << where;
    EXPECT_EQ(timeline::DanceVisibleEndTicks(item) % tpf, 0) << where;
    // The start must match exactly, but the end may land one frame beside the typed one, as long
    // as it lies on a frame boundary.
    EXPECT_NEAR(timeline::DanceVisibleEndTicks(item), c.end * tpf, tpf) << where;
    EXPECT_EQ(item.m_TrimIn, c.trimIn * tpf) << where;
    EXPECT_EQ(item.m_TrimOut, c.trimOut * tpf) << where;
    EXPECT_GT(item.m_Speed, 0.0f) << where;
  }
}

TEST(DancePropertyModel, NoBlendAtTheBackJunctionClearsBothLengthsWhateverTheFieldsSay) {
  DragItem item = Dance(0, 100, 4), next = Dance(100, 100, 4);
  // 40 ticks are 10 frames and 20 ticks are 5, which is what the two fields show below. The item's
  // own blend-in flag belongs to its front junction and serves as the control that must survive.
  item.m_BlendOut = item.m_BlendOutSource = 40;
  item.m_Flags = flags::kBlendOut | flags::kDirectTransition | flags::kBlendIn;
  next.m_BlendIn = next.m_BlendInSource = 20;
  next.m_Flags = flags::kBlendIn;
  DancePropertyModel model = Opened(item, nullptr, &next, 30);
  EXPECT_EQ(model.Text(kFieldBackThis), "10");
  EXPECT_EQ(model.Text(kFieldBackNext), "5");
  model.ChangeText(kFieldBackThis, "30");
  // Choice 5 is the one without a blend. It outranks the 30 typed just before, so both sides of
  // the junction go to 0.
  model.SetChoice(kChoiceBackKind, 5);
  model.Apply();
  EXPECT_EQ(item.m_BlendOut, 0);
  EXPECT_EQ(item.m_BlendOutSource, 0);
  EXPECT_EQ(next.m_BlendIn, 0);
  EXPECT_EQ(next.m_BlendInSource, 0);
  EXPECT_EQ(item.m_Flags, flags::kBlendIn);  // only the junction with the next item changed
  EXPECT_EQ(next.m_Flags, 0u);
  EXPECT_EQ(timeline::BlendKindOf(item.m_BlendStyle), timeline::kBlendKindNone);

  // A kind again: the lengths in the fields are written, in ticks and source ticks.
  DancePropertyModel reopened = Opened(item, nullptr, &next, 30);
  EXPECT_EQ(reopened.Choice(kChoiceBackKind), 5);
  // Leaving choice 5 brings the lengths back into force: 6 frames become 24 ticks on this item and
  // 3 become 12 on the next. The flags on both sides return with them.
  reopened.SetChoice(kChoiceBackKind, 1);
  reopened.ChangeText(kFieldBackThis, "6");
  reopened.ChangeText(kFieldBackNext, "3");
  reopened.Apply();
  EXPECT_EQ(item.m_BlendOut, 24);
  EXPECT_EQ(next.m_BlendIn, 12);
  EXPECT_EQ(item.m_Flags & (flags::kBlendOut | flags::kDirectTransition), flags::kBlendOut | flags::kDirectTransition);
  EXPECT_EQ(next.m_Flags & flags::kBlendIn, flags::kBlendIn);
}

TEST(DancePropertyModel, ALengthIsShownInBeatsAndBeatsModeSnapsToWholeBeats) {
  // A beat is 15 frames at 30 fps, so the 45 frames count as 3 beats.
  DragItem item = Dance(20, 45, 4);
  DancePropertyModel model = Opened(item, nullptr, nullptr, 30);
  EXPECT_EQ(model.Text(kFieldBeats), "3");
  EXPECT_FALSE(model.Editable(kFieldBeats));

  model.ChangeText(kFieldEnd, "30");  // ten frames
  // Ten frames are less than one beat, so switching the mode stretches them to 15 and the end
  // moves from 30 to 35. From here the end follows the beats and is locked: 4 beats give 20 + 60 =
  // 80, and 0 is raised to 1.
  model.SetBeatsMode(true);
  EXPECT_EQ(model.Text(kFieldBeats), "1");
  EXPECT_EQ(model.Text(kFieldEnd), "35");
  EXPECT_TRUE(model.Editable(kFieldBeats));
  EXPECT_FALSE(model.Editable(kFieldEnd));

  model.ChangeText(kFieldBeats, "4");
  EXPECT_EQ(model.Text(kFieldEnd), "80");
  model.ChangeText(kFieldBeats, "0");
  EXPECT_EQ(model.Text(kFieldBeats), "1");
  EXPECT_EQ(model.Text(kFieldEnd), "35");
}

TEST(DancePropertyModel, TheItemStaysBetweenItsNeighboursAndKeepsAtLeastOneFrame) {
  // The previous item ends at frame 50 and the next starts at 120, which are the limits the start
  // and end are pulled to.
  DragItem previous = Dance(0, 50, 4), item = Dance(60, 40, 4), next = Dance(120, 50, 4);
  DancePropertyModel model = Opened(item, &previous, &next, 30);
  EXPECT_EQ(model.BaseLengthLabel(), "基準値=40フレーム");

  // Loose while typing, tight on leaving the field.
  model.ChangeText(kFieldStart, "10");
  EXPECT_EQ(model.Text(kFieldStart), "10");
  model.LeaveField(kFieldStart);
  EXPECT_EQ(model.Text(kFieldStart), "50");
  model.ChangeText(kFieldEnd, "500");
  model.LeaveField(kFieldEnd);
  EXPECT_EQ(model.Text(kFieldEnd), "120");

  // Each trim is bounded by what the other leaves of the source.
  model.ChangeText(kFieldTrimOut, "30");
  model.LeaveField(kFieldTrimOut);
  model.ChangeText(kFieldTrimIn, "30");
  model.LeaveField(kFieldTrimIn);
  EXPECT_EQ(model.Text(kFieldTrimIn), "9");

  // Bounds that cross (the neighbours overlap already): the lower one wins
  // and the start stays before the end.
  previous.m_SourceLength = 200 * 4;
  model.ChangeText(kFieldStart, "60");
  model.ChangeText(kFieldEnd, "100");
  model.Apply();
  EXPECT_EQ(model.Text(kFieldStart), "200");
  EXPECT_EQ(model.Text(kFieldEnd), "201");
  EXPECT_GT(item.m_Speed, 0.0f);
}

TEST(DancePropertyModel, ATextThatIsNoNumberGivesBackTheLastOne) {
  DragItem item = Dance(10, 40, 4);
  DancePropertyModel model = Opened(item, nullptr, nullptr, 30);
  // The result is true only when the text was refused and the last number put back. Full-width
  // digits that are converted and a number cut to the maximum both count as accepted and return
  // false.
  EXPECT_TRUE(model.ChangeText(kFieldStart, "1x"));
  EXPECT_EQ(model.Text(kFieldStart), "10");
  EXPECT_TRUE(model.ChangeText(kFieldTrimIn, ""));
  EXPECT_EQ(model.Text(kFieldTrimIn), "0");
  EXPECT_FALSE(model.ChangeText(kFieldStart, "１２"));
  EXPECT_EQ(model.Text(kFieldStart), "12");
  EXPECT_FALSE(model.ChangeText(kFieldEnd, "999999"));
  EXPECT_EQ(model.Text(kFieldEnd), std::to_string(kMaxItemFrame));
}

TEST(DancePropertyModel, WithoutNeighboursTheJunctionsAreOffAndOkLeavesThemAlone) {
  DragItem item = Dance(0, 40, 4);
  // The lengths and the style hold values that must come through OK unchanged. With no neighbour
  // on either side, even choosing the kind without a blend may not clear them.
  item.m_BlendIn = 8;
  item.m_BlendOut = 12;
  item.m_BlendStyle = 0x35;
  DancePropertyModel model = Opened(item, nullptr, nullptr, 30);
  for (DanceField f : {kFieldFrontPrev, kFieldFrontThis, kFieldBackThis, kFieldBackNext})
    EXPECT_FALSE(model.Editable(f)) << f;
  model.SetChoice(kChoiceBackKind, 5);
  model.Apply();
  EXPECT_EQ(item.m_BlendIn, 8);
  EXPECT_EQ(item.m_BlendOut, 12);
  EXPECT_EQ(item.m_BlendStyle, 0x35);
}

}  // namespace
}  // namespace korvel::tabs
