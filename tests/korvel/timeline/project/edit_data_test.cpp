/*
 * Drives CEditData, which holds the values of a timeline project, through its options, picture
 * tables, face blocks, time values and reset. Each test has its own temporary home holding the
 * registry file, so options pass from one object to the next within a test. Constructing a
 * CEditData already loads the options and writes missing ones, so stored values, write failures
 * and catalogue contents must be prepared before the object is made. Message boxes are counted by
 * a script, and the reset's calls are recorded through ports.
 */
#include "korvel/timeline/project/edit_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/render_settings.h"
#include "engine/limits.h"
#include "engine/package/id_data.h"
#include "engine/util/registry.h"
#include "korvel/catalog/content_catalog.h"
#include "platform/os/registry.h"
#include "platform/os/file_io.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";
// The order is the same as in the vector returned by Options and in the defaults list. The
// first-run test pairs them by index, so a new option has to take the same place in all three.
constexpr const char* kOptionNames[] = {"DrawTempo",  "StickTempo", "StickKind0", "StickKind1",
                                        "StickKind2", "Preview",    "Backup",     "DataSave"};

int StoredDword(const char* name) {
  // The odd start value keeps a failed read from passing as a stored 0 or 1.
  uint32_t v = 0xDEAD;
  EXPECT_EQ(ReadRegDword(kKey, name, &v), kRegValueCopied) << name;
  return static_cast<int>(v);
}

// A failed ASSERT here leaves only this helper; the calling test goes on.
void StoreDword(const char* name, int value) { ASSERT_EQ(RegSaveDword(kKey, name, &value), 0); }

std::vector<int> Options(const CEditData& d) {
  return {d.GetBeatGuideMode(), d.GetStickTempo(),   d.GetBeatSnapKind(0), d.GetBeatSnapKind(1),
          d.GetBeatSnapKind(2), d.IsPreviewEnabled(), d.IsBackupOn(),       d.IsSaveConfirmOn()};
}

class EditDataTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
};

// [SECTION] registry options

