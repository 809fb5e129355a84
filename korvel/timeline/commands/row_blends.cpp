// The blend tests the context menu runs and the blend commands of dance rows.
#include <algorithm>
#include <cstdlib>

#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/items/item_spans.h"
#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

namespace {

using namespace item_flags;

bool BlendsIn(const DragItem& item) { return (item.m_Flags & kBlendIn) != 0; }
bool BlendsOut(const DragItem& item) { return (item.m_Flags & kBlendOut) != 0; }

// The unselected item before t (Prev) or any item (PrevAny).
DragItem* Prev(const CCusCtrlTimeline& row, int t) { return row.TimelineItemAt(row.FindLastItemAtOrBefore(t, false)); }
DragItem* PrevAny(const CCusCtrlTimeline& row, int t) { return row.TimelineItemAt(row.FindLastItemAtOrBefore(t, true)); }

// Turns timeline ticks into source ticks and drops the fraction: 30 ticks at speed 2 become 15. A
// speed of zero or less gives the ticks back unchanged, which also keeps the division from meeting
// zero.
int SourceOf(int ticks, float speed) { return speed > 0 ? static_cast<int>(ticks / speed) : ticks; }

// Whether the n >= 2 selected items are every item between the first and
// the last of them.
bool IsContiguous(const CCusCtrlTimeline& row, const std::vector<DragItem*>& selected) {
  // Also covers the empty selection, so front() below always has an item, and RemoveBlends can
  // call this without testing for emptiness first.
  if (selected.size() < 2) return false;
  int low = TrimmedStart(*selected.front());
  int high = low;
  for (const DragItem* item : selected) {
    low = std::min(low, TrimmedStart(*item));
    high = std::max(high, TrimmedStart(*item));
  }
  const std::vector<int> between = row.ItemsInRange(low, high);
  // Equal counts alone could hide an unselected item, so each item found in the range must be
  // selected as well.
  if (between.size() != selected.size()) return false;
  return std::all_of(between.begin(), between.end(), [&](int i) { return row.TimelineItemAt(i)->m_Selected != 0; });
}

// Takes the list by value, so the caller's own vector keeps its order. Items with equal raw starts
// stay in the order they came in.
std::vector<DragItem*> SortedByStart(std::vector<DragItem*> items) {
  std::stable_sort(items.begin(), items.end(), [](const DragItem* a, const DragItem* b) { return a->m_Start < b->m_Start; });
  return items;
}

// The gap test of the blend tests with nothing selected: the first item in
// list order that blends in and whose predecessor's end lies at or before t,
// t at or before its own start - 1, becomes the pair.
bool FindJunctionPair(CCusCtrlTimeline& row, int t, bool rawStart) {
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItem* q = row.TimelineItemAt(i);
    if (!BlendsIn(*q)) continue;
    const int a = q->m_Start - 1;
    DragItem* r = PrevAny(row, a);
    if (r == nullptr) continue;
    // CanApplyBlend measures the predecessor's end from its trimmed start, CanRemoveBlend from its
    // raw start. With a start of 100, a length of 50 and the next item at 201, any t from 150 to
    // 200 picks the pair.
    const int from = (rawStart ? r->m_Start : TrimmedStart(*r)) + row.ItemLength(r);
    if (from <= t && t <= a) {
      // The later item goes first in the pair. RemoveBlends relies on this when it takes the
      // blend-in from the first and the blend-out from the second.
      row.SetBlendPair(q, r);
      return true;
    }
  }
  return false;
}

// Records the item itself in the change list. Nothing reaches the history until the list is
// committed.
void Push(CCusCtrlTimeline& row, DragItem* item) {
  row.GetChangeListForEdit().PushLive(item);
  row.SetPendingOperation(op_code::kItemChange);
}

void Commit(CCusCtrlTimeline& row) {
  RowEditHost& edit = row.EditHost();
  row.CommitChangeList(edit.History());
  row.SetScrollPos(row.GetScrollPos());
  edit.RefreshCurrentPositionKeepFocus();
}

}  // namespace

// Packs target into bits 0-1, fixed into bit 2 and type into bits 4-7, and keeps only bit 3 of the
// old byte. Old 0x08 with target 2, fixed 1 and type 3 gives 0x3E.
uint8_t BlendStyleByte(uint8_t old, int target, int fixed, int type) {
  return static_cast<uint8_t>((old & 0x08) | (target & 0x3) | (fixed ? 0x4 : 0) | ((type & 0xF) << 4));
}

