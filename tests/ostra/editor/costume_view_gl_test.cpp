// The costume editor's view on the sample content and a headless device: it
// starts with a new costume at its camera home, the wheel zooms within its
// limits, a worn part is saved and read back, a failed save keeps the changes
// and the name, and Open through the open dialog's form loads a character and
// a costume, takes the file's history, repairs or rolls back what it loaded
// and tells what was missing or taken off.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/open_dialog/character_open_dialog_logic.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "editors/wearing/part_selection.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_database.h"
#include "engine/character/character_files.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/model/instance/instance_slots.h"
#include "ostra/editor/costume_view.h"
#include "ostra/editor/ostra_texts.h"
#include "ostra/screen/costume_screen.h"
#include "platform/gfx/image.h"
#include "platform/gfx/present_target.h"
#include "platform/os/message_text.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

using editors::CharacterLoadRequest;
using editors::CharacterOpenForm;
using editors::CharacterOpenOptions;

constexpr int kBackground = 327;
constexpr int kFirstCell = 6;
constexpr uint32_t kDone = 0x1000000;

class Window : public gfx::PresentTarget {
 public:
  void ShowFrame(const gfx::Image& frame) override {
    last = frame;
    ++frames;
  }
  uint32_t ClientWidth() const override { return 1024; }
  uint32_t ClientHeight() const override { return 768; }
  gfx::Image last;
  int frames = 0;
};

// What a user does in the open dialog: the preset entry to pick (0 for the
// file entry), the two texts, then OK or Cancel; and what happens after OK.
struct DialogScript {
  int entry = 0;
  std::string character, costume;
  bool ok = true;
  std::function<void()> afterOk;
};

class CostumeViewTest : public ::testing::Test {
 protected:
  CostumeViewTest()
      : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {
    EditScreen::SetEditorTitle(ostra::kOstraTitle);
    pindle::ViewServices services;
    services.chooseSaveFile = [this](const char*, const std::string&) { return m_saveAnswer; };
    services.setWindowTitle = [this](const std::string& t) { m_title = t; };
    ostra::CostumeServices costume;
    costume.runOpenDialog = [this](CharacterLoadRequest& request) {
      m_keepAsked = request.fallback;
      CharacterOpenOptions options{ostra::kOstraTitle};
      options.costumeEditor = true;
      CharacterOpenForm form(request, nullptr, options);
      form.Init();
      if (!m_dialog.ok) return form.Cancel();
      form.Select(m_dialog.entry);
      if (m_dialog.entry == 0) form.SetCharacterPath(m_dialog.character);
      form.SetCostumePath(m_dialog.costume);
      const uint32_t flags = form.Accept();
      if (m_dialog.afterOk) m_dialog.afterOk();
      return flags;
    };
    m_view = std::make_unique<ostra::CostumeView>(m_settings, services, costume);
  }
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    m_settings.antiAlias = false;
    m_settings.requestedFactor = 1;
    ASSERT_EQ(m_view->Start(&m_window), pindle::ViewStart::kRunning);
  }
  void TearDown() override {
    m_view->ReleaseEngine();
    EditScreen::SetEditorTitle(pindle::kEditorTitle);
  }
  std::string Temp(const char* name) const { return (m_home.Path() / name).string(); }
  // Wears the first part of the list on screen that the character does not
  // wear; false when the list offers none.
  bool WearAnotherPart() {
    const EditScreenState& s = EditScreen::State();
    if (s.currentList < 0) return false;
    const PartList& list = s.lists[s.currentList];
    for (int k = 0; k < 8; ++k) {
      const PartListEntry e = GetPagePartEntry(list, k);
      if (!e.valid || e.worn || e.part == 999) continue;
      m_view->Input().ClickAction(kFirstCell + k);
      return true;
    }
    return false;
  }
  static std::vector<uint8_t> CostumeOf(int slot) {
    const uint8_t* r = GetCharacterSlot(slot)->Data() + chr::kCostume;
    return std::vector<uint8_t>(r, r + chr::kCostumeBytes);
  }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
  PindleSettings m_settings;
  Window m_window;
  std::unique_ptr<ostra::CostumeView> m_view;
  std::string m_saveAnswer, m_title;
  DialogScript m_dialog;
  int m_keepAsked = -1;
};

