// The text page without its widgets: inserts, changes and batch changes on
// the real text panel with a recording history, the shift question, the
// number, colour and anchor fields, the units and the text's byte limit.
#include "korvel/tabs/text/text_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/timeline/panels/timeline_model.h"
#include "platform/os/cp932.h"
#include "tests/korvel/timeline/rows/recording_history.h"

namespace korvel::tabs {
namespace {

using timeline::DragItem;

using timeline::testing::RecordingHistory;

// A page on the text panel of a real timeline model at 30 fps.
struct TextPageFixture : ::testing::Test {
  // The model records into `unused` while the page records into `history`, so the step counts in
  // the tests cover only what the page itself reports through its ports.
  TextPageFixture() : model(time, project, {&unused, nullptr, nullptr, nullptr, nullptr, nullptr}) {
    TextPagePorts ports;
    ports.panel = &model.Text();
    ports.history = &history;
    // The ports capture the fixture rather than copies of its values, so a test can change
    // `context` or `answer` between two calls and the page sees the new value at its next call.
    ports.time = [this] { return context; };
    ports.askOkCancel = [this](const std::string& q) {
      questions.push_back(q);
      return answer;
    };
    // Both message ports fill the same list. The tests can therefore check the wording and the
    // number of messages, but not which of the two ports was used.
    ports.showMessage = [this](const std::string& m) { messages.push_back(m); };
    ports.showInformation = [this](const std::string& m) { messages.push_back(m); };
    page = TextPage(ports);
  }

  timeline::TimelinePanel& Panel() { return model.Text(); }
  DragItem* Item(int n) { return Panel().GetItemAt(0, n); }
  int Count() { return Panel().GetItemCount(0); }
  // Runs an insert the way a user would: mode, fields, then apply. Start and length are read in
  // whatever unit `fields.timeUnit` holds; unit, snapping, colours and anchor stay as the test
  // left them.
  void Insert(const char* text, const std::string& start, const std::string& length) {
    page.SetEditMode(kTextInsert);
    page.fields.text = text;
    page.fields.startText = start;
    page.fields.lengthText = length;
    page.ApplyEdit();
  }

