// The character and costume open dialog without its widgets: the entries and
// their rules, the costume peek, what OK loads and the flags it reports, and
// the browse that keeps the current directory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_files.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "editors/open_dialog/character_open_dialog_logic.h"
#include "platform/os/cp932.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using namespace editors;
namespace fs = std::filesystem;

// The record flag of a database character that keeps its own costume: its entry locks both path
// fields, and the costume editor's list leaves it out.
constexpr uint32_t kFlagA = 0x1;
const CharacterOpenOptions kOptions{"Tevora －コルヴェル－"};

// Character slots and database lists outlive a single test, so the fixture clears them before and
// after each one. Slot 1 is the slot the dialog loads into; slot 2 serves as the workshop from
// which the helpers write character and costume files, so a helper call does not touch what slot 1
// shows.
class CharacterOpenDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app = std::make_unique<testsupport::ScopedAppFolder>(m_dir.Path());
    ClearCharacterDbList();
    ClearPartsDatabase();
    ResetCharacterSlots();
    // File kind 1 is the character file a slot was loaded from, the one WriteCostume sets on slot
    // 2. A path left by an earlier test would otherwise still be there.
    for (int s = 0; s < 3; ++s) {
      ClearSlotFile(s, 1);
      ClearSlotFile(s, 2);
    }
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
  }
  void TearDown() override {
    ClearCharacterDbList();
    ClearPartsDatabase();
    ResetCharacterSlots();
  }
  // The engine's CP932 form of a path in the test's folder, as the dialog holds paths.
  std::string PathOf(const std::string& name) const { return m_dir.EnginePath(name); }
  // Database character n, listed.
  void AddDbCharacter(int n, const char* name, uint32_t flags) {
    // Both steps are needed: the record file under the app folder is what gets loaded, and the
    // registration is what lists the number. The file name comes from FormatCharacterDbPath, so
    // that a test can find and remove the same file later.
    auto r = std::make_unique<CharacterRecord>();
    ResetCharacterRecord(r.get());
    r->SetTextAt(chr::kName, chr::kNameBytes, name);
    r->SetInt32At(chr::kDbNumber, n);
    r->SetUint32At(chr::kFlags, flags);
    char path[64];
    FormatCharacterDbPath(path, sizeof path, n);
    testsupport::WriteFileBytes(m_dir.Path() / path,
                                std::string(reinterpret_cast<const char*>(r->Data()), chr::kRecordBytes));
    RegisterCharacterDbEntry(n);
  }
  // A character file of a character named `name` (written from slot 2).
  std::string WriteCharacter(const std::string& file, const char* name) {
    // Slot 2 keeps the name afterwards. The path is returned in the engine's encoding, ready for a
    // form's field or a request.
    const std::string path = PathOf(file);
    fs::create_directories(os::ToFileSystemPath(path).parent_path());
    SetCharacterName(2, name);
    EXPECT_EQ(WriteCharacterFile(2, kCharacterFileKind, nullptr, path.c_str()), S_OK);
    return path;
  }
  // A costume file made on slot 2 while it showed `characterFile` (may be
  // empty) and database character dbNumber.
  std::string WriteCostume(const std::string& file, const std::string& characterFile, int dbNumber) {
    const std::string path = PathOf(file);
    fs::create_directories(os::ToFileSystemPath(path).parent_path());
    // The character path of an earlier costume is cleared first, or a costume made for no file
    // would carry the one before. A dbNumber of 0 stands for no database character.
    ClearSlotFile(2, 1);
    if (!characterFile.empty()) SetSlotFilePath(2, 1, characterFile.c_str());
    SetCharacterDbNumber(2, dbNumber);
    EXPECT_EQ(WriteCharacterFile(2, kCostumeFileKind, nullptr, path.c_str()), S_OK);
    return path;
  }
  // The form works on *m_request itself and writes its results there, so a test must not replace
  // m_request while it still uses a form opened on the old one. The int behind costumeFlag is
  // written by Accept and must live as long as the form. Init fills the entry list, so database
  // characters have to be added before this call.
  std::unique_ptr<CharacterOpenForm> OpenForm(int32_t* costumeFlag = nullptr) {
    auto form = std::make_unique<CharacterOpenForm>(*m_request, costumeFlag, kOptions);
    form->Init();
    return form;
  }

  // Members are destroyed in reverse order, so the app folder is released before the temporary
  // directory under it goes.
  testsupport::TempDir m_dir;
  std::unique_ptr<testsupport::ScopedAppFolder> m_app;
  std::unique_ptr<CharacterLoadRequest> m_request;
  // Records the message boxes for the whole test. Tests that run several cases put a local script
  // in each pass, so that its count starts at zero.
  testsupport::MessageBoxScript m_boxes;
};