// [SECTION] tests

bool CanApplyBlend(CCusCtrlTimeline& row, int t) {
  // Drops the pair of an earlier test first, because RemoveBlends and SetBlendStyle prefer a
  // stored pair to the selection. Only the test with nothing selected stores a new one.
  row.SetBlendPair(nullptr, nullptr);
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (selected.empty()) return FindJunctionPair(row, t, false);
  if (selected.size() == 1) return Prev(row, TrimmedStart(*selected.front())) != nullptr;
  if (!IsContiguous(row, selected)) return false;
  if (selected.size() == 2) {
    const DragItem& first = *selected[0];
    const DragItem& second = *selected[1];
    // The drag may not begin inside the first item's existing blend-in or end past the start of
    // the second's blend-out. With a start of 100 and a blend-in of 20, a click at 119 is refused
    // and one at 120 passes.
    if (BlendsIn(first) && row.GetClickTime() < first.m_Start + first.m_BlendIn) return false;
    if (BlendsOut(second) && second.m_Start + second.m_SourceLength - second.m_BlendOut < row.GetReleaseTime()) {
      return false;
    }
  }
  return true;
}

bool CanRemoveBlend(CCusCtrlTimeline& row, int t) {
  row.SetBlendPair(nullptr, nullptr);
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (selected.empty()) return FindJunctionPair(row, t, true);
  if (selected.size() == 1) return BlendsIn(*selected.front());
  // One blend-in anywhere in an unbroken run is enough.
  return IsContiguous(row, selected) &&
         std::any_of(selected.begin(), selected.end(), [](const DragItem* item) { return BlendsIn(*item); });
}

// Answers 1 when the marked range covers just one end of a single selected item, 2 when it lies
// between the outer ends of two selected items, and 0 otherwise.
int GetTrimMode(const CCusCtrlTimeline& row) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  const int rs = row.GetClickTime();
  const int re = row.GetReleaseTime();
  if (!row.HasMarkedRange()) return 0;
  if (selected.size() == 1) {
    const int b = TrimmedStart(*selected[0]);
    const int c = VisibleEndWithBlend(*selected[0], row.GetTimeBase());
    // For an item from 100 to 200, a range of 80 to 150 covers the head and 150 to 220 the tail. A
    // range of 80 to 220 or 120 to 180 matches neither and gives 0.
    const bool head = rs <= b && b < re && re < c;
    const bool tail = b < rs && rs < c && c <= re;
    return head || tail ? 1 : 0;
  }
  if (selected.size() == 2) {
    return TrimmedStart(*selected[0]) < rs && re < TrimmedEnd(*selected[1]) ? 2 : 0;
  }
  return 0;
}

// Walks all junctions without stopping at a match, so the last one that qualifies decides. The
// answer stays 1 when none does.
int GetJunctionStyle(const CCusCtrlTimeline& row, int x) {
  int g = 1;
  const int px = (x - kRowHeaderWidth) / 20;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem& p = *row.TimelineItemAt(i);
    const DragItem* n = row.TimelineItemAt(row.FindFirstItemFrom(TrimmedEnd(p), true));
    if (n == nullptr) continue;
    // A junction qualifies when the position falls in its gap, or wherever the position is if the
    // following item is selected.
    if (!((TrimmedEnd(p) <= px && px <= n->m_Start + 1) || n->m_Selected)) continue;
    if (!BlendsOut(p)) {
      g = -1;
      continue;
    }
    const int target = p.m_BlendStyle & 0x3;
    // Targets 0 to 2 answer 0 to 2 with the fixed bit set and 3 to 5 without it: style 0x05 gives
    // 1, 0x01 gives 4. Target 3 has no answer of its own and gives -1.
    g = target == 3 ? -1 : target + ((p.m_BlendStyle & 0x4) ? 0 : 3);
  }
  return g;
}

// [SECTION] blends