  // `time` and `project` must stay declared before `model`: members are built in declaration
  // order, and the model's constructor is given both.
  timeline::TimeBase time;
  timeline::RowHost project;
  RecordingHistory unused;
  timeline::TimelineModel model;
  RecordingHistory history;
  PageTimeContext context;
  TextPage page;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  // True stands for OK, so an overlapping insert goes through unless a test sets this to false
  // first.
  bool answer = true;
};

// [SECTION] inserts, changes, batch changes

TEST_F(TextPageFixture, AnInsertPutsTheWholeTextOnTheRowAsOneStep) {
  // Target 1 is the ruby, so the slider must alter only the ruby colour. Red is the low byte: 16
  // turns white 0xFFFFFF into 0xFFFF10, while the text colour stays white.
  page.fields.colourTarget = 1;
  page.OnSlider(0, 16);  // ruby red
  // Anchor 4 is the middle of the 3 by 3 grid, which on a 720 x 406 picture gives the 360 and 203
  // expected below.
  page.ApplyAnchor(4);
  // Unit 1 is seconds. A second is 120 ticks (30 frames of 4 ticks), so start 2 becomes 240 and
  // length 3 becomes 360.
  page.fields.timeUnit = 1;
  Insert("[夜,よる]の歌", "2", "3");
  ASSERT_EQ(Count(), 1);
  const DragItem& item = *Item(0);
  ASSERT_TRUE(item.m_Text);
  EXPECT_EQ(item.m_ContentId, 0);
  EXPECT_EQ(item.m_Start, 240);
  EXPECT_EQ(item.m_LengthAdjust, 0);
  EXPECT_EQ(item.m_Text->m_DisplayLength, 360);
  EXPECT_EQ(item.m_Text->m_String, os::Utf8ToCp932("[夜,よる]の歌"));
  EXPECT_EQ(item.m_Text->m_Anchor, 4);
  EXPECT_EQ(item.m_Text->m_X, 360);
  EXPECT_EQ(item.m_Text->m_Y, 203);
  EXPECT_EQ(item.m_Text->m_TextColor, 0xFFFFFFu);
  EXPECT_EQ(item.m_Text->m_RubyColor, 0xFFFF10u);
  EXPECT_EQ(item.m_Text->m_TextFont.height, -36);
  EXPECT_EQ(item.m_Text->m_RubyFont.height, -21);
  EXPECT_EQ(page.GetNextTextId(), 1);
  EXPECT_TRUE(page.fields.text.empty());
  ASSERT_EQ(history.steps.size(), 1u);
  EXPECT_EQ(history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(history.steps[0].keys, std::vector<int>{Panel().GetPanelIndex() * 10});
  // One insert gives a list of two entries: the first points at the live item on the row, the
  // second carries no item.
  ASSERT_EQ(history.steps[0].lists[0].size(), 2u);
  EXPECT_EQ(history.steps[0].lists[0][0].pointer, Item(0));
  EXPECT_FALSE(history.steps[0].lists[0][1].item.has_value());
  // The next insert takes the next serial.
  Insert("b", "20", "1");
  EXPECT_EQ(Item(1)->m_ContentId, 1);
}

TEST_F(TextPageFixture, StartAndDurationSnapToBeatsAndADurationBelowOneIsOneUnit) {
  struct Case {
    bool snap;
    int unit;
    const char* start;
    const char* length;
    int startTicks, lengthTicks;
  };
  // A frame is 4 ticks, so 7 and 10 frames are 28 and 40 ticks when nothing snaps. Lengths 0 and
  // -3 both become one unit: 4 ticks in frames, 120 in seconds.
  const Case cases[] = {
      {true, 0, "7", "10", 0, 60},   // 28 ticks back to 0; the end 40 grows to 60
      {false, 0, "7", "10", 28, 40},
      {false, 0, "0", "0", 0, 4},    {false, 0, "0", "-3", 0, 4},
      {false, 1, "1", "0", 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.length);
    // The row is emptied for each case so that `Item(0)` is the text just inserted and no earlier
    // text can raise the shift question.
    model.Text().ClearLineItems(0);
    context.snapStart = context.snapEnd = c.snap;
    page.fields.timeUnit = c.unit;
    Insert("a", c.start, c.length);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Item(0)->m_Start, c.startTicks);
    EXPECT_EQ(Item(0)->m_Text->m_DisplayLength, c.lengthTicks);
  }
}

TEST_F(TextPageFixture, RefusedTextsChangeNothingAndKeepWhatWasTyped) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The first two are refused over their markup and the third for being empty. The last has sound
  // markup but cannot be written in CP932.
  const Case cases[] = {
      {"[ab]", "1個目の ']' カッコの前に ','(カンマ) がありません"},
      {"[a,b", "'['カッコと']'カッコの数が違います"},
      {"", "文字が入力されていません"},
      {"a\xF0\x9F\x8E\xB5", "表示文字に使えない文字が含まれています。"},  // a character CP932 lacks
  };
  for (const Case& c : cases) {
    messages.clear();
    Insert(c.text, "0", "30");
    // Comparing the whole list, cleared before each case, also proves that a refusal speaks
    // exactly once. The text must survive it, whereas a successful insert empties the field.
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.text;
    EXPECT_EQ(page.fields.text, c.text);
  }
  EXPECT_EQ(Count(), 0);
  EXPECT_TRUE(history.steps.empty());
}

TEST_F(TextPageFixture, TheShiftQuestionAsksOnlyForAStartOrEndStrictlyInsideAText) {
  struct Case {
    const char* start;
    const char* length;
    bool asked;
  };
  // The existing text spans frames 10 to 20 and only an edge strictly between them counts. 15..25
  // starts at 15 and 5..15 ends at 15, so both ask; 5..25 has no edge inside, and 20 only touches
  // the end.
  const Case cases[] = {
      {"10", "10", false},  // the same span as the text at 10..20
      {"5", "20", false},   // covers it whole
      {"15", "10", true},   // starts inside
      {"5", "10", true},    // ends inside
      {"20", "5", false},   // starts at its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.length);
    Panel().ClearLineItems(0);
    Insert("a", "10", "10");
    questions.clear();
    // This stays false into the next case, yet the next "a" still goes in, because an insert on an
    // emptied row asks nothing.
    answer = false;
    Insert("b", c.start, c.length);
    EXPECT_EQ(questions.size(), c.asked ? 1u : 0u);
    // Cancel changes nothing and keeps the typed text.
    EXPECT_EQ(Count(), c.asked ? 1 : 2);
    EXPECT_EQ(page.fields.text, c.asked ? "b" : "");
    if (c.asked) {
      EXPECT_EQ(questions[0], "この位置に挿入行うと、挿入するものまた配置されている物が後ろにずれます。\n続行しますか？");
    }
  }
}

TEST_F(TextPageFixture, AChangeRewritesTheLoadedTextAndLaterInsertsAskAboutIt) {
  Insert("a", "10", "10");
  DragItem* item = Item(0);
  // Selecting a single item is enough to enter change mode: the page loads the item's text and
  // times into the fields and remembers its serial.
  page.OnSelectionChanged({item});
  EXPECT_EQ(page.GetEditMode(), kTextChangeItem);
  EXPECT_EQ(page.fields.text, "a");
  EXPECT_EQ(page.fields.startText, "10");
  EXPECT_EQ(page.fields.lengthText, "10");
  EXPECT_EQ(page.States().actionCaption, "変更");
  page.fields.text = "[歌,うた]";
  page.fields.startText = "12";
  // Sliders 3 to 5 are the shadow's red, green and blue. Red is the low byte, so 200 is the whole
  // colour value.
  page.OnSlider(3, 200);
  page.ApplyEdit();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Item(0)->m_Start, 48);
  EXPECT_EQ(Item(0)->m_Text->m_String, os::Utf8ToCp932("[歌,うた]"));
  EXPECT_EQ(Item(0)->m_Text->m_TextShadowColor, 200u);
  ASSERT_EQ(history.steps.size(), 2u);
  EXPECT_EQ(history.steps[1].opCode, timeline::op_code::kItemChange);
  EXPECT_EQ(page.GetEditMode(), kTextInsert);
  EXPECT_EQ(page.GetEditedSerial(), -1);
  // An insert over the text just changed is asked about.
  answer = false;
  // The changed text now spans frames 12 to 22, so a start at 14 lies strictly inside it and the
  // question must come, even though the page was editing that very text a moment ago.
  Insert("b", "14", "10");
  EXPECT_EQ(questions.size(), 1u);
}