TEST_F(CostumeViewTest, a_new_costume_is_shown_on_page_0_from_the_camera_home_and_drawn) {
  EXPECT_EQ(m_title, std::string(ostra::kNewCostumeName) + " - " + ostra::kOstraTitle);
  EXPECT_EQ(m_view->DocumentName(), ostra::kNewCostumeName);
  EXPECT_FALSE(m_view->Modified());
  EXPECT_FALSE(m_view->HasPath());
  EXPECT_TRUE(m_view->CharacterLoaded());
  EXPECT_EQ(EditScreen::State().page, 0);
  EXPECT_EQ(EditScreen::State().currentLayer, 1);
  EXPECT_EQ(m_view->Camera().ZoomStep(), 9);
  EXPECT_EQ(m_view->Camera().DepthZ(), 450);
  EXPECT_EQ(m_view->Camera().HeightY(), -25);
  EXPECT_NE(GetMeshInstance(pindle::EditorView::kGroupFirst[m_view->CurrentGroup()]), nullptr);
  m_view->DrawFrame();
  ASSERT_GE(m_window.frames, 1);
  EXPECT_EQ(m_window.last.width, 1024u);
}

TEST_F(CostumeViewTest, the_wheel_over_the_character_zooms_in_23_steps_and_out_41_from_home) {
  // A point of the background, left of the panel and above the buttons.
  int x = 150, y = 120;
  ASSERT_EQ(EditScreen::HitTest(x, y), kBackground);
  const struct {
    int delta, wheels, step;
  } cases[] = {{+120, 30, 32}, {-120, 70, -32}};
  for (const auto& c : cases) {
    m_view->ResetCamera();
    int moves = 0;
    for (int i = 0; i < c.wheels; ++i) {
      const int before = m_view->Camera().ZoomStep();
      m_view->Input().Wheel(x, y, c.delta);
      moves += m_view->Camera().ZoomStep() != before;
    }
    EXPECT_EQ(m_view->Camera().ZoomStep(), c.step) << c.delta;
    EXPECT_EQ(moves, c.delta > 0 ? 23 : 41);
  }
}

TEST_F(CostumeViewTest, a_worn_part_is_saved_under_the_chosen_name_and_reads_back) {
  const int group = m_view->CurrentGroup();
  ASSERT_TRUE(WearAnotherPart()) << "the sample inner tops list has one part only";
  EXPECT_TRUE(m_view->Modified());
  EXPECT_NE(m_view->CurrentGroup(), group);  // rebuilt into the other group

  // An upper-case extension is not ".drf": the name gets one.
  m_saveAnswer = Temp("look.DRF");
  ASSERT_TRUE(m_view->FileSaveAs());
  EXPECT_EQ(m_view->DocumentName(), Temp("look.DRF.drf"));
  EXPECT_TRUE(m_view->HasPath());
  EXPECT_FALSE(m_view->Modified());
  EXPECT_EQ(m_title, "look.DRF.drf - " + std::string(ostra::kOstraTitle));

  ASSERT_EQ(ReadDressFile(1, nullptr, testsupport::EnginePath(Temp("look.DRF.drf")).c_str(), false), S_OK);
  EXPECT_EQ(CostumeOf(1), CostumeOf(0));
  // Save writes the same file again, without a question.
  const size_t boxes = m_boxes.Count();
  EXPECT_TRUE(m_view->FileSave());
  EXPECT_EQ(m_boxes.Count(), boxes);
}

TEST_F(CostumeViewTest, a_failed_save_keeps_the_changes_marked_and_the_name) {
  ASSERT_TRUE(WearAnotherPart());
  // Save As of a new costume into a folder that does not exist.
  m_saveAnswer = Temp("no/such/folder/x");
  EXPECT_FALSE(m_view->FileSaveAs());
  EXPECT_EQ(m_boxes.Last().TextUtf8(), std::string(pindle::kMsgSaveFailed) + "\n保存先のフォルダが見つかりません。\n\n" +
                                           os::WrapPathForMessage(Temp("no/such/folder/x.drf"), 48));
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), Temp("no/such/folder/x.drf"));
  EXPECT_TRUE(m_view->Modified());
  EXPECT_FALSE(m_view->HasPath());
  EXPECT_EQ(m_view->DocumentName(), ostra::kNewCostumeName);

  // Save of a named costume whose file has become a folder: the folder stays.
  m_saveAnswer = Temp("named.drf");
  ASSERT_TRUE(m_view->FileSaveAs());
  std::filesystem::remove(Temp("named.drf"));
  std::filesystem::create_directory(Temp("named.drf"));
  ASSERT_TRUE(WearAnotherPart());
  EXPECT_FALSE(m_view->FileSave());
  EXPECT_TRUE(m_view->Modified());
  EXPECT_TRUE(std::filesystem::is_directory(Temp("named.drf")));

  // The closing question asks under the costume's name; Yes saves, fails, and stops the close.
  m_boxes.Answer(os::IDYES);
  EXPECT_FALSE(m_view->QuerySaveChanges());
  m_boxes.Answer(os::IDNO);
  EXPECT_TRUE(m_view->QuerySaveChanges());
  EXPECT_EQ(m_boxes.Last().TextUtf8(), Temp("named.drf") + "の内容は変更されています。\n変更を保存しますか？");
}

