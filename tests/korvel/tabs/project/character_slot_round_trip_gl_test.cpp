// A character slot as the user makes it on the project page, through the
// open dialog's own loading, the engine, the project file and the edit
// history: whatever the character and costume came from, the slot comes back
// from a saved project and from undo and redo of its step wearing what it
// wore, without a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editors/open_dialog/character_open_dialog_logic.h"
#include "engine/character/character_database.h"
#include "engine/character/character_files.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/graphics/device_holder.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/character_scene.h"
#include "korvel/tabs/project/character_slots.h"
#include "korvel/tabs/project/engine_character_slots.h"
#include "korvel/tabs/project/project_page_history.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/support/gfx_device.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

namespace fs = std::filesystem;
using korvel::timeline::CEditData;
using korvel::timeline::TimelineEditRecorder;

// The sample content's database character whose costume is chosen apart.
constexpr int kSampleDancerA = 1;
constexpr int kSlot = 1;

std::string CostumeOf(int slot) {
  const uint8_t* data = GetCharacterSlot(slot)->Data();
  return std::string(reinterpret_cast<const char*>(data) + chr::kCostume, chr::kCostumeBytes);
}

// The page, its engine and the project with its history, as the program
// connects them.
struct ProjectPage {
  explicit ProjectPage(const ContentCatalog& catalog) : project(&catalog) {
    project.SetBackupOption(0);
    project.SetTimelineModel(&panels.model);
    CharacterSlotPorts ports;
    ports.project = &project;
    ports.engine = &engine;
    ports.database = &catalog.characterList;
    ports.packagedCharacters = &catalog.sampleCharacters;
    ports.packagedCostumes = &catalog.sampleCostumes;
    ports.stages = &catalog.stages;
    ports.history = &recorder;
    slots = std::make_unique<CharacterSlots>(ports);
    project.History().SetSettingRestoredHandler([this](int code, int key) {
      RestoreProjectPageSetting(code, key, {slots.get(), nullptr, nullptr, nullptr});
    });
  }
  ~ProjectPage() { project.SetTimelineModel(nullptr); }

  CEditData project;
  TimelineEditRecorder recorder{project};
  korvel::timeline::testing::ModelWithRecorder panels{recorder};
  EngineCharacterSlotEngine engine;
  std::unique_ptr<CharacterSlots> slots;
};

class CharacterSlotRoundTrip : public testsupport::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    CD3DDeviceHolder::SetDevice(m_device.Get());
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    for (int n = 1; n < kCharacterDbEntryCount; ++n) {
      CharacterListEntry entry{};
      if (GetCharacterDbName(n, entry.name, sizeof entry.name) != S_OK) continue;
      entry.number = n;
      m_catalog.characterList.push_back(entry);
    }
    ASSERT_FALSE(m_catalog.characterList.empty());
    ResetCharacterScene();
    MakeFiles();
  }
  void TearDown() override {
    for (int slot = 0; slot < 3; ++slot) UnloadCharacter(slot);
    ResetCharacterScene();
    ResetCharacterSlots();
    ClearAllDataTables();
    CD3DDeviceHolder::SetDevice(nullptr);
  }
  // A character file of sample dancer A and a costume file whose first piece
  // is none of the defaults, both written from slot 2.
  void MakeFiles() {
    ASSERT_EQ(LoadCharacterDatabase(2, kSampleDancerA), S_OK);
    m_characterFile = m_files.EnginePath("ダンサー.chf");
    ASSERT_EQ(WriteCharacterFile(2, kCharacterFileKind, nullptr, m_characterFile.c_str()), S_OK);
    m_costumeFile = m_files.EnginePath("衣装.drf");
    ASSERT_EQ(WriteCharacterFile(2, kCostumeFileKind, nullptr, m_costumeFile.c_str()), S_OK);
    ResetCharacterSlots();
  }

  testsupport::TempHome m_home;
  testsupport::TempDir m_emptyApp;
  testsupport::TempDir m_files;
  testsupport::ScopedAppFolder m_app{m_emptyApp.Path()};
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
  std::string m_characterFile;
  std::string m_costumeFile;
};

