// The character editor's view on the sample content and a headless device: it
// starts with a new character on the body page, wears a part from a thumbnail
// cell, saves, and reads the file back; a failed save keeps the changes
// marked, and a file that cannot be read leaves the character as it was. A
// character on special frame scales keeps them when opened; a lost device is
// only checked until it is back; an anti-aliasing mode that gets a smaller
// factor than it asks rebuilds the engine. The thumbnails of the eyes, brows
// and hair show them in the new character's colours; each body slider shapes
// the part of the figure its row names.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/startup/editor_startup.h"
#include "editors/startup/editor_texts.h"
#include "engine/character/body_shape.h"
#include "engine/package/data_file_trouble.h"
#include "engine/character/character_files.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/graphics/device.h"
#include "engine/limits.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/instance/shadow_view_settings.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/package/id_data.h"
#include "engine/runtime/device_loss.h"
#include "engine/scene/sprite_table.h"
#include "engine/util/physics_time_step.h"
#include "pindle/editor/character_view.h"
#include "pindle/editor/program_screen_rules.h"
#include "pindle/rules/body_sliders.h"
#include "pindle/screen/body_row_labels.h"
#include "pindle/rules/slider_table.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "platform/gfx/present_target.h"
#include "platform/os/clock.h"
#include "platform/os/message_text.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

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

class CharacterViewTest : public ::testing::Test {
 protected:
  CharacterViewTest()
      : m_app(std::filesystem::absolute(testsupport::SampleDataPath()).parent_path()),
        m_scope(m_app),
        m_mount({m_app / "pacdat" / "sample_content.pac", m_app / "pacdat" / "characters.pac"}) {
    pindle::ViewServices services;
    services.chooseOpenFile = [this](const char*) { return m_openAnswer; };
    services.chooseSaveFile = [this](const char*, const std::string&) { return m_saveAnswer; };
    services.setWindowTitle = [this](const std::string& t) { m_title = t; };
    services.runOversizedWarning = [] { return false; };
    m_view = std::make_unique<pindle::CharacterView>(m_rules, m_settings, services);
  }
  void SetUp() override {
    ASSERT_EQ(m_mount.Result(), S_OK);
    m_settings.antiAlias = false;
    m_settings.requestedFactor = 1;
    ASSERT_EQ(m_view->Start(&m_window), pindle::ViewStart::kRunning);
  }
  void TearDown() override { m_view->ReleaseEngine(); }
  static int Eyes() { return GetCharacterPartNumber(0, 3, 0, false); }
  // Presses the centre of a screen element.
  void PressElement(int id) {
    const EditScreen::ElementRect r = EditScreen::GetElementRect(id);
    m_view->Input().LeftDown(r.x + r.w / 2, r.y + r.h / 2);
  }
  std::string Temp(const char* name) const { return (m_home.Path() / name).string(); }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  std::filesystem::path m_app;
  testsupport::ScopedAppFolder m_scope;
  testsupport::ScopedMount m_mount;
  PindleSettings m_settings;
  pindle::ProgramScreenRules m_rules;
  Window m_window;
  std::unique_ptr<pindle::CharacterView> m_view;
  std::string m_openAnswer, m_saveAnswer, m_title;
};

TEST_F(CharacterViewTest, a_new_character_is_shown_on_the_body_page_and_drawn) {
  EXPECT_EQ(m_title, std::string(pindle::kNewFileName) + " - " + pindle::kEditorTitle);
  EXPECT_FALSE(m_view->Modified());
  EXPECT_FALSE(m_view->HasFileName());
  EXPECT_EQ(EditScreen::State().page, 0);
  EXPECT_EQ(m_view->Camera().DepthZ(), -900);
  const int first = pindle::CharacterView::kGroupFirst[m_view->CurrentGroup()];
  EXPECT_NE(GetMeshInstance(first), nullptr);
  m_view->DrawFrame();
  ASSERT_GE(m_window.frames, 1);
  EXPECT_EQ(m_window.last.width, 1024u);
}

TEST_F(CharacterViewTest, a_part_worn_from_a_cell_is_saved_and_read_back) {
  m_rules.ShowPage(1);  // the face page, eyes
  ASSERT_EQ(EditScreen::State().currentList, 3);
  const int before = Eyes();
  const int groupBefore = m_view->CurrentGroup();
  // The other eye part of the list.
  const PartList& list = EditScreen::State().lists[3];
  int cell = -1;
  for (int k = 0; k < 8; ++k) {
    const PartListEntry e = GetPagePartEntry(list, k);
    if (e.valid && e.part != before) cell = k;
  }
  ASSERT_GE(cell, 0) << "the sample eyes list has one part only";
  const int chosen = GetPagePartEntry(list, cell).part;
  m_view->PartCellClick(cell, 6 + cell);
  EXPECT_EQ(Eyes(), chosen);
  EXPECT_TRUE(m_view->Modified());
  EXPECT_NE(m_view->CurrentGroup(), groupBefore);  // rebuilt into the other group

  m_saveAnswer = Temp("mine");
  ASSERT_TRUE(m_view->SaveCharacterFileAs());
  EXPECT_EQ(m_view->FilePath(), Temp("mine.chf"));
  EXPECT_TRUE(std::filesystem::exists(Temp("mine.chf")));
  EXPECT_FALSE(m_view->Modified());
  EXPECT_EQ(m_title, "mine.chf - " + std::string(pindle::kEditorTitle));

  m_view->NewCharacter();
  EXPECT_EQ(Eyes(), before);
  m_openAnswer = Temp("mine.chf");
  m_view->LoadCharacterFile();
  EXPECT_EQ(Eyes(), chosen);
  EXPECT_TRUE(m_view->HasFileName());
  EXPECT_FALSE(m_view->Modified());
}