// The characters are registered as 7, then 3, so the order 3, 7 can come from the numbers alone.
// Entry 0 is the load from a file, which puts number 7, the one slot 1 shows, on entry 2.
TEST_F(CharacterOpenDialog, entries_list_the_database_in_number_order_and_select_the_slots_character) {
  AddDbCharacter(7, "Seven", 0);
  AddDbCharacter(3, "Three", kFlagA);
  SetCharacterDbNumber(1, 7);
  std::strcpy(m_request->characterPath, "old.chf");
  std::strcpy(m_request->costumePath, "old.drf");
  auto form = OpenForm();
  ASSERT_EQ(form->EntryNames().size(), 3u);
  EXPECT_EQ(os::Cp932ToUtf8(form->EntryNames()[0]), "ファイルから読み込む...");
  EXPECT_EQ(form->EntryNames()[1], "Three");
  EXPECT_EQ(form->EntryNames()[2], "Seven");
  EXPECT_EQ(form->EntryDbNumber(2), 7);
  EXPECT_EQ(form->Selection(), 2);
  // A database character empties the character field; the costume stays.
  EXPECT_EQ(form->CharacterPath(), "");
  EXPECT_EQ(form->CostumePath(), "old.drf");

  // The rule of each entry: character field, then costume field.
  const struct {
    int entry;
    bool characterEditable;
    bool costumeEditable;
  } cases[] = {{0, true, true}, {1, false, false}, {2, false, true}, {99, true, true}};
  // Entry 1 is Three, whose flag locks both fields; entry 2 is Seven, which locks the character
  // field alone. 99 lies past the end of the list and acts like entry 0.
  for (const auto& c : cases) {
    form->Select(c.entry);
    EXPECT_EQ(form->CharacterFieldEditable(), c.characterEditable) << c.entry;
    EXPECT_EQ(form->CharacterBrowseEnabled(), c.characterEditable) << c.entry;
    EXPECT_EQ(form->CostumeFieldEditable(), c.costumeEditable) << c.entry;
    EXPECT_EQ(form->CostumeBrowseEnabled(), c.costumeEditable) << c.entry;
  }

  // A slot without a listed database character starts on entry 0 with its file.
  SetCharacterDbNumber(1, 5);
  // Number 5 is not listed. The first form emptied its own character field without touching the
  // request, so old.chf is still there to be shown.
  auto other = OpenForm();
  EXPECT_EQ(other->Selection(), 0);
  EXPECT_EQ(other->CharacterPath(), "old.chf");
}

