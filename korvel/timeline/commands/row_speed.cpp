// The speed changes of a row's items: three rescale operations (speeds and
// positions, lengths, back to the creation tempo) that keep items on whole
// frames, ask before the new lengths push items, and push the followers.
//
// The overlap test and the sorts are the row's small quadratic passes: rows
// hold few items, and the order of equal starts is part of the behaviour.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/items/item_spans.h"
#include "korvel/timeline/rows/row_slide.h"

namespace korvel::timeline {

namespace {

constexpr int kSpeedQuestionMode = 3;  // "再生倍率を変更すると、…続行しますか？"

using WorkList = std::vector<TargetItem>;

// Marks every entry whose planned span overlaps that of a later one; true
// when any does.
bool MarkOverlaps(WorkList& work) {
  bool any = false;
  for (std::size_t d = 0; d < work.size(); ++d) {
    for (std::size_t h = d + 1; h < work.size(); ++h) {
      // A later entry that starts just where the earlier one ends is no overlap: 0..240 and then
      // 240..480 leave the first unmarked. The mark goes on the earlier entry of the pair, the one
      // PushFollowers starts from.
      if (work[h].end >= work[d].start && work[h].start < work[d].end) {
        work[d].mark = 1;
        any = true;
      }
    }
  }
  return any;
}

// By start, with adjacent swaps so that equal starts keep their order.
void SortByStart(WorkList& work) {
  // The bound is written as pass + 1 because size() - 1 would wrap round to a huge unsigned number
  // for an empty list.
  for (std::size_t pass = 0; pass + 1 < work.size(); ++pass) {
    for (std::size_t i = 0; i + 1 < work.size() - pass; ++i) {
      if (work[i + 1].start < work[i].start) std::swap(work[i], work[i + 1]);
    }
  }
}

// From each position (each marked one when onlyMarked), the later entries
// that start before the running end move right to it.
void PushFollowers(WorkList& work, bool onlyMarked, std::vector<int>* shifts) {
  // The list must be sorted by start, as the running end is only handed to the right. With 0..300,
  // 240..480 and 480..600, the second moves by 60 to 300..540 and the third, clear of both before,
  // by 60 to 540..660.
  for (std::size_t d = 0; d < work.size(); ++d) {
    if (onlyMarked && !work[d].mark) continue;
    int c = work[d].end;
    for (std::size_t h = d + 1; h < work.size(); ++h) {
      if (work[h].start < c) {
        const int by = c - work[h].start;
        work[h].start += by;
        work[h].end += by;
        // The index is the item's place in the row, which the sort has not changed, so the caller
        // can add the sum to the item itself.
        if (shifts) (*shifts)[static_cast<std::size_t>(work[h].index)] += by;
      }
      c = work[h].end;
    }
  }
}

// Asked before the first item is written: on any answer but 1 the callers return with the items as
// they were.
bool AskToPush(CCusCtrlTimeline& row) {
  return TimelineAskShift(row.EditHost(), kSpeedQuestionMode, true) == 1;
}

// An item can come here twice, for its own change and again when a neighbour pushes it; the test
// keeps it to one entry.
void PushChanged(CCusCtrlTimeline& row, DragItem* item) {
  TimelineChangeList& list = row.GetChangeListForEdit();
  if (!list.ContainsLive(item)) list.PushLive(item);
}

bool AnySelected(const CCusCtrlTimeline& row) { return row.TimelineSelectedCount() > 0; }

int Trunc(double v) { return static_cast<int>(v); }

// The item's length at its speed without its frame adjustment, or all of it
// where the row has no content length for the item.
double ScaledContent(const CCusCtrlTimeline& row, const DragItem& item) {
  if (row.LengthIsItsAdjustment(item)) return row.ItemLength(&item);
  return UntrimmedContent(item) * item.m_Speed;
}

}  // namespace

// Two passes over the items, first a plan of trimmed spans and then the change, with the question
// between them. m_Speed multiplies the content length, so it takes the inverse of ratio: 2 gives f
// 0.5 and half the length. With whole every item is scaled, its start included; otherwise only the
// selected ones, each held at its trimmed start.
void OnTimelineSpeedChange(CCusCtrlTimeline& row, double ratio, int whole, int unused) {
  (void)unused;
  if (ratio <= 0 || (!whole && !AnySelected(row))) return;
  const double f = 1.0 / ratio;
  const int tpf = row.GetTimeBase().TicksPerFrame();
  WorkList work;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem& item = *row.TimelineItemAt(i);
    int s = TrimmedStart(item);
    int e = 0;
    if (whole) {
      // With 4 ticks per frame and f 0.5, a trimmed start of 10 becomes 5 and then 4.
      s = FloorToUnit(Trunc(s * f), tpf);
      e = Trunc(f * ScaledContent(row, item) + s);
    } else if (item.m_Selected && row.LengthIsItsAdjustment(item)) {
      e = s + Trunc(f * row.ItemLength(&item));
    } else if (item.m_Selected) {
      e = s + tpf * row.ScaledLengthFrames(&item, f * item.m_Speed);
    } else {
      // Items that keep their speed still belong in the plan, since a lengthened neighbour may run
      // into them.
      e = s + row.ItemLength(&item);
    }
    work.push_back({i, s, RoundUpTo(e, tpf), 0});
  }
  const bool overlap = MarkOverlaps(work);
  if (overlap && !AskToPush(row)) return;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItem& item = *row.TimelineItemAt(i);
    if (!whole && !item.m_Selected) continue;
    // Both are read before the fields behind them are overwritten: v holds the visible edge in
    // place, and lengthBefore is what an item measured by its adjustment scales from.
    const int v = TrimmedStart(item);
    const int lengthBefore = row.ItemLength(&item);
    if (whole) {
      item.m_Start = FloorToUnit(Trunc(f * item.m_Start), tpf);
      const int ts = TrimmedStart(item);
      if (tpf > 0 && ts % tpf != 0) item.m_Start -= ts % tpf;
    }
    item.m_Speed = static_cast<float>(item.m_Speed * f);
    item.m_BlendOut = Trunc(f * item.m_BlendOut);
    item.m_BlendIn = Trunc(f * item.m_BlendIn);
    if (!whole) {
      // With v 100, speed 0.5 and m_TrimIn 15 this gives 92.5, cut to 92. The next line adds back
      // whatever distance from v the cut has left, and needs the new m_Speed already set.
      item.m_Start = Trunc(v - static_cast<double>(item.m_Speed) * item.m_TrimIn);
      item.m_Start += v - TrimmedStart(item);
    }
    if (row.LengthIsItsAdjustment(item)) {
      // Without its content the item's length is its adjustment: that
      // follows the speed, as the content would.
      const int k = Trunc(f * lengthBefore);
      item.m_LengthAdjust = k == 0 ? tpf : RoundUpTo(k, tpf);
    } else {
      // The adjustment is worked out afresh from the new content length to fill its last frame.
      // Content that truncates to 0 gets one whole frame instead, so that the item keeps a length.
      const int k = Trunc(UntrimmedContent(item) * item.m_Speed);
      item.m_LengthAdjust = k == 0 ? tpf : FrameRemainder(k, tpf);
    }
    PushChanged(row, &item);
    if (row.GetKind() == kKindCamera) row.EditHost().RelinkItemFades(row, item);
  }
  if (overlap) {
    // The spans are read again from the changed items, as the plan's ends were computed and
    // rounded by another route. The plan's marks are not carried over, so every entry pushes.
    WorkList now;
    for (int i = 0; i < row.GetItemCount(); ++i) {
      const DragItem& item = *row.TimelineItemAt(i);
      now.push_back({i, TrimmedStart(item), TrimmedEnd(item), 0});
    }
    SortByStart(now);
    std::vector<int> shifts(static_cast<std::size_t>(row.GetItemCount()), 0);
    PushFollowers(now, false, &shifts);
    for (int i = 0; i < row.GetItemCount(); ++i) {
      if (shifts[static_cast<std::size_t>(i)] == 0) continue;
      DragItem* item = row.TimelineItemAt(i);
      // The list held trimmed starts, so m_Start moves by the same distance instead of taking the
      // entry's value, and the trim stays as it was.
      item->m_Start += shifts[static_cast<std::size_t>(i)];
      PushChanged(row, item);
    }
  }
  row.EditHost().SetPlaySpeedIndex(0);
  row.SetScrollPos(row.GetScrollPos());
}