// Linux names are UTF-8: a character saved under a name CP932 cannot hold is
// written under that very name, and two such names never meet in one file.
TEST_F(CharacterViewTest, names_cp932_cannot_hold_are_saved_under_their_own_names) {
  std::filesystem::create_directory(Temp("Bücher😀"));
  m_rules.ShowPage(1);
  const int first = Eyes();
  m_view->SetModified();
  m_saveAnswer = Temp("Bücher😀/café");
  ASSERT_TRUE(m_view->SaveCharacterFileAs());
  EXPECT_TRUE(std::filesystem::exists(Temp("Bücher😀/café.chf")));
  EXPECT_EQ(m_title, "café.chf - " + std::string(pindle::kEditorTitle));

  const PartList& list = EditScreen::State().lists[3];
  int cell = -1;
  for (int k = 0; k < 8; ++k)
    if (GetPagePartEntry(list, k).valid && GetPagePartEntry(list, k).part != first) cell = k;
  ASSERT_GE(cell, 0) << "the sample eyes list has one part only";
  m_view->PartCellClick(cell, 6 + cell);
  const int second = Eyes();
  m_saveAnswer = Temp("Bücher😀/cafè");
  ASSERT_TRUE(m_view->SaveCharacterFileAs());

  m_openAnswer = Temp("Bücher😀/café.chf");
  m_view->LoadCharacterFile();
  EXPECT_EQ(Eyes(), first);
  m_openAnswer = Temp("Bücher😀/cafè.chf");
  m_view->LoadCharacterFile();
  EXPECT_EQ(Eyes(), second);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Temp("Bücher😀")), std::filesystem::directory_iterator()),
            2);
}

TEST_F(CharacterViewTest, a_failed_save_keeps_the_changes_marked_and_claims_no_name) {
  m_view->SetModified();
  m_saveAnswer = Temp("no/such/folder/x");
  EXPECT_FALSE(m_view->SaveCharacterFileAs());
  // The reason follows the words: here the folder that does not exist.
  EXPECT_EQ(m_boxes.Last().TextUtf8(), std::string(pindle::kMsgSaveFailed) + "\n保存先のフォルダが見つかりません。\n\n" +
                                           os::WrapPathForMessage(Temp("no/such/folder/x.chf"), 48));
  EXPECT_TRUE(m_view->Modified());
  EXPECT_FALSE(m_view->HasFileName());
  EXPECT_EQ(m_view->FilePath(), pindle::kNewFileName);
  // The closing question still protects the changes; No closes without saving.
  m_boxes.Answer(os::IDNO);
  EXPECT_TRUE(m_view->QuerySaveChanges());
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            std::string(pindle::kNewFileName) + "の内容は変更されています。\n変更を保存しますか？");
  m_boxes.Answer(os::IDCANCEL);
  EXPECT_FALSE(m_view->QuerySaveChanges());
}

TEST_F(CharacterViewTest, a_file_the_reader_refuses_leaves_the_character_as_it_was) {
  m_rules.ShowPage(1);
  m_view->SetModified();
  CharacterRecord before;
  CopyCharacterRecordOut(&before, 0);
  {
    std::ofstream cut(Temp("cut.chf"), std::ios::binary);
    cut << "TVDATA but not a whole file";
  }
  m_openAnswer = Temp("cut.chf");
  m_boxes.Answer(os::IDNO);  // do not save the changes first
  m_view->LoadCharacterFile();
  EXPECT_EQ(m_boxes.Last().TextUtf8().rfind(std::string(pindle::kMsgLoadFailed) + "\n" + kMsgFileForeign, 0), 0u)
      << m_boxes.Last().TextUtf8();
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), Temp("cut.chf"));
  EXPECT_TRUE(IsSameCharacter(0, &before));
  EXPECT_EQ(m_view->FilePath(), pindle::kNewFileName);
  EXPECT_TRUE(m_view->DrawingEnabled());
}

// "ロード失敗" says what is wrong with the file, in Japanese, and names the
// path on lines short enough for the box.
TEST_F(CharacterViewTest, a_refused_file_is_told_apart_by_what_is_wrong_with_it) {
  std::vector<uint8_t> history(204148);
  InitIdData(history.data());
  const std::string costume = Temp("dress.drf");
  ASSERT_EQ(WriteDressFile(0, testsupport::EnginePath(costume).c_str(), history.data()), S_OK);
  const std::string character = Temp("whole.chf");
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, history.data(), testsupport::EnginePath(character).c_str()), S_OK);
  std::string damaged;
  {
    std::ifstream in(character, std::ios::binary);
    damaged.assign(std::istreambuf_iterator<char>(in), {});
  }
  damaged.resize(damaged.size() / 2);
  std::ofstream(Temp("half.chf"), std::ios::binary) << damaged;
  std::ofstream(Temp("notes.chf"), std::ios::binary) << "a text file, not a character";
  std::filesystem::create_directories(Temp("folder.chf"));
  std::ofstream(Temp("empty.chf"), std::ios::binary).flush();
  const std::string deep = Temp((std::string(60, 'd') + "/" + std::string(70, 'e') + ".chf").c_str());
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {costume, kMsgFileIsCostume},       {Temp("half.chf"), kMsgFileDamaged},
      {Temp("notes.chf"), kMsgFileForeign}, {Temp("folder.chf"), kMsgFileIsFolder},
      {Temp("empty.chf"), kMsgFileEmpty},   {deep, kMsgFileMissing},
  };
  for (const auto& c : cases) {
    m_openAnswer = c.path;
    m_view->LoadCharacterFile();
    const std::string text = m_boxes.Last().TextUtf8();
    EXPECT_EQ(text, std::string(pindle::kMsgLoadFailed) + "\n" + c.reason + "\n\n" +
                        os::WrapPathForMessage(c.path, 48));
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), c.path);
  }
}

TEST_F(CharacterViewTest, a_file_from_before_the_sliders_gets_the_default_body) {
  // The character written with its skin-tone bytes cleared, as old files are.
  CharacterRecord* r = GetCharacterSlot(0);
  for (int i = 0; i < 3; ++i) r->SetByteAt(chr::kSkinToneBytes + i, 0);
  r->SetInt32At(chr::kSliders + 4 * 3, 90);
  const std::string path = Temp("old.chf");
  std::vector<uint8_t> history(204148);
  InitIdData(history.data());
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, history.data(), testsupport::EnginePath(path).c_str()), S_OK);
  m_view->NewCharacter();
  m_openAnswer = path;
  m_view->LoadCharacterFile();
  r = GetCharacterSlot(0);
  // (The first byte comes back through the skin sliders, which keep it at 1 or more.)
  EXPECT_LE(r->ByteAt(chr::kSkinToneBytes), 1);
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes + 1), '0');
  EXPECT_EQ(r->ByteAt(chr::kSkinToneBytes + 2), '?');
  EXPECT_EQ(r->Int32At(chr::kSliders + 4 * 3), 33);
  EXPECT_FLOAT_EQ(r->FloatAt(chr::kSkinColour + 4), 232.0f / 255.0f);
}

