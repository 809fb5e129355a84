// The event page without its widgets: its edit modes, time fields and number
// fields, and its inserts, changes and batch changes on the real event panel
// with a recording history.
#include "korvel/tabs/event/event_page.h"

#include <gtest/gtest.h>

#include <array>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/tabs/event/event_media_probe.h"
#include "korvel/tabs/shared/category_strip.h"
#include "korvel/timeline/files/timeline_block.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "platform/media/dib_frame.h"
#include "platform/media/segment_avi_writer.h"
#include "platform/os/cp932.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

using timeline::DragItem;

// One call of the history recorder. The change lists are copied, but their entries still point at
// the panel's items, so a test can compare an entry with the item it read from the panel.
struct RecordedStep {
  std::vector<int> keys;
  std::vector<timeline::ChangeList> lists;
  int opCode = 0;
};

// Keeps only steps recorded for a set of rows. The single-item and single-line calls are dropped,
// so a change reported through them would leave the steps empty.
class RecordingHistory final : public timeline::TimelineHistoryRecorder {
 public:
  void RecordTimelineHistoryForItem(int, const timeline::ChangeList&, int, int) override {}
  void RecordTimelineHistory(const std::vector<int>& keys, const std::vector<timeline::ChangeList>& lists, int opCode,
                             int) override {
    steps.push_back({keys, lists, opCode});
  }
  void RecordTimelineHistoryForLine(int, int, int) override {}
  std::vector<RecordedStep> steps;
};

// A page on the event panel of a real timeline model, at 30 fps unless a
// test changes the time values.
struct EventPageFixture : ::testing::Test {
  // The model reports to a recorder of its own and the page to another, so the checked steps are
  // only those the page records. The ports capture this fixture and read its members when called:
  // a test can change the answer, the sound length or the time values after the page exists.
  EventPageFixture()
      : model(time, project, {&unused, nullptr, nullptr, nullptr, nullptr, nullptr}) {
    EventPagePorts ports;
    ports.panel = &model.Event();
    ports.history = &history;
    ports.time = [this] { return context; };
    ports.askOkCancel = [this](const std::string& q) {
      questions.push_back(q);
      return answer;
    };
    ports.showMessage = [this](const std::string& m) { messages.push_back(m); };
    ports.soundSeconds = [this](const std::string&) { return soundSeconds; };
    page = EventPage(ports);
  }

  DragItem* Item(int row, int n) { return model.Event().GetItemAt(row, n); }
  int Count(int row) { return model.Event().GetItemCount(row); }
  // Goes through the same entry as the page's button, so the current edit mode decides what
  // happens. Everything but the two times comes from the fields as they stand, and a successful
  // insert puts the fields back to their defaults.
  void Insert(const std::string& start, const std::string& length) {
    page.fields.startText = start;
    page.fields.lengthText = length;
    page.ApplyEdit();
  }

  // The time base, the host and the unused recorder are handed to the model's constructor, so they
  // must be declared before it. Being declared last of these objects, the page is destroyed before
  // the model and the history it points to.
  timeline::TimeBase time;
  timeline::RowHost project;
  RecordingHistory unused;
  timeline::TimelineModel model;
  RecordingHistory history;
  PageTimeContext context;
  EventPage page;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  bool answer = true;
  int soundSeconds = 0;
};

// Item names are stored in code page 932 while the literals here are UTF-8. Names of plain ASCII
// are the same bytes in both and can be compared directly.
std::string Cp932(const char* utf8) { return os::Utf8ToCp932(utf8); }

// [SECTION] edit modes

TEST_F(EventPageFixture, EveryModeButOffEnablesTheButtonAlsoAfterOffMode) {
  struct Case {
    int from, to;
    bool enabled;
    const char* caption;
    int target;
  };
  // Modes 0 to 3 are insert, change, batch change and off. The captions read insert (挿入), change
  // (変更) and batch change (一括変更). Off has none of its own: it disables the button and leaves the
  // caption of the mode before, as the last two rows show.
  const Case cases[] = {
      {0, 1, true, "変更", 1}, {0, 2, true, "一括変更", 2}, {2, 0, true, "挿入", -1},
      {3, 0, true, "挿入", -1}, {3, 1, true, "変更", 1},     {3, 2, true, "一括変更", 2},
      {0, 3, false, "挿入", -1}, {2, 3, false, "一括変更", -1},
  };
  for (const Case& c : cases) {
    // Back to insert first, so a case does not start from the mode or target the one before it
    // left.
    page.SetEditMode(0, -1);
    page.SetEditMode(c.from, c.from == 0 || c.from == 3 ? -1 : 1);
    page.SetEditMode(c.to, c.to == 0 || c.to == 3 ? -1 : c.target);
    EXPECT_EQ(page.States().actionEnabled, c.enabled) << c.from << " -> " << c.to;
    EXPECT_EQ(page.States().actionCaption, c.caption) << c.from << " -> " << c.to;
    EXPECT_EQ(page.GetBatchTarget(), c.target) << c.from << " -> " << c.to;
    EXPECT_EQ(page.States().startEnabled, c.to <= 1) << c.from << " -> " << c.to;
  }
}

