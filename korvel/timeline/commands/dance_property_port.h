#pragma once
// What a dance row hands the dance item property dialog when its "プロパティ"
// command edits the first selected item: the item, its neighbours on the row,
// and the values the dialog shows first, in frames, with the blend kinds and
// axes as the blend bytes store them. The dialog writes its result straight
// into the three items; the row then records them.
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/items/time_base.h"

namespace korvel::timeline {

struct DanceItemSetup {
  DragItem* item = nullptr;
  int start = 0;               // visible start frame
  int end = 0;                 // visible end frame
  float speed = 1.0f;
  DragItem* previous = nullptr;
  int previousBackward = 0;    // the previous item's backward blend
  int forward = 0;             // this item's forward blend
  DragItem* next = nullptr;
  int backward = 0;            // this item's backward blend
  int nextForward = 0;         // the next item's forward blend
  int trimIn = 0;
  int trimOut = 0;
  int frontKind = 1;           // stored values, read from the earlier item's byte
  int frontAxis = 1;
  int backKind = 1;
  int backAxis = 1;
  int mirror = 0;
  int reverse = 0;
  int leftGrip = 0;
  int rightGrip = 0;
  int fps = kDefaultFps;
};

// Ticks of a dance item's visible part: (source - trims) x speed, truncated,
// plus its frame pad.
int DanceVisibleSpanTicks(const DragItem& item);
// The tick at which the visible part ends: plain start + visible span.
int DanceVisibleEndTicks(const DragItem& item);

// The setup of item with its neighbours (either may be null). A junction
// whose earlier item does not blend into the next shows the kind "none"; a
// junction without a neighbour shows the first kind and axis.
DanceItemSetup DanceItemSetupFor(DragItem& item, DragItem* previous, DragItem* next, const TimeBase& time);

// The dialog as the row reaches it: true when the user confirmed and the
// items were changed.
class DancePropertyEditor {
 public:
  virtual ~DancePropertyEditor() = default;
  virtual bool EditDanceItem(const DanceItemSetup& setup) = 0;
};

}  // namespace korvel::timeline