// The same two passes for items placed by m_Start alone: m_TrimIn and the blends play no part
// here.
void OnTimelineSpeedChangeLen(CCusCtrlTimeline& row, double ratio, int whole, int unused) {
  (void)unused;
  if (ratio <= 0 || (!whole && !AnySelected(row))) return;
  const double f = 1.0 / ratio;
  const int tpf = row.GetTimeBase().TicksPerFrame();
  // These spans decide only whether to ask and which entries are marked; the lengths are computed
  // anew below and read back before the push.
  WorkList work;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem& item = *row.TimelineItemAt(i);
    const int b = item.m_Start;
    if (whole) {
      const int s = Trunc(b * f);
      int e = FloorToUnit(row.ScaledLengthFrames(&item, f) * tpf + s, tpf);
      e = ratio < 1 ? Trunc(f * item.m_LengthAdjust + e) : Trunc(e - f * item.m_LengthAdjust);
      work.push_back({i, s, e, 0});
    } else if (item.m_Selected) {
      work.push_back({i, b, FloorToUnit(row.ScaledLengthFrames(&item, f) * tpf + b, tpf), 0});
    } else {
      work.push_back({i, b, b + row.ItemLength(&item), 0});
    }
  }
  const bool overlap = MarkOverlaps(work);
  if (overlap && !AskToPush(row)) return;
  std::vector<bool> changed(static_cast<std::size_t>(row.GetItemCount()), false);
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItem& item = *row.TimelineItemAt(i);
    if (!whole && !item.m_Selected) continue;
    changed[static_cast<std::size_t>(i)] = true;
    if (whole) item.m_Start = FloorToUnit(Trunc(f * item.m_Start), tpf);
    item.m_Speed = static_cast<float>(item.m_Speed * f);
    item.m_LengthAdjust = Trunc(f * item.m_LengthAdjust);
    if (row.GetCategory() == panel::kText) {
      // An item without a text counts as length 0 and so ends up one frame long by the next
      // branch. With 4 ticks per frame, a length of 3 gets an adjustment of 1.
      const double display = item.m_Text ? item.m_Text->m_DisplayLength : 0;
      const int t = Trunc(display * item.m_Speed);
      if (t < tpf) {
        item.m_LengthAdjust = tpf - t;
      } else if (tpf > 0 && Trunc(display * item.m_Speed + item.m_LengthAdjust) % tpf != 0) {
        item.m_LengthAdjust += tpf - (t % tpf);
      }
    } else if (tpf > 0) {
      const int d = Trunc(item.m_SourceLength * static_cast<double>(item.m_Speed));
      // Keeps the whole frames of the adjustment and replaces its remainder by the gap the content
      // leaves. With 4 ticks per frame, d 10 and adjustment 5 it becomes 4 + 4 - 2 = 6, a length
      // of 16.
      if ((d + item.m_LengthAdjust) % tpf != 0) item.m_LengthAdjust = (item.m_LengthAdjust / tpf) * tpf + tpf - (d % tpf);
    }
    PushChanged(row, &item);
  }
  if (overlap) {
    // Start and end are replaced while the marks of the plan stay. Only rescaled items have their
    // end rounded up to a frame; the others keep their exact end.
    for (TargetItem& entry : work) {
      const DragItem& item = *row.TimelineItemAt(entry.index);
      entry.start = item.m_Start;
      entry.end = item.m_Start + row.ItemLength(&item);
      if (changed[static_cast<std::size_t>(entry.index)]) entry.end = RoundUpTo(entry.end, tpf);
    }
    SortByStart(work);
    PushFollowers(work, true, nullptr);
    for (const TargetItem& entry : work) {
      DragItem* item = row.TimelineItemAt(entry.index);
      // Entries hold m_Start itself here, so it is written back directly, and items that did not
      // move stay out of the change list.
      if (item->m_Start == entry.start) continue;
      item->m_Start = entry.start;
      PushChanged(row, item);
    }
  }
  row.EditHost().SetPlaySpeedIndex(0);
  row.SetScrollPos(row.GetScrollPos());
}

