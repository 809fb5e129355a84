#pragma once
// Runtime records for the motion tests: a dance record of one content at
// frames, a dance item placed in a character's row, a character event with its per-frame arrays, a vector check, and
// the fixture of a model, its track lists and a CharacterMotion over a
// recording port. The fixture empties the content tables when it ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/timeline_row.h"
#include "korvel/timeline/scene/character_motion.h"
#include "korvel/timeline/tracks/play_track.h"
#include "tests/korvel/timeline/scene/recording_motion_pose.h"

namespace korvel::timeline::testing_records {

inline PlayTrackItem Dance(int content, int startFrame, int lengthFrames, uint32_t flags = 0) {
  PlayTrackItem r;
  r.trackKind = kTrackDance;
  r.contentId = content;
  r.startFrame = startFrame;
  r.lengthFrames = lengthFrames;
  r.rate = 1.0f;
  r.flags = flags | item_flags::kCharacter1Panel;
  return r;
}

// An item of a content at start ticks, of sourceLength ticks, appended to a
// row; a dance item appended to character c's first dance row.
inline DragItem* PlaceItem(CCusCtrlTimeline& row, int content, int start, int sourceLength) {
  DragItem* item = row.InsertNewItemAt(row.GetItemCount());
  item->m_Kind = row.GetKind();
  item->m_ContentId = content;
  item->m_Start = start;
  item->m_Speed = 1.0f;
  item->m_SourceLength = sourceLength;
  item->m_RowIndex = row.GetRowIndex();
  item->m_Flags = PanelFlagOf(row.GetCategory());
  return item;
}
inline DragItem* PlaceDance(TimelineModel& model, int c, int content, int start, int sourceLength) {
  return PlaceItem(*model.GetTimelineLine(c, 0), content, start, sourceLength);
}

// A character event of character 0 appended to the event list; its arrays
// hold lengthFrames + 1 zero entries.
inline PlayTrackItem& AddCharacterEvent(PlayTrackTables& tables, int startFrame, int lengthFrames, int shows,
                                        bool moves) {
  PlayTrackItem e;
  e.trackKind = kTrackEvent;
  e.eventType = 0;
  e.param0 = 0;
  e.param1 = shows;
  e.param2 = moves ? 1 : 0;
  e.startFrame = startFrame;
  e.lengthFrames = lengthFrames;
  e.framePath = std::make_shared<std::vector<d3dx::Vector3>>(lengthFrames + 1);
  e.frameAux = std::make_shared<std::vector<d3dx::Vector3>>(lengthFrames + 1);
  tables.List(kEventList).push_back(e);
  return tables.List(kEventList).back();
}

inline void ExpectVector(const d3dx::Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-4);
  EXPECT_NEAR(v.y, y, 1e-4);
  EXPECT_NEAR(v.z, z, 1e-4);
}

class MotionFixture : public ::testing::Test {
 protected:
  ~MotionFixture() override { ClearContentTables(); }

  std::vector<PlayTrackItem>& Dances() { return m_tables.List(kFirstDanceList); }

  TimeBase m_time;
  RowHost m_project;
  TimelineModel m_model{m_time, m_project, {}};
  PlayTrackTables m_tables;
  RecordingMotionPose m_pose;
  CharacterMotion m_motion{m_model, m_tables, m_time, m_pose};
};

}  // namespace korvel::timeline::testing_records