TEST_F(CharacterViewTest, the_editor_shades_characters_and_steps_bones_by_the_frame_time) {
  const ShadowViewSettings& shading = GetShadowViewSettings();
  EXPECT_FLOAT_EQ(shading.characterWadj, 48.0f);
  EXPECT_FLOAT_EQ(shading.characterSimasima, 0.2f);
  EXPECT_FLOAT_EQ(shading.characterLightDistance, 36.0f);
  EXPECT_FLOAT_EQ(shading.objectLightDistance, 36.0f);
  // Frames are paced, so two frames lie at least a millisecond apart: the
  // step becomes that many milliseconds over 6000.
  m_view->DrawFrame();
  m_view->DrawFrame();
  const float sixthsOfMs = GetPhysicsTimeStep() * 6000.0f;
  EXPECT_GE(sixthsOfMs, 0.999f);
  EXPECT_NEAR(sixthsOfMs, std::round(sixthsOfMs), 1e-2f * sixthsOfMs);
}

TEST_F(CharacterViewTest, a_character_on_special_frame_scales_opens_on_the_preset_tab_with_its_scales) {
  CharacterRecord* r = GetCharacterSlot(0);
  r->SetByteAt(chr::kFlagByte, 1);
  r->SetFloatAt(chr::kFrameScales, 1.75f);
  const std::string path = Temp("special.chf");
  std::vector<uint8_t> history(204148);
  InitIdData(history.data());
  ASSERT_EQ(WriteCharacterFile(0, kCharacterFileKind, history.data(), testsupport::EnginePath(path).c_str()), S_OK);
  m_view->NewCharacter();
  m_rules.ShowPage(0);
  m_rules.SelectTab(0);  // a slider tab: showing it drops special scales
  m_openAnswer = path;
  m_view->LoadCharacterFile();
  r = GetCharacterSlot(0);
  EXPECT_EQ(r->ByteAt(chr::kFlagByte), 1);
  EXPECT_FLOAT_EQ(r->FloatAt(chr::kFrameScales), 1.75f);
  EXPECT_EQ(EditScreen::State().page, 0);
  EXPECT_EQ(EditScreen::State().bodySubpage, 4);
  EXPECT_FALSE(m_view->Modified());
}

// A body preset and a special body change the character as the sliders do:
// the character is marked, so closing asks before the change is lost.
TEST_F(CharacterViewTest, a_body_preset_or_special_body_marks_the_character_modified) {
  constexpr int kFirstRow = 313;
  m_rules.ShowPage(0);
  m_rules.SelectTab(3);  // the presets
  ASSERT_FALSE(m_view->Modified());
  const float before = GetFrameScaleX(0, 0);
  m_view->Input().ClickAction(kFirstRow + 3);
  EXPECT_NE(GetFrameScaleX(0, 0), before) << "the preset reshapes the body";
  EXPECT_TRUE(m_view->Modified());

  m_boxes.Answer(os::IDNO);  // a new character without saving the preset
  m_view->NewCharacter();
  m_rules.ShowPage(0);
  m_rules.SelectTab(4);  // the special bodies
  ASSERT_FALSE(m_view->Modified());
  m_view->Input().ClickAction(kFirstRow);
  EXPECT_EQ(GetCharacterSlot(0)->ByteAt(chr::kFlagByte), 1);
  EXPECT_NE(GetFrameScaleX(0, 3), 1.0f) << "the first special body has a head of its own size";
  EXPECT_TRUE(m_view->Modified());
}

TEST_F(CharacterViewTest, a_lost_device_is_only_checked_and_drawn_into_again_once_reset) {
  PressElement(0);  // the zoom-in button, held: one step per drawn frame
  ASSERT_EQ(m_view->Input().ZoomHold(), 2);
  m_view->DrawFrame();
  const int framesBefore = m_window.frames;
  const int zoomBefore = m_view->Camera().ZoomStep();
  GetD3DDevice()->SetCooperativeLevelForTesting(gfx::CooperativeLevel::Lost);
  m_view->DrawFrame();  // the present fails and the engine marks the device lost
  ASSERT_TRUE(IsDeviceLost());
  const int zoomLost = m_view->Camera().ZoomStep();
  for (int i = 0; i < 3; ++i) m_view->DrawFrame();
  EXPECT_EQ(m_view->Camera().ZoomStep(), zoomLost) << "no held-button work while the device is lost";
  EXPECT_EQ(m_window.frames, framesBefore);
  GetD3DDevice()->SetCooperativeLevelForTesting(gfx::CooperativeLevel::NotReset);
  m_view->DrawFrame();  // this pass resets the device
  EXPECT_FALSE(IsDeviceLost());
  EXPECT_EQ(m_window.frames, framesBefore);
  m_view->DrawFrame();
  EXPECT_EQ(m_window.frames, framesBefore + 1);
  EXPECT_GT(m_view->Camera().ZoomStep(), zoomBefore);
}