void OnTimelineSpeedChangeFirstBpm(CCusCtrlTimeline& row) {
  if (!AnySelected(row)) return;
  const int tpf = row.GetTimeBase().TicksPerFrame();
  // The unit is one beat of the project tempo in whole frames, never less
  // than a frame (a tempo of 0 is taken as no beat at all).
  int unit = tpf;
  const int tempo = row.GetHost().ProjectTempo();
  if (row.EditHost().IsBeatSnapOn(1) && tempo > 0 && tpf > 0) {
    // At tempo 70 a beat is 102.86 ticks, cut to 102; with 4 ticks per frame that is 25 whole
    // frames, a unit of 100.
    unit = std::max(tpf, tpf * (Trunc(60.0 / tempo * 120) / tpf));
  }
  // An item made without a tempo has no creation speed: it is left alone.
  auto eligible = [](const DragItem& item) { return item.m_Selected && item.m_Tempo > 0; };
  WorkList work;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem& item = *row.TimelineItemAt(i);
    const int s = TrimmedStart(item);
    int e = s + row.ItemLength(&item);
    if (eligible(item)) {
      // An item made at tempo 120 returns to speed 1, one made at 60 to speed 2.
      const double speed = 120.0 / item.m_Tempo;
      if (row.GetKind() == kKindFace || row.GetKind() == kKindLip) {
        e = s + Trunc(speed * row.ContentLength(item.m_ContentId, item.m_RowIndex, -1, &item));
      } else {
        e = s + tpf * row.ScaledLengthFrames(&item, speed);
      }
    }
    // Ends are rounded up to the unit for unselected items too, so the question can come up where
    // the bare lengths leave a gap: with unit 100, 0..90 reaches to 100 and meets an item at 95.
    work.push_back({i, s, RoundUpTo(e, unit), 0});
  }
  const bool overlap = MarkOverlaps(work);
  if (overlap && !AskToPush(row)) return;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItem& item = *row.TimelineItemAt(i);
    if (!eligible(item)) continue;
    const float old = item.m_Speed;
    const int v = TrimmedStart(item);
    item.m_Speed = static_cast<float>(120.0 / item.m_Tempo);
    // The blends scale by new speed over old, 20 becoming 10 when the speed goes from 2 to 1. An
    // old speed of 0 cannot be divided by, so those blends are kept.
    if (old > 0) {
      item.m_BlendIn = Trunc(item.m_BlendIn * static_cast<double>(item.m_Speed) / old);
      item.m_BlendOut = Trunc(item.m_BlendOut * static_cast<double>(item.m_Speed) / old);
    }
    item.m_Start = Trunc(v - static_cast<double>(item.m_Speed) * item.m_TrimIn);
    item.m_LengthAdjust = 0;
    PushChanged(row, &item);
  }
  if (overlap) {
    SortByStart(work);
    PushFollowers(work, true, nullptr);
    for (const TargetItem& entry : work) {
      DragItem* item = row.TimelineItemAt(entry.index);
      // The plan holds trimmed starts, so the trim at the item's speed is taken off again: 100
      // with speed 0.5 and m_TrimIn 20 gives 90. A rescaled item that was not pushed comes out
      // equal to its m_Start and is skipped.
      const int start = Trunc(entry.start - static_cast<double>(item->m_Speed) * item->m_TrimIn);
      if (item->m_Start == start) continue;
      item->m_Start = start;
      PushChanged(row, item);
    }
  }
  row.EditHost().SetPlaySpeedIndex(0);
  row.SetScrollPos(row.GetScrollPos());
}

