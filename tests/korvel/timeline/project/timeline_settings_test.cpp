/*
 * Checks the round trip of the timeline options between a CEditData and the plain values of the
 * settings dialog, and the lookup of the group description under a given height. Values are read
 * from the data, changed and applied, and applying both updates the data and stores the options
 * for later instances. Its result tells the caller whether tracks have to be rebuilt.
 */
#include "korvel/timeline/project/timeline_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Tevora\\TevoraKorvel";

class TimelineSettingsTest : public ::testing::Test {
 protected:
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
};

TEST_F(TimelineSettingsTest, only_switching_live_preview_on_asks_for_new_tracks) {
  struct Case {
    bool before, after, rebuild;
  };
  // All four transitions are listed, since the result depends on the old and the new value
  // together: on to on must not rebuild although preview ends up enabled.
  for (const Case c : {Case{false, true, true}, Case{true, false, false}, Case{true, true, false},
                       Case{false, false, false}}) {
    CEditData edit;
    edit.SetPreviewOption(c.before ? 1 : 0);
    TimelineSettingsValues v = ReadTimelineSettings(edit);
    v.preview = c.after;
    EXPECT_EQ(ApplyTimelineSettings(edit, v, kKey), c.rebuild) << c.before << "->" << c.after;
    EXPECT_EQ(edit.IsPreviewEnabled(), c.after ? 1 : 0);
  }
}

TEST_F(TimelineSettingsTest, applied_options_are_stored_and_read_by_the_next_start) {
  {
    // This instance is destroyed before the second one is built, so the values read back have to
    // come from the store.
    CEditData edit;
    TimelineSettingsValues v;
    v.beatGuideMode = 2;
    v.snap = false;
    v.snapKinds = {true, false, true};
    v.preview = false;
    v.backup = false;
    v.saveConfirm = true;
    ApplyTimelineSettings(edit, v, kKey);
  }
  CEditData again;
  const TimelineSettingsValues r = ReadTimelineSettings(again);
  EXPECT_EQ(r.beatGuideMode, 2);
  EXPECT_FALSE(r.snap) << "the targets keep their checks while snapping is off";
  EXPECT_EQ(r.snapKinds, (std::array<bool, 3>{true, false, true}));
  EXPECT_FALSE(r.preview);
  EXPECT_FALSE(r.backup);
  EXPECT_TRUE(r.saveConfirm);
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(TimelineSettingsTest, a_beat_guide_mode_other_than_one_or_two_is_written_as_none) {
  CEditData edit;
  // Reading passes the 7 through untouched; it is applying that turns it into 0, so an unchanged
  // read and apply can still alter the data.
  edit.SetBeatGuideMode(7);
  EXPECT_EQ(ReadTimelineSettings(edit).beatGuideMode, 7);
  ApplyTimelineSettings(edit, ReadTimelineSettings(edit), kKey);
  EXPECT_EQ(edit.GetBeatGuideMode(), 0);
}

TEST_F(TimelineSettingsTest, the_described_group_is_the_first_whose_box_spans_the_height_strictly) {
  // The boxes cover both layouts that matter: a gap between 50 and 60, and an edge at 120 shared
  // by two groups. With strict bounds 120 belongs to neither, while 121 is in group 2.
  const std::vector<GroupSpan> groups = {{10, 50}, {60, 120}, {120, 160}};
  struct Case {
    int y, group;
  };
  for (const Case c : {Case{11, 0}, Case{49, 0}, Case{10, -1}, Case{50, -1}, Case{55, -1}, Case{61, 1},
                       Case{120, -1}, Case{121, 2}, Case{200, -1}, Case{0, -1}}) {
    EXPECT_EQ(SettingsGroupAt(groups, c.y), c.group) << "y " << c.y;
  }
  EXPECT_EQ(std::string(SettingsGroupDescription(1)), "各操作単位を拍にします。");
  EXPECT_EQ(std::string(SettingsGroupDescription(-1)), "");
  // The count is one past the last valid index, so this and -1 test both ends of the range.
  EXPECT_EQ(std::string(SettingsGroupDescription(kSettingsGroupCount)), "");
}

}  // namespace
}  // namespace korvel::timeline
