// Saving and deleting user faces from the editor: the faces are read again,
// the face page is told the new list, and the face rows follow their files'
// new numbers; a save that fails leaves the catalogue and the rows alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/folders.h"
#include "korvel/tabs/face/face_file_actions.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "platform/os/file_io.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs {
namespace {

std::string FacePath(const std::string& name) { return GetUserDataFolder() + "/facedat/" + name; }

TEST(FaceFileActions, SavesAndDeletesReloadTheFacesAndTheRowsFollowTheirFiles) {
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  ContentCatalog catalog;
  catalog.faceVertexCheckDone = true;
  timeline::TimeBase time;
  timeline::RowHost project;
  timeline::TimelineModel model{time, project, {}};
  std::vector<int> shown;
  const FaceFilePorts ports{&catalog, &model, nullptr, [&](int count) { shown.push_back(count); }};
  const std::vector<uint8_t> bmp = {'B', 'M'};

  ASSERT_EQ(SaveFaceFileAndRelink(ports, FacePath("b.fc"), {1, 1, 1, false}, bmp), UserFaceSaveResult::kSaved);
  EXPECT_EQ(shown, (std::vector<int>{0, 1}));
  timeline::CCusCtrlTimeline* row = model.GetTimelinePanel(0)->GetLine(1);
  timeline::DragItem* item = row->InsertNewItemAt(0);
  item->m_Kind = row->GetKind();
  item->m_Name = "b.fc";
  item->m_ContentId = 128;

  // a.fc sorts before b.fc: b's item follows it to 129.
  ASSERT_EQ(SaveFaceFileAndRelink(ports, FacePath("a.fc"), {2, 2, 2, false}, bmp), UserFaceSaveResult::kSaved);
  ASSERT_EQ(catalog.faces.size(), 2u);
  EXPECT_EQ(item->m_ContentId, 129);

  // A failed save: nothing reloaded, nothing re-linked.
  shown.clear();
  os::SetWriteFailureHookForTesting([](const std::filesystem::path&) { return true; });
  EXPECT_EQ(SaveFaceFileAndRelink(ports, FacePath("0.fc"), {3, 3, 3, false}, bmp),
            UserFaceSaveResult::kWriteFailed);
  os::SetWriteFailureHookForTesting(nullptr);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(item->m_ContentId, 129);

  // Deleting a.fc moves b back to 128; deleting b leaves its item without a face.
  EXPECT_EQ(DeleteFaceFilesAndRelink(ports, {"a.fc"}).deleted, (std::vector<std::string>{"a.fc"}));
  EXPECT_EQ(item->m_ContentId, 128);
  const FaceDeleteResult result = DeleteFaceFilesAndRelink(ports, {"b.fc", "gone.fc"});
  EXPECT_EQ(result.failed, (std::vector<std::string>{"gone.fc"}));
  EXPECT_TRUE(catalog.faces.empty());
  EXPECT_EQ(item->m_ContentId, -1);
  EXPECT_NE(item->m_Flags & timeline::item_flags::kContentMissing, 0u);
  EXPECT_EQ(shown.back(), 0);
}

}  // namespace
}  // namespace korvel::tabs