// Rescales the selected items only, and neither empties nor commits the change list: both are left
// to the caller. A kind of -1 stands for the row's own, and one outside 0 to kKindEvent does
// nothing.
void ApplyItemSpeedFactor(CCusCtrlTimeline& row, double ratio, int kind) {
  if (kind == -1) kind = row.GetKind();
  if (kind < 0 || kind > kKindEvent) return;
  if (kind == kKindDance || kind == kKindEffect || kind == kKindCamera) {
    OnTimelineSpeedChange(row, ratio, 0, 0);
  } else {
    OnTimelineSpeedChangeLen(row, ratio, 0, 0);
  }
}

// The change list is emptied and the operation set even for a kind that is then not rescaled.
// Nothing is committed here.
void ApplyItemLengthInitial(CCusCtrlTimeline& row, int kind) {
  if (kind == -1) kind = row.GetKind();
  row.FreeChangeList();
  row.SetPendingOperation(op_code::kItemChange);
  if (kind >= kKindDance && kind <= kKindCamera) OnTimelineSpeedChangeFirstBpm(row);
}

// Sets speed as an absolute value, not a factor, so running it twice does not compound. The
// trimmed start is held as in OnTimelineSpeedChange, but the blends stay as they are and no
// question is asked; the row is normalized once after the last item.
void ApplyTempoSpeed(CCusCtrlTimeline& row, double speed) {
  if (speed <= 0) return;
  const int tpf = row.GetTimeBase().TicksPerFrame();
  for (DragItem* item : row.SelectedItems()) {
    const int v = TrimmedStart(*item);
    item->m_Speed = static_cast<float>(speed);
    item->m_Start = Trunc(v - speed * item->m_TrimIn);
    item->m_Start += v - TrimmedStart(*item);
    const int k = Trunc(UntrimmedContent(*item) * item->m_Speed);
    item->m_LengthAdjust = k == 0 ? tpf : FrameRemainder(k, tpf);
    PushChanged(row, item);
  }
  row.NormalizeLine();
}

