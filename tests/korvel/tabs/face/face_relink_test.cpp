// The face rows after a user face file came or went: items find their face
// again by its file name, the items of a deleted face show no face, built-in
// faces are left alone, and the characters' changed rows get their runtime
// tracks converted again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "korvel/tabs/face/face_relink.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {
namespace {

using timeline::item_flags::kContentMissing;

struct RecordingTracks : timeline::TrackUpdatePort {
  void UpdatePlayTracks(const std::vector<int>& k, const std::vector<std::vector<int>>& g, int op) override {
    keys = k;
    groups = g;
    operation = op;
    ++calls;
  }
  std::vector<int> keys;
  std::vector<std::vector<int>> groups;
  int operation = -1;
  int calls = 0;
};

ContentCatalog Faces(const std::vector<std::string>& userFiles) {
  ContentCatalog catalog;
  FaceRecord builtIn{};
  builtIn.number = 0;
  std::strcpy(builtIn.name, "smile");
  catalog.faces.push_back(builtIn);
  for (std::size_t i = 0; i < userFiles.size(); ++i) {
    FaceRecord face{};
    face.number = kFirstUserFaceNumber + static_cast<int>(i);
    std::strcpy(face.thumbnailKey, userFiles[i].c_str());
    std::strcpy(face.name, userFiles[i].c_str());
    catalog.faces.push_back(face);
  }
  return catalog;
}

class FaceRelinkTest : public ::testing::Test {
 protected:
  timeline::DragItem* Add(int character, const char* name, int number, int track) {
    timeline::CCusCtrlTimeline* row = m_model.GetTimelinePanel(character)->GetLine(1);
    timeline::DragItem* item = row->InsertNewItemAt(row->GetItemCount());
    item->m_Kind = row->GetKind();
    item->m_Name = name;
    item->m_ContentId = number;
    item->m_Start = 240 * row->GetItemCount();
    item->m_TrackIndex = track;
    return item;
  }

  timeline::TimeBase m_time;
  timeline::RowHost m_project;
  timeline::TimelineModel m_model{m_time, m_project, {}};
  RecordingTracks m_tracks;
};

TEST_F(FaceRelinkTest, AfterADeleteTheFacesItemsShowNoFaceAndTheOthersFollowTheirFilesNewNumbers) {
  timeline::DragItem* a = Add(0, "a.fc", 128, 0);
  timeline::DragItem* b = Add(0, "b.fc", 129, 1);
  timeline::DragItem* c = Add(0, "c.fc", 130, 2);
  timeline::DragItem* smile = Add(0, "smile", 0, 3);
  timeline::DragItem* c2 = Add(1, "c.fc", 130, 0);
  Add(2, "smile", 0, 0);

  // b.fc is gone: c.fc moves up to 129.
  EXPECT_EQ(RelinkUserFaceItems(m_model, Faces({"a.fc", "c.fc"}), &m_tracks), 3);
  EXPECT_EQ(a->m_ContentId, 128);
  EXPECT_EQ(b->m_ContentId, -1);
  EXPECT_NE(b->m_Flags & kContentMissing, 0u);
  EXPECT_EQ(c->m_ContentId, 129);
  EXPECT_EQ(c2->m_ContentId, 129);
  EXPECT_EQ(smile->m_ContentId, 0);
  EXPECT_EQ(smile->m_Flags & kContentMissing, 0u);
  // Only the rows that changed, by their keys (panel x 10 + row).
  EXPECT_EQ(m_tracks.keys, (std::vector<int>{1, 11}));
  EXPECT_EQ(m_tracks.groups, (std::vector<std::vector<int>>{{1, 2}, {0}}));
  EXPECT_EQ(m_tracks.operation, 8);

  // A face saved under the deleted name again is found by it.
  EXPECT_EQ(RelinkUserFaceItems(m_model, Faces({"a.fc", "b.fc", "c.fc"}), &m_tracks), 3);
  EXPECT_EQ(b->m_ContentId, 129);
  EXPECT_EQ(b->m_Flags & kContentMissing, 0u);
  EXPECT_EQ(c->m_ContentId, 130);
  EXPECT_EQ(c2->m_ContentId, 130);

  // Nothing to change: no track update.
  m_tracks.calls = 0;
  EXPECT_EQ(RelinkUserFaceItems(m_model, Faces({"a.fc", "b.fc", "c.fc"}), &m_tracks), 0);
  EXPECT_EQ(m_tracks.calls, 0);
}

}  // namespace
}  // namespace korvel::tabs
