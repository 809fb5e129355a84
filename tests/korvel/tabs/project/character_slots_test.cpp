// The project page's character slots and placement fields against a
// recording engine: the fallback chains of loading every slot, the open
// dialog's result bits, discarding, stepping, the package and stage look-ups,
// and the X, Z and direction edits with their history steps.
#include "korvel/tabs/project/character_slots.h"
#include "korvel/tabs/project/initial_position_edits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/os/cp932.h"
#include "tests/korvel/tabs/project/recording_slot_engine.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

using fixtures::RecordingEngine;

using editors::CharacterLoadRequest;

// Test double that keeps the single-line steps and drops the other two kinds, so a test that
// counts steps sees only what arrives through RecordTimelineHistoryForLine.
class RecordingHistory final : public korvel::timeline::TimelineHistoryRecorder {
 public:
  void RecordTimelineHistoryForItem(int, const korvel::timeline::ChangeList&, int, int) override {}
  void RecordTimelineHistory(const std::vector<int>&, const std::vector<korvel::timeline::ChangeList>&, int,
                             int) override {}
  void RecordTimelineHistoryForLine(int key, int opCode, int value) override {
    steps.push_back({key, opCode, value});
  }
  struct Step {
    int key, op, value;
  };
  std::vector<Step> steps;
};

// The operation names are kept as UTF-8, so tests compare them with plain literals, while the
// page's labels are CP932 and need Utf8ToCp932 on the expected side.
class RecordingWindows final : public korvel::shell::EditorWindowsAccess {
 public:
  void SetPendingOperationName(const std::string& textUtf8) override { pending.push_back(textUtf8); }
  std::vector<std::string> pending;
};

// The entry starts zeroed and the copy stops one byte short of the buffer, so the name stays
// terminated even when the CP932 text is too long and gets cut.
CharacterListEntry DbEntry(int number, const char* nameUtf8) {
  CharacterListEntry e{};
  e.number = number;
  const std::string name = os::Utf8ToCp932(nameUtf8);
  std::strncpy(e.name, name.c_str(), sizeof(e.name) - 1);
  return e;
}

// Member order matters here: home comes before the project that writes into it, and slots comes
// last because its ports point at the members above. Destruction runs the other way, so slots goes
// first. The ports hold plain addresses, so a copied Fixture would still point into the original.
struct Fixture {
  testsupport::TempHome home;  // the settings and backups the project writes
  korvel::timeline::CEditData project;
  RecordingEngine engine;
  RecordingHistory history;
  RecordingWindows windows;
  std::vector<CharacterListEntry> database{DbEntry(3, "ミラ")};
  // The order is deliberate: aa.chf stands before A.chf, so a look-up for a.chf that compared only
  // the end of the path would stop at the wrong entry. The capital A also requires the match to
  // ignore case.
  std::vector<std::string> packagedCharacters{"data/database/aa.chf", "data/database/A.chf",
                                              "data/database/ba.chf"};
  std::vector<std::string> packagedCostumes{"data/database/aa.drf", "data/database/a.drf"};
  // Empty unless a test adds rows; StageGroundOffset gives 0 for an empty list.
  std::vector<StageRecord> stages;
  CharacterSlots slots{Ports()};

  CharacterSlotPorts Ports() {
    CharacterSlotPorts p;
    p.project = &project;
    p.engine = &engine;
    p.database = &database;
    p.packagedCharacters = &packagedCharacters;
    p.packagedCostumes = &packagedCostumes;
    p.stages = &stages;
    p.history = &history;
    p.windows = &windows;
    return p;
  }
};

const std::string kDefault = os::Utf8ToCp932("デフォルト");

// [SECTION] loading every slot