// Both a character path and a costume path are given, and neither may have an effect: the
// character wears its own costume, no box comes up and both request paths end empty.
TEST_F(CharacterOpenDialog, a_database_character_with_its_own_costume_ignores_the_costume_field) {
  AddDbCharacter(4, "Mio", kFlagA);
  const std::string drf = WriteCostume("look.drf", "", 0);
  std::strcpy(m_request->characterPath, "some.chf");
  int32_t costumeFlag = 0;
  auto form = OpenForm(&costumeFlag);
  form->SetCostumePath(drf);
  form->Select(1);
  // In the result 2 stands for a database character, 0x10 for a costume step that used no costume
  // file, and 0x1000000 is in the result of each accepted dialog: together 0x1000012.
  EXPECT_EQ(form->Accept(), 2u + 0x10 + 0x1000000);
  EXPECT_EQ(m_request->resultFlags, 2u + 0x10 + 0x1000000);
  EXPECT_STREQ(GetCharacterName(1), "Mio");
  EXPECT_EQ(GetCharacterDbNumber(1), 4);
  // The flag started at 0, so the 1 was written by Accept: it reports that the character's own
  // costume is on.
  EXPECT_EQ(costumeFlag, 1);
  EXPECT_STREQ(m_request->characterPath, "");
  EXPECT_STREQ(m_request->costumePath, "");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CharacterOpenDialog, ok_loads_the_chosen_character_and_costume_and_reports_how) {
  AddDbCharacter(2, "Ren", 0);
  const std::string chf = WriteCharacter("aki.chf", "Aki");
  const std::string drf = WriteCostume("look.drf", "", 0);
  const struct {
    const char* what;
    int entry;
    std::string character;
    std::string costume;
    uint32_t result;
    const char* name;
  } cases[] = {
      {"default character, no costume", 0, "", "", 9 + 0x10 + 0x1000000, ""},
      {"character file, no costume", 0, chf, "", 1 + 0x10 + 0x1000000, "Aki"},
      {"database character, no costume", 1, "", "", 2 + 0x10 + 0x1000000, "Ren"},
      {"character file and costume", 0, chf, drf, 1 + 4 + 0x1000000, "Aki"},
      {"database character and costume", 1, "", drf, 2 + 4 + 0x1000000, "Ren"},
  };
  // The low part names the character's source: 9 the default character, 1 a file, 2 the database.
  // 4 is added when a costume file was loaded, 0x10 when none was. A database character with a
  // costume file gives 2 + 4 + 0x1000000 = 0x1000006.
  for (const auto& c : cases) {
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
    // The default character has an empty name, so a name set beforehand shows whether it really
    // replaced what the slot held.
    SetCharacterName(1, "Before");
    // The costume the slot wore before: it must not stay on.
    GetCharacterSlot(1)->SetInt32At(chr::CostumePiecePart(0), 555);
    // Starts at 1 so that the 0 expected below must have been written by Accept.
    int32_t costumeFlag = 1;
    auto form = OpenForm(&costumeFlag);
    form->Select(c.entry);
    form->SetCharacterPath(c.character);
    form->SetCostumePath(c.costume);
    EXPECT_EQ(form->Accept(), c.result) << c.what;
    EXPECT_STREQ(GetCharacterName(1), c.name) << c.what;
    EXPECT_EQ(costumeFlag, 0) << c.what;
    // The request takes over the typed character path for entry 0 alone; a database character
    // leaves it empty.
    EXPECT_EQ(m_request->characterPath, c.entry == 0 ? c.character : std::string()) << c.what;
    EXPECT_EQ(m_request->costumePath, c.costume) << c.what;
    EXPECT_NE(GetCharacterSlot(1)->Int32At(chr::CostumePiecePart(0)), 555) << c.what;
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CharacterOpenDialog, a_missing_character_file_falls_back_to_the_default_character_only_when_asked) {
  const std::string missing = PathOf("gone.chf");
  // With fallback 1 the default character takes the place of the missing file, with 0 the slot
  // keeps its character. The message is the same in both.
  for (int fallback : {1, 0}) {
    testsupport::MessageBoxScript boxes;
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
    m_request->fallback = fallback;
    std::strcpy(m_request->characterPath, missing.c_str());
    SetCharacterName(1, "Kept");
    SetSlotReplacedFlag(1, 0, 1);
    SetSlotReplacedFlag(1, 1, 1);
    auto form = OpenForm();
    const uint32_t result = form->Accept();
    ASSERT_EQ(boxes.Count(), 1u) << fallback;
    // The words, why and the file, its path wrapped.
    EXPECT_EQ(boxes.Last().TextUtf8(), "キャラクターデータのロードに失敗しました\nファイルが見つかりません。\n\n" +
                                           os::WrapPathForMessage(os::Cp932ToUtf8(missing), 48));
    EXPECT_EQ(boxes.Last().flags & os::MB_TYPEMASK, os::MB_OK);
    if (fallback) {
      // The fallback reports 9, as if the default character had been chosen, and the path that
      // failed is cleared, so the request no longer names it.
      EXPECT_EQ(result, 9u + 0x10 + 0x1000000);
      EXPECT_STREQ(GetCharacterName(1), "");
      EXPECT_STREQ(m_request->characterPath, "");
    } else {
      // 0x80000001 reports a character file that failed. The 0x10 beside it shows that the costume
      // step still ran, and the sum is 0x81000011.
      EXPECT_EQ(result, 0x80000001u + 0x10 + 0x1000000);
      EXPECT_STREQ(GetCharacterName(1), "Kept");
      EXPECT_EQ(m_request->characterPath, missing);
      // The replaced-part marks are dropped before anything loads; here
      // nothing does, as the database character's own costume stays.
      SetSlotReplacedFlag(1, 0, 1);
      SetSlotReplacedFlag(1, 1, 1);
      int32_t ownCostume = 1;
      // The request still names the missing file, so the same failure comes again. With the
      // costume flag at 1 the costume step is left out, which turns 0x10 into 0x20000000.
      EXPECT_EQ(OpenForm(&ownCostume)->Accept(), 0x80000001u + 0x20000000 + 0x1000000);
      EXPECT_EQ(GetSlotReplacedFlag(1, 0), 0);
      EXPECT_EQ(GetSlotReplacedFlag(1, 1), 0);
    }
  }
}

// The costume flag and fallback decide together. A failed costume is cleared, with 0x10 in the
// result, when the flag was 1 and the character loaded, or when fallback is set. With neither, the
// result carries 0x20000000 and the request keeps its path. When the character itself fails and
// the flag is 1, the flag stays 1 as well.
TEST_F(CharacterOpenDialog, a_costume_that_fails_to_load_is_settled_by_the_flags_it_was_opened_with) {
  const std::string chf = WriteCharacter("aki.chf", "Aki");
  const std::string badCostume = PathOf("bad.drf");
  testsupport::WriteFileBytes(os::ToFileSystemPath(badCostume), "TVDATA\0\0 not a costume");
  const struct {
    const char* what;
    std::string character;
    int32_t costumeFlag;
    int32_t fallback;
    uint32_t result;
    int32_t flagAfter;
    bool pathCleared;
    size_t boxes;
  } cases[] = {
      {"no character, costume kept", PathOf("gone.chf"), 1, 0, 0x80000001u + 0x20000000 + 0x1000000, 1, false, 1},
      {"character loaded, costume flag dropped", chf, 1, 0, 1 + 0x10 + 0x1000000, 0, true, 1},
      {"fallback clears the costume", chf, 0, 1, 1 + 0x10 + 0x1000000, 0, true, 1},
      {"no fallback leaves it unsettled", chf, 0, 0, 1 + 0x20000000 + 0x1000000, 0, false, 1},
  };
  for (const auto& c : cases) {
    testsupport::MessageBoxScript boxes;
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
    m_request->fallback = c.fallback;
    // Differs from the path typed below, so the check can tell a path that was kept from one that
    // was cleared, and shows that the failed path is not stored.
    std::strcpy(m_request->costumePath, "previous.drf");
    int32_t costumeFlag = c.costumeFlag;
    auto form = OpenForm(&costumeFlag);
    form->SetCharacterPath(c.character);
    form->SetCostumePath(badCostume);
    EXPECT_EQ(form->Accept(), c.result) << c.what;
    EXPECT_EQ(costumeFlag, c.flagAfter) << c.what;
    EXPECT_EQ(std::string(m_request->costumePath), c.pathCleared ? "" : "previous.drf") << c.what;
    EXPECT_EQ(boxes.Count(), c.boxes) << c.what;
    // In the first case the one box is about the missing character, so the costume's words are
    // checked for the other cases.
    if (c.costumeFlag == 0 || c.character == chf) {
      EXPECT_EQ(boxes.Last().TextUtf8(), "衣装データのロードに失敗しました\n別の種類のファイルです。\n\n" +
                                             os::WrapPathForMessage(os::Cp932ToUtf8(badCostume), 48))
          << c.what;
    }
  }
}

// The costume's failure says what is wrong with the file: an empty file is
// told as empty, a folder in its place as a folder.
TEST_F(CharacterOpenDialog, a_costume_that_is_an_empty_file_or_a_folder_says_so) {
  const std::string empty = PathOf("empty.drf"), folder = PathOf("folder.drf");
  testsupport::WriteFileBytes(os::ToFileSystemPath(empty), "");
  fs::create_directories(os::ToFileSystemPath(folder));
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {{empty, "ファイルが空です。"}, {folder, "ファイルではなくフォルダです。"}};
  for (const auto& c : cases) {
    testsupport::MessageBoxScript boxes;
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
    auto form = OpenForm();
    form->SetCostumePath(c.path);
    // No character is typed, so the default one loads and gives 9. Fallback is not set here, so
    // the failed costume stays unsettled and adds 0x20000000.
    EXPECT_EQ(form->Accept(), 9u + 0x20000000 + 0x1000000) << c.path;
    ASSERT_EQ(boxes.Count(), 1u) << c.path;
    EXPECT_EQ(boxes.Last().TextUtf8(), std::string("衣装データのロードに失敗しました\n") + c.reason + "\n\n" +
                                           os::WrapPathForMessage(os::Cp932ToUtf8(c.path), 48));
  }
}

// A costume file records the character it was made for, as a file path or a database number. With
// the box checked, the form reads that record whenever a costume path is set and moves its entry
// and character field to match. The costumes made here cover a file that exists, one that was
// never written, a listed number, an unlisted one and no character at all.
TEST_F(CharacterOpenDialog, the_costume_peek_finds_the_character_the_costume_was_made_for) {
  AddDbCharacter(6, "Yui", 0);
  const std::string original = WriteCharacter("chars/aki.chf", "Aki");
  const std::string moved = PathOf("costumes/aki.chf");
  const std::string madeForFile = WriteCostume("costumes/aki.drf", original, 0);
  const std::string madeForLost = WriteCostume("costumes/lost.drf", PathOf("chars/lost.chf"), 0);
  const std::string madeForDb = WriteCostume("costumes/yui.drf", "", 6);
  const std::string madeForUnlisted = WriteCostume("costumes/old.drf", "", 9);
  const std::string madeForDefault = WriteCostume("costumes/plain.drf", "", 0);
  const std::string notContainer = PathOf("costumes/junk.drf");
  testsupport::WriteFileBytes(os::ToFileSystemPath(notContainer), std::string(100, 'x'));
  const std::string truncated = PathOf("costumes/cut.drf");
  // The first 40 bytes of a good costume: it begins like one but ends too early.
  testsupport::WriteFileBytes(os::ToFileSystemPath(truncated),
                              testsupport::ReadFileBytes(os::ToFileSystemPath(madeForDb)).substr(0, 40));

  auto form = OpenForm();
  // Unchecked, a costume changes nothing else.
  form->SetCharacterPath("typed.chf");
  form->SetCostumePath(madeForFile);
  EXPECT_EQ(form->CharacterPath(), "typed.chf");

  // Checking the box runs the peek at once on the costume already in the field, without the path
  // being set again.
  form->SetFollowsCostumeCharacter(true);
  EXPECT_EQ(form->CharacterPath(), original);
  EXPECT_EQ(form->Selection(), 0);

  // The character file was moved next to the costume.
  fs::rename(os::ToFileSystemPath(original), os::ToFileSystemPath(moved));
  // Moves off entry 0 first, so that the return to it is seen to come from the peek. The recorded
  // path is gone now, and the file of the same name in the costume's own folder is taken instead.
  form->Select(1);
  form->SetCostumePath(madeForFile);
  EXPECT_EQ(form->CharacterPath(), moved);
  EXPECT_EQ(form->Selection(), 0);
  EXPECT_TRUE(form->CharacterFieldEditable());

  // Found neither at the recorded path nor beside the costume, so the field is emptied and does
  // not keep the character of the costume before.
  form->SetCostumePath(madeForLost);
  EXPECT_EQ(form->CharacterPath(), "");

  form->SetCharacterPath("typed.chf");
  form->SetCostumePath(madeForDb);
  // The costume names number 6, which is the one listed character and so entry 1; a database entry
  // has no character path.
  EXPECT_EQ(form->Selection(), 1);
  EXPECT_EQ(form->CharacterPath(), "");
  EXPECT_FALSE(form->CharacterFieldEditable());

  form->Select(0);
  form->SetCharacterPath("typed.chf");
  // Number 9 is not in the list, so the form stays on the file entry, and the typed path is
  // dropped, as it is not the character the costume was made for.
  form->SetCostumePath(madeForUnlisted);
  EXPECT_EQ(form->Selection(), 0);
  EXPECT_EQ(form->CharacterPath(), "");

  // A costume made on the default character names no character: the choice stays.
  for (int entry : {1, 0}) {
    form->Select(entry);
    form->SetCharacterPath(entry == 0 ? "typed.chf" : "");
    form->SetCostumePath(madeForDefault);
    EXPECT_EQ(form->Selection(), entry);
    EXPECT_EQ(form->CharacterPath(), entry == 0 ? "typed.chf" : "");
  }

  // Files that are no costume leave the fields alone.
  for (const std::string& bad : {notContainer, truncated, PathOf("costumes/none.drf"), original}) {
    // Typed again on each pass, so that a field changed by one bad file cannot hide behind the
    // next.
    form->SetCharacterPath("typed.chf");
    form->SetCostumePath(bad);
    EXPECT_EQ(form->CharacterPath(), "typed.chf") << bad;
    EXPECT_EQ(form->Selection(), 0) << bad;
  }
  // The peek reports nothing: a file it cannot use brings up no message box, unlike a failed load
  // on OK.
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CharacterOpenDialog, cancel_loads_nothing_and_the_result_starts_as_cancelled) {
  // Zeroed first, so the cancelled value must come from the constructor. A dialog closed in
  // whatever way before OK thus already reads as cancelled.
  m_request->resultFlags = 0;
  CharacterOpenForm form(*m_request, nullptr, kOptions);
  EXPECT_EQ(m_request->resultFlags, 0x10000000u);
  form.Init();
  SetCharacterName(1, "Kept");
  // A costume that does not exist would bring up a box if anything tried to load it, so the empty
  // box count below shows that Cancel loads nothing.
  form.SetCostumePath(PathOf("gone.drf"));
  EXPECT_EQ(form.Cancel(), 0x10000000u);
  EXPECT_EQ(m_request->resultFlags, 0x10000000u);
  EXPECT_STREQ(GetCharacterName(1), "Kept");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CharacterOpenDialog, a_browse_takes_the_chosen_file_and_keeps_the_current_directory) {
  AddDbCharacter(6, "Yui", 0);
  const std::string drf = WriteCostume("yui.drf", "", 6);
  const fs::path before = fs::current_path();
  const std::string elsewhere = (m_dir.Path() / "elsewhere").string();
  fs::create_directories(elsewhere);
  std::string filterSeen;
  // Builds a function that plays the file dialog: it notes the filter, changes the directory,
  // hands back a path and gives its answer, where 1 means chosen and 2 cancelled. Path and answer
  // are captured by value because they are gone once choose returns; the rest are locals of the
  // test and outlive the form's calls.
  auto choose = [&](std::string path, int answer) {
    return [&, path, answer](const char* filter, std::string* out) {
      filterSeen = filter;
      fs::current_path(elsewhere);  // as a file dialog may leave it
      *out = path;
      return answer;
    };
  };
  auto form = OpenForm();
  EXPECT_TRUE(form->BrowseCharacter(choose("picked.chf", 1)));
  EXPECT_EQ(filterSeen, "Tevora Character Files (*.chf)|*.chf||");
  EXPECT_EQ(form->CharacterPath(), "picked.chf");
  EXPECT_EQ(fs::current_path(), before);

  // The path is filled in although the answer is 2, so the form has to go by the answer. The
  // directory is put back after a cancelled browse too.
  EXPECT_FALSE(form->BrowseCharacter(choose("ignored.chf", 2)));
  EXPECT_EQ(form->CharacterPath(), "picked.chf");
  EXPECT_EQ(fs::current_path(), before);

  // A chosen costume runs the peek when the box is checked.
  form->SetFollowsCostumeCharacter(true);
  EXPECT_TRUE(form->BrowseCostume(choose(drf, 1)));
  EXPECT_EQ(filterSeen, "Tevora Dress Files (*.drf)|*.drf||");
  EXPECT_EQ(form->CostumePath(), drf);
  // The costume was made on number 6, so the browse went through the same peek as a typed path and
  // moved the form to entry 1.
  EXPECT_EQ(form->Selection(), 1);
  EXPECT_EQ(fs::current_path(), before);
}

// The request field holds 259 bytes of the stored (CP932) path, seven for a
// character CP932 lacks: a longer choice is refused with the invalid-name
// text instead of being cut to another name.
TEST_F(CharacterOpenDialog, a_browse_refuses_a_file_whose_path_the_request_cannot_hold) {
  auto form = OpenForm();
  for (const auto& [letter, what] : {std::pair{"ダ", "Japanese"}, std::pair{"é", "accented"},
                                     std::pair{"한", "Hangul"}, std::pair{"😀", "emoji"}}) {
    SCOPED_TRACE(what);
    // Grown in two steps: the letter is added while the path stays below kRequestPathBytes, then
    // single-byte letters fill it to one byte less than that. With ダ, two bytes in CP932, the 10
    // bytes of "chara/" and ".chf" grow by 124 letters to 258, and one 'a' makes 259.
    std::string utf8 = "chara/";
    while (os::Utf8ToCp932Path(utf8 + letter + ".chf").size() < size_t(editors::kRequestPathBytes)) utf8 += letter;
    while (os::Utf8ToCp932Path(utf8 + ".chf").size() < size_t(editors::kRequestPathBytes) - 1) utf8 += 'a';
    // One more byte leaves no room for the terminating zero, so the two names lie on either side
    // of the limit.
    const std::string fits = os::Utf8ToCp932Path(utf8 + ".chf"), over = os::Utf8ToCp932Path(utf8 + "a.chf");
    ASSERT_EQ(fits.size(), size_t(editors::kRequestPathBytes) - 1);
    // The script is shared by all four letters, so boxes are counted from here.
    const size_t before = m_boxes.Count();
    auto pick = [](const std::string& path) {
      return [path](const char*, std::string* out) {
        *out = path;
        return 1;
      };
    };
    // The path that fits is taken first, so there is a name in the field for the refusals to leave
    // alone.
    EXPECT_TRUE(form->BrowseCharacter(pick(fits)));
    EXPECT_EQ(form->CharacterPath(), fits);
    EXPECT_FALSE(form->BrowseCharacter(pick(over)));
    EXPECT_FALSE(form->BrowseCostume(pick(over)));
    EXPECT_EQ(form->CharacterPath(), fits) << "the name before stays";
    // One box for each refused browse, the character's and the costume's.
    ASSERT_EQ(m_boxes.Count(), before + 2);
    // The path on lines that fit the box, and why it is refused.
    EXPECT_EQ(m_boxes.Last().TextUtf8(), os::WrapPathForMessage(os::Cp932ToUtf8(over), 48) +
                                             "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。");
  }
}

TEST_F(CharacterOpenDialog, a_browse_counts_as_cancelled_when_the_directory_cannot_be_restored) {
  const fs::path before = fs::current_path();
  const fs::path doomed = m_dir.Path() / "doomed";
  fs::create_directories(doomed);
  fs::current_path(doomed);
  auto form = OpenForm();
  // The directory that was current when the browse began is left and then removed while the
  // chooser runs, so the form has nowhere to return to.
  const bool taken = form->BrowseCharacter([&](const char*, std::string* out) {
    fs::current_path(before);
    fs::remove(doomed);
    *out = "picked.chf";
    return 1;
  });
  // Goes back before the checks, so that whatever they find, the rest of the process runs in a
  // directory that exists.
  fs::current_path(before);
  // The chooser answered 1, yet the choice is dropped and the field stays empty.
  EXPECT_FALSE(taken);
  EXPECT_EQ(form->CharacterPath(), "");
}

}  // namespace

