// Dragging an item's edge: on the stretch rows (dance, effect, camera) the
// item's speed changes so that its content fills the new length; on the
// length rows (face, lip, text, event) the length adjustment changes and the
// speed stays. Both keep the visible length a whole number of frames, and
// both stop at the neighbours. FitItemToBeat moves an item and, with start
// and end snapping both on, stretches its end to the next beat.
#include <algorithm>
#include <cmath>

#include "korvel/timeline/rows/row_snap.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

namespace {

bool IsStretchKind(int kind) { return kind == kKindDance || kind == kKindEffect || kind == kKindCamera; }

// The content length left after the trims, at speed 1.
double TrimmedSource(const DragItem& item) { return item.m_SourceLength - (item.m_TrimIn + item.m_TrimOut); }

int TrimmedScaled(const DragItem& item) { return static_cast<int>(TrimmedSource(item) * item.m_Speed); }

// The adjustment that makes the stretched content whole frames long.
void SetFrameAdjust(DragItem& item, int f) {
  const int rest = TrimmedScaled(item) % f;
  item.m_LengthAdjust = rest != 0 ? f - rest : 0;
}

// Blends follow a new speed on whole frames and never exceed the new length.
void RescaleBlends(DragItem& item, int f) {
  item.m_BlendIn = CeilTo(static_cast<int>(item.m_BlendInSource * item.m_Speed), f);
  item.m_BlendOut = CeilTo(static_cast<int>(item.m_BlendOutSource * item.m_Speed), f);
  const int length = TrimmedScaled(item) + item.m_LengthAdjust;
  if (item.m_BlendInSource != 0 && length < item.m_BlendIn) item.m_BlendIn = length;
  if (item.m_BlendOutSource != 0 && length < item.m_BlendOut) item.m_BlendOut = length;
}

// The raw start that puts the plain start at plain for the item's speed.
int32_t RawStartFor(const DragItem& item, double plain) {
  return static_cast<int32_t>(plain - item.m_Speed * item.m_TrimIn);
}

// Moves the raw start later until the plain start lies on the unit.
void PlainStartUpTo(DragItem& item, int unit) {
  const int plain = PlainStart(item);
  item.m_Start += CeilTo(plain, unit) - plain;
}

}  // namespace

void CCusCtrlTimeline::EdgeDrag(int t) {
  DragItem* item = FindItemInRow(m_edgeItem);
  if (item == nullptr) {
    m_edgeItem = nullptr;
    return;
  }
  if (IsStretchKind(m_kind)) {
    StretchEdge(*item, t);
  } else if (m_kind >= kKindFace && m_kind <= kKindEvent) {
    LengthenEdge(*item, t);
  }
}

void CCusCtrlTimeline::StretchEdge(DragItem& item, int t) {
  const double m = TrimmedSource(item);
  // Nothing left of the content to stretch: the edge stays (no division by zero).
  if (m <= 0) return;
  RowEditHost& edit = EditHost();
  const int f = m_time.TicksPerFrame();
  const int beat = BeatUnit();
  const int s0 = SnapUnit(0);
  const int s1 = SnapUnit(1);
  const bool startSnap = edit.IsBeatSnapOn(0);
  const bool endSnap = edit.IsBeatSnapOn(1);
  const int vs = PlainStart(item);
  const int end = vs + ItemLength(&item);
  const DragItem* previous = TimelineItemAt(FindLastItemAtOrBefore(vs - 1, true));
  const DragItem* next = TimelineItemAt(FindFirstItemFrom(vs + 1, true));
  auto previousEnd = [&] { return PlainStart(*previous) + TrimmedScaled(*previous) + previous->m_LengthAdjust; };

  bool rescale = false;
  bool collapsed = false;
  if (m_trimEdge == 1 && t < end) {
    t = FloorTo(std::max(t, 0), s0);
    if (previous && t < previousEnd()) t = CeilTo(previousEnd(), s0);
    if (next && PlainStart(*next) - 1 <= t) return;
    t = FloorTo(t, f);
    const int growth = AwayTo(vs - t, f);
    const double speed = (m * item.m_Speed + growth) / m;
    if (speed <= 0) return;
    item.m_Speed = static_cast<float>(speed);
    item.m_Start = RawStartFor(item, t);
    PlainStartUpTo(item, s0);
    rescale = true;
  } else if (m_trimEdge == 1) {
    // Pulled past its own end: one frame, ending where its content ended,
    // unless start snapping holds an item whose end is off the beat.
    if (startSnap && end % beat >= f) return;
    const int plain = vs + static_cast<int>(m * item.m_Speed) - f;
    item.m_Speed = static_cast<float>(f / m);
    item.m_Start = RawStartFor(item, plain);
    PlainStartUpTo(item, f);
    collapsed = true;
  } else if (m_trimEdge == 2 && t > vs) {
    if (endSnap) t = CeilTo(t, beat);
    if (next && t > PlainStart(*next)) {
      t = PlainStart(*next);
      if (endSnap) {
        const int onBeat = FloorTo(t, beat);
        if (onBeat != vs && onBeat <= PlainStart(*next)) t = onBeat;
      }
    }
    t = CeilTo(t, f);
    int v = t - vs;
    if (!endSnap) v = AwayTo(v, f);
    if (v <= 0) return;
    item.m_Speed = static_cast<float>(v / m);
    item.m_Start = RawStartFor(item, vs);
    PlainStartUpTo(item, f);
    rescale = true;
  } else if (m_trimEdge == 2) {
    // Pulled to or before its own start: the shortest length the option allows.
    int v = s1;
    if (endSnap && (vs + 1) % beat != 0) {
      v = ((vs + 1) / beat + 1) * beat - vs;
      if (next && vs + v > PlainStart(*next)) return;
    }
    item.m_Speed = static_cast<float>(v / m);
    item.m_Start = RawStartFor(item, vs);
  } else {
    return;
  }
  SetFrameAdjust(item, f);
  if (rescale) RescaleBlends(item, f);
  if (collapsed) {
    if (item.m_BlendInSource != 0) item.m_BlendIn = f;
    if (item.m_BlendOutSource != 0) item.m_BlendOut = f;
  }
  if (m_kind == kKindCamera) edit.RelinkItemFades(*this, item);
}

