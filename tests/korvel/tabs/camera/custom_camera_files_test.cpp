// Saving and deleting custom cameras from the editor: the cameras are read
// again in name order, the camera page is told, and every camera item finds
// its camera again by file name, with its length fitted when the camera's
// length changed; a save that fails or a full table changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "korvel/tabs/camera/custom_camera_files.h"
#include "korvel/tabs/camera/custom_camera_relink.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "platform/os/file_io.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

using timeline::item_flags::kContentMissing;

// Each call replaces the keys, so they show the last conversion only.
struct RecordingTracks : timeline::TrackUpdatePort {
  void UpdatePlayTracks(const std::vector<int>& k, const std::vector<std::vector<int>>&, int) override {
    keys = k;
    ++calls;
  }
  std::vector<int> keys;
  int calls = 0;
};

// The durations are in ticks, and an item's source length is their sum: Camera(100, 20) gives 120.
CustomCameraFile Camera(int first, int second) {
  CustomCameraFile f{};
  f.middleTime = first;
  f.endTime = second;
  f.fieldOfView = 40;
  return f;
}

class CustomCameraFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_model.Camera().AddLines(2);
    m_ports = {&m_catalog, &m_model, &m_tracks, false};
  }
  timeline::DragItem* Add(int line, const std::string& name, int number, int length) {
    timeline::CCusCtrlTimeline* row = m_model.Camera().GetLine(line);
    timeline::DragItem* item = row->InsertNewItemAt(row->GetItemCount());
    item->m_Kind = row->GetKind();
    item->m_Name = name;
    item->m_ContentId = number;
    // The count is read after the insert, so a row's first item starts at 1200 and its second at
    // 2400.
    item->m_Start = 1200 * row->GetItemCount();
    item->m_SourceLength = length;
    item->m_Speed = 1.0f;
    return item;
  }
  // Takes the name as a user would type it, with or without an extension; the save settles the
  // final file name.
  CustomCameraSaveResult Save(const std::string& name, const CustomCameraFile& file) {
    return SaveCustomCameraAndRelink(m_ports, CustomCameraPath(name), file);
  }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
  timeline::TimeBase m_time;
  timeline::RowHost m_project;
  // Built from the time base and the row host, so both must stay declared above it.
  timeline::TimelineModel m_model{m_time, m_project, {}};
  RecordingTracks m_tracks;
  CustomCameraFilePorts m_ports;
};

TEST_F(CustomCameraFilesTest, ANewCameraBeforeOthersRenumbersEveryLaterCameraAndAllItemsKeepTheirOwnCamera) {
  ASSERT_EQ(Save("b", Camera(120, 120)), CustomCameraSaveResult::kSaved);
  ASSERT_EQ(Save("d.txt", Camera(240, 0)), CustomCameraSaveResult::kSaved);  // written as d.ccf
  EXPECT_EQ(ListCustomCameraNames(), (std::vector<std::string>{"b.ccf", "d.ccf"}));
  // A custom camera's number is 10000 plus its place in name order, so b is 10000 and d is 10001
  // at this point.
  timeline::DragItem* b = Add(0, "b.ccf", 10000, 240);
  timeline::DragItem* d = Add(1, "d.ccf", 10001, 240);
  // Its number lies below the custom range, so renumbering must pass it by.
  timeline::DragItem* builtIn = Add(0, "", 12, 300);

  ASSERT_EQ(Save("a", Camera(60, 60)), CustomCameraSaveResult::kSaved);
  EXPECT_EQ(m_catalog.customCameras.cameras.size(), 3u);
  // With a in first place, b moves from 10000 to 10001 and d from 10001 to 10002. The items follow
  // by file name; their old numbers would now show the wrong cameras.
  EXPECT_EQ(b->m_ContentId, 10001);
  EXPECT_EQ(d->m_ContentId, 10002);
  EXPECT_EQ(builtIn->m_ContentId, 12);
  // Both camera rows were converted again.
  EXPECT_EQ(m_tracks.keys, (std::vector<int>{40, 41}));

  // Deleting b marks its item missing (it keeps its number) and moves d down.
  const CustomCameraDeleteResult result = DeleteCustomCamerasAndRelink(m_ports, {"b.ccf", "../b.ccf"});
  // A name that leads out of the camera folder is refused and reported, and it does not stop the
  // other names in the same call.
  EXPECT_EQ(result.deleted, (std::vector<std::string>{"b.ccf"}));
  EXPECT_EQ(result.failed, (std::vector<std::string>{"../b.ccf"}));
  // The missing b keeps 10001, the number d now takes over, so only the flag tells that b's item
  // has no camera.
  EXPECT_TRUE(b->m_Flags & kContentMissing);
  EXPECT_EQ(d->m_ContentId, 10001);
  EXPECT_FALSE(d->m_Flags & kContentMissing);

  // Saving b again brings its item back.
  ASSERT_EQ(Save("b.ccf", Camera(120, 120)), CustomCameraSaveResult::kSaved);
  EXPECT_FALSE(b->m_Flags & kContentMissing);
  EXPECT_EQ(b->m_ContentId, 10001);
  EXPECT_EQ(d->m_ContentId, 10002);
}