TEST_F(TextPageFixture, AChangeWhoseTextIsGoneTouchesNothingAndTurnsToInsert) {
  Insert("a", "0", "10");
  Insert("b", "20", "10");
  page.OnSelectionChanged({Item(0)});
  const int serial = Item(0)->m_ContentId;
  // Deletes the text straight from the panel, behind the page's back. That leaves no step in
  // `history`, so the count of 2 below is the two inserts and shows that the failed change
  // recorded nothing.
  Panel().DeleteItemById(0, serial, 0);
  page.fields.text = "c";
  page.ApplyEdit();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Item(0)->m_Text->m_String, "b");
  EXPECT_EQ(history.steps.size(), 2u);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(page.GetEditMode(), kTextInsert);
  EXPECT_EQ(page.fields.text, "c");
}

TEST_F(TextPageFixture, ABatchChangeWithAnEmptyTextKeepsEachText) {
  Insert("one", "0", "10");
  Insert("two", "20", "10");
  Insert("three", "40", "10");
  // The selection is set up on both sides: the flag on each item and the list handed to the page.
  Item(0)->m_Selected = 1;
  Item(2)->m_Selected = 1;
  page.OnSelectionChanged({Item(0), Item(2)});
  EXPECT_EQ(page.GetEditMode(), kTextBatchChange);
  EXPECT_FALSE(page.States().itemFieldsEnabled);
  page.OnSlider(1, 0);  // green off: magenta
  page.ApplyEdit();
  EXPECT_EQ(Item(0)->m_Text->m_String, "one");
  EXPECT_EQ(Item(2)->m_Text->m_String, "three");
  EXPECT_EQ(Item(0)->m_Text->m_TextColor, 0xFF00FFu);
  EXPECT_EQ(Item(2)->m_Text->m_TextColor, 0xFF00FFu);
  EXPECT_EQ(Item(1)->m_Text->m_TextColor, 0xFFFFFFu);
  // Start and length keep their inserted values, 40 x 4 = 160 and 10 x 4 = 40, since a batch
  // change leaves the times alone.
  EXPECT_EQ(Item(2)->m_Start, 160);
  EXPECT_EQ(Item(2)->m_Text->m_DisplayLength, 40);
  // Three inserts and one change: both texts are recorded together as a single step.
  ASSERT_EQ(history.steps.size(), 4u);
  EXPECT_EQ(history.steps[3].opCode, timeline::op_code::kItemChange);
  EXPECT_EQ(history.steps[3].lists[0].size(), 2u);
  // A typed text goes into every selected text.
  page.fields.text = "all";
  // Batch mode survives an apply, so this second one reaches the same texts without a new
  // selection. A single change instead falls back to insert mode.
  page.ApplyEdit();
  EXPECT_EQ(Item(0)->m_Text->m_String, "all");
  EXPECT_EQ(Item(1)->m_Text->m_String, "two");
  EXPECT_EQ(Item(2)->m_Text->m_String, "all");
  EXPECT_EQ(page.GetEditMode(), kTextBatchChange);
}