// Free video memory of 64 MB leaves nothing for supersampling: factor 1.
uint64_t TooLittleVideoMemory() { return 64'000'000; }
uint64_t PlentyOfVideoMemory() { return 4'000'000'000; }

TEST_F(CharacterViewTest, an_anti_aliasing_mode_that_gets_a_smaller_factor_rebuilds_the_engine) {
  struct Case {
    uint64_t (*memory)();
    int mode;
    int factor;     // allocated afterwards
    bool rebuilt;
  };
  const Case cases[] = {
      {PlentyOfVideoMemory, 1, 2, false},
      {TooLittleVideoMemory, 2, 1, true},
      {TooLittleVideoMemory, 6, 1, false},  // multisampling asks for factor 1
      {TooLittleVideoMemory, 0, 1, false},
  };
  m_rules.ShowPage(1);
  m_rules.SelectTab(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RenderHooks hooks;
    hooks.probeVideoLevel = c.memory;
    SetRenderHooks(hooks);
    const int groupBefore = m_view->CurrentGroup();
    const int eyes = Eyes();
    int block[11] = {0, 1, c.mode, 1, 0, 1, 1, 0, 1, 0, 0};  // glow off ... animation on
    m_view->ApplySettingsBlock(block);
    SetRenderHooks(RenderHooks{});
    EXPECT_EQ(AntiAliasFactorX, c.factor);
    EXPECT_EQ(m_view->CurrentGroup() != groupBefore, c.rebuilt) << "a rebuild loads the character afresh";
    // Whatever happened, the same character is drawn on the same screen.
    EXPECT_EQ(Eyes(), eyes);
    EXPECT_EQ(EditScreen::State().page, 1);
    EXPECT_EQ(EditScreen::State().faceTab, 2);
    EXPECT_NE(GetMeshInstance(pindle::CharacterView::kGroupFirst[m_view->CurrentGroup()]), nullptr);
    EXPECT_TRUE(m_view->DrawingEnabled());
    const int frames = m_window.frames;
    m_view->DrawFrame();
    EXPECT_EQ(m_window.frames, frames + 1);
  }
}

// Pixels that differ between two frames of the same size.
int DifferingPixels(const gfx::Image& a, const gfx::Image& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.bgra.size() && i + 3 < b.bgra.size(); i += 4)
    n += std::memcmp(&a.bgra[i], &b.bgra[i], 4) != 0;
  return n;
}

TEST_F(CharacterViewTest, the_preview_motion_moves_the_character_and_stops_at_its_first_pose) {
  SetEnginePhysicsFlag(0);  // swinging hair would move on its own
  const auto settle = [this] {
    for (int i = 0; i < 6; ++i) m_view->DrawFrame();
    return m_window.last;
  };
  ASSERT_TRUE(m_view->Playing());
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->ResetPose());
  const gfx::Image firstPose = settle();
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->Playing());
  // The clock runs on real time: a moment later the motion is elsewhere.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  m_view->DrawFrame();
  EXPECT_GT(DifferingPixels(firstPose, m_window.last), 1000) << "the motion plays";
  m_view->ToggleAnimation();
  EXPECT_EQ(DifferingPixels(firstPose, settle()), 0) << "stopping returns to the first pose";
}

// The editing screen's layered sprites lie under the character; while they do
// not change, a frame lays the picture the last one laid under it again
// instead of drawing it. Whether drawn or laid again, the frame is the same,
// with and without supersampling, and a moved layered sprite shows at once.
TEST_F(CharacterViewTest, the_screen_under_the_character_is_laid_again_until_a_layered_sprite_changes) {
  SetEnginePhysicsFlag(0);  // swinging hair would move on its own
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->ResetPose());
  int layered = -1;
  for (int n = 0; n < kSpriteCount && layered < 0; ++n)
    if (GetSpriteRecord(n)->layered && GetSpriteRecord(n)->shown && GetSpriteRecord(n)->inUse) layered = n;
  ASSERT_GE(layered, 0) << "the screen has a layered sprite";
  const SpriteRecord home = *GetSpriteRecord(layered);
  const auto frame = [this] {
    m_view->DrawFrame();
    return m_window.last;
  };
  for (const int mode : {0, 1}) {  // anti-aliasing off, supersampled x2
    SCOPED_TRACE(mode);
    int block[11] = {0, 1, mode, 1, 1, 1, 1, 0, 1, 0, 0};  // glow off ... animation off
    m_view->ApplySettingsBlock(block);
    ASSERT_EQ(AntiAliasFactorX, mode == 0 ? 1 : 2);
    for (int i = 0; i < 4; ++i) m_view->DrawFrame();
    const gfx::Image before = frame();
    EXPECT_EQ(DifferingPixels(before, frame()), 0) << "laid again";

    SetSpritePosition2D(layered, static_cast<int>(home.x) + 40, static_cast<int>(home.y) + 30);
    const gfx::Image moved = frame();
    EXPECT_GT(DifferingPixels(before, moved), 1000) << "the moved sprite is drawn";
    EXPECT_EQ(DifferingPixels(moved, frame()), 0) << "and laid again as drawn";

    SetSpritePosition2D(layered, static_cast<int>(home.x), static_cast<int>(home.y));
    EXPECT_EQ(DifferingPixels(before, frame()), 0) << "back in place";
  }
}

// On a first start the character's shaders take seconds to compile at their
// first draw: the first frame is the editing screen alone, the character comes
// with the next one, and from then on every frame has it.
TEST_F(CharacterViewTest, the_first_frame_shows_the_screen_and_the_character_comes_with_the_next) {
  SetEnginePhysicsFlag(0);
  m_view->ToggleAnimation();
  ASSERT_FALSE(m_view->Playing());
  ASSERT_TRUE(m_view->ScreenFirstPending());
  const int first = pindle::CharacterView::kGroupFirst[m_view->CurrentGroup()];
  const int end = m_view->GroupEnd(m_view->CurrentGroup());
  ASSERT_GT(end, first);
  std::vector<int> shown;
  for (int s = first; s < end; ++s) shown.push_back(IsInstanceVisible(s));
  ASSERT_EQ(shown[0], 1);
  m_view->DrawFrame();
  ASSERT_EQ(m_window.frames, 1);
  const gfx::Image screenOnly = m_window.last;
  EXPECT_FALSE(m_view->ScreenFirstPending());
  for (int s = first; s < end; ++s) EXPECT_EQ(IsInstanceVisible(s), shown[s - first]) << "slot " << s << " as before";
  m_view->DrawFrame();
  const gfx::Image withCharacter = m_window.last;
  m_view->DrawFrame();
  EXPECT_GT(DifferingPixels(screenOnly, withCharacter), 2000) << "the second frame adds the character";
  EXPECT_EQ(DifferingPixels(withCharacter, m_window.last), 0) << "and the frames after it keep it";
}