// [SECTION] The costume editor's form

class CostumeEditorOpenDialog : public CharacterOpenDialog {
 protected:
  // Opens the form as the costume editor does: with its option set, its own title, and no costume
  // flag to report to.
  std::unique_ptr<CharacterOpenForm> OpenCostumeForm() {
    CharacterOpenOptions options{"Tevora -オストラ-"};
    options.costumeEditor = true;
    auto form = std::make_unique<CharacterOpenForm>(*m_request, nullptr, options);
    form->Init();
    return form;
  }
};

// Three carries kFlagA and is left out, so Seven moves up to entry 1; in the character editor's
// list the same pair puts it on entry 2.
TEST_F(CostumeEditorOpenDialog, characters_that_keep_their_own_costume_are_not_offered) {
  AddDbCharacter(3, "Three", kFlagA);
  AddDbCharacter(7, "Seven", 0);
  SetCharacterDbNumber(1, 7);
  auto form = OpenCostumeForm();
  ASSERT_EQ(form->EntryNames().size(), 2u);
  EXPECT_EQ(form->EntryNames()[1], "Seven");
  EXPECT_EQ(form->Selection(), 1);
  EXPECT_TRUE(form->CostumeFieldEditable());
}

TEST_F(CostumeEditorOpenDialog, without_a_loaded_costume_file_the_default_costume_is_put_on_unless_the_costume_is_kept) {
  // A database character keeps the costume the slot wears; only the costume step changes it.
  AddDbCharacter(7, "Seven", 0);
  const std::string drf = WriteCostume("look.drf", "", 0);
  const std::string broken = PathOf("broken.drf");
  testsupport::WriteFileBytes(os::ToFileSystemPath(broken), "TvData but nothing else");
  // The bit found in the result of each accepted dialog, whether or not the loads worked.
  constexpr uint32_t kDone = 0x1000000;
  const struct {
    const char* name;
    std::string costume;
    // Goes into the request's fallback field: 1 lets the default costume replace one that fails to
    // load, 0 leaves the worn one on.
    int keep;
    uint32_t flags;
    size_t boxes;
    bool costumeChanged;
  } cases[] = {
      {"no costume text", "", 0, 2 | 0x10 | kDone, 0, true},
      {"a costume file", drf, 0, 2 | 4 | kDone, 0, true},
      {"a broken costume, nothing to lose", broken, 1, 2 | 0x10 | kDone, 1, true},
      {"a broken costume, changes to keep", broken, 0, 2 | 0x20000000 | kDone, 1, false},
  };
  for (const auto& c : cases) {
    testsupport::MessageBoxScript boxes;
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
    m_request->fallback = c.keep;
    std::strcpy(m_request->costumePath, c.costume.c_str());
    // Puts number 7 into slot 1, so the form opens with that character selected and the cases
    // differ in their costume alone.
    LoadCharacterDatabase(1, 7);
    auto form = OpenCostumeForm();
    ASSERT_EQ(form->Selection(), 1);
    // The costume worn before OK: marked so that a costume put on shows.
    CharacterRecord marked;
    // The mark is set before the copy, so both hold it and a difference found after OK comes from
    // the costume step.
    GetCharacterSlot(1)->SetInt32At(chr::kCostume, 555);
    CopyCharacterRecordOut(&marked, 1);
    EXPECT_EQ(form->Accept(), c.flags) << c.name;
    ASSERT_EQ(boxes.Count(), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_EQ(boxes.Last().TextUtf8(), "衣装データのロードに失敗しました\n別の種類のファイルです。\n\n" +
                                             os::WrapPathForMessage(os::Cp932ToUtf8(c.costume), 48))
          << c.name;
      EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora -オストラ-") << c.name;
    }
    const bool changed = std::memcmp(GetCharacterSlot(1)->Data() + chr::kCostume, marked.Data() + chr::kCostume,
                                     chr::kCostumeBytes) != 0;
    EXPECT_EQ(changed, c.costumeChanged) << c.name;
    // The request's path follows the flags: it stays with 4, as that file was loaded, and is
    // cleared with 0x10, as the default costume is on. With neither, the broken path stays, since
    // the costume step changed nothing.
    EXPECT_EQ(std::string(m_request->costumePath), (c.flags & 4) ? c.costume : (c.flags & 0x10) ? "" : c.costume)
        << c.name;
  }
}

