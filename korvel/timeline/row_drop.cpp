/*
 * Carries out the drop of a page thumbnail on a timeline row. Drop first turns away what is no
 * real drop, then finds a place on whole frames and asks about an overlap with the next item.
 * After that it changes the row: followers move, the item is created, a dance item is blended with
 * its neighbours, and the change list is filled and committed. BlendNewDanceItem reports the
 * neighbours it changed so that the change list can describe them.
 */
#include "korvel/timeline/row_drop.h"

#include <algorithm>
#include <vector>

#include "korvel/timeline/row_geometry.h"
#include "korvel/timeline/row_snap.h"

namespace korvel::timeline {
namespace {

// 600 source ticks with 100 trimmed at each end and a speed of 1.5 last 600 ticks on the row.
int TrimmedScaledLength(const DragItem& item) {
  return static_cast<int>((item.m_SourceLength - item.m_TrimIn - item.m_TrimOut) * item.m_Speed);
}

// The way back from row ticks: 90 ticks at speed 1.5 are 60 source ticks. A speed of 0 or less
// leaves the ticks as they are instead of dividing.
int ToSource(int ticks, float speed) { return speed > 0 ? static_cast<int>(ticks / speed) : ticks; }

void LoseBlendOut(DragItem& item) {
  item.m_Flags &= ~(item_flags::kBlendOut | item_flags::kDirectTransition);
  item.m_BlendOut = 0;
  item.m_BlendOutSource = 0;
}

void LoseBlendIn(DragItem& item) {
  item.m_Flags &= ~item_flags::kBlendIn;
  item.m_BlendIn = 0;
  item.m_BlendInSource = 0;
}

// The new dance item blends with the items before and after it by the
// toolbar's defaults, or with neither when the default kind is "none".
struct BlendNeighbours {
  DragItem* previous = nullptr;
  DragItem* next = nullptr;
};

BlendNeighbours BlendNewDanceItem(CCusCtrlTimeline& row, DragItem& m, const DanceBlendDefaults* defaults) {
  BlendNeighbours touched;
  const int start = PlainStart(m);
  const int length = row.ItemLength(&m);
  DragItem* o = row.TimelineItemAt(row.FindLastItemAtOrBefore(start - 1, true));
  if (o == &m) o = nullptr;
  if (defaults == nullptr || defaults->BlendsNot()) {
    // The low two bits of the style become 1 and the rest stay: 0x06 turns into 0x05.
    m.m_BlendStyle = static_cast<uint8_t>((m.m_BlendStyle & ~0x03) | 0x01);
    if (o) {
      LoseBlendOut(*o);
      touched.previous = o;
    }
    LoseBlendIn(m);
    DragItem* n = row.TimelineItemAt(row.FindFirstItemFrom(start + length, true));
    if (n && n != &m) {
      LoseBlendIn(*n);
      touched.next = n;
    }
    LoseBlendOut(m);
    return touched;
  }
  const uint8_t style = defaults->Style();
  const int p = static_cast<int>(m.m_SourceLength * m.m_Speed);
  if (o) {
    o->m_Flags |= item_flags::kBlendOut | item_flags::kDirectTransition;
    m.m_Flags |= item_flags::kBlendIn;
    m.m_BlendIn = std::min(defaults->ForwardTicks(), p);
    m.m_BlendOut = std::min(m.m_BlendOut, p - m.m_BlendIn);
    const int oLength = TrimmedScaledLength(*o);
    // The blend out gets at most what the blend in leaves: length 100, blend in 70 and a default
    // of 50 give 30.
    o->m_BlendOut = std::min(std::min(defaults->BackwardTicks(), oLength), oLength - o->m_BlendIn);
    o->m_BlendStyle = style;
    o->m_BlendOutSource = ToSource(o->m_BlendOut, o->m_Speed);
    touched.previous = o;
  }
  DragItem* n = row.TimelineItemAt(row.FindFirstItemFrom(start + length - 1, true));
  if (n && n != &m) {
    n->m_Flags |= item_flags::kBlendIn;
    m.m_Flags |= item_flags::kBlendOut | item_flags::kDirectTransition;
    m.m_BlendOut = std::min(defaults->BackwardTicks(), p);
    // With both neighbours the blend out takes precedence: for p 100 and defaults of 70 forward
    // and 60 backward, the blend in drops from 70 to 40.
    m.m_BlendIn = std::min(m.m_BlendIn, p - m.m_BlendOut);
    const int nLength = TrimmedScaledLength(*n);
    n->m_BlendIn = std::min(std::min(defaults->ForwardTicks(), nLength), nLength - n->m_BlendOut);
    n->m_BlendInSource = ToSource(n->m_BlendIn, n->m_Speed);
    m.m_BlendStyle = style;
    touched.next = n;
  }
  // Converted last, since the second neighbour may have shortened the blend in.
  m.m_BlendInSource = ToSource(m.m_BlendIn, m.m_Speed);
  m.m_BlendOutSource = ToSource(m.m_BlendOut, m.m_Speed);
  return touched;
}

RowDropResult Drop(CCusCtrlTimeline& row, const RowDropPorts& ports, int x, int y, RowPoint screen,
                   DragItem** created) {
  if (y < kDropBandTop || y > kDropBandBottom) {
    if (ports.pages) ports.pages->ResetAllTabDragIndices();
    return RowDropResult::kOutsideBand;
  }
  const int kind = row.GetKind();
  TabDragSource* page = (ports.pages && kind >= kKindDance && kind <= kKindCamera) ? ports.pages->PageOfKind(kind)
                                                                                   : nullptr;
  const int contentId = page ? page->GetDragItemNo() : -1;
  if (contentId == -1) return RowDropResult::kNothingDragged;
  page->GetDragDataNo();
  // Released where the drag began, so nothing is inserted.
  if (page->GetDragPoint() == screen) return RowDropResult::kClick;
  if (kind != kKindLip && ports.stopTabPreview) ports.stopTabPreview();

  // Where the new item goes, in ticks, on whole frames.
  const TimeBase& time = row.GetTimeBase();
  const int f = time.TicksPerFrame();
  const int p = std::max(0, FloorTo(PixelToTime(f, row.GetScrollPos(), row.GetScale(), x), f));
  // Ends round up and starts round down, so the gap holds whole frames: at 4 ticks a frame, an end
  // of 101 becomes 104 and a start of 110 becomes 108.
  const int prevEnd = CeilTo(row.EndOfItemBefore(p, true), f);
  int none = 0;
  const int nextStart = FloorTo(row.StartOfItemFrom(p + 1, true, &none), f);
  const int tempo = std::max(1, row.GetHost().ProjectTempo());
  // Content lengths count at 120 beats per minute: 240 ticks become 480 at tempo 60. The lower
  // bound of 1 on the tempo keeps the division defined.
  const int scaled = static_cast<int>(120.0 / tempo * row.ContentLength(contentId, row.GetRowIndex()));
  int c = p;
  int e = p + scaled;
  // A drop inside an item goes behind it; one exactly on an item's start is not moved by this
  // step.
  if (const DragItem* under = row.TimelineItemAt(row.HitTestTicks(c, 0)); under && PlainStart(*under) != c) {
    c = PlainStart(*under) + row.ItemLength(under);
    e = c + scaled;
  }
  const int h = CeilTo(scaled, f);
  if (c < prevEnd) {
    c = prevEnd;
    e = c + h;
  }

  int length = -1;
  bool shift = false;
  if (nextStart < e) {
    int lastEnd = 0;
    for (int i = 0; i < row.GetItemCount(); ++i) {
      const DragItem* item = row.TimelineItemAt(i);
      lastEnd = std::max(lastEnd, PlainStart(*item) + row.ItemLength(item));
    }
    // A last end of 35900 and an overlap of 120 give 36020, past the end of a project of 36000
    // ticks.
    const bool overEnd = none != 0 || lastEnd + (e - nextStart) > row.GetHost().ProjectLength();
    const int answer = ports.askInsertQuestion ? ports.askInsertQuestion(overEnd ? kQuestionPastEnd
                                                                                 : kQuestionFollowersShift)
                                               : kInsertCancel;
    // No item has been moved or created yet, so cancelling needs no undoing.
    if (answer != kInsertShrink && answer != kInsertShift) return RowDropResult::kCancelled;
    if (answer == kInsertShrink) {
      // Shrinking needs some room before the next item.
      if (c >= nextStart) return RowDropResult::kCancelled;
      length = nextStart - c;
    }
    shift = answer == kInsertShift;
  }

  // Normalized before the starts are noted, so that a later difference comes from this drop.
  row.NormalizeLine();
  std::vector<std::pair<DragItem*, int>> before;
  for (int i = 0; i < row.GetItemCount(); ++i) before.emplace_back(row.TimelineItemAt(i), row.TimelineItemAt(i)->m_Start);
  // Room first: the next item and every one after it move back by the
  // overlap, so that the new item meets the next one and blends with it.
  if (shift) {
    for (const auto& [item, start] : before)
      if (PlainStart(*item) >= nextStart) item->m_Start += e - nextStart;
  }

  DragItem* m = row.CreateItemForContent(kind, contentId, c, length);
  page->SetDragIndex(-1);
  BlendNeighbours touched;
  if (kind == kKindDance) {
    m->m_BlendStyle = ports.defaults ? ports.defaults->Style() : m->m_BlendStyle;
    touched = BlendNewDanceItem(row, *m, ports.defaults);
  }
  // Sorting puts the new item in its place; with a shift it pushes every
  // follower it overlaps.
  row.NormalizeLine();

  // The change list describes the row before the insertion: the items behind
  // the new one stood one place earlier and one runtime track lower.
  const int at = row.TimelineItemIndex(m);
  // The inserted item stands ahead of the marker, changed neighbours and followers behind it.
  TimelineChangeList& list = row.GetChangeListForEdit();
  m->m_ListIndex = at;
  list.PushLive(m);
  row.SetPendingOperation(op_code::kItemInsert);
  list.PushMarker();
  auto describe = [&](DragItem* item) {
    // A neighbour that also moved would otherwise be listed twice.
    if (item == nullptr || list.ContainsLive(item)) return;
    const int index = row.TimelineItemIndex(item);
    // With the new item at 2, the one now at 3 is recorded as 2.
    item->m_ListIndex = index > at ? index - 1 : index;
    if (index > at) item->m_TrackIndex += 1;
    list.PushLive(item);
  };
  describe(touched.next);
  describe(touched.previous);
  for (const auto& [item, start] : before)
    if (item->m_Start != start) describe(item);
  row.CommitChangeList(ports.history);
  if (ports.refreshCurrentPosition) ports.refreshCurrentPosition();
  if (created) *created = m;
  return RowDropResult::kDropped;
}

}  // namespace

RowDropResult DropThumbnailOnRow(CCusCtrlTimeline& row, const RowDropPorts& ports, int x, int y, RowPoint screen,
                                 DragItem** created) {
  // Cleared first, so the caller has a null pointer after each outcome but kDropped.
  if (created) *created = nullptr;
  const RowDropResult result = Drop(row, ports, x, y, screen, created);
  // The lip page keeps its drag until the row is done with it, whatever came of it.
  if (row.GetKind() == kKindLip && ports.pages)
    if (TabDragSource* lip = ports.pages->PageOfKind(kKindLip)) lip->SetDragIndex(-1);
  return result;
}

}  // namespace korvel::timeline