TEST_F(EditDataTest, a_first_run_writes_the_eight_defaults_and_the_next_start_reads_them_back) {
  const std::vector<int> defaults = {0, 0, 0, 0, 0, 1, 1, 1};
  {
    CEditData first;
    EXPECT_EQ(Options(first), defaults);
  }
  for (size_t i = 0; i < std::size(kOptionNames); ++i) EXPECT_EQ(StoredDword(kOptionNames[i]), defaults[i]);
  const std::string written = testsupport::ReadFileBytes(os::RegistryFile(os::kHkeyCurrentUser));
  CEditData second;
  EXPECT_EQ(Options(second), defaults);
  EXPECT_EQ(testsupport::ReadFileBytes(os::RegistryFile(os::kHkeyCurrentUser)), written)
      << "nothing was missing, so nothing is written again";
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(EditDataTest, stored_values_are_read_as_numbers_for_the_guide_mode_and_as_exactly_one_for_flags) {
  StoreDword("DrawTempo", 2);
  StoreDword("StickTempo", 2);
  StoreDword("StickKind1", 1);
  StoreDword("Preview", 0);
  CEditData d;
  // DrawTempo keeps its 2 as a number, while StickTempo's 2 is not exactly 1 and reads as 0.
  // Backup and DataSave were not stored and take their default 1.
  EXPECT_EQ(Options(d), (std::vector<int>{2, 0, 0, 1, 0, 0, 1, 1}));
  // Values were missing, so all eight were written back as the options read.
  EXPECT_EQ(StoredDword("StickTempo"), 0);
  EXPECT_EQ(StoredDword("DrawTempo"), 2);
  EXPECT_EQ(StoredDword("DataSave"), 1);
}

TEST_F(EditDataTest, saved_options_survive_into_the_next_start) {
  {
    CEditData d;
    d.SetBeatGuideMode(1);
    d.SetStickTempo(1);
    d.SetBeatSnapKind(2, 1);
    d.SetBackupOption(0);
    EXPECT_EQ(d.SaveEditSettings(kKey), 0);
  }
  CEditData again;
  // StickKind2, the fifth value, is on and Backup, the seventh, is off. Preview and DataSave were
  // not touched and keep their default 1.
  EXPECT_EQ(Options(again), (std::vector<int>{1, 1, 0, 0, 1, 1, 0, 1}));
}

TEST_F(EditDataTest, an_unwritable_store_fails_load_at_once_and_save_with_the_value_named_in_a_box) {
  StoreDword("DrawTempo", 1);
  // The hook goes in after DrawTempo is stored, which needs a working write, and before the
  // constructor, which would otherwise create the missing values and leave the explicit load
  // nothing to fail on.
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  CEditData d;
  // DrawTempo was read; creating StickTempo failed, so loading stopped there.
  EXPECT_EQ(d.LoadEditSettings(kKey), 1);
  EXPECT_EQ(d.GetBeatGuideMode(), 1);
  EXPECT_EQ(boxes.Count(), 0u) << "a failed load is traced only";
  d.SetPreviewOption(0);
  EXPECT_EQ(d.SaveEditSettings(kKey), 1);
  // The hook is global, so it is removed before the ASSERT below: a failing ASSERT leaves the test
  // at once, and later tests would then inherit the write failures.
  os::SetWriteFailureHookForTesting(nullptr);
  ASSERT_EQ(boxes.Count(), 1u) << "only the first failed write is reported";
  EXPECT_EQ(boxes.Last().TextUtf8(), "レジストリに DrawTempo の書き込みに失敗しました。");
  EXPECT_EQ(d.IsPreviewEnabled(), 0) << "the new value stays in memory";
}

TEST_F(EditDataTest, beat_snapping_needs_both_the_switch_and_the_edge) {
  CEditData d;
  for (int stick : {0, 1})
    for (int kind = 0; kind < 3; ++kind)
      for (int on : {0, 1}) {
        d.SetStickTempo(stick);
        d.SetBeatSnapKind(kind, on);
        // The inner loop leaves each kind switched on. When kind 1 is then tested with 0, kind 0
        // is still 1, so the expected 0 also shows that the edges do not affect each other.
        EXPECT_EQ(d.IsBeatSnapOn(kind), stick && on) << stick << kind << on;
      }
  // With the switch on, the zeros below can only come from the kind being outside 0 to 2.
  d.SetStickTempo(1);
  EXPECT_EQ(d.IsBeatSnapOn(3), 0);
  EXPECT_EQ(d.IsBeatSnapOn(-1), 0);
}

// [SECTION] pictures

TEST_F(EditDataTest, item_pictures_are_found_by_kind_variant_and_state) {
  CEditData d;
  struct Case {
    int kind, variant, state, id;
  } cases[] = {
      {4, 2, 3, 985}, {0, 1, 0, 342}, {0, 0, 4, 395}, {0, 2, 4, 397}, {1, 2, 1, 400},  {2, 17, 1, 394},
      {2, 3, 0, 373}, {3, 1, 1, 367}, {5, 0, 0, 388}, {6, 2, 0, 1039}, {4, 0, 0, 391},
  };
  for (const Case& c : cases) {
    const CategoryBitmapEntry* e = d.GetItemBitmap(c.kind, c.variant, c.state);
    ASSERT_NE(e, nullptr) << c.kind << "," << c.variant << "," << c.state;
    EXPECT_EQ(e->resourceId, c.id) << c.kind << "," << c.variant << "," << c.state;
    // These entries carry a resource id in place of a file path.
    EXPECT_TRUE(e->path.empty());
  }
  // Several rows lie one step past an accepted one: kind 0 has a state 4 but no 5, kind 2 a
  // variant 17 but no 18, and kind 4 a variant 2 but no 3.
  const int outside[][3] = {{4, 3, 0}, {0, 0, 5}, {1, 0, 2}, {2, 18, 0}, {7, 0, 0}, {-1, 0, 0}, {0, -1, 0},
                            {0, 0, -1}, {9, 0, 0}};
  for (const auto& o : outside) EXPECT_EQ(d.GetItemBitmap(o[0], o[1], o[2]), nullptr) << o[0] << o[1] << o[2];
}

TEST_F(EditDataTest, thumbnails_come_from_the_catalogue_and_the_face_category_has_room_for_every_number) {
  ContentCatalog catalog;
  catalog.danceItems.resize(2);
  std::strcpy(catalog.danceItems[1].thumbnail, "data/ui/catalog/dance_002.bmp");
  catalog.faces.resize(3);
  std::strcpy(catalog.faces[2].thumbnailKey, "face3.bmp");
  catalog.cameras.resize(1);
  std::strcpy(catalog.cameras[0].thumbnail, "cam.bmp");
  // The thumbnail table is filled here from the catalogue, so the records above must be complete
  // by now.
  CEditData d(&catalog);
  const CategoryBitmapTable& t = d.ThumbnailTable();
  EXPECT_EQ(t.Count(0), 2);
  EXPECT_EQ(t.Entry(0, 1)->path, "data/ui/catalog/dance_002.bmp");
  // The catalogue holds three faces, yet the table has 256 places. Entry 3 exists with an empty
  // path, so a face added later can receive its picture.
  EXPECT_EQ(t.Count(1), 256);
  EXPECT_EQ(t.Entry(1, 2)->path, "face3.bmp");
  EXPECT_TRUE(t.Entry(1, 3)->path.empty());
  EXPECT_EQ(t.Count(2), 0);
  EXPECT_EQ(t.Entry(4, 0)->path, "cam.bmp");
  EXPECT_EQ(t.Entry(5, 0)->path, "data/ui/Text01.bmp");
  EXPECT_EQ(t.Entry(6, 0)->path, "data/ui/Text01.bmp");
  EXPECT_EQ(t.Count(7), 0);

  // The revision is copied before the change because t refers to the live table; read afterwards,
  // it would already be the new number.
  const uint32_t revision = t.Entry(1, 3)->revision;
  d.SetThumbnailPath(1, 3, "new.bmp");
  EXPECT_EQ(t.Entry(1, 3)->path, "new.bmp");
  EXPECT_NE(t.Entry(1, 3)->revision, revision) << "a picture made from the old path is made again";
  // Index 256 is one past the last face and category 8 has no entries. Both calls must be ignored
  // without making the table grow.
  d.SetThumbnailPath(1, 256, "past.bmp");
  d.SetThumbnailPath(8, 0, "none.bmp");
  EXPECT_EQ(t.Count(8), 0);
}

TEST_F(EditDataTest, user_face_blocks_take_six_values_of_faces_128_to_255_only) {
  ContentCatalog catalog;
  auto face = [&](int number, int32_t base) {
    FaceRecord r{};
    r.number = number;
    // Consecutive values show which one landed at which offset: the face with base 200 holds 200
    // to 207.
    for (int i = 0; i < 8; ++i) r.expression[i] = base + i;
    catalog.faces.push_back(r);
  };
  face(5, 100);     // a catalogue face: no block
  face(128, 200);   // block 0
  face(255, 300);   // block 127
  face(256, 400);   // no block: past the last one
  face(1000, 500);  // no block
  // The block index is the face number minus 128, so 128 goes to block 0 and 255 to block 127.
  CEditData d(&catalog);
  auto value = [&](int block, size_t offset) {
    int32_t v;
    // The block is addressed in bytes, so the value is copied out rather than read through a cast
    // pointer. The block must be 0 to 127, since others give null.
    std::memcpy(&v, d.GetUserFaceBlock(block) + offset, 4);
    return v;
  };
  // Value i lies at byte 20 + 4 * i, so the sixth one, 205 in block 0, fills bytes 40 to 43, and
  // byte 44 is the first that must stay zero.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(value(0, 20 + 4 * i), 200 + i);
    EXPECT_EQ(value(127, 20 + 4 * i), 300 + i);
  }
  EXPECT_EQ(value(0, 44), 0) << "values 7 and 8 of the record are not copied";
  EXPECT_EQ(value(0, 16), 0);
  // Faces 5, 256 and 1000 must not have spilled into any block between the two that are filled.
  for (int b = 1; b < 127; ++b)
    for (size_t at = 0; at < kUserFaceBlockBytes; at += 4) ASSERT_EQ(value(b, at), 0) << b;
  EXPECT_EQ(d.GetUserFaceBlock(128), nullptr);
  EXPECT_EQ(d.GetUserFaceBlock(-1), nullptr);

  // A rebuild after the faces changed starts from zero.
  catalog.faces.erase(catalog.faces.begin() + 1);
  // The erased record at index 1 was face 128, so block 0 loses its source, while face 255 is
  // written to block 127 again.
  d.RebuildUserFaceBlocks(catalog);
  EXPECT_EQ(value(0, 20), 0);
  EXPECT_EQ(value(127, 20), 300);
}