// A character that does not load leaves what the costume editor shows as it
// was: no default character in its place, and no costume step after it
// (neither a new costume nor the costume file read again over the edits).
TEST_F(CostumeEditorOpenDialog, a_character_that_fails_to_load_leaves_the_character_and_costume_as_they_were) {
  AddDbCharacter(7, "Seven", 0);
  const std::string drf = WriteCostume("look.drf", "", 0);
  const std::string empty = PathOf("empty.chf");
  testsupport::WriteFileBytes(os::ToFileSystemPath(empty), "");
  constexpr uint32_t kDone = 0x1000000;
  const struct {
    const char* name;
    int entry;
    std::string character, costume;
    int keep;
    // A failed file gives 0x80000001 | 0x20000000 | 0x1000000 = 0xA1000001, a failed database
    // record 0x61000000. The 0x20000000 tells that the costume step left the costume alone,
    // whatever keep holds.
    uint32_t flags;
    std::string text;  // "" for a database character's words alone
  } cases[] = {
      {"an empty file, no costume, nothing to lose", 0, empty, "", 1, 0x80000001u | 0x20000000 | kDone,
       "キャラクターデータのロードに失敗しました\nファイルが空です。\n\n" +
           os::WrapPathForMessage(os::Cp932ToUtf8(empty), 48)},
      {"a missing file, a costume file named", 0, PathOf("gone.chf"), drf, 0, 0x80000001u | 0x20000000 | kDone,
       "キャラクターデータのロードに失敗しました\nファイルが見つかりません。\n\n" +
           os::WrapPathForMessage(os::Cp932ToUtf8(PathOf("gone.chf")), 48)},
      {"a database character whose record is gone", 1, "", drf, 1, 0x40000000u | 0x20000000 | kDone,
       "キャラクターデータのロードに失敗しました"},
  };
  for (const auto& c : cases) {
    testsupport::MessageBoxScript boxes;
    m_request = std::make_unique<CharacterLoadRequest>();
    m_request->slot = 1;
    m_request->fallback = c.keep;
    std::strcpy(m_request->costumePath, c.costume.c_str());
    // The character file "Aki" in an edited costume, the edit marked.
    ASSERT_EQ(LoadCharacterFileFromDisk(1, WriteCharacter("aki.chf", "Aki").c_str(), false), S_OK);
    ASSERT_EQ(ReadDressFile(1, nullptr, drf.c_str(), false), S_OK);
    GetCharacterSlot(1)->SetInt32At(chr::CostumePiecePart(0), 555);
    CharacterRecord before;
    // A copy of the whole record, so a change anywhere in it is caught, beyond the one marked
    // part.
    CopyCharacterRecordOut(&before, 1);
    auto form = OpenCostumeForm();
    form->Select(c.entry);
    if (c.entry == 0) form->SetCharacterPath(c.character);
    // The database character's record goes after the list was read.
    char dbPath[64];
    FormatCharacterDbPath(dbPath, sizeof dbPath, 7);
    // The form has already read its list, so the entry can still be chosen and the failure comes
    // at OK.
    fs::remove(m_dir.Path() / dbPath);
    EXPECT_EQ(form->Accept(), c.flags) << c.name;
    // Puts the record back for the next pass, whose form reads the list again.
    AddDbCharacter(7, "Seven", 0);
    EXPECT_EQ(std::memcmp(GetCharacterSlot(1)->Data(), before.Data(), chr::kRecordBytes), 0) << c.name;
    EXPECT_EQ(GetCharacterSlot(1)->Int32At(chr::CostumePiecePart(0)), 555) << c.name;
    EXPECT_EQ(std::string(m_request->costumePath), c.costume) << c.name;
    // A single box, about the character: the costume step was skipped and had nothing to report.
    ASSERT_EQ(boxes.Count(), 1u) << c.name;
    EXPECT_EQ(boxes.Last().TextUtf8(), c.text) << c.name;
    EXPECT_EQ(boxes.Last().TitleUtf8(), "Tevora -オストラ-") << c.name;
  }
}