// An untouched view wants frames only while something on it can move: the
// first frames, the playing motion once per key, and a while after a change;
// the millisecond clock may wrap in between.
TEST_F(CharacterViewTest, an_untouched_view_wants_frames_only_for_its_motion_and_after_a_change) {
  SetEnginePhysicsFlag(0);
  ASSERT_TRUE(m_view->Playing());
  constexpr uint32_t kSettle = pindle::EditorView::kSettleMs;
  EXPECT_TRUE(m_view->FrameWanted()) << "the screen's and the character's first frames";
  m_view->DrawFrame();
  m_view->DrawFrame();
  ASSERT_FALSE(m_view->ScreenFirstPending());

  // The last change long past: the playing motion alone asks, once per key.
  m_view->RequestFrames(os::TimeGetTime() - 2 * kSettle);
  m_view->DrawFrame();
  const uint32_t drawn = m_view->LastFrameMs();
  const uint32_t key = m_view->MotionFrameMs();
  EXPECT_GE(key, 16u);
  EXPECT_LE(key, 50u);
  const uint32_t due = m_view->NextMotionFrameMs();
  EXPECT_GT(due - drawn, 0u);
  EXPECT_LE(due - drawn, key) << "the next key's frame comes at most a key after this one";
  EXPECT_FALSE(m_view->FrameWanted(due - 1));
  EXPECT_TRUE(m_view->FrameWanted(due));

  // Stopped, nothing asks but a change, for the settling time after it.
  m_view->ToggleAnimation();
  ASSERT_FALSE(m_view->Playing());
  const uint32_t later = drawn + 10 * kSettle;
  EXPECT_FALSE(m_view->FrameWanted(later));
  m_view->RequestFrames(later);
  EXPECT_TRUE(m_view->FrameWanted(later + kSettle - 1));
  EXPECT_FALSE(m_view->FrameWanted(later + kSettle));
  m_view->RequestFrames(0xFFFFFF00u);
  EXPECT_TRUE(m_view->FrameWanted(0x10u)) << "a change just before the clock wraps";

  // Drawing off (a dialog open, the engine released): no frame at all.
  m_view->RequestFrames(later);
  m_view->SetDrawingEnabled(false);
  EXPECT_FALSE(m_view->FrameWanted(later + 1));
  m_view->SetDrawingEnabled(true);
}

// The playing motion is drawn at its own key rate however late the pump
// looks: each frame's key follows the last one's, a pump that is held up a
// whole key starts the keys again instead of drawing to catch up, a frame
// drawn for a change leaves the motion's key where it was, and the pump looks
// again no later than the next key.
TEST_F(CharacterViewTest, the_playing_motion_is_drawn_at_its_key_rate_however_late_the_pump_looks) {
  SetEnginePhysicsFlag(0);
  ASSERT_TRUE(m_view->Playing());
  m_view->DrawFrame();
  m_view->DrawFrame();
  ASSERT_FALSE(m_view->ScreenFirstPending());
  const uint32_t key = m_view->MotionFrameMs();
  uint32_t t = os::TimeGetTime();
  m_view->RequestFrames(t - 2 * pindle::EditorView::kSettleMs);
  m_view->DrawFrame(t);

  struct Case {
    const char* what;
    uint32_t late;    // after the due moment, in ms
    bool restarts;    // the next key counts from the draw, not from the due moment
  };
  const Case cases[] = {
      {"on time", 0, false},
      {"a pump's tick late", 15, false},
      {"just short of a key late", key - 1, false},
      {"a key late", key, true},
      {"five keys late", 5 * key, true},
  };
  for (const Case& c : cases) {
    const uint32_t due = m_view->NextMotionFrameMs();
    ASSERT_TRUE(m_view->FrameWanted(due + c.late)) << c.what;
    m_view->DrawFrame(due + c.late);
    EXPECT_EQ(m_view->NextMotionFrameMs(), c.restarts ? due + c.late + key : due + key) << c.what;
  }

  const uint32_t due = m_view->NextMotionFrameMs();
  m_view->RequestFrames(due - key / 2);
  m_view->DrawFrame(due - key / 2);
  EXPECT_EQ(m_view->NextMotionFrameMs(), due) << "a frame for a change";
  m_view->RequestFrames(due - 2 * pindle::EditorView::kSettleMs);
  EXPECT_EQ(m_view->PumpWaitMs(due - 5), 5u);
  EXPECT_EQ(m_view->PumpWaitMs(due - key), std::min(key, pindle::EditorView::kPumpLookMs));
  EXPECT_EQ(m_view->PumpWaitMs(due + 3), 1u) << "a frame already due";

  // A second of the pump as the program runs it, each look a millisecond
  // late, with its rest after each frame.
  t = m_view->NextMotionFrameMs();
  const uint32_t end = t + 1000;
  int frames = 0;
  while (static_cast<int32_t>(end - t) > 0) {
    uint32_t wait = m_view->PumpWaitMs(t);
    if (m_view->FrameWanted(t)) {
      m_view->DrawFrame(t);
      ++frames;
      wait = std::max(m_view->PumpWaitMs(t), pindle::EditorView::kPumpRestAfterFrameMs);
    }
    t += wait + 1;
  }
  EXPECT_NEAR(frames, 1000.0 / key, 1.0) << "frames in a second at a key every " << key << " ms";

  // Stopped: the pump keeps its own pace.
  m_view->ToggleAnimation();
  m_view->RequestFrames(t - 2 * pindle::EditorView::kSettleMs);
  EXPECT_EQ(m_view->PumpWaitMs(t), pindle::EditorView::kPumpLookMs);
}

// 設定 › 目線追従: with the character's head off to the side of the camera,
// the editor's frames turn the eyes towards the camera while the setting is
// on, closing in over a few frames, and leave them alone while it is off.
// (The turn is read from the character's gaze state: a head far enough off
// the camera's axis for the eyes to turn lies at the picture's edge.)
TEST_F(CharacterViewTest, the_eyes_follow_the_camera_while_gaze_following_is_on) {
  SetEnginePhysicsFlag(0);
  m_view->ToggleAnimation();
  ASSERT_FALSE(m_view->Playing());
  for (int i = 0; i < 20; ++i) m_view->Camera().ZoomOut();
  m_view->Camera().Pan(225, 0);
  const auto yaw = [] { return FacePartState(GetCharacterSlot(0)).Yaw(); };
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) m_view->DrawFrame();
  };
  // Off, the frames leave the gaze alone.
  m_settings.morph = false;
  frames(4);
  EXPECT_EQ(yaw(), 0.0f) << "no gaze while 目線追従 is off";
  m_settings.morph = true;
  frames(1);
  const float first = yaw();
  frames(8);
  const float settled = yaw();
  EXPECT_GT(settled, 0.2f) << "the eyes turn towards the camera";
  EXPECT_LT(first, settled) << "closing in over frames";
  frames(2);
  EXPECT_EQ(yaw(), settled) << "and rest there";
}