void CCusCtrlTimeline::LengthenEdge(DragItem& item, int t) {
  RowEditHost& edit = EditHost();
  const int f = m_time.TicksPerFrame();
  const int beat = BeatUnit();
  const bool startSnap = edit.IsBeatSnapOn(0);
  const bool endSnap = edit.IsBeatSnapOn(1);
  const int start = item.m_Start;
  const int length = static_cast<int>(ScaledDisplayLength(item));
  const DragItem* next = TimelineItemAt(FindFirstItemFrom(start + 1, true));

  // The shortest item: one frame, or with end snapping up to the next beat
  // (one frame when the next item starts before that beat).
  auto shortest = [&] {
    if (!endSnap) return f - length;
    int span = (start / beat + 1) * beat - start;
    if (next && PlainStart(*next) < start + span) span = f;
    return span - length;
  };

  if (m_trimEdge == 2) {
    t = FloorTo(std::max(t, 0), SnapUnit(1));
    if (t > start) {
      if (next && PlainStart(*next) < t) t = FloorTo(PlainStart(*next), SnapUnit(1));
      item.m_LengthAdjust = t - (start + length);
      if (length + item.m_LengthAdjust < 1) item.m_LengthAdjust = shortest();
    } else {
      item.m_LengthAdjust = shortest();
    }
  } else if (m_trimEdge == 1) {
    const int s0 = SnapUnit(0);
    t = FloorTo(std::max(t, 0), s0);
    const DragItem* previous = TimelineItemAt(FindLastItemAtOrBefore(start - 1, true));
    const int previousEnd = previous ? PlainStart(*previous) + ItemLength(previous) : 0;
    if (previous && t < previousEnd) t = CeilTo(previousEnd, s0);
    const int end = start + length + item.m_LengthAdjust;  // the end stays where it is
    if (t > end - f) {
      // At least one frame is left. With start snapping the start goes to
      // the last beat before the end; where that beat lies before the end of
      // the previous item, the item keeps its last frame instead.
      t = end - f;
      if (startSnap) {
        const int onBeat = FloorTo(end - 1, beat);
        t = (previous && onBeat < previousEnd) ? end - f : onBeat;
      }
    }
    t = std::max(t, 0);
    item.m_Start = t;
    item.m_LengthAdjust = end - (t + length);
  }
}

int CCusCtrlTimeline::FitItemToBeat(int index, int start) {
  DragItem* item = TimelineItemAt(index);
  if (item == nullptr || item->m_Start == start) return 0;
  item->m_Start = start;
  RowEditHost& edit = EditHost();
  if (!edit.IsBeatSnapOn(0) || !edit.IsBeatSnapOn(1)) return 1;
  const int f = m_time.TicksPerFrame();
  const int beat = BeatUnit();
  const int plain = PlainStart(*item);
  const bool stretch = IsStretchKind(item->m_Kind);
  const int g = stretch ? TrimmedScaled(*item) : static_cast<int>(ScaledDisplayLength(*item));
  if ((g + item->m_LengthAdjust) % beat == 0) return 1;
  const int e = beat * ((g + plain + item->m_LengthAdjust) / beat + 1);
  const int n = FindFirstItemFrom(plain + 1, true);
  if (n >= 0 && n != index && ItemStartAt(n) < e) return 1;
  if (!stretch) {
    item->m_LengthAdjust = e - plain - g;
    return 1;
  }
  const double m = TrimmedSource(*item);
  if (m <= 0) return 1;
  item->m_Speed = static_cast<float>((e - plain) / m);
  item->m_Start = RawStartFor(*item, plain);
  SetFrameAdjust(*item, f);
  RescaleBlends(*item, f);
  return 1;
}

}  // namespace korvel::timeline