TEST_F(TextPageFixture, TheTextLengthIsFoundBySerialAndCreationRow) {
  Insert("a", "0", "7");
  // The result is in ticks, 7 x 4 = 28. Both arguments must match; otherwise the answer is -1.
  EXPECT_EQ(page.FindTextLength(0, 0), 28);
  EXPECT_EQ(page.FindTextLength(0, 1), -1);
  EXPECT_EQ(page.FindTextLength(5, 0), -1);
}

// [SECTION] fields

TEST_F(TextPageFixture, NumberFieldsStayValid) {
  context.projectLength = 36000;
  struct Case {
    TextField field;
    const char* typed;
    bool leaving;
    const char* shown;
    bool restored;
  };
  // A number beyond the maximum is clamped and returns false; 36000 ticks give 9000 frames. Text
  // that is no valid number, such as "-5" or "1x", is replaced by the last good value and returns
  // true. An empty field takes its minimum when left: 1 for a length, 0 for a position. Full-width
  // digits are accepted and shown as plain ones.
  const Case cases[] = {
      {TextField::kStart, "99999", false, "9000", false}, {TextField::kStart, "-5", false, "0", true},
      {TextField::kStart, "1x", false, "0", true},        {TextField::kLength, "", true, "1", false},
      {TextField::kX, "", true, "0", false},              {TextField::kX, "800", false, "720", false},
      {TextField::kY, "500", false, "406", false},        {TextField::kY, "１２", false, "12", false},
  };
  for (const Case& c : cases) {
    page.ResetFields();
    std::string& text = c.field == TextField::kStart    ? page.fields.startText
                        : c.field == TextField::kLength ? page.fields.lengthText
                        : c.field == TextField::kX      ? page.fields.xText
                                                        : page.fields.yText;
    // `text` refers to the page's own field, so the check below reads what `ValidateField` wrote
    // back.
    text = c.typed;
    EXPECT_EQ(page.ValidateField(c.field, c.leaving), c.restored) << c.typed;
    EXPECT_EQ(text, c.shown) << c.typed;
  }
  // In seconds the end is in seconds.
  page.fields.timeUnit = 1;
  // 36000 ticks at 120 a second are 300.
  EXPECT_EQ(page.FieldMaximum(TextField::kStart), 300);
  context.timelineExists = false;
  // The unit is still seconds here, so without a timeline the maximum is 9000 whatever the project
  // length says.
  EXPECT_EQ(page.FieldMaximum(TextField::kLength), 9000);
}