// The body size slider scales the frame-scale table's root entry, and the
// shown model takes it: its centre of gravity stands higher above the root
// the larger the body, by the ratio of the two scales (0.8 at 0, 1.2 at 100).
TEST_F(CharacterViewTest, the_body_size_slider_scales_the_shown_model) {
  SetEnginePhysicsFlag(0);
  ASSERT_TRUE(m_view->Playing());
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->ResetPose());
  constexpr int kBodySizeKnob = 176;
  const int first = pindle::CharacterView::kGroupFirst[m_view->CurrentGroup()];
  const auto cogHeight = [&](int value) {
    EditScreen::SetSliderValue(value, kBodySizeKnob);
    EditScreen::ApplySliders(0);
    for (int i = 0; i < 3; ++i) m_view->DrawFrame();
    const CSkinMesh9* mesh = GetSkinMeshSlot(first);
    EXPECT_NE(mesh, nullptr);
    if (!mesh) return 0.0f;
    return mesh->GetFrameWorldPosition("DanceBiped_COG").y - mesh->GetFrameWorldPosition("DanceBiped_GlobalSRT").y;
  };
  const float small = cogHeight(0);
  const float large = cogHeight(100);
  EXPECT_FLOAT_EQ(GetFrameScaleY(0, 0), 1.2f);
  ASSERT_GT(small, 0.0f);
  EXPECT_NEAR(large / small, 1.2f / 0.8f, 1e-3f) << small << " -> " << large;
}

TEST(CharacterFilePaths, the_extension_test_is_case_sensitive) {
  EXPECT_EQ(pindle::CharacterFilePathFor("x"), "x.chf");
  EXPECT_EQ(pindle::CharacterFilePathFor("x.chf"), "x.chf");
  EXPECT_EQ(pindle::CharacterFilePathFor("x.CHF"), "x.CHF.chf");
  EXPECT_EQ(pindle::TitleForPath("/home/u/a b.chf"), "a b.chf - " + std::string(pindle::kEditorTitle));
  EXPECT_EQ(pindle::TitleForPath(""), pindle::kEditorTitle);
}

}  // namespace


// The head size slider scales the head-end root, on which the sample dancer's
// head, face and hair hang from the head's base (the head effector at the
// neck's top): the crown rises above the
// head's base by the ratio of the two scales (their heights take the neck
// offset as well), and the picture of the character changes with it.
TEST_F(CharacterViewTest, the_head_size_slider_scales_the_shown_head) {
  SetEnginePhysicsFlag(0);
  ASSERT_TRUE(m_view->Playing());
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->ResetPose());
  constexpr int kHeadSizeKnob = 182;
  const int first = pindle::CharacterView::kGroupFirst[m_view->CurrentGroup()];
  gfx::Image picture;
  const auto crownHeight = [&](int value) {
    EditScreen::SetSliderValue(value, kHeadSizeKnob);
    EditScreen::ApplySliders(0);
    for (int i = 0; i < 3; ++i) m_view->DrawFrame();
    picture = m_window.last;
    const CSkinMesh9* mesh = GetSkinMeshSlot(first);
    EXPECT_NE(mesh, nullptr);
    if (!mesh) return 0.0f;
    return mesh->GetFrameWorldPosition("DanceBiped_HeadEnd").y - mesh->GetFrameWorldPosition("DanceBiped_HeadEffector").y;
  };
  const float small = crownHeight(0);
  const gfx::Image smallPicture = picture;
  const float large = crownHeight(100);
  const float neck = static_cast<float>(GetBodyShapeFactors().neck);
  ASSERT_GT(small, 0.0f);
  EXPECT_NEAR(large / small, (1.2f + neck) / (0.8f + neck), 1e-3f) << small << " -> " << large;
  EXPECT_GT(DifferingPixels(smallPicture, picture), 5000) << "the head is drawn at its size";
}

// 首の長さ from 14 to 99 gives the sample dancer a longer neck: the head's
// base at the neck's top and the crown rise with it while the shoulders stay
// where they are, and the picture changes from the collar up over the whole
// head to the hair's top.
TEST_F(CharacterViewTest, the_neck_length_slider_lengthens_the_neck_under_the_head) {
  SetEnginePhysicsFlag(0);
  ASSERT_TRUE(m_view->Playing());
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->ResetPose());
  constexpr int kNeckLengthKnob = 200;
  ASSERT_STREQ(pindle::BodyRowLabel(5), "首の長さ");
  const int first = pindle::CharacterView::kGroupFirst[m_view->CurrentGroup()];
  struct Shown {
    gfx::Image picture;
    float headBase = 0, crown = 0, shoulder = 0;
  };
  const auto shown = [&](int value) {
    EditScreen::SetSliderValue(value, kNeckLengthKnob);
    EditScreen::ApplySliders(0);
    for (int i = 0; i < 3; ++i) m_view->DrawFrame();
    Shown s;
    s.picture = m_window.last;
    const CSkinMesh9* mesh = GetSkinMeshSlot(first);
    EXPECT_NE(mesh, nullptr);
    if (!mesh) return s;
    s.headBase = mesh->GetFrameWorldPosition("DanceBiped_HeadEndRoot").y;
    s.crown = mesh->GetFrameWorldPosition("DanceBiped_HeadEnd").y;
    s.shoulder = mesh->GetFrameWorldPosition("DanceBiped_LeftShoulder").y;
    return s;
  };
  const Shown shorter = shown(14), longer = shown(99);
  // The neck is some 0.7 units long as modelled; the slider's bones scale it
  // from 0.85 to 1.15 of that.
  EXPECT_GT(longer.headBase - shorter.headBase, 0.15f) << "the head rides on the neck";
  EXPECT_NEAR(longer.crown - shorter.crown, longer.headBase - shorter.headBase, 0.02f) << "the whole head rises";
  EXPECT_NEAR(longer.shoulder, shorter.shoulder, 1e-4f) << "the shoulders stay";
  int top = 768, changed = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 600; ++x)
      if (std::memcmp(shorter.picture.Row(uint32_t(y)) + 4 * x, longer.picture.Row(uint32_t(y)) + 4 * x, 4) != 0) {
        ++changed;
        top = std::min(top, y);
      }
  EXPECT_LT(top, 150) << "the picture changes up to the hair's top";
  EXPECT_GT(changed, 5000) << "the head is drawn higher";
}