TEST_F(CostumeViewTest, open_loads_a_preset_and_a_costume_file_and_continues_the_files_history) {
  ASSERT_TRUE(WearAnotherPart());
  m_saveAnswer = Temp("look.drf");
  ASSERT_TRUE(m_view->FileSaveAs());
  const std::vector<uint8_t> saved = CostumeOf(0);
  std::vector<uint8_t> fileHistory(204148);
  ASSERT_EQ(ReadDressFile(1, fileHistory.data(), testsupport::EnginePath(Temp("look.drf")).c_str(), false), S_OK);

  m_view->FileNew();
  ASSERT_NE(CostumeOf(0), saved);
  const std::vector<uint8_t> newHistory = m_view->History();
  m_dialog.entry = 1;  // "サンプルダンサーA"
  m_dialog.costume = testsupport::EnginePath(Temp("look.drf"));  // as the dialog holds it
  m_view->FileOpen();
  EXPECT_EQ(m_keepAsked, 1);  // an unchanged new costume has nothing to lose
  EXPECT_EQ(m_view->LastOpenResult(), 2u | 4u | kDone);
  EXPECT_EQ(GetCharacterDbNumber(0), 1);
  EXPECT_EQ(CostumeOf(0), saved);
  EXPECT_EQ(m_view->DocumentName(), Temp("look.drf"));
  EXPECT_TRUE(m_view->HasPath());
  EXPECT_FALSE(m_view->Modified());
  EXPECT_EQ(m_title, "look.drf(サンプルダンサーA) - " + std::string(ostra::kOstraTitle));
  // The history is the loaded file's, not the one of the costume before.
  EXPECT_EQ(m_view->History(), fileHistory);
  EXPECT_NE(m_view->History(), newHistory);

  // A character alone dresses it in its default costume under a new name.
  m_dialog.costume.clear();
  m_view->FileOpen();
  EXPECT_EQ(m_view->LastOpenResult(), 2u | 0x10u | kDone);
  EXPECT_EQ(m_view->DocumentName(), ostra::kNewCostumeName);
  EXPECT_FALSE(m_view->HasPath());

  // Cancel changes nothing.
  m_dialog.ok = false;
  const std::vector<uint8_t> before = CostumeOf(0);
  m_view->FileOpen();
  EXPECT_EQ(m_view->LastOpenResult(), 0x10000000u);
  EXPECT_EQ(CostumeOf(0), before);
  EXPECT_TRUE(m_view->DrawingEnabled());
}