TEST_F(EventPageFixture, ChangeModeTakesTheLoadedItemsCategoryInsteadOfAnEarlierBatchTarget) {
  // The leftover batch target is sound while the loaded item is a character event. If the old
  // target still counted, the two results at the end would be the other way round.
  page.SetEditMode(kEventBatchChange, kEventSound);
  DragItem item;
  item.m_Event = std::make_unique<timeline::DragItemEventData>();
  item.m_Event->m_Type = 0;
  item.m_Event->m_Chara.emplace();
  page.LoadItemForEdit(&item);
  EXPECT_EQ(page.GetEditMode(), kEventChangeItem);
  page.SetCategory(kEventCharactor);
  EXPECT_TRUE(page.States().actionEnabled);
  page.SetCategory(kEventSound);
  EXPECT_FALSE(page.States().actionEnabled);
}

TEST_F(EventPageFixture, FitLengthKeepsTheLengthFieldOffWhenTimeFieldsComeBack) {
  // With the length fitted to the sound, the field has nothing to type. Leaving off mode turns the
  // time fields back on and must make an exception for this one.
  page.fields.fitLength = 1;
  page.SetEditMode(kEventOff, -1);
  page.SetEditMode(kEventInsert, -1);
  EXPECT_FALSE(page.States().lengthEnabled);
  EXPECT_TRUE(page.States().startEnabled);
}