// Pixels of a region in the given colour as the editor lights it: their
// channels in its proportions, and brighter than the card behind a thumbnail.
int PixelsOfColour(const gfx::Image& frame, const EditScreen::ElementRect& r, const float colour[3]) {
  const float sum = colour[0] + colour[1] + colour[2];
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, int(frame.height)); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, int(frame.width)); ++x) {
      const uint8_t* p = frame.Row(uint32_t(y)) + 4 * x;
      const float rgb[3] = {float(p[2]), float(p[1]), float(p[0])};
      const float s = rgb[0] + rgb[1] + rgb[2];
      if (s < 250) continue;
      float d = 0;
      for (int i = 0; i < 3; ++i) d += std::abs(rgb[i] / s - colour[i] / sum);
      n += d < 0.06f;
    }
  return n;
}

// The thumbnails of the colour-linked parts show them as the new character
// wears them: the worn cell of the eyes, eyebrows and front hair lists holds
// the very colour the character's iris, brows and hair are drawn in.
TEST_F(CharacterViewTest, the_worn_eye_brow_and_hair_thumbnails_show_the_colours_of_the_new_character) {
  SetEnginePhysicsFlag(0);
  struct Case {
    int page, tab, category;
    size_t colour;  // record offset of the part's colour
  };
  const Case cases[] = {{1, 0, 3, chr::kEyeColour}, {1, 1, 5, chr::kEyebrowColour}, {2, 0, 8, chr::kHairColours}};
  // The character stands left of the editing screen, above its buttons.
  const EditScreen::ElementRect character{0, 0, 600, 560};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    m_rules.ShowPage(c.page);
    m_rules.SelectTab(c.tab);
    ASSERT_EQ(EditScreen::State().currentList, c.category);
    const PartList& list = EditScreen::State().lists[c.category];
    int worn = -1;
    for (int k = 0; k < 8; ++k)
      if (GetPagePartEntry(list, k).worn) worn = k;
    ASSERT_GE(worn, 0);
    m_view->DrawFrame();
    m_view->DrawFrame();
    const CharacterRecord* r = GetCharacterSlot(0);
    const float colour[3] = {r->FloatAt(c.colour), r->FloatAt(c.colour + 4), r->FloatAt(c.colour + 8)};
    const int onCharacter = PixelsOfColour(m_window.last, character, colour);
    const int inCell = PixelsOfColour(m_window.last, EditScreen::GetElementRect(6 + worn), colour);
    EXPECT_GT(onCharacter, 40) << "the character wears the part in its colour";
    EXPECT_GT(inCell, 40) << "and its thumbnail shows it so, as bright";
  }
}

// The body fields of a slot: body value, skin colour, frame scales, sliders,
// skin tone and the special-scales byte, then the eye, brow and hair colours.
std::vector<uint8_t> BodyFields(int slot = 0) {
  std::vector<uint8_t> out;
  const CharacterRecord* r = GetCharacterSlot(slot);
  const auto take = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) out.push_back(r->ByteAt(i));
  };
  take(chr::kBoneMorphWeight, chr::kFlagByte + 1);
  take(chr::kEyeColour, chr::kEyeColour + chr::kColourBytes);
  take(chr::kEyebrowColour, chr::kEyebrowColour + chr::kColourBytes);
  take(chr::kHairColours, chr::kHairColours + chr::kHairPartCount * chr::kColourBytes);
  return out;
}

// The first byte where two byte strings differ, or -1.
long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const auto m = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return m.first == a.end() && m.second == b.end() ? -1 : long(m.first - a.begin());
}

// The body fields a character file holds, read into a spare slot as they are
// in the file (a file is stamped with the time it is written: its bytes differ).
std::vector<uint8_t> BodyFieldsOfFile(const std::string& path) {
  constexpr int kSpareSlot = 1;
  std::vector<uint8_t> history(kIdDataBytes);
  EXPECT_EQ(LoadCharacterFile(kSpareSlot, history.data(), testsupport::EnginePath(path).c_str(), false), S_OK) << path;
  return BodyFields(kSpareSlot);
}