// [SECTION] time values

TEST_F(EditDataTest, a_beat_lasts_sixty_over_the_tempo_in_twentieths_and_the_tempo_never_reaches_zero) {
  CEditData d;
  // A new object starts at tempo 120: 60 / 120 is half a second, or 10 twentieths. At tempo 60 a
  // beat lasts a full second, which gives 20.
  EXPECT_DOUBLE_EQ(d.GetBeatLength(), 10.0);
  EXPECT_TRUE(d.SetTempo(60));
  EXPECT_DOUBLE_EQ(d.GetBeatLength(), 20.0);
  // A refused tempo leaves the last good one in place. Zero matters most, because the beat length
  // divides by the tempo.
  for (int bad : {0, -120, kMaxTempo + 1}) {
    EXPECT_FALSE(d.SetTempo(bad)) << bad;
    EXPECT_EQ(d.GetTempo(), 60);
  }
  EXPECT_TRUE(d.SetTempo(kMaxTempo));
}

TEST_F(EditDataTest, a_new_frame_rate_is_marked_and_the_same_one_changes_nothing) {
  CEditData d;
  // The mark is cleared first, so what follows depends only on the SetFps calls. The object starts
  // at 30, which makes the first call no change.
  d.SetFpsChanged(0);
  EXPECT_TRUE(d.SetFps(30));
  EXPECT_EQ(d.IsFpsChanged(), 0);
  EXPECT_EQ(d.GetPreviousFps(), 30);
  EXPECT_TRUE(d.SetFps(60));
  EXPECT_EQ(d.GetFps(), 60);
  EXPECT_EQ(d.GetPreviousFps(), 30);
  EXPECT_EQ(d.IsFpsChanged(), 1);
  d.SetFpsChanged(0);
  // Setting 60 again must not move 60 into the previous rate, or the 30 that was in use before the
  // change would be lost.
  EXPECT_TRUE(d.SetFps(60));
  EXPECT_EQ(d.GetPreviousFps(), 30);
  EXPECT_EQ(d.IsFpsChanged(), 0);
  // Being positive is not enough: 7 and 1000 are refused too, and a refusal leaves both the rate
  // and the mark alone.
  for (int bad : {0, -30, 7, 1000}) EXPECT_FALSE(d.SetFps(bad)) << bad;
  EXPECT_EQ(d.GetFps(), 60);
  EXPECT_EQ(d.IsFpsChanged(), 0);
}