void ResetItemSpeed(CCusCtrlTimeline& row) { ApplyTempoSpeed(row, 1.0); }

std::string RowSpeedDetail(int percent) {
  // "25%", "50%", "100%" and "200%" are this same text with their numbers.
  char text[64];
  std::snprintf(text, sizeof text, "タイムラインの再生速度設定:%d%%", percent);
  return text;
}

// One history step for the whole row: the list is emptied first so that it holds this change
// alone, and committed last. A declined question only ends the rescale; the steps after it still
// run.
void RunRowSpeedChange(CCusCtrlTimeline& row, double ratio) {
  RowEditHost& edit = row.EditHost();
  row.FreeChangeList();
  // Rounded, not truncated: a dialog's 29 % is 0.29, whose product with 100
  // falls just short of 29.
  edit.SetPendingOperationName(RowSpeedDetail(static_cast<int>(std::lround(ratio * 100))));
  const int kind = row.GetKind();
  if (kind == kKindDance || kind == kKindEffect || kind == kKindCamera) {
    OnTimelineSpeedChange(row, ratio, 1, 0);
  } else if (kind >= kKindFace && kind <= kKindEvent) {
    OnTimelineSpeedChangeLen(row, ratio, 1, 0);
  }
  // Comes before the commit, so that the row is in its final order when the step is recorded.
  row.NormalizeLine();
  row.SetPendingOperation(op_code::kItemChange);
  row.CommitChangeList(edit.History());
  edit.RefreshCurrentPositionKeepFocus();
}

}  // namespace korvel::timeline