// A character file that does not open leaves the character, the costume with
// its edits, its name and its history as they were, and says which file and
// why: with the costume field naming the costume's own file (an edit the user
// declined to save is not read over), and with it empty while an unchanged
// costume had nothing to lose (no new costume, no default character).
TEST_F(CostumeViewTest, a_character_file_that_fails_to_open_changes_nothing_that_is_loaded) {
  const std::string broken = Temp("broken.chf");
  testsupport::WriteFileBytes(broken, "TVDATA but not a whole file");
  const auto openBroken = [&](const char* what) {
    CharacterRecord before;
    CopyCharacterRecordOut(&before, 0);
    const std::vector<uint8_t> history = m_view->History();
    const std::string name = m_view->DocumentName(), title = m_title;
    const bool modified = m_view->Modified(), hasPath = m_view->HasPath();
    const int group = m_view->CurrentGroup();
    m_dialog.entry = 0;
    m_dialog.character = testsupport::EnginePath(broken);
    m_view->FileOpen();
    EXPECT_EQ(m_view->LastOpenResult() & 0xF0000001u, 0x80000001u | 0x20000000) << what;
    EXPECT_EQ(std::memcmp(GetCharacterSlot(0)->Data(), before.Data(), chr::kRecordBytes), 0) << what;
    EXPECT_EQ(m_view->History(), history) << what;
    EXPECT_EQ(m_view->DocumentName(), name) << what;
    EXPECT_EQ(m_title, title) << what;
    EXPECT_EQ(m_view->Modified(), modified) << what;
    EXPECT_EQ(m_view->HasPath(), hasPath) << what;
    EXPECT_EQ(m_view->CurrentGroup(), group) << what << ": the models were built again";
    EXPECT_TRUE(m_view->DrawingEnabled()) << what;
    EXPECT_EQ(m_boxes.Last().TextUtf8(), "キャラクターデータのロードに失敗しました\n別の種類のファイルです。\n\n" +
                                             os::WrapPathForMessage(broken, 48))
        << what;
  };

  // A preset dressed in its default costume, unchanged: nothing to lose.
  m_dialog.entry = 1;
  m_view->FileOpen();
  ASSERT_EQ(GetCharacterDbNumber(0), 1);
  m_dialog.costume.clear();
  openBroken("an unchanged costume without a file");
  EXPECT_EQ(m_keepAsked, 1);
  EXPECT_EQ(GetCharacterDbNumber(0), 1);

  // The costume saved, then edited; the question to save it first answered No.
  ASSERT_TRUE(WearAnotherPart());
  m_saveAnswer = Temp("look.drf");
  ASSERT_TRUE(m_view->FileSaveAs());
  ASSERT_TRUE(WearAnotherPart());
  m_dialog.costume = testsupport::EnginePath(Temp("look.drf"));
  m_boxes.Answer(os::IDNO);
  openBroken("an edited costume named in the field");
  EXPECT_EQ(m_keepAsked, 0);
  EXPECT_TRUE(m_view->Modified());
}

TEST_F(CostumeViewTest, a_character_the_wearing_rules_refuse_is_rolled_back_with_a_notice) {
  CharacterRecord before;
  CopyCharacterRecordOut(&before, 0);
  m_dialog.entry = 1;
  m_dialog.afterOk = [] { GetCharacterSlot(0)->SetInt32At(chr::kPartsDbIndex, 999); };
  m_view->FileOpen();
  EXPECT_EQ(m_boxes.Last().TextUtf8(), pindle::kMsgInvalidData);
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), ostra::kOstraTitle);
  EXPECT_EQ(std::memcmp(GetCharacterSlot(0)->Data(), before.Data(), chr::kRecordBytes), 0);
  EXPECT_TRUE(m_view->DrawingEnabled());
}

TEST_F(CostumeViewTest, parts_replaced_or_taken_off_on_open_are_told_in_order) {
  const struct {
    const char* name;
    int characterFlag, costumeFlag;
    std::vector<std::string> texts;
  } cases[] = {
      {"both kinds missing", 1, 1, {ostra::kMsgCharacterPartsMissing, ostra::kMsgCostumePartsMissing}},
      {"costume parts missing", 0, 1, {ostra::kMsgCostumePartsMissing}},
      {"character parts missing", 1, 0, {ostra::kMsgCharacterPartsMissing}},
  };
  for (const auto& c : cases) {
    testsupport::MessageBoxScript boxes;
    m_dialog.entry = 1;
    m_dialog.afterOk = [&c] {
      SetSlotReplacedFlag(0, 0, c.characterFlag);
      SetSlotReplacedFlag(0, 1, c.costumeFlag);
    };
    m_view->FileOpen();
    std::vector<std::string> texts;
    for (const auto& r : boxes.Requests()) texts.push_back(r.TextUtf8());
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

TEST_F(CostumeViewTest, pieces_the_rules_take_off_after_open_are_told_and_leave_the_costume_modified) {
  // An outer set and an outer top together: the set takes the top off.
  const PartList& sets = EditScreen::State().lists[15];
  const PartList& tops = EditScreen::State().lists[14];
  if (sets.entries.empty() || tops.entries.empty()) GTEST_SKIP() << "the sample content has no outer set or top";
  const int32_t set = sets.entries.front().part, top = tops.entries.front().part;
  m_dialog.entry = 1;
  m_dialog.afterOk = [set, top] {
    SetSlotPartDirect(0, 15, set);
    SetSlotPartDirect(0, 14, top);
  };
  m_view->FileOpen();
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), ostra::kMsgCostumeItemsRemoved);
  EXPECT_EQ(GetCharacterPartNumber(0, 14, 0, false), 999);
  EXPECT_TRUE(m_view->Modified());
}