// [SECTION] new project

struct RecordingPorts : ProjectPagesPort, ProjectScenePort {
  // One object implements both ports, so page and scene calls share a list and their order
  // relative to each other can be checked.
  std::vector<std::string> calls;
  void ResetPages() override { calls.push_back("pages"); }
  void ResetToolbarAndRows() override { calls.push_back("toolbar and rows"); }
  void ResetStagePage(int32_t color) override { calls.push_back("stage page " + std::to_string(color)); }
  void ClearTimelines() override { calls.push_back("clear timelines"); }
  void SelectFirstTabs() override { calls.push_back("first tabs"); }
  void LoadStage(int32_t stage) override { calls.push_back("load stage " + std::to_string(stage)); }
  void ResetCamerasAndEffects(int loadStage) override { calls.push_back("cameras " + std::to_string(loadStage)); }
  void RemoveCharacter(int slot) override { calls.push_back("remove " + std::to_string(slot)); }
  void SetStageTempo(int32_t bpm) override { calls.push_back("tempo " + std::to_string(bpm)); }
  void FreeMotionBuffers() override { calls.push_back("motion buffers"); }
  void PauseAndHideEffects() override { calls.push_back("effects"); }
};

TEST_F(EditDataTest, a_reset_gives_the_new_project_values_and_keeps_options_volume_and_paths) {
  CEditData d;
  // Values are moved away from their defaults before the reset, so a field that is kept can be
  // told from one that is set back.
  d.SetStickTempo(1);
  d.SetPreviewOption(0);
  d.SetVolume(40);
  d.SetMute(1);
  d.SetLength(999);
  d.SetTempo(150);
  d.SetBeatsPerBar(4);
  d.SetBarCount(12);
  d.SetFps(60);
  // The time base holds a rate of its own, so it is set separately, and the reset has to bring
  // both back to 30.
  d.GetTimeBase().SetFps(60);
  d.SetStartTime(30);
  d.SetBgmStartTime(90);
  d.SetStageNo(999);
  d.SetAppliedStage(3);
  d.SetBackColor(0x123456);
  d.SetInitialPositionPreset(4);
  d.SetInitialPosition(1, 0, 55.5f);
  for (int i = 0; i < 3; ++i) {
    d.SetHeaderValue(i, 1);
    d.SetCharacterState(i, 7);
    d.SetCharacterFile(i, 0, "chara.chf");
    d.SetCharacterFile(i, 1, "dress.drf");
  }
  d.SetProjectPath("a.edf");
  d.SetBgmPath("music.ogg");
  d.SetInterpolationLength(1, 90);
  d.IdData()[100] = 0x55;

  // No ports are set in this test, so the reset has to manage with the object's own values.
  d.ResetProject(0);

  // The new values agree with each other: 600 bars of one beat at tempo 120 last 300 seconds, and
  // at 30 frames of 4 ticks each second that makes 36000 ticks.
  EXPECT_EQ(d.GetLength(), 36000);
  EXPECT_EQ(d.GetTempo(), 120);
  EXPECT_EQ(d.GetBeatsPerBar(), 1);
  EXPECT_EQ(d.GetBarCount(), 600);
  EXPECT_EQ(d.GetFps(), 30);
  EXPECT_EQ(d.IsFpsChanged(), 0);
  EXPECT_EQ(d.GetTimeBase().Fps(), 30);
  EXPECT_EQ(d.GetTimeBase().TicksPerFrame(), 4);
  EXPECT_EQ(d.GetStartTime(), 0);
  EXPECT_EQ(d.GetBgmStartTime(), 0);
  EXPECT_EQ(d.GetStageNo(), 0);
  // Stage 0 is a real choice, so the applied stage needs -1 to differ from it.
  EXPECT_EQ(d.GetAppliedStage(), -1);
  EXPECT_EQ(d.GetBackColor(), 0x00FF0000);
  EXPECT_EQ(d.GetInitialPositionPreset(), 0);
  EXPECT_EQ(d.GetInitialPosition(1, 0), -10) << "the default placement";
  EXPECT_EQ(d.GetInitialPosition(2, 2), -10);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.GetHeaderValue(i), 0);
    EXPECT_EQ(d.GetCharacterState(i), 0);
    EXPECT_EQ(d.GetCharacterFile(i, 0), "");
    EXPECT_EQ(d.GetCharacterFile(i, 1), "");
  }
  // The ID data is built anew rather than just emptied: its tag is present, while the 0x55 written
  // at byte 100 is gone.
  EXPECT_TRUE(HasIdDataTag(d.IdData()));
  EXPECT_EQ(d.IdData()[100], 0);
  // Kept.
  EXPECT_EQ(d.GetStickTempo(), 1);
  EXPECT_EQ(d.IsPreviewEnabled(), 0);
  EXPECT_EQ(d.GetVolume(), 40);
  EXPECT_EQ(d.IsMuted(), 1);
  EXPECT_EQ(d.GetProjectPath(), "a.edf");
  EXPECT_EQ(d.GetBgmPath(), "music.ogg");
  EXPECT_EQ(d.GetInterpolationLength(1), 90);
}

TEST_F(EditDataTest, a_reset_walks_the_pages_and_the_scene_in_order_and_loads_the_stage_only_when_asked) {
  RecordingPorts ports;
  CEditData d;
  d.SetResetPorts(&ports, &ports);
  d.ResetProject(1);
  const std::vector<std::string> withStage = {
      "load stage 0", "cameras 1", "pages", "toolbar and rows", "remove 0", "remove 1", "remove 2",
      "tempo 120", "stage page 16711680", "clear timelines", "motion buffers", "first tabs", "effects"};
  // The stage comes before the cameras, and the characters are removed before the tempo is passed
  // on. The color 16711680 is 0x00FF0000, the new project's background, so the stage page receives
  // the value already reset.
  EXPECT_EQ(ports.calls, withStage);

  ports.calls.clear();
  d.ResetProject(0);
  std::vector<std::string> withoutStage = withStage;
  // After the first entry is erased, index 0 is the camera call. It still happens without a stage
  // load but receives 0; the remaining calls keep their order.
  withoutStage.erase(withoutStage.begin());
  withoutStage[0] = "cameras 0";
  EXPECT_EQ(ports.calls, withoutStage);
}

}  // namespace
}  // namespace korvel::timeline