void ApplyBlends(CCusCtrlTimeline& row, const ItemMenuPort& port) {
  // Changes are only pushed here, not committed; SetBlendStyle commits after its call.
  if (row.GetKind() != kKindDance) return;
  const CCusCtrlTimeline::DefaultBlend d = row.GetDefaultBlend();
  auto withDefaultStyle = [&](DragItem& item) { item.m_BlendStyle = BlendStyleByte(item.m_BlendStyle, d.target, d.fixed, d.type); };
  const int defaultIn = port.DefaultBlendLength(0);
  const int defaultOut = port.DefaultBlendLength(1);
  const std::vector<DragItem*> selected = row.SelectedItems();
  const std::size_t n = selected.size();
  if (n == 0) return;
  if (n == 1) {
    DragItem& a = *selected[0];
    DragItem* b = Prev(row, TrimmedStart(a));
    if (b == nullptr) return;
    if (!BlendsIn(a)) {
      a.m_Flags |= kBlendIn;
      const int cl = BlendableLength(a);
      a.m_BlendIn = std::min(defaultIn, cl);
      // The new blend-in takes precedence over the item's blend-out. With 50 blendable ticks, a
      // blend-in of 30 cuts a blend-out of 40 to 20.
      if (cl - a.m_BlendIn < a.m_BlendOut) a.m_BlendOut = cl - a.m_BlendIn;
      a.m_BlendInSource = SourceOf(a.m_BlendIn, a.m_Speed);
      Push(row, &a);
      const int clb = BlendableLength(*b);
      // The blend-out gets only what the item's own blend-in leaves: 40 blendable ticks with a
      // blend-in of 25 allow 15, even if the default is 30.
      b->m_BlendOut = std::min({defaultOut, clb, clb - b->m_BlendIn});
      b->m_BlendOutSource = SourceOf(b->m_BlendOut, b->m_Speed);
    }
    // Reached also when the selected item already blends in; the lengths then stay and the
    // junction just takes the default style.
    withDefaultStyle(*b);
    b->m_Flags |= kBlendOut | kDirectTransition;
    Push(row, b);
    return;
  }
  // With a marked range the drag sets the lengths instead of the defaults. If the earlier item
  // ends at 200 and the click was at 170, its blend-out is 30; if the later one starts at 190 and
  // the release was at 215, its blend-in is 25, both capped by the blendable length.
  if (n == 2 && row.HasMarkedRange()) {
    DragItem* e = selected[0];
    DragItem* lt = selected[1];
    if (TrimmedStart(*lt) < TrimmedStart(*e)) std::swap(e, lt);
    lt->m_Flags |= kBlendIn;
    const int out = std::abs(VisibleEndWithBlend(*e, row.GetTimeBase()) - row.GetClickTime());
    e->m_BlendOut = std::min(out, BlendableLength(*e));
    e->m_BlendOutSource = SourceOf(e->m_BlendOut, e->m_Speed);
    Push(row, lt);
    withDefaultStyle(*e);
    Push(row, e);
    lt->m_BlendIn = std::min(std::abs(row.GetReleaseTime() - TrimmedStart(*lt)), BlendableLength(*lt));
    lt->m_BlendInSource = SourceOf(lt->m_BlendIn, lt->m_Speed);
    e->m_Flags |= kBlendOut | kDirectTransition;
    Push(row, lt);
    return;
  }
  if (!IsContiguous(row, selected)) return;
  const std::vector<DragItem*> sorted = SortedByStart(selected);
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    DragItem& prev = *sorted[k - 1];
    DragItem& cur = *sorted[k];
    // Lengths of existing blends are kept and only capped again; the default serves new blends.
    // The flags are set further down because these tests must still see the old state.
    if (!BlendsIn(cur)) cur.m_BlendIn = defaultIn;
    cur.m_BlendIn = std::min(cur.m_BlendIn, BlendableLength(cur));
    cur.m_BlendInSource = SourceOf(cur.m_BlendIn, cur.m_Speed);
    if (!BlendsOut(prev)) prev.m_BlendOut = defaultOut;
    // An item's blend-in was settled in the round before, when it was cur, so the room left for
    // its blend-out is already right here.
    prev.m_BlendOut = std::min(prev.m_BlendOut, BlendableLength(prev) - prev.m_BlendIn);
    prev.m_BlendOutSource = SourceOf(prev.m_BlendOut, prev.m_Speed);
    cur.m_Flags |= kBlendIn;
    withDefaultStyle(prev);
    prev.m_Flags |= kBlendOut | kDirectTransition;
    Push(row, &prev);
    Push(row, &cur);
  }
  DragItem& f = *selected.front();
  // The run also blends with the unselected item before it, if there is one.
  if (DragItem* b = Prev(row, TrimmedStart(f))) {
    if (!BlendsOut(*b)) {
      b->m_BlendOut = std::min(defaultOut, BlendableLength(*b) - b->m_BlendIn);
      b->m_BlendOutSource = SourceOf(b->m_BlendOut, b->m_Speed);
    }
    b->m_Flags |= kBlendOut;
    withDefaultStyle(*b);
    if (!BlendsIn(f)) f.m_BlendIn = defaultIn;
    f.m_BlendIn = std::min(f.m_BlendIn, BlendableLength(f));
    f.m_BlendInSource = SourceOf(f.m_BlendIn, f.m_Speed);
    f.m_Flags |= kBlendIn;
    Push(row, b);
    Push(row, &f);
  }
}