TEST_F(CustomCameraFilesTest, ANameThatDiffersFromAFileOnlyInLetterCaseOverwritesThatFileUnderItsOwnSpelling) {
  // Each case gives the files on disk, the name passed to the save, and the full listing expected
  // afterwards. A listing as long as before means an overwrite, a longer one a new file.
  struct Case {
    const char* name;
    std::vector<std::string> existing;
    std::string chosen;  // picked from the list or typed
    std::vector<std::string> after;
  };
  // The case twins need a file system that tells letter case apart: elsewhere the second copy
  // would meet an existing file, which copy_file refuses by default.
  const Case cases[] = {
      {"picked from the list, upper-case extension", {"CAM.CCF"}, "CAM.CCF", {"CAM.CCF"}},
      {"typed in another case without an extension", {"CAM.CCF"}, "cam", {"CAM.CCF"}},
      {"typed with another extension case", {"Pan.ccf"}, "PAN.CCF", {"Pan.ccf"}},
      {"a new name takes the extension .ccf", {}, "Pan.CCF", {"Pan.ccf"}},
      {"the exact name wins over a case twin", {"Tilt.ccf", "TILT.ccf"}, "Tilt.ccf", {"TILT.ccf", "Tilt.ccf"}},
      {"another name stays another file", {"a.ccf"}, "b", {"a.ccf", "b.ccf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder so that no file of the previous case shows in this listing; the seed's
    // save creates it again.
    std::filesystem::remove_all(os::ToFileSystemPath(CustomCameraPath("")));
    // Files under any spelling, as another program or an older save left them.
    ASSERT_EQ(Save("seed", Camera(120, 0)), CustomCameraSaveResult::kSaved);
    const std::filesystem::path folder = os::ToFileSystemPath(CustomCameraPath(""));
    // Copying a valid camera keeps each spelling exactly, whereas Save would turn a new Pan.CCF
    // into Pan.ccf.
    for (const std::string& name : c.existing) std::filesystem::copy_file(folder / "seed.ccf", folder / name);
    std::filesystem::remove(folder / "seed.ccf");
    // Items of the previous case would otherwise stay on the row and be relinked as well.
    m_model.Camera().GetLine(0)->ClearItems();
    timeline::DragItem* item = c.existing.empty() ? nullptr : Add(0, c.existing.front(), 10000, 120);
    ASSERT_EQ(Save(c.chosen, Camera(240, 0)), CustomCameraSaveResult::kSaved);
    EXPECT_EQ(ListCustomCameraNames(), c.after);
    EXPECT_EQ(m_catalog.customCameras.cameras.size(), c.after.size());
    // An item of the overwritten file still finds it, with its new length.
    if (item && c.after.size() == c.existing.size()) {
      // The seed gave the item a length of 120, so 240 proves that it was matched to the
      // overwritten file despite the typed spelling.
      EXPECT_FALSE(item->m_Flags & kContentMissing);
      EXPECT_EQ(item->m_SourceLength, 240);
    }
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(CustomCameraFilesTest, AnOverwriteWithAnotherLengthKeepsWhereTheItemShowsAndHowLong) {
  ASSERT_EQ(Save("pan", Camera(240, 240)), CustomCameraSaveResult::kSaved);
  timeline::DragItem* item = Add(0, "pan.ccf", 10000, 480);
  item->m_TrimIn = 48;
  item->m_TrimOut = 96;
  item->m_Speed = 2.0f;
  // Trims count source ticks, and the speed scales them to the timeline. The item shows from 1200
  // + 2 * 48 = 1296 and for (480 - 144) * 2 = 672 ticks.
  const double visibleStart = item->m_Start + item->m_Speed * item->m_TrimIn;
  const double visibleSpan = (480 - 48 - 96) * 2.0;

  struct Case {
    // The cases run on one item, each starting from the trims the last one left. To keep 672 ticks
    // at speed 2 the source must show 336, so length 960 needs trims that add up to 624, and
    // length 60 needs a negative sum, -276. A camera without any duration still counts as 60 long.
    int first, second, expectedLength;
  } cases[] = {{480, 480, 960}, {0, 0, 60}, {100, 20, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedLength);
    ASSERT_EQ(Save("pan.ccf", Camera(c.first, c.second)), CustomCameraSaveResult::kSaved);
    EXPECT_EQ(item->m_SourceLength, c.expectedLength);
    EXPECT_NEAR(item->m_Start + item->m_Speed * item->m_TrimIn, visibleStart, 1.0);
    EXPECT_NEAR((item->m_SourceLength - item->m_TrimIn - item->m_TrimOut) * item->m_Speed, visibleSpan, 0.01);
  }
}

TEST_F(CustomCameraFilesTest, AFullTableRefusesANewCameraButTakesAnOverwriteAndAFailedWriteChangesNothing) {
  ASSERT_EQ(Save("keep", Camera(120, 0)), CustomCameraSaveResult::kSaved);
  timeline::DragItem* item = Add(0, "keep.ccf", 10000, 120);
  // 256 cameras as the table holds them.
  m_catalog.customCameras.cameras.resize(256);
  m_catalog.customCameras.cameras[0].path = CustomCameraPath("keep.ccf");
  EXPECT_EQ(Save("new", Camera(120, 0)), CustomCameraSaveResult::kLimit);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), kCustomCameraLimitMessage);
  EXPECT_EQ(ListCustomCameraNames(), (std::vector<std::string>{"keep.ccf"}));
  // Reading the folder again would have cut the table to the one real file.
  EXPECT_EQ(m_catalog.customCameras.cameras.size(), 256u) << "the table is not read again";
  EXPECT_EQ(Save("keep", Camera(240, 0)), CustomCameraSaveResult::kSaved);
  EXPECT_EQ(item->m_SourceLength, 240);

  // The hook is global and makes each write fail until it is reset. The check between is an EXPECT
  // because a failing ASSERT would return early and leave the hook set for later tests.
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  EXPECT_EQ(Save("keep", Camera(480, 0)), CustomCameraSaveResult::kWriteFailed);
  os::SetWriteFailureHookForTesting(nullptr);
  // Why (the hook stands for a full disk) and the file, its path wrapped.
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            std::string(kCustomCameraWriteFailedMessage) + "\nディスクの空きが足りません。\n\n" +
                os::WrapPathForMessage(os::ToFileSystemPath(CustomCameraPath("keep.ccf")).string(), 48));
  // Both still hold the 240 of the last good save, not the 480 that failed to reach the disk.
  EXPECT_EQ(item->m_SourceLength, 240);
  EXPECT_EQ(m_catalog.customCameras.cameras[0].file.middleTime, 240);
}

TEST(CustomCameraQuestions, NameTheFileOrCountTheFiles) {
  // A single file is named in the question; for several, only their number is given.
  EXPECT_EQ(CustomCameraOverwriteQuestion("pan.ccf"), "[ pan.ccf ] へ上書きしますか？");
  EXPECT_EQ(CustomCameraDeleteQuestion({"pan.ccf"}), "[ pan.ccf ] を削除しますか？");
  EXPECT_EQ(CustomCameraDeleteQuestion({"a.ccf", "b.ccf"}), "現在選択されている、2個のカメラデータを削除しますか？");
}

}  // namespace
}  // namespace korvel::tabs
