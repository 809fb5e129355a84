// Dragging the selected items of a row along time: the block of dragged
// items moves between its unselected neighbours by the pointer's travel, and
// each item then lands as the beat-snapping options allow.
#include <algorithm>
#include <cmath>

#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/row_snap.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

void CCusCtrlTimeline::DragMoveItems(int t, int x, int y, int kind) {
  (void)t;
  (void)y;
  (void)kind;
  if (m_dragItems.empty()) return;
  RowEditHost& edit = EditHost();
  const int f = m_time.TicksPerFrame();
  const int projectLength = m_host.ProjectLength();
  const int lo = EndOfItemBefore(m_dragMin, false);
  int hi = std::min(StartOfItemFrom(m_dragMax, false), projectLength);
  int d = PixelToTime(f, 0, m_drawScale, x - edit.GetDragOrigin().x + kRowHeaderWidth);
  if (m_dragMin + d < lo) d = lo - m_dragMin;
  if (m_dragMax >= projectLength) hi = m_dragMax;
  if (m_dragMax + d > hi) d = hi - m_dragMax;
  d = FloorTo(d, f);

  // Moving right, the last item moves first so that none runs into one of
  // the others that has not moved yet.
  if (x > edit.GetLastDragPoint().x) {
    for (auto it = m_dragItems.rbegin(); it != m_dragItems.rend(); ++it) MoveEntry(*it, d);
  } else {
    for (const DragEntry& entry : m_dragItems) MoveEntry(entry, d);
  }
  if (m_window) {
    const DragItem* under = TimelineItemAt(HitTestTicks(TimeAtX(x), 0));
    m_window->SetTipNumber(under ? ItemStartFrame(under) : -1);
  }
}

bool CCusCtrlTimeline::MoveEntry(const DragEntry& entry, int d) {
  DragItem* item = TimelineItemAt(entry.index);
  if (item == nullptr) return false;
  RowEditHost& edit = EditHost();
  const int beat = BeatUnit();
  const int shift = static_cast<int>(item->m_Speed * item->m_TrimIn);
  const int span = ItemLength(item);
  const int p = entry.pressStart;
  const int projectLength = m_host.ProjectLength();

  int o = p + d - shift;
  int lb = EndOfItemBefore(p, false) - shift;
  // The upper bound is a raw start too, like the lower one.
  int ub = std::min(StartOfItemFrom(p + span, false), projectLength) - span - shift;

  // The neighbours of a candidate start among all the other items,
  // selected ones included (they may have moved already).
  auto endOf = [this](const DragItem& other) { return PlainStart(other) + ItemLength(&other); };
  auto before = [&](int plain) -> const DragItem* {
    const DragItem* found = nullptr;
    for (const auto& other : m_items) {
      if (other.get() == item || PlainStart(*other) > plain) continue;
      if (found == nullptr || PlainStart(*other) > PlainStart(*found)) found = other.get();
    }
    return found;
  };
  auto from = [&](int plain) -> const DragItem* {
    const DragItem* found = nullptr;
    for (const auto& other : m_items) {
      if (other.get() == item || PlainStart(*other) < plain) continue;
      if (found == nullptr || PlainStart(*other) < PlainStart(*found)) found = other.get();
    }
    return found;
  };

  bool allowed = true;
  if (edit.IsBeatSnapOn(0)) {
    o = FloorTo(o + shift, beat) - shift;
    lb = CeilTo(lb + shift, beat) - shift;
    const int plain = o + shift;
    if (const DragItem* previous = before(plain); previous && endOf(*previous) > plain) {
      // Later by whole beats until it clears the item before, never past
      // where it stands now.
      allowed = false;
      for (int k = 1; o + k * beat < item->m_Start; ++k) {
        if (endOf(*previous) <= plain + k * beat) {
          o += k * beat;
          allowed = true;
          break;
        }
      }
    }
    const int moved = o + shift;
    if (const DragItem* next = from(moved + 1); allowed && next && PlainStart(*next) < moved + span) {
      allowed = false;
      for (int k = 1; o - k * beat > item->m_Start; ++k) {
        if (moved - k * beat + span <= PlainStart(*next)) {
          o -= k * beat;
          allowed = true;
          break;
        }
      }
    }
  } else if (edit.IsBeatSnapOn(1)) {
    const int end = o + shift + span;
    o += CeilTo(end, beat) - end;
    const int lbEnd = lb + shift + span;
    lb += CeilTo(lbEnd, beat) - lbEnd;
    const int plain = o + shift;
    if (const DragItem* previous = before(plain); previous && endOf(*previous) > plain) {
      if (endOf(*previous) - plain < beat) {
        o += beat;
      } else {
        allowed = false;
      }
    }
    const int moved = o + shift;
    if (const DragItem* next = from(moved + 1); allowed && next && PlainStart(*next) < moved + span) {
      if (moved + span - PlainStart(*next) < beat) {
        o -= beat;
      } else {
        allowed = false;
      }
    }
    const int ubEnd = ub + shift + span;
    ub += CeilTo(ubEnd, beat) - ubEnd;
  }

  // A candidate beyond a bound is put on it, and then decided afresh: it
  // moves unless it would overlap an unselected neighbour there.
  auto overlapsNeighbour = [&](int raw) {
    const int a = raw + shift;
    const int b = a + span;
    for (const auto& other : m_items) {
      if (other.get() == item || other->m_Selected) continue;
      if (PlainStart(*other) < b && a < endOf(*other)) return true;
    }
    return false;
  };
  if (o < lb) {
    o = lb;
    allowed = !overlapsNeighbour(o);
  } else if (o > ub) {
    o = ub;
    allowed = o + shift >= 0 && !overlapsNeighbour(o);
  }
  if (!allowed) return false;
  if (FitItemToBeat(entry.index, o) != 0) {
    m_moved = 1;
    if (m_kind == kKindCamera) edit.RelinkItemFades(*this, *item);
  }
  return true;
}

}  // namespace korvel::timeline