TEST_F(TextPageFixture, ColourFieldsAndSlidersComposeTheTargetsColours) {
  page.fields.colourTexts[2] = "300";
  page.OnColourField(2, false);
  EXPECT_EQ(page.fields.colourTexts[2], "255");
  EXPECT_EQ(page.fields.sliders[2], 255);
  // An empty field counts as 0 until it is left, and then shows 0.
  page.fields.colourTexts[0] = "";
  page.OnColourField(0, false);
  // The colour already uses 0 for red while the slider still stands at 255; the slider follows
  // only once the field is left.
  EXPECT_EQ(page.TextColor(), 0xFFFF00u);
  EXPECT_EQ(page.fields.sliders[0], 255);
  page.OnColourField(0, true);
  EXPECT_EQ(page.fields.colourTexts[0], "0");
  EXPECT_EQ(page.fields.sliders[0], 0);
  // The shadow sliders set the target's shadow; the ruby target shows its own.
  page.OnSlider(5, 128);
  // Blue is the high byte: 128 is 0x80, hence 0x800000.
  EXPECT_EQ(page.TextShadowColor(), 0x800000u);
  page.OnColourTarget(1);
  EXPECT_EQ(page.fields.sliders, (std::array<int, 6>{255, 255, 255, 0, 0, 0}));
  page.OnSlider(4, 64);
  EXPECT_EQ(page.RubyShadowColor(), 0x004000u);
  EXPECT_EQ(page.SampleShadowColor(), 0x004000u);
  page.OnColourTarget(0);
  // Each target keeps its own six values, so going back shows the text's earlier settings,
  // untouched by the ruby edits.
  EXPECT_EQ(page.fields.colourTexts, (std::array<std::string, 6>{"0", "255", "255", "0", "0", "128"}));
}