TEST_F(EventPageFixture, RelayoutSetsTheFlagsOfTheCategoryAndEmptiesTheFile) {
  page.fields.preview = 1;
  page.SetCategory(kEventSound);
  // The file has to be chosen after the category, because switching the category empties it, as
  // the second switch shows.
  page.ChooseSoundFile("c:\\se\\bell.wav");
  EXPECT_EQ(page.fields.fileLabel, "c:\\se\\bell.wav");
  EXPECT_EQ(page.fields.axis, (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(page.fields.preview, 0);
  page.SetCategory(kEventCharactor);
  EXPECT_EQ(page.fields.axis, (std::array<int, 4>{1, 1, 1, 1}));
  EXPECT_EQ(page.fields.changePosition, 1);
  EXPECT_TRUE(page.FilePath().empty());
  EXPECT_TRUE(page.fields.fileLabel.empty());
}

TEST_F(EventPageFixture, ResetShowsOneSecondOnlyOnceTheTimelineExists) {
  context.fps = 24;
  page.fields.lengthText = "30";
  // Without a timeline the typed 30 stays. With one, the default is a second's worth of frames, 24
  // at this rate.
  page.ResetFields(false);
  EXPECT_EQ(page.fields.lengthText, "30");
  page.ResetFields(true);
  EXPECT_EQ(page.fields.lengthText, "24");
}

// [SECTION] time and number fields

TEST_F(EventPageFixture, SwitchingTheUnitAndBackKeepsTheFrames) {
  page.fields.lengthText = "45";
  page.fields.startText = "15";
  // 45 frames are 1.5 seconds and 15 are half a second, shown cut down to 1 and 0. The page must
  // remember the frames beside the text, or switching back would give 30 and 0.
  page.OnUnitSeconds();
  EXPECT_EQ(page.fields.lengthText, "1");
  EXPECT_EQ(page.fields.startText, "0");
  EXPECT_EQ(page.fields.oneSecondText, "秒単位");
  page.OnUnitFrames();
  EXPECT_EQ(page.fields.lengthText, "45");
  EXPECT_EQ(page.fields.startText, "15");
  EXPECT_EQ(page.fields.oneSecondText, "一秒=30フレーム");
  // A second typed in seconds mode is a second when switched back.
  page.OnUnitSeconds();
  page.fields.lengthText = "2";
  // Validation takes the typed 2 over as the new length. It replaces the remembered 45 frames, so
  // switching back gives 2 * 30 = 60.
  page.ValidateField(EventField::kLength, false);
  page.OnUnitFrames();
  EXPECT_EQ(page.fields.lengthText, "60");
}

TEST_F(EventPageFixture, RulerPositionAndFieldMaximaFollowTheUnit) {
  // The position comes in ticks: 1000 / 4 is frame 250, and 1000 / 120 is 8.33 seconds, shown as
  // 8. The field maximum is the same stretch of time in both units, 9000 / 30 = 300.
  page.TakeCurrentTime(1000);
  EXPECT_EQ(page.fields.startText, "250");
  EXPECT_EQ(page.TimeFieldMaximum(), 9000);
  page.OnUnitSeconds();
  page.TakeCurrentTime(1000);
  EXPECT_EQ(page.fields.startText, "8");
  EXPECT_EQ(page.TimeFieldMaximum(), 300);
  // A new rate leaves a second at 1 in seconds mode but turns it into 24 once the field counts
  // frames.
  context.fps = 24;
  page.RefreshTimeUnit();
  EXPECT_EQ(page.fields.lengthText, "1");
  page.OnUnitFrames();
  page.RefreshTimeUnit();
  EXPECT_EQ(page.fields.lengthText, "24");
  EXPECT_EQ(page.fields.oneSecondText, "一秒=24フレーム");
}

TEST_F(EventPageFixture, NumberFieldsStayValid) {
  struct Case {
    EventField field;
    const char* typed;
    bool leaving;
    const char* shown;
  };
  // A lone minus is kept while typing because a negative number may follow it. X stops at 5000 and
  // Y at 0 from below, the direction at 360, the length at 1 frame. Text that gives no number
  // returns the length to its default of 30.
  const Case cases[] = {
      {EventField::kX, "-", false, "-"},        {EventField::kX, "5001", false, "5000"},
      {EventField::kY, "-3", false, "0"},       {EventField::kDirection, "361", false, "360"},
      {EventField::kLength, "0", false, "1"},   {EventField::kLength, "", false, "30"},
      {EventField::kLength, "abc", true, "30"}, {EventField::kStart, "99999", false, "9000"},
  };
  for (const Case& c : cases) {
    // A new page per case, so an earlier case's number cannot serve as the value to fall back on.
    EventPage fresh(page.Ports());
    // The placement fields are stored by their enum value, so only length and start need a text of
    // their own.
    std::string* text = c.field == EventField::kLength  ? &fresh.fields.lengthText
                        : c.field == EventField::kStart ? &fresh.fields.startText
                                                        : &fresh.fields.placementTexts[static_cast<std::size_t>(c.field)];
    *text = c.typed;
    fresh.ValidateField(c.field, c.leaving);
    EXPECT_EQ(*text, c.shown) << c.typed;
  }
}

TEST_F(EventPageFixture, AFadeNeverGoesBelowZeroWhenTheLengthIsShort) {
  // The fade-out may use what the fade-in leaves of the length: 30 - 10 = 20. With a length of 5
  // the fade-in of 10 already exceeds it, the rest would be -5, and the limit has to stop at 0.
  page.fields.lengthText = "30";
  page.fields.fadeInText = "10";
  page.fields.fadeOutText = "25";
  page.ValidateField(EventField::kFadeOut, true);
  EXPECT_EQ(page.fields.fadeOutText, "20");
  page.fields.lengthText = "5";
  page.fields.fadeOutText = "3";
  page.ValidateField(EventField::kFadeOut, true);
  EXPECT_EQ(page.fields.fadeOutText, "0");
}

// [SECTION] inserting

TEST_F(EventPageFixture, InsertPlacesTheEventInTicksAndRecordsOneStep) {
  // At 4 ticks per frame, frame 10 is tick 40 and 30 frames are 120 ticks. Key 60 stands for the
  // first event row. The step's list names the item itself and then has a marker.
  Insert("10", "30");
  ASSERT_EQ(Count(0), 1);
  const DragItem* item = Item(0, 0);
  EXPECT_EQ(item->m_Start, 40);
  EXPECT_EQ(item->m_SourceLength, 120);
  EXPECT_EQ(item->m_ContentId, 0);
  EXPECT_EQ(page.GetNextEventId(), 1);
  ASSERT_EQ(history.steps.size(), 1u);
  EXPECT_EQ(history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(history.steps[0].keys, std::vector<int>{60});
  ASSERT_GE(history.steps[0].lists[0].size(), 2u);
  EXPECT_EQ(history.steps[0].lists[0][0].item, item);
  EXPECT_TRUE(history.steps[0].lists[0][1].IsMarker());
  // The fields are back at their defaults.
  EXPECT_EQ(page.fields.startText, "0");
  EXPECT_EQ(page.fields.lengthText, "30");
}

TEST_F(EventPageFixture, InsertsTakeTheProjectsNextSerialThatPastesAlsoTake) {
  int projectSerial = 4;
  // With these two ports set, the page asks for the number at each insert and writes the following
  // one back. It may not keep a copy: after the jump to 7 the next event takes 7, not 5.
  page.Ports().nextSerial = [&] { return projectSerial; };
  page.Ports().setNextSerial = [&](int n) { projectSerial = n; };
  Insert("10", "30");
  EXPECT_EQ(Item(0, 0)->m_ContentId, 4);
  EXPECT_EQ(projectSerial, 5);
  // A paste took two numbers meanwhile.
  projectSerial = 7;
  Insert("100", "30");
  EXPECT_EQ(Item(0, 1)->m_ContentId, 7);
  page.SetNextEventId(0);
  EXPECT_EQ(projectSerial, 0);
}

TEST_F(EventPageFixture, InsertTimesFollowBeatSnapSecondsAndANegativeStart) {
  struct Case {
    bool snap;
    int unit;
    const char* start;
    const char* length;
    int wantStart, wantLength;
  };
  // First row: 18 frames are 72 ticks and snap to the beat at 60, and the end at frame 43, tick
  // 172, snaps to 180, which leaves 120. Second: 2 and 3 seconds at 120 ticks each. Third: a
  // negative start becomes 0 and a length of 0 becomes one frame.
  const Case cases[] = {
      {true, 0, "18", "25", 60, 120},
      {false, 1, "2", "3", 240, 360},
      {false, 0, "-5", "0", 0, 4},
  };
  for (const Case& c : cases) {
    model.Event().ClearAllItems();
    context.snapStart = context.snapEnd = c.snap;
    page.fields.timeUnit = c.unit;
    Insert(c.start, c.length);
    ASSERT_EQ(Count(0), 1) << c.start;
    EXPECT_EQ(Item(0, 0)->m_Start, c.wantStart) << c.start;
    EXPECT_EQ(Item(0, 0)->m_SourceLength, c.wantLength) << c.start;
  }
}

TEST_F(EventPageFixture, EventNamesFollowThePage) {
  struct Case {
    int category, character, visibility, changePosition;
    std::array<int, 4> axis;
    std::array<const char*, 4> texts;
    int weather, bgm;
    const char* name;
  };
  // The character number in the label is one above the index. An axis is named only if it is
  // ticked and the position changes at all: the third row skips Y although 7 is typed. A label
  // without placement keeps its trailing space. Sounds show the file name without its folder.
  const Case cases[] = {
      {0, 1, 0, 1, {1, 0, 0, 0}, {"15", "0", "0", "0"}, 0, 0, "キャラクター2 表示 立ち位置 X:15"},
      {0, 1, 0, 0, {1, 0, 0, 0}, {"15", "0", "0", "0"}, 0, 0, "キャラクター2 表示 "},
      {0, 0, 1, 1, {1, 0, 1, 1}, {"-20", "7", "35", "90"}, 0, 0, "キャラクター1 非表示 立ち位置 X:-20 Z:35 向き:90"},
      {2, 0, 0, 0, {0, 0, 0, 0}, {"0", "0", "0", "0"}, 7, 0, "天候変更 雪(夕)"},
      {1, 0, 0, 0, {0, 0, 0, 0}, {"0", "0", "0", "0"}, 0, 1, "BGM bell.wav"},
      {1, 0, 0, 0, {0, 0, 0, 0}, {"0", "0", "0", "0"}, 0, 0, "SE bell.wav"},
  };
  for (const Case& c : cases) {
    model.Event().ClearAllItems();
    // The category comes first, since choosing it resets the axis ticks and the file that the
    // following lines fill in.
    page.SetCategory(c.category);
    if (c.category == kEventSound) page.ChooseSoundFile("c:\\se\\bell.wav");
    page.fields.character = c.character;
    page.fields.visibility = c.visibility;
    page.fields.changePosition = c.changePosition;
    page.fields.axis = c.axis;
    for (std::size_t i = 0; i < 4; ++i) page.fields.placementTexts[i] = c.texts[i];
    page.fields.weatherIndex = c.weather;
    page.fields.useAsBgm = c.bgm;
    Insert("0", "30");
    ASSERT_EQ(Count(0), 1) << c.name;
    EXPECT_EQ(Item(0, 0)->m_Name, Cp932(c.name));
  }
  // The last character case stored its values as the page shows them.
  const DragItem* weather = nullptr;
  model.Event().ClearAllItems();
  page.SetCategory(kEventWeather);
  // The one list index has to be stored as two numbers in two records, here 2 and 1.
  page.fields.weatherIndex = 7;
  Insert("0", "30");
  weather = Item(0, 0);
  ASSERT_TRUE(weather->m_Event && weather->m_Event->m_Weather && weather->m_Event->m_WeatherExtra);
  EXPECT_EQ(weather->m_Event->m_Type, 5);
  EXPECT_EQ(weather->m_Event->m_Weather->values[0], 2);
  EXPECT_EQ(weather->m_Event->m_WeatherExtra->values[0], 1);
}

// A project's file keeps no labels: the reopened project makes them from the
// events' data, and each reads as the page wrote it (the typed tenths, a
// placement only when the position changes).
TEST_F(EventPageFixture, ACharacterEventsLabelReadsBackAfterSavingAndReopening) {
  struct Case {
    int changePosition;
    std::array<int, 4> axis;
    std::array<const char*, 4> texts;
    const char* name;
  };
  // The typed 7 is stored as 0.7, which a float cannot hold exactly, so merely cutting off the
  // decimals on the way back could show 6. The last two rows have no placement in the label, yet
  // the typed 15 must still come back into the field.
  const Case cases[] = {
      {1, {1, 0, 0, 0}, {"15", "0", "0", "0"}, "キャラクター2 表示 立ち位置 X:15"},
      {1, {1, 1, 1, 1}, {"7", "3", "-7", "-45"}, "キャラクター2 表示 立ち位置 X:7 Y:3 Z:-7 向き:-45"},
      {1, {0, 0, 1, 0}, {"0", "0", "4999", "0"}, "キャラクター2 表示 立ち位置 Z:4999"},
      {0, {1, 0, 0, 0}, {"15", "0", "0", "0"}, "キャラクター2 表示 "},
      {1, {0, 0, 0, 0}, {"15", "0", "0", "0"}, "キャラクター2 表示 "},
  };
  // Encoding and decoding both ask for a face catalogue. There are no faces on this timeline, so
  // fixed answers are enough.
  struct NoFaces : timeline::BlockFaceCatalog {
    std::string FaceName(int) const override { return "NoData"; }
    int FindFaceByName(std::string_view) const override { return -1; }
  } faces;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.Event().ClearAllItems();
    // Loading the reopened item at the end of a pass leaves the page in change mode. Without this
    // line the next insert would act on that item instead.
    page.SetEditMode(0, -1);
    page.fields.character = 1;
    page.fields.visibility = 0;
    page.fields.changePosition = c.changePosition;
    page.fields.axis = c.axis;
    for (std::size_t i = 0; i < 4; ++i) page.fields.placementTexts[i] = c.texts[i];
    Insert("0", "30");
    ASSERT_EQ(Count(0), 1);
    EXPECT_EQ(Item(0, 0)->m_Name, Cp932(c.name));

    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(timeline::EncodeTimelineBlock(timeline::CollectTimelineBlock(model, 0), faces, bytes, error)) << error;
    timeline::TimelineBlock block;
    std::size_t consumed = 0;
    ASSERT_TRUE(timeline::DecodeTimelineBlock(bytes, faces, block, consumed, error)) << error;
    // A second model takes the decoded block, so the name read from it cannot be the one the page
    // wrote into the first.
    timeline::TimeBase reopenedTime;
    timeline::TimelineModel reopened(reopenedTime, project, {&unused, nullptr, nullptr, nullptr, nullptr, nullptr});
    timeline::ApplyTimelineBlock(reopened, block);
    ASSERT_EQ(reopened.Event().GetItemCount(0), 1);
    EXPECT_EQ(reopened.Event().GetItemAt(0, 0)->m_Name, Cp932(c.name));

    // Loaded into the page for a change, the fields show what was typed.
    page.LoadItemForEdit(reopened.Event().GetItemAt(0, 0));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(page.fields.placementTexts[i], c.texts[i]) << i;
  }
}

TEST_F(EventPageFixture, ACharacterEventStoresTenthsAsSceneUnits) {
  page.fields.character = 1;
  // X and Z are typed in tenths, so 15 becomes 1.5 and -7 becomes -0.7. The direction is stored
  // unscaled, as the rotation about the second axis.
  page.fields.placementTexts = {"15", "0", "-7", "45"};
  Insert("0", "30");
  const timeline::EventCharaRecord& c = *Item(0, 0)->m_Event->m_Chara;
  EXPECT_FLOAT_EQ(c.position[0], 1.5f);
  EXPECT_FLOAT_EQ(c.position[2], -0.7f);
  EXPECT_FLOAT_EQ(c.rotation[1], 45.0f);
  EXPECT_EQ(c.character, 1);
  EXPECT_EQ(c.pageValues[1], 120);
}

TEST_F(EventPageFixture, ASoundWithoutAFileIsRefusedAndTheFieldsStay) {
  page.SetCategory(kEventSound);
  // The refusal shows one message and keeps the typed times, so the user can pick a file and press
  // again.
  Insert("5", "30");
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(page.fields.startText, "5");
}

TEST_F(EventPageFixture, FitToSoundTakesTheLengthOfTheFileFromTheProbe) {
  page.SetCategory(kEventSound);
  page.ChooseSoundFile("c:\\se\\bell.wav");
  // The probed 3 seconds replace the typed single frame: 3 * 120 = 360 ticks instead of 4.
  page.fields.fitLength = 1;
  soundSeconds = 3;
  Insert("0", "1");
  ASSERT_EQ(Count(0), 1);
  EXPECT_EQ(Item(0, 0)->m_SourceLength, 360);
}

TEST_F(EventPageFixture, ShiftQuestionAsksOnlyForItemsStartingInsideTheRange) {
  Insert("10", "10");  // ticks 40..80
  struct Case {
    int mode, start, end;
    bool asked;
  };
  // The item starts at tick 40 and only that start counts, not its end at 80. A range ending at 41
  // still contains it; one from 50 to 90 cuts through the item but does not ask. The answer is yes
  // throughout, so the call returns true whether it asked or not.
  const Case cases[] = {
      {0, 40, 60, true},   // an item starting at the start, in insert mode
      {1, 40, 60, false},  // the same item is the one being changed
      {0, 20, 41, true},   // starting inside
      {0, 50, 90, false},  // starting before and reaching in
      {0, 80, 90, false},
  };
  for (const Case& c : cases) {
    questions.clear();
    page.SetEditMode(c.mode, -1);
    EXPECT_TRUE(page.ConfirmShift(c.start, c.end, "q"));
    EXPECT_EQ(!questions.empty(), c.asked) << c.mode << " " << c.start;
  }
}

TEST_F(EventPageFixture, CancellingTheShiftQuestionChangesNothing) {
  Insert("10", "10");
  // Drops the step of the insert above, so an empty list proves that the cancelled one recorded
  // nothing. The new range runs from tick 20 to 140 and contains the item's start at 40, which
  // brings up the question.
  history.steps.clear();
  answer = false;
  Insert("5", "30");
  EXPECT_EQ(Count(0), 1);
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(page.fields.startText, "5");
}

// [SECTION] changing

TEST_F(EventPageFixture, ChangeRebuildsTheLoadedItemAndReturnsToInsertMode) {
  Insert("0", "30");
  DragItem* item = Item(0, 0);
  page.LoadItemForEdit(item);
  EXPECT_EQ(page.fields.lengthText, "30");
  page.fields.visibility = 1;
  page.fields.startText = "60";
  // The item is changed in place, so the pointer taken before stays usable. Visibility choice 1
  // means hidden and is stored as shown = 0; frame 60 becomes tick 240.
  page.ApplyEdit();
  ASSERT_EQ(Count(0), 1);
  EXPECT_EQ(item->m_Start, 240);
  EXPECT_EQ(item->m_Event->m_Chara->shown, 0);
  EXPECT_EQ(history.steps.back().opCode, timeline::op_code::kItemChange);
  EXPECT_EQ(page.GetEditMode(), kEventInsert);
}

TEST_F(EventPageFixture, ChangeAfterTheItemWasDeletedRecordsNothing) {
  Insert("0", "30");
  page.LoadItemForEdit(Item(0, 0));
  // The loaded item no longer exists when the change is applied. The page has to look it up on the
  // panel before using it, and without a match it records nothing and returns to a plain insert.
  model.Event().ClearAllItems();
  history.steps.clear();
  page.ApplyEdit();
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(page.GetEditMode(), kEventInsert);
  EXPECT_EQ(page.fields.startText, "0");
}

TEST_F(EventPageFixture, LoadingAWeatherItemOnTheCharacterPageFillsOnlyTheTimes) {
  page.SetCategory(kEventWeather);
  page.fields.weatherIndex = 4;
  Insert("30", "60");
  page.SetCategory(kEventCharactor);
  // These two values differ from the item's, so they would be overwritten if its data were loaded
  // along with the times.
  page.fields.placementTexts[0] = "12";
  page.fields.weatherIndex = 9;
  page.LoadItemForEdit(Item(0, 0));
  EXPECT_FALSE(page.States().actionEnabled);
  EXPECT_EQ(page.fields.startText, "30");
  EXPECT_EQ(page.fields.lengthText, "60");
  EXPECT_EQ(page.fields.placementTexts[0], "12");
  EXPECT_EQ(page.fields.weatherIndex, 9);
}

TEST_F(EventPageFixture, AnImageEventLoadedOnThePagesThatTakeEveryTypeGoesToThePicturePreview) {
  std::vector<std::pair<std::string, bool>> previews;
  page.Ports().previewImage = [&](const std::string& path, bool movie) { previews.emplace_back(path, movie); };
  // Builds the image event straight on the panel, which owns the item. A movie number of -1 marks
  // a still picture; 0 is already a movie, so the test for one must be "not negative" rather than
  // "not zero".
  const auto image = [&](int start, const char* path, int movieNumber) {
    DragItem* item = model.Event().AddItem(0, start, static_cast<double>(start), 0.0, 0, 1.0f, 120);
    item->m_Event = std::make_unique<timeline::DragItemEventData>();
    item->m_Event->m_Type = 6;
    timeline::EventImageRecord& r = item->m_Event->m_Image.emplace();
    r.path = path;
    r.movieNumber = movieNumber;
    return item;
  };
  DragItem* still = image(0, "c:\\pictures\\sky.png", -1);
  DragItem* movie = image(240, "c:\\movies\\rain.avi", 0);

  // The image page and the change page both accept the type. The path of the loaded event is also
  // carried by the page for a later change.
  page.SetCategory(kEventImage);
  page.LoadItemForEdit(still);
  page.SetCategory(kEventChange);
  page.LoadItemForEdit(movie);
  EXPECT_EQ(page.CarriedText(6), "c:\\movies\\rain.avi");
  // A page of one category refuses the image event before its preview.
  page.SetCategory(kEventSound);
  page.LoadItemForEdit(still);
  EXPECT_EQ(previews, (std::vector<std::pair<std::string, bool>>{{"c:\\pictures\\sky.png", false},
                                                                 {"c:\\movies\\rain.avi", true}}));
}

TEST_F(EventPageFixture, BatchChangeRecordsEveryRowAndKeepsEachSoundsFile) {
  model.Event().AddLine();
  page.SetCategory(kEventSound);
  const char* files[] = {"c:\\a.wav", "c:\\b.wav", "c:\\c.wav"};
  // Sounds a and b go to the first row at frames 0 and 100, and c to the second row at 200. They
  // do not overlap, so no insert shifts another.
  for (int i = 0; i < 3; ++i) {
    page.SetEventRow(i == 2 ? 1 : 0);
    page.ChooseSoundFile(files[i]);
    Insert(std::to_string(i * 100), "30");
  }
  ASSERT_EQ(Count(0), 2);
  ASSERT_EQ(Count(1), 1);
  // The selection is given twice, as the flag on the items and as the list passed to the page.
  // Both have to agree.
  Item(0, 0)->m_Selected = 1;
  Item(1, 0)->m_Selected = 1;
  page.OnSelectionChanged({Item(0, 0), Item(1, 0)});
  EXPECT_EQ(page.GetEditMode(), kEventBatchChange);
  history.steps.clear();
  // Only the shared setting is meant to change. Each item must keep its own path, and its label is
  // rebuilt from that path.
  page.fields.useAsBgm = 1;
  page.ApplyEdit();
  // Both rows belong to one step, so a single undo covers the whole batch. Unlike a single change,
  // the page stays in batch mode afterwards.
  ASSERT_EQ(history.steps.size(), 1u);
  EXPECT_EQ(history.steps[0].keys, (std::vector<int>{60, 61}));
  EXPECT_EQ(history.steps[0].opCode, timeline::op_code::kItemChange);
  EXPECT_EQ(Item(0, 0)->m_Event->m_Sound->path, "c:\\a.wav");
  EXPECT_EQ(Item(0, 0)->m_Name, "BGM a.wav");
  EXPECT_EQ(Item(1, 0)->m_Event->m_Sound->path, "c:\\c.wav");
  EXPECT_EQ(Item(0, 1)->m_Name, "SE b.wav");  // not selected: untouched
  EXPECT_EQ(page.GetEditMode(), kEventBatchChange);
}

TEST_F(EventPageFixture, AMixedSelectionTurnsTheButtonOff) {
  Insert("0", "30");
  page.SetCategory(kEventWeather);
  Insert("100", "30");
  // One event is a character and the other is weather, so no single category could apply to both.
  // Clearing the selection must lead out of off mode again.
  page.OnSelectionChanged({Item(0, 0), Item(0, 1)});
  EXPECT_EQ(page.GetEditMode(), kEventOff);
  EXPECT_FALSE(page.States().actionEnabled);
  page.OnSelectionChanged({});
  EXPECT_EQ(page.GetEditMode(), kEventInsert);
  EXPECT_TRUE(page.States().actionEnabled);
}

TEST_F(EventPageFixture, FindEventLengthLooksUpTheNumber) {
  Insert("0", "30");
  // The look-up goes by the event's serial number, and the first insert got 0. The length is in
  // ticks, and -1 means no such event.
  EXPECT_EQ(page.FindEventLength(0), 120);
  EXPECT_EQ(page.FindEventLength(7), -1);
}

// [SECTION] the strip's list and the file probes

// The placement preview gives way to the project's placement when the
// timeline poses the scene elsewhere: all three characters get their initial
// offset and yaw back while the preview check is on, and nothing moves
// while it is off.
TEST_F(EventPageFixture, RestoringForTheTimelineTakesAllThreeCharactersBackOnlyWhilePreviewing) {
  // Gives each character its own offset and yaw, so a restore that used one character's values for
  // another would fail. The last element of a move is a constant filler.
  struct Scene : EventScenePort {
    EventPreviewPlacement InitialPlacement(int c) const override {
      return {1.0f + c, 2.0f, -10.0f * c, 30.0f * c};
    }
    void SetOffset(int c, float x, float y, float z) override { moves.push_back({static_cast<float>(c), x, y, z, 0}); }
    void SetYaw(int c, float yaw, bool keepOther) override { turns.push_back({static_cast<float>(c), yaw, keepOther ? 1.0f : 0.0f}); }
    std::vector<std::array<float, 5>> moves;
    std::vector<std::array<float, 3>> turns;
  } scene;
  EventPagePorts ports;
  // Only the scene port is set, so the restore has to work without a panel, a history or a time
  // source.
  ports.scene = &scene;
  EventPage previewing(ports);
  previewing.fields.preview = 0;
  previewing.RestoreInitialPlacements();
  EXPECT_TRUE(scene.moves.empty());
  EXPECT_TRUE(scene.turns.empty());
  previewing.fields.preview = 1;
  previewing.RestoreInitialPlacements();
  ASSERT_EQ(scene.moves.size(), 3u);
  ASSERT_EQ(scene.turns.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    const std::array<float, 5> move{float(c), 1.0f + c, 2.0f, -10.0f * c, 0};
    EXPECT_EQ(scene.moves[size_t(c)], move) << c;
    const std::array<float, 3> turn{float(c), 30.0f * c, 0.0f};
    EXPECT_EQ(scene.turns[size_t(c)], turn) << c << ": yaw alone, pitch and roll 0";
  }
}

// The placement preview stands the character at the X typed whatever it
// typed or the timeline did before: typing 200 digit by digit ends at X 20,
// and so does typing it again after the timeline moved the character. A
// loaded character stands where its posed body is (the motion's 0.8 on from
// its offset, measured on the body only when it is posed); one without a
// body stands at its offset.
TEST_F(EventPageFixture, ThePreviewPlacesTheCharacterAtTheTypedXWhateverTheDigitsBefore) {
  // Models a body that stands 0.8 beyond its offset. The ground offset is measured from the last
  // pose, so it stays stale after a move until the character is posed again. A preview that
  // skipped the posing would correct the next digit with an old measurement.
  struct Scene : EventScenePort {
    EventPreviewPlacement InitialPlacement(int) const override { return {1.0f, 0.0f, 0.0f, 0.0f}; }
    bool SlotInUse(int) const override { return loaded; }
    std::array<float, 3> GroundOffset(int) const override { return {posedX - 1.0f, 0.0f, 0.0f}; }
    std::array<float, 3> CurrentPosition(int) const override { return table; }
    void SetOffset(int, float x, float y, float z) override { table = {x, y, z}; }
    void PoseCharacterAtCurrentPosition(int) override { posedX = table[0] + motion; }
    float Standing() const { return loaded ? table[0] + motion : table[0]; }
    float motion = 0.8f;
    bool loaded = false;
    std::array<float, 3> table{1.0f, 0.0f, 0.0f};  // the character stands at its initial X
    float posedX = 1.8f;
  };
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "loaded" : "without a body");
    Scene scene;
    scene.loaded = loaded;
    EventPagePorts ports;
    ports.scene = &scene;
    EventPage typing(ports);
    typing.fields.preview = 1;
    // The typed tenths mean X 0.2, 2 and 20 in turn, each as an absolute place and not an addition
    // to the last. To stand at 20, a loaded character needs the offset 19.2; one without a body
    // needs 20.
    for (const char* text : {"2", "20", "200"}) {
      typing.fields.placementTexts[0] = text;
      typing.OnPlacementEdited(EventField::kX, false);
    }
    typing.OnPlacementEdited(EventField::kX, true);  // the field left
    EXPECT_FLOAT_EQ(scene.Standing(), 20.0f);
    // The timeline posed the character 4 further on: the preview still puts it at 20.
    scene.table[0] += 4.0f;
    scene.PoseCharacterAtCurrentPosition(0);
    typing.OnPlacementEdited(EventField::kX, true);
    EXPECT_FLOAT_EQ(scene.Standing(), 20.0f);
  }
}