TEST(CharacterSlotsLoadAll, EachSlotFallsBackFromFileToDatabaseToDefaultToPackage) {
  // One slot's starting names, the files the engine can find, and the calls and end state expected
  // from them. A "pkg:" prefix marks a path that is read from a package.
  struct Case {
    const char* name;
    std::string character, costume;
    std::vector<std::string> files;
    // Holds the chf calls first and the db calls after them, because the test gathers the two
    // kinds separately. The order within a kind is checked, the order between the kinds is not.
    std::vector<std::string> characterLoads;  // expected chf/db calls
    std::vector<std::string> costumeLoads;    // expected drf/dbcostume calls
    std::string finalCharacter, finalCostume;
    size_t messages;
    bool inUse;
  };
  const std::string mira = os::Utf8ToCp932("ミラ");
  // A name is tried as a file first, then looked up in the database: ミラ gives "chf 0 ミラ", fails,
  // and becomes "db 0 3" through DbEntry's number 3. For old/dir/a.chf the retry takes the bare
  // name a.chf and finds data/database/A.chf in the package. In the last case the costume still
  // loads although the character failed, so there is one message and the slot stays unused.
  const std::vector<Case> cases = {
      {"files that exist", "c/x.chf", "c/x.drf", {"c/x.chf", "c/x.drf"}, {"chf 0 c/x.chf"}, {"drf 0 c/x.drf"},
       "c/x.chf", "c/x.drf", 0, true},
      {"a database name with its costume", mira, "", {},
       {"chf 0 " + mira, "db 0 3"}, {"drf 0", "dbcostume 0 3"}, mira, mira, 0, true},
      {"the default character with an empty costume", kDefault, "", {},
       {"chf 0 " + kDefault, "db 0 0"}, {"drf 0", "dbcostume 0 0"}, kDefault, "", 0, true},
      // The engine's character is database number 1: its default costume.
      {"a character file without a costume file", "c/x.chf", kDefault, {"c/x.chf"}, {"chf 0 c/x.chf"},
       {"drf 0 " + kDefault, "dbcostume 0 1"}, "c/x.chf", kDefault, 0, true},
      {"a character file with an empty costume", "c/x.chf", "", {"c/x.chf"}, {"chf 0 c/x.chf"},
       {"drf 0", "dbcostume 0 1"}, "c/x.chf", "", 0, true},
      {"moved files found in a package by file name", "old/dir/a.chf", "old/dir/a.drf",
       {"pkg:data/database/A.chf", "pkg:data/database/a.drf"},
       {"chf 0 old/dir/a.chf", "chf 0 pkg:data/database/A.chf"},
       {"drf 0 old/dir/a.drf", "drf 0 pkg:data/database/a.drf"}, "a.chf", "a.drf", 0, true},
      {"a character found nowhere", "gone/z.chf", "gone/z.drf", {"gone/z.drf"}, {"chf 0 gone/z.chf"},
       {"drf 0 gone/z.drf"}, "z.chf", "gone/z.drf", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Number 3 matches the ミラ entry in the fixture's database, and 0 serves the default character.
    // The costumes also need 1, the number used when a character file comes without a usable
    // costume.
    f.engine.databaseNumbers = {0, 3};
    f.engine.databaseCostumes = {0, 1, 3};
    f.engine.files.insert(c.files.begin(), c.files.end());
    f.slots.SetCharacterFileName(0, 0, c.character);
    f.slots.SetCharacterFileName(0, 1, c.costume);
    f.slots.OnLoadCharacters();
    std::vector<std::string> characterLoads = f.engine.CallsOf("chf");
    // The space after "db" matters: without it the dbcostume calls would be counted among the
    // character loads too.
    for (const std::string& s : f.engine.CallsOf("db ")) characterLoads.push_back(s);
    std::vector<std::string> costumeLoads = f.engine.CallsOf("drf");
    for (const std::string& s : f.engine.CallsOf("dbcostume")) costumeLoads.push_back(s);
    EXPECT_EQ(characterLoads, c.characterLoads);
    EXPECT_EQ(costumeLoads, c.costumeLoads);
    // The slot's own path may differ from the project's: after the package look-up the slot holds
    // a.chf while the project still holds old/dir/a.chf.
    EXPECT_EQ(f.slots.Slot(0).characterPath, c.finalCharacter);
    EXPECT_EQ(f.slots.Slot(0).costumePath, c.finalCostume);
    EXPECT_EQ(f.engine.messages.size(), c.messages);
    // The project's header value, the engine's visibility and the page's loaded flag have to
    // agree, and the character is built once only when the slot ends up in use.
    EXPECT_EQ(f.project.GetHeaderValue(0) != 0, c.inUse);
    EXPECT_EQ(f.engine.visibleSlots[0], c.inUse);
    EXPECT_EQ(f.slots.Slot(0).loaded, c.inUse);
    EXPECT_EQ(f.engine.CallsOf("build").size(), c.inUse ? 1u : 0u);
    // The project keeps the paths as they were given, for a later retry.
    EXPECT_EQ(f.project.GetCharacterFile(0, 0), c.character);
  }
}

TEST(CharacterSlotsLoadAll, AFailingMiddleSlotLeavesTheOthersLoadedAndTheCurrentSlotKept) {
  Fixture f;
  f.engine.files = {"a.chf", "a.drf", "c.chf", "c.drf"};
  // Makes the slot that is about to fail the current one, so the checks at the end show that
  // loading every slot neither moves the selection nor leaves discarding enabled for it.
  f.slots.OnNextCharacter();  // slot 1 current
  // Slots 0 and 2 get names the engine has as files; slot 1 gets missing.chf and missing.drf,
  // which are in neither the files nor the packages.
  for (int slot = 0; slot < 3; ++slot) {
    const char* base[] = {"a", "missing", "c"};
    f.slots.SetCharacterFileName(slot, 0, std::string(base[slot]) + ".chf");
    f.slots.SetCharacterFileName(slot, 1, std::string(base[slot]) + ".drf");
  }
  f.slots.OnLoadCharacters();
  EXPECT_EQ(f.project.GetHeaderValue(0), 1);
  EXPECT_EQ(f.project.GetHeaderValue(1), 0);
  EXPECT_EQ(f.project.GetHeaderValue(2), 1);
  EXPECT_FALSE(f.engine.visibleSlots[1]);
  EXPECT_TRUE(f.engine.visibleSlots[2]);
  EXPECT_EQ(f.engine.CallsOf("build"), (std::vector<std::string>{"build 0", "build 2"}));
  // Loading every slot starts the idle motion with "once", whereas a load through the dialog
  // starts it with "loop".
  EXPECT_EQ(f.engine.CallsOf("idle"), (std::vector<std::string>{"idle 0 once", "idle 2 once"}));
  // Two messages from one slot: the costume is still tried after the character has failed, and
  // each failure is reported with its own file name after the bar.
  ASSERT_EQ(f.engine.messages.size(), 2u);
  EXPECT_EQ(f.engine.messages[0], "キャラクターのロードに失敗しました|missing.chf");
  EXPECT_EQ(f.engine.messages[1], "衣装のロードに失敗しました|missing.drf");
  EXPECT_EQ(f.slots.Current(), 1);
  EXPECT_FALSE(f.slots.DiscardEnabled());
}

TEST(CharacterSlotsLoadAll, ASlotWithBothPathsEmptyIsLeftAlone) {
  Fixture f;
  f.slots.OnLoadCharacters();
  // Not even a failed attempt may reach the engine. This differs from a slot with a character and
  // an empty costume, where the costume load is called with an empty path.
  EXPECT_TRUE(f.engine.calls.empty());
  EXPECT_EQ(f.project.GetHeaderValue(0), 0);
}

TEST(CharacterSlotsLoadAll, ARecordTheSceneRefusesLeavesTheSlotUnused) {
  Fixture f;
  f.engine.files = {"x.chf", "x.drf"};
  // Both files exist, so the refused record is the only thing that can keep the slot from being
  // used.
  f.engine.refuseEditData = true;
  f.slots.SetCharacterFileName(0, 0, "x.chf");
  f.slots.SetCharacterFileName(0, 1, "x.drf");
  f.slots.OnLoadCharacters();
  EXPECT_EQ(f.project.GetHeaderValue(0), 0);
  EXPECT_FALSE(f.engine.visibleSlots[0]);
  EXPECT_FALSE(f.slots.Slot(0).loaded);
}

TEST(CharacterSlotsPackages, AFileNameMatchesOnlyAnEntryOfThatExactName) {
  const std::vector<std::string> packaged = {"data/database/aa.chf", "data/database/ba.chf", "data/database/A.CHF",
                                             "data/database/a.chf.bak"};
  // aa.chf and ba.chf end in the same letters but are other files, and a.chf.bak goes on past the
  // name. What remains is A.CHF, returned in the package's own spelling.
  EXPECT_EQ(FindPackagedFile(packaged, "a.chf"), "data/database/A.CHF");
  EXPECT_EQ(FindPackagedFile(packaged, "b.chf"), "");
  // An empty result means not found, so an empty name must not match an entry by accident.
  EXPECT_EQ(FindPackagedFile(packaged, ""), "");
}

// Numbers and row positions are made to differ: stage 7 sits in row 1, so indexing the list by
// stage number would give wrong offsets.
TEST(CharacterSlotsStage, TheGroundOffsetComesFromTheRowWithTheStageNumber) {
  std::vector<StageRecord> stages(3);
  stages[0].number = 0;
  stages[0].lightingOffset = 1.0f;
  stages[1].number = 7;
  stages[1].lightingOffset = 2.0f;
  stages[2].number = 2;
  stages[2].lightingOffset = 3.0f;
  EXPECT_EQ(StageGroundOffset(stages, 2), 3.0f);  // row 2 is stage 2, row index 1 is not
  EXPECT_EQ(StageGroundOffset(stages, 7), 2.0f);
  // Neither 999 nor 50 has a row, so the offset falls back to 1.0, the value of the first row.
  // With no rows at all the result is 0.
  EXPECT_EQ(StageGroundOffset(stages, 999), 1.0f);
  EXPECT_EQ(StageGroundOffset(stages, 50), 1.0f);
  EXPECT_EQ(StageGroundOffset({}, 2), 0.0f);
}

// [SECTION] the open dialog

TEST(CharacterSlotsLoadButton, TheResultBitsDecideLabelsPathsAndTheProjectFiles) {
  // What the dialog hands back, followed by what the page shows and what the project stores.
  // Labels and project names are listed apart because they can differ for the same load.
  struct Case {
    const char* name;
    uint32_t flags;
    const char* outCharacter;
    const char* outCostume;
    int32_t costumeSource;
    std::string label, costumeLabel, projectCharacter, projectCostume;
    bool loaded;
    size_t steps;
  };
  const uint32_t ok = editors::kOpenResultDone;
  const std::string notLoaded = os::Utf8ToCp932("読み込まれていません");
  // The cases with 0x4 expect the costume file's name as the costume label, those with 0x10 expect
  // the character's name again. Labels show only the file name, x.chf for d/x.chf, while the
  // project keeps the full path. The default character is labelled デフォルト but stored as two empty
  // names, so only the header value tells the project that the slot is in use.
  const std::vector<Case> cases = {
      {"character and costume files", 0x1 | 0x4 | ok, "d/x.chf", "d/x.drf", 0, "x.chf", "x.drf", "d/x.chf",
       "d/x.drf", true, 1},
      {"a database character with its costume", 0x2 | 0x10 | ok, "", "", 1, "Mira", "Mira", "Mira", "Mira", true,
       1},
      {"a database character with a costume file", 0x2 | 0x4 | ok, "", "d/y.drf", 0, "Mira", "y.drf", "Mira",
       "d/y.drf", true, 1},
      {"the default character", 0x8 | 0x1 | 0x10 | ok, "", "", 0, kDefault, kDefault, "", "", true, 1},
      {"cancelled", editors::kOpenResultCancelled, "", "", 0, notLoaded, notLoaded, "", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The engine is given no files, so the slot has to count as loaded on the dialog's answer
    // alone.
    Fixture f;
    f.slots.SelectSlot(1);
    // This callback plays the dialog: it checks the request it was given, fills in the paths and
    // the costume source, and returns the same flags it stores in the request.
    const bool loaded = f.slots.OnLoadButton([&](CharacterLoadRequest& r, int32_t* costumeSource) {
      EXPECT_EQ(r.slot, 1);
      EXPECT_EQ(r.fallback, 1);  // an empty slot
      std::strcpy(r.characterPath, c.outCharacter);
      std::strcpy(r.costumePath, c.outCostume);
      *costumeSource = c.costumeSource;
      return r.resultFlags = c.flags;
    });
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(f.slots.CharacterLabel(), c.label);
    EXPECT_EQ(f.slots.CostumeLabel(), c.costumeLabel);
    EXPECT_EQ(f.project.GetCharacterFile(1, 0), c.projectCharacter);
    EXPECT_EQ(f.project.GetCharacterFile(1, 1), c.projectCostume);
    EXPECT_EQ(f.project.GetHeaderValue(1), c.loaded ? 1 : 0);
    EXPECT_EQ(f.slots.Slot(1).loaded, c.loaded);
    EXPECT_EQ(f.slots.DiscardEnabled(), c.loaded);
    ASSERT_EQ(f.history.steps.size(), c.steps);
    if (c.steps) {
      // Row keys are panel x 10 + row, so slot 1 gives 1 x 10 + 0 = 10.
      EXPECT_EQ(f.history.steps[0].key, 10);  // character 2's panel
      EXPECT_EQ(f.history.steps[0].op, 16);
      // The user sees slots counted from 1, so slot 1 is named キャラクター 2.
      EXPECT_EQ(f.windows.pending.back(), "キャラクター 2読み込み");
      EXPECT_EQ(f.engine.CallsOf("idle"), std::vector<std::string>{"idle 1 loop"});
    }
  }
}

TEST(CharacterSlotsLoadButton, ALoadedCharacterStandsAtItsInitialPlacement) {
  Fixture f;
  f.stages.resize(1);
  f.stages[0].lightingOffset = 0.5f;
  // The project addresses the position by axis, 0 for X and 2 for Z, while the recording engine
  // keeps a pair. The -4 set on axis 2 is therefore expected at index 1 below.
  f.project.SetInitialPosition(2, 0, 12.0f);
  f.project.SetInitialPosition(2, 2, -4.0f);
  f.project.SetInitialDirection(2, 90.0f);
  f.slots.SelectSlot(2);
  f.slots.OnLoadButton([](CharacterLoadRequest& r, int32_t*) {
    std::strcpy(r.characterPath, "x.chf");
    return r.resultFlags = 0x1 | 0x10 | editors::kOpenResultDone;
  });
  EXPECT_EQ(f.engine.positions[2][0], 12.0f);
  EXPECT_EQ(f.engine.positions[2][1], -4.0f);
  EXPECT_EQ(f.engine.yaws[2], 90.0f);
  EXPECT_EQ(f.engine.groundOffsets[2], 0.5f);
  EXPECT_TRUE(f.engine.visibleSlots[2]);
  EXPECT_EQ(f.engine.CallsOf("build"), std::vector<std::string>{"build 2"});
}

TEST(CharacterSlotsLoadButton, ADialogThatFailsPartWayGivesALoadedSlotItsOwnCharacterBack) {
  Fixture f;
  f.engine.files = {"c/mira.chf", "c/mira.drf"};
  f.slots.SetCharacterFileName(0, 0, "c/mira.chf");
  f.slots.SetCharacterFileName(0, 1, "c/mira.drf");
  f.slots.OnLoadCharacters();
  ASSERT_TRUE(f.slots.Slot(0).loaded);
  // Drops the calls of the first load, so the chf call found below can only come from putting the
  // character back.
  f.engine.calls.clear();
  // The new character file could not be read; the dialog said so itself.
  EXPECT_FALSE(f.slots.OnLoadButton([](CharacterLoadRequest& r, int32_t*) {
    std::strcpy(r.characterPath, "c/broken.chf");
    return r.resultFlags = 0x80000001u | 0x10000000u;
  }));
  // The slot's own character is read from its file again, and the path the dialog wrote into the
  // request must not replace the slot's. As nothing changed for the user, no history step is
  // recorded either.
  EXPECT_EQ(f.engine.CallsOf("chf"), std::vector<std::string>{"chf 0 c/mira.chf"});
  EXPECT_TRUE(f.slots.Slot(0).loaded);
  EXPECT_EQ(f.slots.Slot(0).characterPath, "c/mira.chf");
  EXPECT_EQ(f.project.GetHeaderValue(0), 1);
  EXPECT_TRUE(f.engine.visibleSlots[0]);
  EXPECT_TRUE(f.history.steps.empty());
}

TEST(CharacterSlotsLoadButton, SpecialNamesReachTheDialogAsEmptyFieldsAndACancelPutsThemBack) {
  Fixture f;
  // Only ミラ is known as a database name. ふわふわ is unknown, yet the dialog must get an empty field
  // for it too, since it is no file path.
  f.engine.databaseNames = {os::Utf8ToCp932("ミラ")};
  // Set directly in the project without loading anything, which shows that the request's fallback
  // value follows the project's header value.
  f.project.SetHeaderValue(0, 1);
  const std::vector<std::pair<std::string, std::string>> slots = {
      {os::Utf8ToCp932("ミラ"), kDefault}, {os::Utf8ToCp932("ふわふわ"), "d/x.drf"}, {"d/c.chf", "d/c.drf"}};
  const std::vector<std::pair<std::string, std::string>> handed = {{"", ""}, {"", "d/x.drf"}, {"d/c.chf", "d/c.drf"}};
  for (size_t i = 0; i < slots.size(); ++i) {
    f.slots.SetCharacterFileName(0, 0, slots[i].first);
    f.slots.SetCharacterFileName(0, 1, slots[i].second);
    f.slots.OnLoadButton([&](CharacterLoadRequest& r, int32_t*) {
      EXPECT_EQ(std::string(r.characterPath), handed[i].first);
      EXPECT_EQ(std::string(r.costumePath), handed[i].second);
      EXPECT_EQ(r.fallback, 0);  // the project has the slot in use
      return r.resultFlags = editors::kOpenResultCancelled;
    });
    // Checked inside the loop because the next round overwrites the names. The dialog saw empty
    // fields, but the slot must still hold ミラ and デフォルト afterwards.
    EXPECT_EQ(f.slots.Slot(0).characterPath, slots[i].first);
    EXPECT_EQ(f.slots.Slot(0).costumePath, slots[i].second);
  }
  EXPECT_TRUE(f.history.steps.empty());
}

// [SECTION] discarding and stepping

TEST(CharacterSlotsDiscard, ADiscardedSlotIsEmptyInThePageAndTheProjectInOneStep) {
  Fixture f;
  f.engine.files = {"x.chf", "x.drf"};
  // Slots 0 and 1 have no names and are left alone by the load, so slot 2 is the only one in use.
  f.slots.SelectSlot(2);
  f.slots.SetCharacterFileName(2, 0, "x.chf");
  f.slots.SetCharacterFileName(2, 1, "x.drf");
  f.slots.OnLoadCharacters();
  ASSERT_EQ(f.project.GetHeaderValue(2), 1);
  EXPECT_TRUE(f.slots.DiscardEnabled());

  // Answering no to the question must leave the slot as it was.
  EXPECT_FALSE(f.slots.OnDiscardCharacter([](const std::string&) { return false; }));
  EXPECT_EQ(f.project.GetHeaderValue(2), 1);

  std::string asked;
  EXPECT_TRUE(f.slots.OnDiscardCharacter([&](const std::string& name) {
    asked = name;
    return true;
  }));
  EXPECT_EQ(asked, "キャラクター 3");
  EXPECT_EQ(f.project.GetHeaderValue(2), 0);
  EXPECT_EQ(f.project.GetCharacterFile(2, 0), "");
  EXPECT_FALSE(f.engine.visibleSlots[2]);
  EXPECT_FALSE(f.slots.Slot(2).loaded);
  EXPECT_EQ(f.slots.CharacterLabel(), os::Utf8ToCp932("読み込まれていません"));
  EXPECT_FALSE(f.slots.DiscardEnabled());
  // One step in all: neither loading every slot nor the refused discard records anything.
  ASSERT_EQ(f.history.steps.size(), 1u);
  // Discarding is recorded as operation 17, loading through the dialog as 16.
  EXPECT_EQ(f.history.steps[0].op, 17);
  EXPECT_EQ(f.windows.pending.back(), "キャラクター 3破棄");
}

TEST(CharacterSlotsStepping, TheSlotsWrapRoundAndShowTheirOwnLabels) {
  Fixture f;
  // Setting a name is enough to change the label; nothing is loaded in this test. Stepping back
  // from slot 0 wraps to 2, and stepping on from 2 wraps to 0.
  f.slots.SetCharacterFileName(2, 0, "dir/two.chf");
  f.slots.OnPrevCharacter();
  EXPECT_EQ(f.slots.Current(), 2);
  EXPECT_EQ(f.slots.CharacterLabel(), "two.chf");
  EXPECT_EQ(f.slots.CostumeLabel(), os::Utf8ToCp932("読み込まれていません"));
  f.slots.OnNextCharacter();
  EXPECT_EQ(f.slots.Current(), 0);
  EXPECT_EQ(f.slots.CharacterLabel(), os::Utf8ToCp932("読み込まれていません"));
}

// [SECTION] the placement fields

struct PositionFixture {
  // As in Fixture, edits comes last because its ports point at the members above. The step
  // callback captures this, so the fixture must not be copied or moved.
  testsupport::TempHome home;  // the settings and backups the project writes
  korvel::timeline::CEditData project;
  RecordingEngine engine;
  std::vector<int> steps;
  InitialPositionEdits edits{Ports()};

  InitialPositionPorts Ports() {
    InitialPositionPorts p;
    p.project = &project;
    p.engine = &engine;
    p.recordPositionStep = [this](int slot) { steps.push_back(slot); };
    return p;
  }
};

TEST(InitialPositionEdits, TypingMovesTheCharacterLiveAndTheCommitRecordsOneStep) {
  // One change of the text: written is the text expected back from OnTextChanged, or nullopt where
  // the field is left as typed, and x is slot 0's position right after it.
  struct Step {
    const char* typed;
    std::optional<std::string> written;
    float x;
  };
  struct Case {
    const char* name;
    std::vector<Step> typing;
    const char* committedText;
    float finalX;
    size_t steps;
  };
  // The field counts in tenths, so "-25" means -2.5 and the bound 5000 means 500.0. Typing 30 and
  // then clearing the field keeps 3.0 until the commit turns the empty text into 0. That equals
  // the value recorded at the start, so no step is due although the character moved in between.
  const std::vector<Case> cases = {
      {"a minus on its way to a negative number", {{"-", std::nullopt, 0.0f}, {"-25", "-25", -2.5f}}, "-25", -2.5f,
       1},
      {"an emptied field stays empty until it is left", {{"30", "30", 3.0f}, {"", std::nullopt, 3.0f}}, "0", 0.0f,
       0},  // back at the recorded value: no step
      {"digits past the bound stop at it",
       {{"7", "7", 0.7f}, {"70", "70", 7.0f}, {"700", "700", 70.0f}, {"7000", "5000", 500.0f}},
       "5000",
       500.0f,
       1},
      {"text that is no number keeps the last value", {{"12", "12", 1.2f}, {"12x", std::nullopt, 1.2f}}, "12", 1.2f,
       1},
      {"the same value typed again records nothing", {{"0", std::nullopt, 0.0f}}, "0", 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PositionFixture f;
    // Takes the project's placement as the starting point: X is 0 for slot 0 and -10 for slot 1.
    f.edits.ReadFromProject();
    for (const Step& step : c.typing) {
      SCOPED_TRACE(step.typed);
      EXPECT_EQ(f.edits.OnTextChanged(PositionField::kX, step.typed), step.written);
      EXPECT_FLOAT_EQ(f.edits.X(0), step.x);
    }
    // The commit gets the last typed text as it is, even "7000" or "12x", and must return the text
    // the field ends up showing.
    EXPECT_EQ(f.edits.OnCommit(PositionField::kX, c.typing.back().typed), c.committedText);
    EXPECT_FLOAT_EQ(f.edits.X(0), c.finalX);
    EXPECT_EQ(f.project.GetInitialPlacement().positions[0][0], c.finalX);
    EXPECT_EQ(f.steps.size(), c.steps);
    EXPECT_EQ(f.edits.X(1), -10.0f);  // the other slots stay where the project puts them
  }
}

TEST(InitialPositionEdits, TheDirectionTurnsTheCharacterAndAnUnusableTextGivesTheLastOneBack) {
  PositionFixture f;
  f.edits.ReadFromProject();
  EXPECT_EQ(f.edits.OnTextChanged(PositionField::kDirection, "45"), "45");
  EXPECT_FLOAT_EQ(f.engine.yaws[0], 45.0f);
  // Degrees are taken as typed, without the tenths of the position fields, and stop at 360.
  EXPECT_EQ(f.edits.OnTextChanged(PositionField::kDirection, "400"), "360");
  // An empty direction brings back the last usable value, unlike an empty X, which becomes 0.
  EXPECT_EQ(f.edits.OnCommit(PositionField::kDirection, ""), "360");
  EXPECT_EQ(f.project.GetInitialPlacement().directions[0], 360.0f);
  // Two changes and one commit make a single step, recorded for slot 0.
  EXPECT_EQ(f.steps, std::vector<int>{0});
}

TEST(InitialPositionEdits, RestoringAnotherSlotMovesThatCharacterAndTheFieldsKeepTheCurrentSlot) {
  PositionFixture f;
  f.project.SetInitialPosition(2, 0, -1.5f);
  f.project.SetInitialPosition(2, 2, 4.0f);
  f.edits.ReadFromProject();
  f.edits.SetCurrentSlot(1);
  // Typed but not committed: slot 1 now stands at 2.0 only live, which is what restoring another
  // slot could disturb.
  f.edits.OnTextChanged(PositionField::kX, "20");
  f.project.SetInitialPosition(2, 0, -1.5f);  // the value an undo puts back
  f.edits.RestoreInitialPosition(2);
  EXPECT_FLOAT_EQ(f.engine.positions[2][0], -1.5f);
  EXPECT_FLOAT_EQ(f.engine.positions[2][1], 4.0f);
  // Slot 1 keeps its uncommitted X, and the fields still show slot 1, with its Z of -10.0 written
  // as -100.
  EXPECT_FLOAT_EQ(f.engine.positions[1][0], 2.0f);
  EXPECT_EQ(f.edits.Text(PositionField::kX), "20");
  EXPECT_EQ(f.edits.Text(PositionField::kZ), "-100");
  // Restoring must not record a step, or an undo would itself add to the history.
  EXPECT_TRUE(f.steps.empty());
}

}  // namespace
}  // namespace korvel::tabs
