#include "korvel/timeline/rows/row_drop.h"

#include <algorithm>
#include <vector>

#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/row_edit_host.h"
#include "korvel/timeline/rows/row_slide.h"
#include "korvel/timeline/rows/row_snap.h"

namespace korvel::timeline {
namespace {

int TrimmedScaledLength(const DragItem& item) {
  return static_cast<int>((item.m_SourceLength - item.m_TrimIn - item.m_TrimOut) * item.m_Speed);
}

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
    m.m_BlendIn = std::min(m.m_BlendIn, p - m.m_BlendOut);
    const int nLength = TrimmedScaledLength(*n);
    n->m_BlendIn = std::min(std::min(defaults->ForwardTicks(), nLength), nLength - n->m_BlendOut);
    n->m_BlendInSource = ToSource(n->m_BlendIn, n->m_Speed);
    m.m_BlendStyle = style;
    touched.next = n;
  }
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
  // A drop ends the marked range (a release without a drag keeps it).
  row.SetRange(row.GetClickTime(), row.GetRangeEnd(), false);
  page->GetDragDataNo();
  if (page->GetDragPoint() == screen) return RowDropResult::kClick;
  if (kind != kKindLip) page->StopLivePreview();

  // Where the new item goes, in ticks: the drop point and the neighbours'
  // edges on the start and end snapping units (whole frames without them).
  const TimeBase& time = row.GetTimeBase();
  const int f = time.TicksPerFrame();
  const int startUnit = row.SnapUnit(0);
  const int endUnit = row.SnapUnit(1);
  const bool startSnap = row.EditHost().IsBeatSnapOn(0);
  const bool endSnap = row.EditHost().IsBeatSnapOn(1);
  const int beat = row.BeatUnit();
  const int p = std::max(0, FloorTo(PixelToTime(f, row.GetScrollPos(), row.GetScale(), x), startUnit));
  const int prevEnd = CeilTo(row.EndOfItemBefore(p, true), startUnit);
  int none = 0;
  const int nextStart = FloorTo(row.StartOfItemFrom(p + 1, true, &none), endUnit);
  const int tempo = std::max(1, row.GetHost().ProjectTempo());
  const double natural = 120.0 / tempo * row.ContentLength(contentId, row.GetRowIndex());
  int c = p;
  int e = p + static_cast<int>(natural);
  if (const DragItem* under = row.TimelineItemAt(row.HitTestTicks(c, 0)); under && PlainStart(*under) != c) {
    c = PlainStart(*under) + row.ItemLength(under);
    e = static_cast<int>(natural + c);
  }
  int h = CeilTo(static_cast<int>(natural), f);
  // With end snapping the end goes to the next beat: the item grows to it
  // when its start is snapped too, else the item moves later.
  auto alignEnd = [&] {
    if (!endSnap || (c + h) % beat == 0) return;
    const int end = CeilTo(c + h, beat);
    if (startSnap) {
      h = end - c;
    } else {
      c = end - h;
    }
  };
  bool pushed = false;
  if (c < prevEnd) {
    c = prevEnd;
    pushed = true;
    alignEnd();
    e = c + h;
  } else if (startSnap || endSnap) {
    if (startSnap) c = CeilTo(c, beat);
    alignEnd();
    e = c + h;
  }

  int length = endSnap ? h : -1;
  bool shift = false;
  bool shrink = false;
  if (nextStart < e) {
    const bool overEnd = none != 0 || TimelineItemOverEnd(row, c, h) != 0;
    // A lip item is not shrunk into the gap: a lip row asks only OK or Cancel.
    const int answer = ports.askInsertQuestion
                           ? ports.askInsertQuestion(overEnd ? kQuestionPastEnd : kQuestionFollowersShift,
                                                     kind == kKindLip)
                           : kInsertCancel;
    if (answer != kInsertShrink && answer != kInsertShift) return RowDropResult::kCancelled;
    if (answer == kInsertShrink) {
      if (c >= nextStart) return RowDropResult::kCancelled;
      length = nextStart - c;
      shrink = true;
    }
    shift = answer == kInsertShift;
  }

  row.NormalizeLine();
  // Room first: the items from the new one's place on move right until none
  // begins before its end, so that it meets the next one and blends with it.
  if (shrink) {
    TimelineItemSlide(row, c, nextStart);
  } else {
    TimelineItemSlide(row, pushed && shift ? row.EndOfItemBefore(p, true) : c, e);
  }
  TimelineChangeList moved = row.GetChangeListForEdit().TakeAll();

  DragItem* m = row.CreateItemForContent(kind, contentId, c, length);
  page->SetDragIndex(-1);
  BlendNeighbours touched;
  if (kind == kKindDance) {
    m->m_BlendStyle = ports.defaults ? ports.defaults->Style() : m->m_BlendStyle;
    touched = BlendNewDanceItem(row, *m, ports.defaults);
  }
  // Sorting puts the new item in its place.
  row.NormalizeLine();

  // The change list describes the row before the insertion: the items behind
  // the new one stood one place earlier and one runtime track lower; the
  // items the slide moved follow the neighbours, markers kept.
  const int at = row.TimelineItemIndex(m);
  TimelineChangeList& list = row.GetChangeListForEdit();
  m->m_ListIndex = at;
  list.PushLive(m);
  row.SetPendingOperation(op_code::kItemInsert);
  list.PushMarker();
  auto describe = [&](DragItem* item) {
    if (item == nullptr || list.ContainsLive(item)) return;
    const int index = row.TimelineItemIndex(item);
    item->m_ListIndex = index > at ? index - 1 : index;
    if (index > at) item->m_TrackIndex += 1;
    list.PushLive(item);
  };
  describe(touched.next);
  describe(touched.previous);
  for (const ChangeEntry& entry : moved.Entries()) {
    if (entry.item == nullptr) {
      list.PushMarker();
    } else if (DragItem* item = row.FindItemInRow(entry.item)) {
      describe(item);
    }
  }
  row.CommitChangeList(ports.history);
  if (ports.refreshCurrentPosition) ports.refreshCurrentPosition();
  if (created) *created = m;
  return RowDropResult::kDropped;
}

}  // namespace

RowDropResult DropThumbnailOnRow(CCusCtrlTimeline& row, const RowDropPorts& ports, int x, int y, RowPoint screen,
                                 DragItem** created) {
  if (created) *created = nullptr;
  const RowDropResult result = Drop(row, ports, x, y, screen, created);
  // The lip page keeps its drag until the row is done with it, whatever came of it.
  if (row.GetKind() == kKindLip && ports.pages)
    if (TabDragSource* lip = ports.pages->PageOfKind(kKindLip)) lip->SetDragIndex(-1);
  return result;
}

}  // namespace korvel::timeline