TEST_F(CharacterSlotRoundTrip, EverySlotComesBackFromTheFileAndFromUndoAndRedoWearingWhatItWore) {
  enum class Character { kFile, kDatabase, kDefault };
  struct Case {
    const char* name;
    Character character;
    bool costumeFile;
  };
  const Case cases[] = {
      {"character file, costume file", Character::kFile, true},
      {"character file, no costume", Character::kFile, false},
      {"database character, costume file", Character::kDatabase, true},
      {"database character, no costume", Character::kDatabase, false},
      {"default character, costume file", Character::kDefault, true},
      {"default character, no costume", Character::kDefault, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path saved = m_files.Path() / "作品.edf";
    std::string worn;
    {
      ProjectPage page(m_catalog);
      page.slots->SelectSlot(kSlot);
      // The slot shows another character's costume first, as after an
      // earlier load: nothing of it may stay on.
      GetCharacterSlot(kSlot)->SetInt32At(chr::CostumePiecePart(0), 555);
      const bool loaded = page.slots->OnLoadButton([&](editors::CharacterLoadRequest& request, int32_t* source) {
        editors::CharacterOpenForm form(request, source, {"Tevora -コルヴェル-"});
        form.Init();
        int entry = 0;
        for (int e = 1; e < int(form.EntryNames().size()); ++e)
          if (form.EntryDbNumber(e) == kSampleDancerA) entry = e;
        form.Select(c.character == Character::kDatabase ? entry : 0);
        form.SetCharacterPath(c.character == Character::kFile ? m_characterFile : std::string());
        form.SetCostumePath(c.costumeFile ? m_costumeFile : std::string());
        return form.Accept();
      });
      ASSERT_TRUE(loaded);
      ASSERT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
      worn = CostumeOf(kSlot);
      EXPECT_NE(GetCharacterSlot(kSlot)->Int32At(chr::CostumePiecePart(0)), 555);
      ASSERT_TRUE(page.project.SaveProject(testsupport::EnginePath(saved)));

      // Undo empties the slot; redo loads it again through the project's names.
      page.recorder.UndoTimeline(1);
      EXPECT_FALSE(page.slots->Slot(kSlot).loaded);
      EXPECT_EQ(page.project.GetHeaderValue(kSlot), 0);
      GetCharacterSlot(kSlot)->SetInt32At(chr::CostumePiecePart(0), 555);
      page.recorder.RedoTimeline(1);
      EXPECT_TRUE(page.slots->Slot(kSlot).loaded);
      EXPECT_EQ(page.project.GetHeaderValue(kSlot), 1);
      EXPECT_EQ(CostumeOf(kSlot), worn) << "after redo";
      EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
    }
    // Quit and reopen: a fresh page on a fresh project loads the file.
    ResetCharacterSlots();
    GetCharacterSlot(kSlot)->SetInt32At(chr::CostumePiecePart(0), 555);
    ProjectPage reopened(m_catalog);
    ASSERT_EQ(reopened.project.OpenProjectFile(testsupport::EnginePath(saved)), 0);
    reopened.slots->TakeProjectFiles();
    reopened.slots->OnLoadCharacters();
    EXPECT_TRUE(reopened.slots->Slot(kSlot).loaded);
    EXPECT_EQ(reopened.project.GetHeaderValue(kSlot), 1);
    EXPECT_EQ(CostumeOf(kSlot), worn) << "after reopening";
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
    // Saved again and reopened once more, it still loads.
    ASSERT_TRUE(reopened.project.SaveProject(testsupport::EnginePath(saved)));
    ASSERT_EQ(reopened.project.OpenProjectFile(testsupport::EnginePath(saved)), 0);
    reopened.slots->TakeProjectFiles();
    reopened.slots->OnLoadCharacters();
    EXPECT_TRUE(reopened.slots->Slot(kSlot).loaded);
    EXPECT_EQ(CostumeOf(kSlot), worn) << "after the second reopening";
    EXPECT_EQ(m_boxes.Count(), 0u) << m_boxes.Last().TextUtf8();
  }
}

// The report that parts were missing and replaced by defaults speaks of the
// character just loaded, whichever way the slot was loaded: a complete
// character that follows one with a missing part is loaded without it.
TEST_F(CharacterSlotRoundTrip, AMissingPartIsReportedForTheLoadThatMetItOnly) {
  ASSERT_EQ(LoadCharacterDatabase(2, kSampleDancerA), S_OK);
  ASSERT_FALSE(PartExists(0, 3, 654));
  SetSlotPart(2, 3, 0, 654);  // an eye the parts database lacks
  const std::string lacking = m_files.EnginePath("欠けた.chf");
  ASSERT_EQ(WriteCharacterFile(2, kCharacterFileKind, nullptr, lacking.c_str()), S_OK);
  ResetCharacterSlots();
  const std::string missingReport =
      "キャラクターエディットデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました";

  auto loadThroughTheDialog = [&](ProjectPage& page, const std::string& character) {
    return page.slots->OnLoadButton([&](editors::CharacterLoadRequest& request, int32_t* source) {
      editors::CharacterOpenForm form(request, source, {"Tevora -コルヴェル-"});
      form.Init();
      form.Select(0);
      form.SetCharacterPath(character);
      form.SetCostumePath(m_costumeFile);
      return form.Accept();
    });
  };
  const fs::path withGap = m_files.Path() / "欠け.edf";
  const fs::path complete = m_files.Path() / "揃い.edf";
  for (const auto& [character, project] : {std::pair{lacking, withGap}, std::pair{m_characterFile, complete}}) {
    ProjectPage page(m_catalog);
    page.slots->SelectSlot(kSlot);
    ASSERT_TRUE(loadThroughTheDialog(page, character));
    ASSERT_TRUE(page.project.SaveProject(testsupport::EnginePath(project)));
  }
  ASSERT_EQ(m_boxes.Count(), 1u) << "the dialog's load of the complete character reported nothing";
  EXPECT_EQ(m_boxes.Last().TextUtf8(), missingReport);

  ResetCharacterSlots();
  ProjectPage reopened(m_catalog);
  const struct {
    const fs::path& project;
    size_t boxes;
  } opens[] = {{withGap, 2}, {complete, 2}, {withGap, 3}};
  for (const auto& open : opens) {
    SCOPED_TRACE(open.project.filename().string());
    ASSERT_EQ(reopened.project.OpenProjectFile(testsupport::EnginePath(open.project)), 0);
    reopened.slots->TakeProjectFiles();
    reopened.slots->OnLoadCharacters();
    EXPECT_TRUE(reopened.slots->Slot(kSlot).loaded);
    EXPECT_EQ(m_boxes.Count(), open.boxes) << m_boxes.Last().TextUtf8();
    EXPECT_EQ(m_boxes.Last().TextUtf8(), missingReport);
  }
}

}  // namespace
}  // namespace korvel::tabs
