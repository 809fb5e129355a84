#pragma once
// A thumbnail released over a timeline row: the row asks the content page of
// its kind what is dragged, places a new item of that content at the release
// time (behind an item the point lies in, never before the end of the item
// before it), asks whether to shift the following items when the new one would
// overlap the next, blends a new dance item with its neighbours by the
// toolbar's defaults and records the insertion as one undo step. A release
// outside the item strip (y 1..43), without a dragged content or at the grab
// point itself (a click) places nothing.
#include <functional>

#include "korvel/timeline/items/dance_blend_defaults.h"
#include "korvel/timeline/rows/history_recorder.h"
#include "korvel/timeline/rows/tab_drag_source.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

inline constexpr int kDropBandTop = 1;
inline constexpr int kDropBandBottom = 43;

// Answers of the insert question: shrink the new item into the gap, shift the
// following items, or leave everything as it was.
inline constexpr int kInsertShrink = 0;
inline constexpr int kInsertShift = 1;
inline constexpr int kInsertCancel = 2;
// The questions: 0 the followers shift, 2 items would end past the project end.
inline constexpr int kQuestionFollowersShift = 0;
inline constexpr int kQuestionPastEnd = 2;

struct RowDropPorts {
  TabDragSources* pages = nullptr;
  TimelineHistoryRecorder* history = nullptr;
  const DanceBlendDefaults* defaults = nullptr;  // null: no blend
  // The insert question through the side panel, as the three-way box or,
  // with plain set, as an OK/Cancel box; without one the answer is cancel.
  std::function<int(int question, bool plain)> askInsertQuestion;
  // The scene is posed again at the current position (focus kept).
  std::function<void()> refreshCurrentPosition;
};

enum class RowDropResult {
  kOutsideBand,     // every page's drag ended
  kNothingDragged,
  kClick,           // released at the grab point
  kCancelled,       // the question was cancelled, or no room was left
  kDropped,
};

// x, y in the row's client coordinates (header included); screen is the same
// point on the screen, compared with the page's grab point.
RowDropResult DropThumbnailOnRow(CCusCtrlTimeline& row, const RowDropPorts& ports, int x, int y, RowPoint screen,
                                 DragItem** created = nullptr);

}  // namespace korvel::timeline
