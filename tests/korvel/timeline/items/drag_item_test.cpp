// Timeline items: a new item's fields, the deep copies (value copies and the
// history / clipboard copy), and the time arithmetic.
#include "korvel/timeline/items/drag_item.h"

#include <gtest/gtest.h>

namespace korvel::timeline {
namespace {

// The speed stays at the default 0, so a test that reads a scaled length has to set it first.
DragItem TextItem(const std::string& text) {
  DragItem item;
  item.m_Kind = kKindText;
  item.m_Text = std::make_unique<DragItemTextData>();
  item.m_Text->m_String = text;
  item.m_Text->m_TextFont.faceName = "Gothic";
  item.m_Text->m_DisplayLength = 240;
  return item;
}

// Type 6 is the type that goes with m_Image, and the image record is optional, so it has to be
// emplaced before its fields are written. The value in endState[8] gives the later whole-record
// comparison something besides the path to match.
DragItem ImageEventItem(const std::string& path) {
  DragItem item;
  item.m_Kind = kKindEvent;
  item.m_Event = std::make_unique<DragItemEventData>();
  item.m_Event->m_Type = 6;
  item.m_Event->m_Image.emplace();
  item.m_Event->m_Image->path = path;
  item.m_Event->m_Image->endState[8] = 2.5;
  return item;
}

// Indices start at -1 because 0 is a valid row or position; a zero there would name a real item.
TEST(DragItem, ANewItemIsEmptyWithFullMouthUnrecordedIndexAndNoFadePartners) {
  const DragItem item;
  EXPECT_EQ(item.m_Kind, 0);
  EXPECT_EQ(item.m_Start, 0);
  EXPECT_EQ(item.m_Speed, 0.0f);
  EXPECT_EQ(item.m_Flags, 0u);
  EXPECT_TRUE(item.m_Name.empty());
  EXPECT_EQ(item.m_MouthSize, 1.0f);
  EXPECT_EQ(item.m_ListIndex, -1);
  for (const FadeLink& link : item.m_FadeLinks) {
    EXPECT_EQ(link.fadeType, 0);
    EXPECT_EQ(link.pTarget, nullptr);
    EXPECT_EQ(link.targetRow, -1);
    EXPECT_EQ(link.targetIndex, -1);
  }
  EXPECT_EQ(item.m_Text, nullptr);
  EXPECT_EQ(item.m_Event, nullptr);
}

TEST(DragItem, ValueCopiesOwnTheirAttachmentsAndOutliveTheOriginal) {
  auto original = std::make_unique<DragItem>(TextItem("first"));
  DragItem copy(*original);
  ASSERT_NE(copy.m_Text, nullptr);
  EXPECT_NE(copy.m_Text.get(), original->m_Text.get());
  copy.m_Text->m_String = "changed";
  EXPECT_EQ(original->m_Text->m_String, "first");

  // The target starts with an event attachment and no text, so the assignment has to drop one
  // attachment and create the other.
  DragItem assigned = ImageEventItem("a.png");
  assigned = *original;  // the event attachment goes, the text is its own
  EXPECT_EQ(assigned.m_Event, nullptr);
  ASSERT_NE(assigned.m_Text, nullptr);
  // Destroying the original before the reads below matters: a copy that only shared the attachment
  // would now point at freed memory.
  original.reset();
  EXPECT_EQ(assigned.m_Text->m_String, "first");
  EXPECT_EQ(copy.m_Text->m_TextFont.faceName, "Gothic");

  DragItem event = ImageEventItem("b.png");
  // The image record sits inside the event attachment, so this checks that the copy is separate at
  // the second level too.
  DragItem eventCopy = event;
  eventCopy.m_Event->m_Image->path = "c.png";
  EXPECT_EQ(event.m_Event->m_Image->path, "b.png");
}

TEST(DragItemCopy, ClearsSelectionAndPartnersKeepsOffsetsAndLeavesTheTargetsIndices) {
  DragItem partner;
  DragItem camera;
  camera.m_Kind = kKindCamera;
  camera.m_ContentId = 10002;
  camera.m_Selected = 1;
  camera.m_Hover = 1;
  camera.m_ListIndex = 7;
  camera.m_TrackIndex = 9;
  camera.m_Name = "cam.dat";
  // In order: fade type 3, start 12.5, end 20, a value not checked here, the partner pointer, then
  // the partner's row 2 and position 5.
  camera.m_FadeLinks[1] = {3, 12.5, 20.0, 4, &partner, 2, 5};
  // The saved start differs from the link's 12.5, so a copy that filled one from the other would
  // be noticed.
  camera.m_FadeLinkBases[1].fadeStart = 25.0;

  DragItem target;
  // These differ from the source's 7 and 9 and from a new item's -1 and 0, so both overwriting and
  // resetting them would show.
  target.m_ListIndex = 1;
  target.m_TrackIndex = 2;
  DragItemCopy(&target, &camera);
  EXPECT_EQ(target.m_ContentId, 10002);
  EXPECT_EQ(target.m_Name, "cam.dat");
  EXPECT_EQ(target.m_Selected, 0);
  EXPECT_EQ(target.m_Hover, 0);
  EXPECT_EQ(target.m_ListIndex, 1);
  EXPECT_EQ(target.m_TrackIndex, 2);
  // Only the pointer is dropped. Row and position stay, and they are what a partner can be found
  // by when no pointer is held.
  EXPECT_EQ(target.m_FadeLinks[1].pTarget, nullptr);
  EXPECT_EQ(target.m_FadeLinks[1].fadeType, 3);
  EXPECT_EQ(target.m_FadeLinks[1].fadeStart, 12.5);
  EXPECT_EQ(target.m_FadeLinks[1].targetRow, 2);
  EXPECT_EQ(target.m_FadeLinkBases[1].fadeStart, 25.0);
  // The partner is cleared in the copy alone; the live item must keep its link.
  EXPECT_EQ(camera.m_FadeLinks[1].pTarget, &partner);

  DragItemCopy(&target, nullptr);  // a null source changes nothing
  EXPECT_EQ(target.m_ContentId, 10002);
}

TEST(DragItemCopy, GivesTextAndEventItemsTheirOwnAttachmentsAndOtherKindsNone) {
  DragItem text = TextItem("hello");
  DragItem event = ImageEventItem("p.png");
  event.m_Event->m_Chara.emplace();  // not of the image type: not copied

  DragItem textCopy = event;  // starts with an event attachment
  DragItemCopy(&textCopy, &text);
  ASSERT_NE(textCopy.m_Text, nullptr);
  EXPECT_EQ(textCopy.m_Event, nullptr);
  textCopy.m_Text->m_String = "bye";
  EXPECT_EQ(text.m_Text->m_String, "hello");

  DragItem eventCopy;
  DragItemCopy(&eventCopy, &event);
  ASSERT_NE(eventCopy.m_Event, nullptr);
  EXPECT_EQ(eventCopy.m_Event->m_Type, 6);
  ASSERT_TRUE(eventCopy.m_Event->m_Image.has_value());
  EXPECT_EQ(*eventCopy.m_Event->m_Image, *event.m_Event->m_Image);
  EXPECT_FALSE(eventCopy.m_Event->m_Chara.has_value());
  eventCopy.m_Event->m_Image->path = "q.png";
  EXPECT_EQ(event.m_Event->m_Image->path, "p.png");

  // The kind decides what is copied, not what happens to be attached: this dance item carries a
  // text record, and its copy gets none.
  DragItem dance = text;
  dance.m_Kind = kKindDance;
  DragItem danceCopy;
  DragItemCopy(&danceCopy, &dance);
  EXPECT_EQ(danceCopy.m_Text, nullptr);
}

TEST(DragItemEventDataCopy, MakesTheTypesSubRecordsAndKeepsTheOthersOfTheTarget) {
  DragItemEventData weather;
  weather.m_Type = 5;
  weather.m_Weather = EventWeatherRecord{{3, 11, 12}};  // the extra record is missing
  DragItem target;
  DragItemEventDataCopy(&target, &weather);
  ASSERT_NE(target.m_Event, nullptr);
  EXPECT_EQ(target.m_Event->m_Weather->values[2], 12);
  ASSERT_TRUE(target.m_Event->m_WeatherExtra.has_value());  // made, empty
  EXPECT_EQ(target.m_Event->m_WeatherExtra->values[0], 0);

  DragItemEventData sound;
  sound.m_Type = 4;
  sound.m_Sound = EventSoundRecord{"se.wav", {1, 2, 3}, 1};
  // The target is reused on purpose. It still holds the weather records from the first copy, and
  // they survive because only the records of the incoming type are written. Code that reads an
  // event therefore has to go by m_Type, not by which records are present.
  DragItemEventDataCopy(&target, &sound);
  EXPECT_EQ(target.m_Event->m_Type, 4);
  EXPECT_EQ(target.m_Event->m_Sound->bgmFlag, 1);
  EXPECT_TRUE(target.m_Event->m_Weather.has_value());
  // A null source leaves the target's event as it was instead of removing it.
  DragItemEventDataCopy(&target, nullptr);
  EXPECT_EQ(target.m_Event->m_Type, 4);
}

// Both copies drop the selection; they differ in the indices. The history copy keeps 4 and 6 so
// that the item's old place can be read from it, while the clipboard copy goes back to the -1 and
// 0 of a new item.
TEST(DragItem, TheHistoryCopyKeepsTheIndicesTheHistoryReadsAndTheClipboardCopyDoesNot) {
  DragItem item = TextItem("t");
  item.m_Selected = 1;
  item.m_ListIndex = 4;
  item.m_TrackIndex = 6;
  const DragItem history = item.CopyForHistory();
  EXPECT_EQ(history.m_ListIndex, 4);
  EXPECT_EQ(history.m_TrackIndex, 6);
  EXPECT_EQ(history.m_Selected, 0);
  EXPECT_NE(history.m_Text.get(), item.m_Text.get());
  const DragItem clip = item.CopyForClipboard();
  EXPECT_EQ(clip.m_ListIndex, -1);
  EXPECT_EQ(clip.m_TrackIndex, 0);
  EXPECT_EQ(clip.m_Selected, 0);
}

TEST(DragItemTime, VisibleStartEndAndTailFollowTheKindsFormulas) {
  TimeBase time;  // 4 ticks per frame
  DragItem item;
  item.m_Start = 100;
  item.m_BlendIn = 8;
  item.m_BlendOut = 12;
  item.m_Speed = 0.5f;
  item.m_TrimIn = 40;
  item.m_TrimOut = 20;
  item.m_SourceLength = 400;
  item.m_LengthAdjust = 2;
  struct Case {
    int kind;
    int startTicks, startFrames, endTicks, endFrames;
  };
  // Span: 400 x 0.5 + 2 - 0.5 x 60 = 172, less 20 of blends for dance.
  for (const Case c : {Case{kKindDance, 128, 32, 128 + 152, 32 + 38},
                       Case{kKindEffect, 120, 30, 120 + 172, 30 + 43}}) {
    item.m_Kind = c.kind;
    // The visible start is m_Start plus the trimmed lead scaled by speed: 100 + 0.5 x 40 = 120.
    // Dance adds the blend-in of 8 and gives 128. In frames, at 4 ticks each, these are 30 and 32.
    EXPECT_EQ(DragItemVisibleStart(&item, false, time), c.startTicks) << c.kind;
    EXPECT_EQ(DragItemVisibleStart(&item, true, time), c.startFrames) << c.kind;
    // The end is the visible start plus the span: 128 + 152 = 280 ticks or 70 frames for dance,
    // 120 + 172 = 292 ticks or 73 frames for effect.
    EXPECT_EQ(DragItemVisibleEnd(&item, false, time), c.endTicks) << c.kind;
    EXPECT_EQ(DragItemVisibleEnd(&item, true, time), c.endFrames) << c.kind;
  }
  EXPECT_EQ(PlainStart(item), 120);
  // (400 x 0.5 + 2 - 12) / 4, trims not counted.
  EXPECT_EQ(DragItemTailFrames(&item, time), 47);
  // The tail is 190 ticks. At 4 ticks per frame that is 47.5, cut to 47; at 60 fps a frame is 2
  // ticks and the result is exactly 95.
  ASSERT_TRUE(time.SetFps(60));
  EXPECT_EQ(DragItemTailFrames(&item, time), 95);
  // Null items give -1 in ticks and in frames alike, so callers must test for it before doing
  // arithmetic with the result.
  EXPECT_EQ(DragItemVisibleStart(nullptr, false, time), -1);
  EXPECT_EQ(DragItemVisibleEnd(nullptr, true, time), -1);
  EXPECT_EQ(DragItemTailFrames(nullptr, time), -1);
}

TEST(DragItemTime, ATextItemsScaledLengthComesFromItsDisplayLength) {
  DragItem text = TextItem("x");
  text.m_Speed = 1.5f;
  text.m_SourceLength = 1000;
  // 240 x 1.5 = 360; the source length of 1000 is ignored for text. Once the kind is changed
  // below, the same item gives 1000 x 1.5 = 1500 although its text record is still attached.
  EXPECT_DOUBLE_EQ(ScaledDisplayLength(text), 360.0);
  text.m_Kind = kKindEffect;
  EXPECT_DOUBLE_EQ(ScaledDisplayLength(text), 1500.0);
}

TEST(PanelFlag, EachEditingPanelHasItsBitAndOtherPanelsNone) {
  // Panels 0 to 5 follow 1 << (panel + 2), so panel 5 gives 0x80. Panel 6 breaks the pattern with
  // bit 27, so the flag can't be computed by one shift for all of them.
  const uint32_t expected[] = {0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x8000000, 0, 0, 0, 0};
  for (int panel = 0; panel <= 10; ++panel) EXPECT_EQ(PanelFlagOf(panel), expected[panel]) << panel;
  EXPECT_EQ(PanelFlagOf(-1), 0u);
}

}  // namespace
}  // namespace korvel::timeline