TEST(EventCategoryList, PressesPickAnotherCategoryOrCloseFromOutside) {
  // In a list of 70 by 58, an empty result leaves things as they are, while a press outside
  // returns the current category, 2 in that case, to close the list.
  const auto& b = EventCategoryButtons();
  EXPECT_TRUE(CategoryListPicks(b, 0, 10, 8, 70, 58).empty());                   // the current one
  EXPECT_EQ(CategoryListPicks(b, 0, 10, 24, 70, 58), std::vector<int>{1});       // Sound
  EXPECT_TRUE(CategoryListPicks(b, 0, 4, 24, 70, 58).empty());                   // on the edge
  EXPECT_EQ(CategoryListPicks(b, 2, 200, 10, 70, 58), std::vector<int>{2});      // outside
  EXPECT_TRUE(CategoryListPicks(b, 0, 10, 52, 70, 58).empty());                  // no fourth button
}

TEST(EventMediaProbe, AMovieGivesItsFrameSizeAndOtherFilesFail) {
  testsupport::TempDir dir;
  const std::filesystem::path movie = dir.Path() / "tiny.avi";
  {
    auto writer = media::SegmentAviWriter::Create(movie, 64, 48, 30);
    ASSERT_TRUE(writer);
    media::DibFrame frame;
    // The size has to be set before the block is filled, because the image size is computed from
    // it. The block is the header followed by the pixels, all of them grey here.
    frame.width = 64;
    frame.height = 48;
    const auto header = media::DibHeader(64, 48);
    frame.block.assign(header.begin(), header.end());
    frame.block.resize(media::kDibHeaderSize + frame.ImageSize(), 0x80);
    ASSERT_TRUE(writer->WriteFrame(frame));
    // Closed before the probe opens the file, so that it reads a finished movie.
    ASSERT_TRUE(writer->Close());
  }
  int w = 0, h = 0;
  EXPECT_EQ(GetAviFrameSize(movie.string(), &w, &h), 1);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  const std::filesystem::path text = dir.Path() / "notes.avi";
  std::ofstream(text) << "not a movie";
  // A failed probe must leave the caller's values as they were, so they get a number that no probe
  // here would produce.
  w = h = 7;
  EXPECT_EQ(GetAviFrameSize(text.string(), &w, &h), 0);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(GetAviFrameSize((dir.Path() / "missing.avi").string(), &w, &h), 0);
  EXPECT_EQ(SoundFileSeconds(text.string()), 0);
}

}  // namespace
}  // namespace korvel::tabs
