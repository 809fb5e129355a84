// The voice segments of a sequence file made into lip items: which segments
// a lip item covers, how the new items are kept from overlapping, the change
// list they leave, and the lip-sync host recording them as one undo step over
// the three lip rows that undo and redo take back and put back.
#include "korvel/timeline/tracks/voice_lip_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvel/media/lip_sync_host.h"
#include "korvel/media/voice_segments.h"
#include "korvel/timeline/controller/timeline_edit_recorder.h"
#include "korvel/timeline/controller/timeline_lip_sync_host.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/tracks/play_track.h"
#include "platform/os/cp932.h"
#include "platform/os/crit_sec.h"
#include "tests/korvel/timeline/panels/model_with_recorder.h"
#include "tests/support/temp_home.h"

namespace korvel::timeline {
namespace {

struct Segment {
  int start, length;
  uint8_t shape;
  float level;
};

// The process-wide table holds the segments; freed again at the end.
class VoiceLipItemsTest : public ::testing::Test {
 protected:
  ~VoiceLipItemsTest() override { FreeVoiceSegments(); }

  static VoiceSegmentTable& Fill(const std::vector<Segment>& segments) {
    VoiceSegment* s = AllocateVoiceSegments(static_cast<int32_t>(segments.size()));
    for (std::size_t n = 0; n < segments.size(); ++n)
      s[n] = {segments[n].start, segments[n].length, segments[n].level, segments[n].shape, 0};
    return *GetVoiceSegmentTable();
  }
  struct Span {
    int start, end, shape;
    bool operator==(const Span&) const = default;
  };
  static std::vector<Span> Items(const CCusCtrlTimeline& row) {
    std::vector<Span> spans;
    for (int n = 0; n < row.GetItemCount(); ++n) {
      const DragItem* item = row.TimelineItemAt(n);
      const int start = DragItemVisibleStart(item, false, row.GetTimeBase());
      spans.push_back({start, DragItemVisibleEnd(item, false, row.GetTimeBase()), item->m_ContentId});
    }
    return spans;
  }

  testsupport::TempHome m_home;
  CEditData m_data;
  TimelineEditRecorder m_recorder{m_data};
  testing::ModelWithRecorder m_panels{m_recorder};
  TimelineModel& m_model = m_panels.model;
};

TEST_F(VoiceLipItemsTest, UncoveredSegmentsBecomeLipItemsThatNeverOverlap) {
  CCusCtrlTimeline& row = *m_model.Character(0).GetLine(2);
  // A lip item over frames 40..45 (4 ticks a frame).
  row.CreateItemForContent(kKindLip, 0, 160, 20);
  VoiceSegmentTable& table = Fill({
      {0, 5, 1, 0.5f},   // ticks 0..20
      {3, 4, 2, 1.0f},   // 12..28, cut to begin at 20
      {4, 2, 3, 1.0f},   // 16..24, nothing left after the cut: no item
      {37, 3, 4, 1.0f},  // ends where the lip item starts: covered
      {42, 2, 5, 1.0f},  // inside it: covered
      {46, 2, 0, 0.0f},  // after it
  });
  EXPECT_EQ(AddVoiceLipItems(row, table), 1);

  const std::vector<uint8_t> active{1, 1, 1, 0, 0, 1};
  for (int n = 0; n < table.count; ++n) EXPECT_EQ(table.segments[n].active, active[n]) << n;
  std::vector<Span> items = Items(row);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1], (Span{0, 20, 1}));
  EXPECT_EQ(items[2], (Span{20, 28, 2}));
  EXPECT_EQ(items[3], (Span{184, 192, 0}));
  EXPECT_EQ(row.TimelineItemAt(1)->m_MouthSize, 0.5f);
  EXPECT_EQ(row.TimelineItemAt(3)->m_MouthSize, 0.0f);

  // An item add's change list: two markers, the new items, a marker.
  const ChangeList list = row.GetChangeList();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_TRUE(list[0].IsMarker());
  EXPECT_TRUE(list[1].IsMarker());
  for (int n = 0; n < 3; ++n) EXPECT_EQ(list[static_cast<std::size_t>(n + 2)].item, row.TimelineItemAt(n + 1)) << n;
  EXPECT_TRUE(list[5].IsMarker());
  row.FreeChangeList();
}

TEST_F(VoiceLipItemsTest, TheHostRecordsTheThreeLipRowsAsOneStepThatUndoAndRedoFollow) {
  m_data.SetTimelineModel(&m_model);
  m_data.History().ResetToCurrent();
  TimelineLipSyncHost host(m_data);
  PlayTrackTables tables;
  CCritSec frameLock;
  host.SetTrackTables(&tables, &frameLock);
  host.SetRecorder(&m_recorder);
  std::vector<std::string> names;
  int refreshed = 0;
  host.SetPendingNameHandler([&](const std::string& text) { names.push_back(text); });
  host.SetRowsChangedHandler([&] { ++refreshed; });

  VoiceSegmentTable& table = Fill({{0, 5, 1, 1.0f}, {10, 5, 2, 1.0f}});
  host.RebuildVoiceLists();
  EXPECT_EQ(tables.List(kFirstVoiceList + 2).size(), 2u) << "no lip record covers a segment";
  for (int c = 0; c < 3; ++c) host.InsertVoiceSegmentsAsLipItems(&table, c);
  host.InsertVoiceSegmentsAsLipItems(&table, 3);  // no such character: nothing
  host.RecordRowsStep(os::Utf8ToCp932("VSQファイル読み込み"), korvel::kLipRowKeys, 3);

  EXPECT_EQ(names, std::vector<std::string>{"VSQファイル読み込み"});
  EXPECT_EQ(refreshed, 1);
  ASSERT_EQ(m_data.History().GetRecordCount(), 1);
  EXPECT_EQ(m_data.History().UndoRecord(0).code, op_code::kItemAdd);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(m_model.Character(c).GetLine(2)->GetItemCount(), 2) << c;
    EXPECT_TRUE(m_model.Character(c).GetLine(2)->GetChangeList().empty()) << c;
  }

  m_recorder.UndoTimeline(1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(m_model.Character(c).GetLine(2)->GetItemCount(), 0) << c;
  m_recorder.RedoTimeline(1);
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(m_model.Character(c).GetLine(2)->GetItemCount(), 2) << c;
    EXPECT_EQ(m_model.Character(c).GetLine(2)->TimelineItemAt(1)->m_ContentId, 2) << c;
  }

  host.ClearVoiceLists();
  EXPECT_TRUE(tables.List(kFirstVoiceList).empty());
  m_data.SetTimelineModel(nullptr);
}

}  // namespace
}  // namespace korvel::timeline