// The costume editor's camera home is fixed (the character 34.5 away from an
// eye at height 7.5, 40 degrees), and the sample dancer is modelled to stand
// whole in it: each preset of that height or shorter, saved as a character
// file and opened on its default costume, shows its top and its feet inside
// the picture. The tall サンプルダンサーB (which reaches the costume editor
// only as a character file, its preset having a fixed costume) stands on its
// feet inside the picture too and reaches above its top. The character's
// pixels are those that change when its models are hidden.
TEST_F(CostumeViewTest, every_sample_character_stands_whole_in_the_picture_from_the_camera_home) {
  constexpr int kMargin = 8;  // pixels kept free above the top and below the feet
  int presets = 0;
  for (int preset = 1; preset < 1000; ++preset) {
    if (!IsCharacterDbEntryUsed(preset)) continue;
    ++presets;
    const std::string path = Temp(("preset" + std::to_string(preset) + ".chf").c_str());
    ASSERT_EQ(LoadPresetCharacter(1, preset), S_OK) << preset;
    const bool tall = GetFrameScaleY(1, 0) > 1.0f;  // the whole figure's height factor
    LoadPresetCostume(1, preset);
    ASSERT_EQ(WriteCharacterFile(1, 1, nullptr, testsupport::EnginePath(path).c_str()), S_OK) << preset;
    m_dialog.entry = 0;
    m_dialog.character = testsupport::EnginePath(path);  // as the dialog holds it
    m_dialog.costume.clear();
    m_view->FileOpen();
    ASSERT_EQ(m_view->LastOpenResult() & 0xFu, 1u) << preset << ": the character file loads";
    m_view->ResetCamera();

    m_view->DrawFrame();  // the first frame after the start shows the screen alone
    m_view->DrawFrame();
    const gfx::Image shown = m_window.last;
    std::vector<int> hidden;
    const int first = pindle::EditorView::kGroupFirst[m_view->CurrentGroup()];
    for (int s = first; s < first + 60; ++s)
      if (GetMeshInstance(s) && IsInstanceVisible(s)) {
        SetInstanceVisible(s, 0);
        hidden.push_back(s);
      }
    ASSERT_FALSE(hidden.empty()) << preset;
    m_view->DrawFrame();
    const gfx::Image bare = m_window.last;
    for (const int s : hidden) SetInstanceVisible(s, 1);
    ASSERT_EQ(shown.width, 1024u);
    ASSERT_EQ(bare.height, shown.height);

    int top = -1, bottom = -1;
    for (uint32_t y = 0; y < shown.height; ++y)
      for (uint32_t x = 0; x < shown.width; ++x)
        if ((shown.Pixel(x, y) & 0xFFFFFF) != (bare.Pixel(x, y) & 0xFFFFFF)) {
          if (top < 0) top = int(y);
          bottom = int(y);
          break;
        }
    ASSERT_GE(top, 0) << preset << ": the character is drawn";
    if (tall) {
      EXPECT_EQ(top, 0) << preset << ": the tall character reaches above the picture";
    } else {
      EXPECT_GE(top, kMargin) << preset << ": the top of the character is cut off";
    }
    EXPECT_LE(bottom, int(shown.height) - 1 - kMargin) << preset << ": the feet are cut off";
    EXPECT_GT(bottom - top, int(shown.height) / 2) << preset << ": the whole figure is shown";
  }
  EXPECT_GE(presets, 3);
}

TEST_F(CostumeViewTest, the_title_names_the_costume_and_its_character) {
  LoadPresetCharacter(0, 1);
  EXPECT_EQ(ostra::CostumeTitle("/a/b/look.drf", 0), "look.drf(サンプルダンサーA) - Tevora -オストラ-");
  LoadPresetCharacter(0, 0);
  SetSlotFilePath(0, 1, "/x/y/her.chf");
  EXPECT_EQ(ostra::CostumeTitle("/a/b/look.drf", 0), "look.drf(her.chf) - Tevora -オストラ-");
  ClearSlotFile(0, 1);
  EXPECT_EQ(ostra::CostumeTitle("look.drf", 0), "look.drf - Tevora -オストラ-");
  EXPECT_EQ(ostra::CostumeTitle("", 0), "Tevora -オストラ-");
}

}  // namespace