// A character opened after another one shows the body it was saved with, and
// a save straight after the open writes the very bytes of the first file: the
// shape factors the sliders share come from the opened values, not from the
// character shown before.
TEST_F(CharacterViewTest, an_opened_character_shows_and_saves_the_body_it_was_saved_with) {
  SetEnginePhysicsFlag(0);
  // The character in its first pose, left of the editing screen.
  const auto character = [this] {
    if (m_view->Playing()) m_view->ToggleAnimation();
    EXPECT_TRUE(m_view->ResetPose());
    for (int i = 0; i < 4; ++i) m_view->DrawFrame();
    const gfx::Image& frame = m_window.last;
    gfx::Image out(600, 560);
    for (uint32_t y = 0; y < out.height && y < frame.height; ++y)
      std::memcpy(out.bgra.data() + y * out.width * 4, frame.Row(y), out.width * 4);
    return out;
  };
  struct Knob {
    int knob, value;
  };
  struct Case {
    const char* name;
    int preset;  // -1: the knobs below
    std::vector<Knob> knobs;
  };
  // Knobs: 176 size, 248 height, 182 head, 188 neck, 194 .. 242 the others, 242 width.
  std::vector<Case> cases = {
      {"new character", -1, {}},
      {"head 34, neck 54", -1, {{182, 34}, {188, 54}}},
      {"long neck, big head, tall and narrow", -1, {{188, 100}, {182, 100}, {176, 100}, {248, 100}, {242, 0}}},
      {"short neck, small head, low and wide", -1, {{188, 0}, {182, 0}, {176, 0}, {248, 0}, {242, 100}}},
      {"every slider off its default", -1,
       {{176, 70}, {182, 20}, {188, 80}, {194, 10}, {200, 90}, {206, 30}, {212, 75}, {218, 15}, {224, 95}, {230, 40},
        {236, 65}, {242, 85}, {248, 25}}},
  };
  for (int p = 0; p < kBodyPresetCount; ++p) cases.push_back({"preset", p, {}});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.preset));
    m_view->NewCharacter();
    if (c.preset >= 0) {
      EditScreen::ApplyBodyPreset(c.preset);
    } else {
      for (const Knob& k : c.knobs) {
        EditScreen::SetSliderValue(k.value, k.knob);
        EditScreen::ApplySliders(0);  // as a step of the slider applies it
      }
    }
    m_view->SetModified();
    const std::vector<uint8_t> body = BodyFields();
    const gfx::Image picture = character();
    m_saveAnswer = Temp("saved");
    ASSERT_TRUE(m_view->SaveCharacterFileAs());

    // Start again on another body, then open the file.
    m_view->NewCharacter();
    EditScreen::ApplyBodyPreset((c.preset + 3) % kBodyPresetCount);
    m_view->OpenDocumentFile(Temp("saved.chf"));
    ASSERT_EQ(m_view->FilePath(), Temp("saved.chf"));
    EXPECT_EQ(FirstDifference(BodyFieldsOfFile(Temp("saved.chf")), body), -1) << "the file holds the body shown";
    EXPECT_EQ(FirstDifference(BodyFields(), body), -1) << "the opened body is the saved one";
    EXPECT_EQ(DifferingPixels(picture, character()), 0) << "the opened character is drawn as it was saved";

    m_saveAnswer = Temp("again");
    ASSERT_TRUE(m_view->SaveCharacterFileAs());
    EXPECT_EQ(FirstDifference(BodyFieldsOfFile(Temp("again.chf")), body), -1) << "a save after the open keeps the body";
  }
}

namespace {

// A rectangle of the screen, in pixels: [x0, x1) x [y0, y1).
struct Area {
  int x0, y0, x1, y1;
  bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Where on the new character, as the view first frames it, a part of the
// figure is drawn (the character stands in x 70..530, hair top at y 120,
// chin at 330, the skirt's hem at 730, the legs cut by the screen's bottom).
const std::vector<Area> kHead = {{190, 0, 410, 345}};
const std::vector<Area> kNeck = {{225, 300, 375, 390}};
const std::vector<Area> kHeadAndNeck = {{190, 0, 410, 345}, {225, 300, 375, 390}};
const std::vector<Area> kUpperBody = {{0, 320, 600, 650}};
const std::vector<Area> kArms = {{0, 330, 235, 768}, {365, 330, 600, 768}};
const std::vector<Area> kShoulders = {{0, 330, 255, 768}, {345, 330, 600, 768}};
const std::vector<Area> kHands = {{0, 560, 140, 768}, {460, 560, 600, 768}};
const std::vector<Area> kHips = {{120, 500, 480, 768}};
// Above the hips: all that hangs on the spine, the arms to the hands.
const std::vector<Area> kAboveHips = {{0, 0, 600, 560}, {0, 560, 150, 768}, {450, 560, 600, 768}};
const std::vector<Area> kTorso = {{150, 320, 450, 700}};

}  // namespace

// Every body slider shapes the part of the figure its row names: between its
// values 0 and 100 a good many pixels change, and nearly all of them lie
// there (the sliders of the whole figure change it from the hair to the legs).
TEST_F(CharacterViewTest, each_body_slider_shapes_the_part_its_row_names) {
  SetEnginePhysicsFlag(0);  // swinging hair would move on its own
  m_view->ToggleAnimation();
  ASSERT_TRUE(m_view->ResetPose());
  struct Row {
    int slider, knob;
    const char* label;
    const std::vector<Area>* where;  // null: the whole figure
    int least = 2000;                // changed pixels at the least
  };
  const Row rows[] = {
      {0, 176, "体の大きさ", nullptr}, {1, 248, "脚の長さ", nullptr},     {2, 182, "頭の大きさ", &kHead},
      {3, 188, "顔の長さ", &kHead},     {4, 194, "首の太さ", &kNeck, 300}, {5, 200, "首の長さ", &kHeadAndNeck},  // the head rides on the neck
      {6, 80, "体つき", &kUpperBody},   {7, 206, "肩幅", &kShoulders},    {8, 212, "胴の長さ", &kAboveHips},
      {9, 218, "胴の太さ", &kTorso},    {10, 224, "腕の横幅", &kArms},    {11, 230, "腕の太さ", &kArms},
      {12, 236, "手の大きさ", &kHands}, {14, 242, "腰の幅", &kHips},
  };
  const auto shaped = [this](int knob, int value) {
    EditScreen::SetSliderValue(value, knob);
    EditScreen::ApplySliders(0);
    EditScreen::ApplySliders(0);  // a second pass settles the shared factors
    for (int i = 0; i < 3; ++i) m_view->DrawFrame();
    return m_window.last;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_STREQ(pindle::BodyRowLabel(r.slider), r.label);
    const int initial = EditScreen::SliderValue(r.knob);
    const gfx::Image low = shaped(r.knob, 0);
    const gfx::Image high = shaped(r.knob, 100);
    shaped(r.knob, initial);
    int changed = 0, inside = 0, top = 768, bottom = -1;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 600; ++x) {  // the character's side of the screen
        if (std::memcmp(low.Row(uint32_t(y)) + 4 * x, high.Row(uint32_t(y)) + 4 * x, 4) == 0) continue;
        ++changed;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        if (r.where && std::any_of(r.where->begin(), r.where->end(), [&](const Area& a) { return a.Holds(x, y); }))
          ++inside;
      }
    EXPECT_GE(changed, r.least) << "the slider shapes little";
    if (!r.where) {
      EXPECT_LT(top, 200) << "the whole figure: from the hair";
      EXPECT_GT(bottom, 700) << "to the legs";
    } else {
      EXPECT_GE(inside, changed * 9 / 10) << inside << " of " << changed << " changed pixels in place (y " << top
                                          << ".." << bottom << ")";
    }
  }
}