void RemoveBlends(CCusCtrlTimeline& row) {
  if (row.GetKind() != kKindDance) return;
  auto loseIn = [](DragItem& item) {
    item.m_Flags &= ~kBlendIn;
    item.m_BlendIn = 0;
    item.m_BlendInSource = 0;
  };
  // With variant set, kDirectTransition goes too. Junctions inside the selection use that; the
  // unselected item before it keeps the bit.
  auto loseOut = [](DragItem& item, bool variant) {
    item.m_Flags &= ~(variant ? (kBlendOut | kDirectTransition) : kBlendOut);
    item.m_BlendOut = 0;
    item.m_BlendOutSource = 0;
  };
  auto [p1, p2] = row.GetBlendPair();
  // A stored pair wins over the selection and is cleared after use, so that a later command does
  // not act on it again.
  if (p1 != nullptr && p2 != nullptr) {
    p1->m_Flags &= ~kBlendIn;
    p1->m_BlendIn = 0;
    p2->m_Flags &= ~kBlendOut;
    p2->m_BlendOut = 0;
    Push(row, p1);
    Push(row, p2);
    row.SetBlendPair(nullptr, nullptr);
  } else {
    const std::vector<DragItem*> selected = row.SelectedItems();
    if (selected.size() == 1) {
      DragItem& a = *selected[0];
      if (DragItem* b = Prev(row, TrimmedStart(a))) {
        loseOut(*b, false);
        Push(row, b);
      }
      loseIn(a);
      Push(row, &a);
    } else if (IsContiguous(row, selected)) {
      const std::vector<DragItem*> sorted = SortedByStart(selected);
      for (std::size_t k = 1; k < sorted.size(); ++k) {
        loseIn(*sorted[k]);
        loseOut(*sorted[k - 1], true);
        Push(row, sorted[k - 1]);
        Push(row, sorted[k]);
      }
      DragItem& first = *selected.front();
      if (DragItem* b = Prev(row, TrimmedStart(first))) {
        loseOut(*b, false);
        Push(row, b);
      }
      loseIn(first);
      Push(row, &first);
    }
  }
  Commit(row);
}

void SetBlendStyle(CCusCtrlTimeline& row, int target, int fixed, int type, const ItemMenuPort& port) {
  if (row.GetKind() != kKindDance) return;
  auto [p1, p2] = row.GetBlendPair();
  if (p1 != nullptr && p2 != nullptr) {
    if (p1->m_Start < p2->m_Start) std::swap(p1, p2);
    const int selected1 = p1->m_Selected;
    const int selected2 = p2->m_Selected;
    // ApplyBlends works on the selection, so both items are selected for the call and get their
    // former state back afterwards.
    p1->m_Selected = 1;
    p2->m_Selected = 1;
    ApplyBlends(row, port);
    // Must follow ApplyBlends, which has just written the row's default style into this byte. The
    // default itself stays unchanged on this path.
    p2->m_BlendStyle = BlendStyleByte(p2->m_BlendStyle, target, fixed, type);
    p1->m_Selected = selected1;
    p2->m_Selected = selected2;
    Push(row, p1);
    Push(row, p2);
  } else {
    // Without a pair the chosen style becomes the row's default first, since ApplyBlends reads it
    // from there.
    row.SetDefaultBlend({static_cast<int8_t>(target), static_cast<int8_t>(fixed), static_cast<int8_t>(type)});
    ApplyBlends(row, port);
  }
  Commit(row);
}

}  // namespace korvel::timeline