TEST(TextAnchors, ArrowKeysMoveWithinTheGrid) {
  struct Case {
    int from, dx, dy, to;
  };
  // Anchors are numbered row by row, 0 to 8, and -1 means the move would leave the grid. Moves do
  // not wrap: right from 2 is not 3, and left from 6 is not 5.
  const Case cases[] = {
      {0, -1, 0, -1}, {0, 0, -1, -1}, {0, 1, 0, 1},  {0, 0, 1, 3},  {4, -1, 0, 3}, {4, 0, -1, 1},
      {4, 1, 0, 5},   {4, 0, 1, 7},   {2, 1, 0, -1}, {8, 0, 1, -1}, {8, 1, 0, -1}, {6, -1, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(AnchorAfterArrow(c.from, c.dx, c.dy), c.to) << c.from;
  const auto table = TextAnchorTable(720, 406);
  EXPECT_EQ(table[0], (std::array<int, 2>{0, 0}));
  EXPECT_EQ(table[5], (std::array<int, 2>{720, 203}));
  EXPECT_EQ(table[8], (std::array<int, 2>{720, 406}));
  // A page without ports is enough here, as moving the anchor works on the default picture size.
  TextPage page;
  EXPECT_FALSE(page.MoveAnchorByArrow(-1, 0));
  EXPECT_TRUE(page.MoveAnchorByArrow(1, 0));
  EXPECT_EQ(page.fields.anchor, 1);
  EXPECT_EQ(page.fields.xText, "360");
  EXPECT_EQ(page.fields.yText, "0");
}

TEST_F(TextPageFixture, UnitsConvertTheTimeFieldsAndSwitchingBackKeepsTheFrames) {
  page.fields.startText = "75";
  page.fields.lengthText = "20";
  page.OnUnitSeconds();
  // 75 frames are 2.5 seconds, cut to 2. 20 frames would be cut to 0, so the length is raised to
  // its minimum of 1.
  EXPECT_EQ(page.fields.startText, "2");
  EXPECT_EQ(page.fields.lengthText, "1");
  EXPECT_EQ(page.fields.unitLabel, "秒単位");
  page.OnUnitSeconds();  // the unit shown: nothing changes
  EXPECT_EQ(page.fields.startText, "2");
  page.OnUnitFrames();
  // Converting the shown seconds back would give 60 and 30. The page returns the original frames
  // as long as the seconds were not edited.
  EXPECT_EQ(page.fields.startText, "75");
  EXPECT_EQ(page.fields.lengthText, "20");
  EXPECT_EQ(page.fields.unitLabel, "1秒=30フレーム");
  // A second typed in seconds is a second in frames.
  page.OnUnitSeconds();
  page.fields.startText = "3";
  page.ValidateField(TextField::kStart, false);
  page.OnUnitFrames();
  EXPECT_EQ(page.fields.startText, "90");
  // Only the edited field is converted, 3 x 30 = 90; the untouched length returns to its 20
  // frames.
  EXPECT_EQ(page.fields.lengthText, "20");
  // The row's insert command writes frames and switches the unit back.
  page.OnUnitSeconds();
  // The arguments are ticks: 1000 / 4 = 250 and 120 / 4 = 30.
  page.SetTimeFields(1000, 120);
  EXPECT_EQ(page.fields.timeUnit, 0);
  EXPECT_EQ(page.fields.startText, "250");
  EXPECT_EQ(page.fields.lengthText, "30");
}

TEST_F(TextPageFixture, ALoadedTextShowsItsDisplayedLengthInTheUnit) {
  timeline::DragItemTextData text;
  text.m_String = os::Utf8ToCp932("歌");
  text.m_X = 10;
  text.m_Y = 20;
  text.m_Anchor = 8;
  text.m_RubyColor = 0x102030;
  text.m_DisplayLength = 100;
  page.fields.colourTarget = 1;
  page.LoadItemForEdit(text, 400, 20, 7, 1.5);
  EXPECT_EQ(page.fields.text, "歌");
  EXPECT_EQ(page.fields.startText, "100");
  EXPECT_EQ(page.fields.lengthText, "42");  // (100 x 1.5 + 20) / 4
  EXPECT_EQ(page.fields.anchor, 8);
  // The stored position wins over the anchor, whose own point would be x 720.
  EXPECT_EQ(page.fields.xText, "10");
  // With the ruby as target the sliders show the ruby colour, and red is its low byte, 0x30.
  EXPECT_EQ(page.fields.sliders[0], 0x30);
  EXPECT_EQ(page.GetEditedSerial(), 7);
  page.fields.timeUnit = 1;
  page.LoadItemForEdit(text, 400, 20, 7, 1.5);
  // 400 ticks are 3.33 seconds and the displayed 170 ticks are 1.42; both are cut to whole
  // seconds.
  EXPECT_EQ(page.fields.startText, "3");
  EXPECT_EQ(page.fields.lengthText, "1");
}

TEST_F(TextPageFixture, ATextOverTheByteLimitIsCutAtAWholeCharacter) {
  struct Case {
    std::string typed;
    std::size_t bytes;  // of the text afterwards
    bool told;
  };
  const std::string a199(199, 'a');
  // The limit is 200 bytes in CP932, where a kanji takes two. 199 letters and a kanji make 201,
  // and since half a kanji cannot stay, 199 remain. 101 kanji are 202 bytes and lose exactly one
  // character.
  const Case cases[] = {
      {a199 + "漢", 199, true},
      {std::string(200, 'a'), 200, false},
      {a199 + "a漢", 200, true},
      {[] {
         std::string s;
         for (int i = 0; i < 101; ++i) s += "漢";
         return s;
       }(),
       200, true},
  };
  for (const Case& c : cases) {
    messages.clear();
    page.fields.text = c.typed;
    EXPECT_EQ(page.OnTextKillFocus(), c.told);
    // Measured after conversion because the field holds UTF-8, where the same kanji takes three
    // bytes.
    EXPECT_EQ(os::Utf8ToCp932(page.fields.text).size(), c.bytes);
    EXPECT_EQ(messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(messages[0], "文字数は半角で200文字までです。");
    }
  }
}

TEST_F(TextPageFixture, AResetPutsTheDefaultsBackAndTheProjectsSerialIsUsed) {
  page.OnSlider(0, 1);
  page.ApplyAnchor(8);
  page.fields.japaneseOnly = 0;
  timeline::FontDesc big;
  big.height = -99;
  page.SetTargetFont(big);
  page.ResetFields();
  EXPECT_EQ(page.TextColor(), 0xFFFFFFu);
  EXPECT_EQ(page.fields.anchor, 0);
  EXPECT_EQ(page.fields.xText, "0");
  EXPECT_EQ(page.fields.japaneseOnly, 1);
  EXPECT_EQ(page.fields.lengthText, "30");
  EXPECT_EQ(page.TextFont().height, -36);
  // With the project's serial, a paste that took numbers is seen by the page.
  int projectSerial = 5;
  // Both lambdas hold a reference to the local `projectSerial`, so the page must not use these
  // ports after this test body ends. The insert reads 5 through the first and stores 6 through the
  // second.
  page.Ports().nextSerial = [&] { return projectSerial; };
  page.Ports().setNextSerial = [&](int n) { projectSerial = n; };
  Insert("a", "0", "1");
  EXPECT_EQ(Item(0)->m_ContentId, 5);
  EXPECT_EQ(projectSerial, 6);
}

}  // namespace
}  // namespace korvel::tabs
