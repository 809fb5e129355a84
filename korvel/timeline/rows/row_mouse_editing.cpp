// The row's mouse state machine: the press that starts a click, a range
// sweep, an item drag or an edge drag; the moves that follow it (and the
// hovering between gestures); the release that ends it and records its step;
// the panel's share of a gesture begun on another row; the auto-scroll tick.
#include <algorithm>
#include <cmath>
#include <utility>

#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline/rows/row_snap.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {

namespace {

constexpr uint32_t kKeyShift = 0x4;
constexpr uint32_t kKeyControl = 0x8;
constexpr int kEdgeMargin = 3;  // pixels either side of an item edge

// The toolbar's play-speed entry of an item speed: 4 a quarter, 2 half, 1 normal.
int PlaySpeedIndexOf(float speed) {
  // Exact comparison works because a float holds 4, 2 and 1 exactly; a speed left by an edge drag,
  // such as 1.5, falls through to 3.
  if (speed == 4.0f) return 0;
  if (speed == 2.0f) return 1;
  if (speed == 1.0f) return 2;
  return 3;
}

}  // namespace

RowEditHost& CCusCtrlTimeline::EditHost() const {
  // One fallback is shared by the rows whose host returns null, so callers use the reference
  // without a null check.
  static RowEditHost defaults;
  RowEditHost* host = m_host.EditHost();
  return host ? *host : defaults;
}

// The beat is cut down to whole frames: at tempo 130 and 4 ticks a frame, 55.4 ticks become 52.
int CCusCtrlTimeline::BeatUnit() const { return BeatTicks(m_host.ProjectTempo(), m_time.TicksPerFrame()); }

// Option 0 governs an item's start, 1 its end and 2 the ends of a range; with beat snap off for
// the option, the unit is one frame.
int CCusCtrlTimeline::SnapUnit(int option) const {
  return EditHost().IsBeatSnapOn(option) ? BeatUnit() : m_time.TicksPerFrame();
}

int CCusCtrlTimeline::TimeAtX(int x) const { return PixelToTime(m_time.TicksPerFrame(), m_scroll, m_drawScale, x); }

void CCusCtrlTimeline::ShowSpeedOf(const DragItem& item) {
  if (m_kind != kKindItemBox) EditHost().SetPlaySpeedIndex(PlaySpeedIndexOf(item.m_Speed));
}

void CCusCtrlTimeline::ForwardGesture(RowGesture gesture, int x, int y) { m_host.OnRowGesture(*this, gesture, {x, y}); }

// Enters state 2 and lists the selected items by index with their offsets from the anchor: with
// the anchor at 400, items at 360 and 480 get -40 and 80. The anchor must be a valid index even
// when nothing is selected.
void CCusCtrlTimeline::StartItemDrag(int anchor, int x, int y) {
  const int anchorStart = ItemStartAt(anchor);
  EditHost().SetDragOrigin({x, y});
  m_dragState = 2;
  m_dragItems.clear();
  // The first selected item replaces both bounds; with nothing selected the minimum stays above
  // the maximum.
  m_dragMin = 0x7FFFFF;
  m_dragMax = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    const DragItem& item = *m_items[static_cast<std::size_t>(i)];
    if (!item.m_Selected) continue;
    const int start = PlainStart(item);
    m_dragItems.push_back({i, start, start - anchorStart});
    m_dragMin = std::min(m_dragMin, start);
    m_dragMax = std::max(m_dragMax, start + ItemLength(&item));
  }
}

// [SECTION] press

void CCusCtrlTimeline::OnLButtonDown(uint32_t keyFlags, int x, int y) {
  RowEditHost& edit = EditHost();
  edit.RestoreLivePreview();
  // A header press leaves m_dragState as it was and forwards no gesture. OnRButtonDown relies on
  // this branch to break off a running gesture and clears the state itself.
  if (x <= kRowHeaderWidth) {
    m_pressPoint = {x, y};
    if (edit.IsPreviewPlaying()) {
      edit.RestoreCharactersForEventPreview();
      edit.SetCurrentPosition(edit.GetCurrentPosition());
    }
    m_host.OnRowHeaderPressed(*this);
    return;
  }
  const bool ctrl = (keyFlags & kKeyControl) != 0;
  const bool shift = (keyFlags & kKeyShift) != 0;
  const int t = TimeAtX(x);
  const int hit = HitTestTicks(t, 0);
  if (m_window) m_window->StartAutoScroll();
  m_pointerScreen = m_window ? m_window->ToScreen({x, y}) : RowPoint{x, y};

  bool edgeDrag = false;
  // m_dragState is 0 when idle, 1 in a range sweep, 2 in an item drag and 3 in an edge drag. The
  // order of the tests matters: shift on an edge extends the selection, and a selected item
  // pressed on its edge is stretched, not moved.
  if (hit == -1) {
    m_dragState = 1;
    if (!ctrl) TimelineClearSelection();
    edit.SetTabsInsertMode();
  } else if (shift) {
    // This must run before m_rangeStart is overwritten below, since it selects from the previous
    // press to this one.
    if (SelectItemsInRange(m_rangeStart, t) > 0) m_dragState = 1;
    Redraw();
  } else if (m_trimEdge != -1 && m_edgeItem != nullptr) {
    m_dragState = 3;
    edgeDrag = true;
  } else if (m_items[static_cast<std::size_t>(hit)]->m_Selected) {
    ShowSpeedOf(*m_items[static_cast<std::size_t>(hit)]);
    edit.SetLastDragPoint({x, y});
    StartItemDrag(hit, x, y);
  } else {
    // The pressed item is not selected here; the release selects what the range covers, so moving
    // on from this press sweeps a range and does not drag the item.
    m_dragState = 1;
    if (!ctrl) TimelineClearSelection();
    Redraw();
    ShowSpeedOf(*m_items[static_cast<std::size_t>(hit)]);
  }
  // Only an edge drag keeps the edge the pointer rested on; any other
  // gesture would otherwise carry it into its moves and its release.
  if (!edgeDrag) {
    m_trimEdge = -1;
    m_edgeItem = nullptr;
  }

  // Both ends start equal, floored to the unit: t 130 gives 120 on a beat of 60, or 128 on a frame
  // of 4.
  m_rangeStart = m_rangeEnd = FloorTo(t, SnapUnit(2));
  m_pressPoint = {x, y};
  m_rangeActive = 1;
  const int tempo = m_host.ProjectTempo();
  // The tempo test avoids a division by zero. At tempo 120 the factor is 10, so t 30 stores 300.
  if (tempo > 0) edit.StoreAuxValue(static_cast<int>(60.0 / tempo / 0.05 * t));
  edit.RestoreCharactersForEventPreview();
  edit.SetCurrentPosition(t);
  // The host hears of the press last, when the row's state and range are settled.
  ForwardGesture(RowGesture::kPress, x, y);
}

// [SECTION] moves and hovering

void CCusCtrlTimeline::TakeEdgeUnder(int hit, int px) {
  const DragItem* item = TimelineItemAt(hit);
  if (item == nullptr || m_kind < kKindDance || m_kind > kKindEvent) {
    m_trimEdge = -1;
    m_edgeItem = nullptr;
  } else {
    const int f = m_time.TicksPerFrame();
    const RowView view{f, m_scroll, m_drawScale};
    const int left = TicksToViewX(view, PlainStart(*item), true);
    // One tick's width is taken off so that the right edge lies on the item's last tick, not on
    // the one after it.
    const int right = left + TimeToPixel(f, 0, m_drawScale, ItemLength(item), true) -
                      TimeToPixel(f, 0, m_drawScale, 1, true);
    // Both comparisons are strict: with left at 100, pixels 98 to 102 count as near.
    const bool nearLeft = left - kEdgeMargin < px && px < left + kEdgeMargin;
    const bool nearRight = right - kEdgeMargin < px && px < right + kEdgeMargin;
    // On an item so short that its two edges lie within the margin of each
    // other, the edge already taken stays taken while the pointer is near one.
    const bool keep = m_edgeItem == item && m_trimEdge != -1 && (nearLeft || nearRight);
    if (!keep) {
      // When both edges are near and none is held yet, the start edge wins.
      m_trimEdge = nearLeft ? 1 : nearRight ? 2 : -1;
      m_edgeItem = m_trimEdge != -1 ? m_items[static_cast<std::size_t>(hit)].get() : nullptr;
    }
  }
  if (m_window) m_window->SetEdgeCursor(m_trimEdge != -1);
}

void CCusCtrlTimeline::HoverAt(int hit) {
  if (m_window) m_window->SetTipNumber(-1);
  // The item lit before is remembered while the flags are cleared, so that the row is redrawn just
  // when the hover changes.
  const DragItem* before = nullptr;
  for (const auto& item : m_items) {
    if (item->m_Hover) before = item.get();
    item->m_Hover = 0;
  }
  if (hit == -1) {
    if (m_hoverShown) {
      Redraw();
      m_hoverShown = 0;
    }
    // During an edge drag the pointer may be off the items while m_edgeItem is still set; the edge
    // must then survive, or EdgeDrag would no longer know which end to move.
    if (m_edgeItem == nullptr) m_trimEdge = -1;
    return;
  }
  DragItem* item = m_items[static_cast<std::size_t>(hit)].get();
  item->m_Hover = 1;
  if (item != before || !m_hoverShown) {
    Redraw();
    m_hoverShown = 1;
  }
}

void CCusCtrlTimeline::OnMouseMove(uint32_t keyFlags, int x, int y) {
  (void)keyFlags;
  if (m_locked) return;
  const int t = TimeAtX(x);
  const int hit = HitTestTicks(t, 0);
  m_pointerScreen = m_window ? m_window->ToScreen({x, y}) : RowPoint{x, y};
  // The edge is chosen between gestures and stays fixed during one. The time is turned back into a
  // view pixel so that it compares with the edges in the same coordinates.
  if (m_dragState == 0) TakeEdgeUnder(hit, TicksToViewX({m_time.TicksPerFrame(), m_scroll, m_drawScale}, t, true));

  // An edge drag stays within this row: its moves are not forwarded, and the range is switched
  // off.
  if (m_dragState != 0 && m_edgeItem != nullptr) {
    m_rangeActive = 0;
    EdgeDrag(t);
    Redraw();
  } else if (m_dragState == 1 || m_dragState == 2) {
    if (m_dragState == 1) {
      m_rangeEnd = FloorTo(t, SnapUnit(2));
      if (m_window) m_window->SetTipNumber(t / m_time.TicksPerFrame());
    } else {
      const int right = m_window ? m_window->ViewRight() : RowWindowPort().ViewRight();
      // The pointer is held to at most one pixel outside the drawing area; std::clamp needs the
      // lower bound not to exceed the upper.
      x = std::clamp(x, kRowHeaderWidth - 1, right + 1);
      DragMoveItems(t, x, y, m_kind);
      EditHost().SetLastDragPoint({x, y});
    }
    Redraw();
    ForwardGesture(RowGesture::kMove, x, y);
  }
  if (m_dragState == 0 || m_dragState == 3) HoverAt(hit);
  m_pressPoint = {x, y};
}

// A leave brings no position, so the last one stored by a press or move is sent.
void CCusCtrlTimeline::OnMouseLeave() { ForwardGesture(RowGesture::kLeave, m_pressPoint.x, m_pressPoint.y); }

void CCusCtrlTimeline::ClearHover() {
  for (const auto& item : m_items) item->m_Hover = 0;
  m_hoverShown = 0;
  Redraw();
}

// [SECTION] release

void CCusCtrlTimeline::OnLButtonUp(uint32_t keyFlags, int x, int y) {
  RowEditHost& edit = EditHost();
  const bool keepSelection = (keyFlags & (kKeyControl | kKeyShift)) != 0;
  m_trimEdge = -1;
  if (m_window) m_window->SetEdgeCursor(false);
  if (m_edgeItem != nullptr) {
    // m_edgeItem is a plain pointer taken at hover time, so the item is looked up in the row again
    // before it is used. Its change must be recorded before CommitChangeList runs below.
    if (DragItem* live = FindItemInRow(m_edgeItem)) {
      RecordChanged(live);
    } else {
      m_changeList.PushMarker();
    }
    m_edgeItem = nullptr;
  }

  if (m_dragState == 1 || m_dragState == 2) {
    const int t = TimeAtX(x);
    if (m_dragState == 1) {
      m_rangeEnd = FloorTo(t, SnapUnit(2));
      // With control or shift held, the swept items are added to the selection instead of
      // replacing it.
      if (!keepSelection) TimelineClearSelection();
      for (int i : ItemsInRange(m_rangeStart, m_rangeEnd)) SelectItemAt(i);
    } else {
      m_dragItems.clear();
    }
    if (m_window) m_window->StopAutoScroll();
    Redraw();
    // m_dragState and m_moved are reset after this call, so the host handles the release while
    // they still hold the gesture's values.
    ForwardGesture(RowGesture::kRelease, x, y);
    edit.UpdateTimelineGui();
    m_moved = 0;
  } else if (m_dragState == 3) {
    if (!keepSelection) TimelineClearSelection();
    m_opCode = op_code::kItemChange;
    CommitChangeList(edit.History());
    edit.UpdateTimelineGui();
  }
  // Reached in every state, because a press starts the auto-scroll even when a shift selection
  // finds nothing and sets no state.
  if (m_window) m_window->StopAutoScroll();
  m_dragState = 0;
}

// [SECTION] right button

void CCusCtrlTimeline::OnRButtonDown(uint32_t keyFlags, int x, int y) {
  RowEditHost& edit = EditHost();
  // A gesture still running ends first, as a press on the header would.
  if (m_dragState != 0) {
    // Position 0 lies on the header, so this takes the header branch of the press.
    OnLButtonDown(0, 0, 0);
    m_dragState = 0;
  }
  m_menuPoint = m_window ? m_window->ToScreen({x, y}) : RowPoint{x, y};
  if (x <= kRowHeaderWidth) {
    if (edit.IsPreviewPlaying()) {
      edit.RestoreCharactersForEventPreview();
      edit.RestoreLivePreview();
      edit.SetCurrentPosition(edit.GetCurrentPosition());
    }
    m_host.OnRowHeaderPressed(*this);
    edit.OpenItemMenu(*this, m_menuPoint);
    return;
  }
  // While the preview plays, a right click acts as a complete left click and opens no menu.
  if (edit.IsPreviewPlaying()) {
    OnLButtonDown(keyFlags, x, y);
    OnLButtonUp(keyFlags, x, y);
    return;
  }
  const int t = TimeAtX(x);
  const int hit = HitTestTicks(t, 0);
  if (DragItem* item = TimelineItemAt(hit)) {
    // An item already selected keeps the whole selection for the menu; another one is selected at
    // once, without waiting for the release.
    if (!item->m_Selected) {
      m_dragState = 1;
      if ((keyFlags & kKeyControl) == 0) TimelineClearSelection();
      SelectItemAt(hit);
      Redraw();
      ShowSpeedOf(*item);
    }
    if (m_rangeActive) {
      // A leftward sweep leaves the ends reversed. After the swap a range of 240 to 120 reads 120
      // to 240: a click at 200 keeps it active, one at 300 does not.
      if (m_rangeEnd < m_rangeStart) std::swap(m_rangeStart, m_rangeEnd);
      m_rangeActive = (m_rangeStart <= t && t <= m_rangeEnd) ? 1 : 0;
    } else {
      m_rangeStart = m_rangeEnd = FloorTo(t, SnapUnit(2));
    }
    m_pressPoint = {x, y};
  }
  edit.RestoreCharactersForEventPreview();
  edit.RestoreLivePreview();
  edit.SetCurrentPosition(t);
  ForwardGesture(RowGesture::kPress, x, y);
  // The click ends before the menu runs, so that the pointer moving on
  // afterwards sweeps no range in this row or the panel's others, and the
  // text and event pages take up what the press selected before the chosen
  // entry acts (テキストの挿入 fills the text page for a new text).
  m_dragState = 0;
  ForwardGesture(RowGesture::kRelease, x, y);
  edit.OpenItemMenu(*this, m_menuPoint);
}

// [SECTION] the panel's share of a gesture

void CCusCtrlTimeline::OnItemMouseDown(int x, int y) {
  // The panel's entry points do not call ForwardGesture, which would send the gesture back to the
  // host.
  if (m_locked || x <= kRowHeaderWidth) return;
  const int t = TimeAtX(x);
  const int hit = HitTestTicks(t, 0);
  if (hit == -1) {
    m_dragState = 1;
    TimelineClearSelection();
  } else {
    const std::vector<int> selected = TimelineSelectedIndices();
    // The first selected item is the anchor even when another item was hit; the hit item serves
    // when the row has no selection, and a sweep starts then.
    const int anchor = selected.empty() ? hit : selected.front();
    if (m_items[static_cast<std::size_t>(anchor)]->m_Selected) {
      StartItemDrag(anchor, x, y);
    } else {
      m_dragState = 1;
      TimelineClearSelection();
      Redraw();
    }
  }
  m_rangeStart = m_rangeEnd = FloorTo(t, SnapUnit(2));
  m_pressPoint = {x, y};
  m_rangeActive = 1;
}

void CCusCtrlTimeline::BeginSelectionDrag(int x, int y) {
  if (m_locked) return;
  const std::vector<int> selected = TimelineSelectedIndices();
  // An empty row has no item 0 to serve as the anchor.
  if (GetItemCount() == 0) return;
  StartItemDrag(selected.empty() ? 0 : selected.front(), x, y);
  m_rangeStart = m_rangeEnd = FloorTo(TimeAtX(x), SnapUnit(2));
  m_pressPoint = {x, y};
  m_rangeActive = 1;
}

void CCusCtrlTimeline::PanelDragTo(int x, int y) {
  if (m_dragState == 1) {
    m_rangeEnd = FloorTo(TimeAtX(x), SnapUnit(2));
  } else if (m_dragState == 2) {
    const int right = m_window ? m_window->ViewRight() : RowWindowPort().ViewRight();
    x = std::clamp(x, kRowHeaderWidth - 1, right + 1);
    // The time is taken from the clamped position, so the drag stops at the view's edge.
    DragMoveItems(TimeAtX(x), x, y, m_kind);
  }
  if (m_dragState == 1 || m_dragState == 2) Redraw();
  m_pressPoint = {x, y};
}

void CCusCtrlTimeline::PanelRelease(int x) {
  // A sweep whose last move stayed in the unit of the press ends here with the selection
  // untouched: on a beat of 60, 125 and 170 both floor to 120.
  if (m_rangeStart == m_rangeEnd) {
    m_dragItems.clear();
    m_dragState = 0;
    m_moved = 0;
    Redraw();
    return;
  }
  if (m_dragState == 1) {
    m_rangeEnd = FloorTo(TimeAtX(x), SnapUnit(2));
    SelectItemsInRange(m_rangeStart, m_rangeEnd);
  } else if (m_dragState == 2) {
    m_dragItems.clear();
    TimelineClearSelection();
  }
  if (m_window) m_window->StopAutoScroll();
  Redraw();
  m_dragState = 0;
  m_moved = 0;
}

// [SECTION] auto-scroll

uint32_t AutoScrollWParam(double scale, bool right) {
  double r = scale / 2;
  if (right) {
    // This is a separate test, so scale 1 also takes the 0.6 below: 0.5 x 3 x 0.6 is 0.9, a step
    // of 7. Scale 2 takes just the 1.3, a step of 10.
    if (scale == 1) r *= 3;
    if (scale == 2) {
      r *= 1.3;
    } else if (scale == 5) {
      r *= 1.2;
    } else if (scale < 30) {
      r *= 0.6;
    }
  } else if (scale == 1) {
    // Leftward, scale 1 steps by 4, scale 2 by 6 and scale 5 by 20.
    r = 0.5;
  } else if (scale < 5) {
    r *= 0.8;
  }
  // The step in the high word, the direction (1 right, 0 left) in the low;
  // the step is truncated, with a hair added so that 2.5 x 1.2 counts as 3.
  const auto step = static_cast<uint32_t>(static_cast<int>(8 * r + 1e-9)) & 0xFFFF;
  return step * 65536 + (right ? 1 : 0);
}

void CCusCtrlTimeline::OnAutoScrollTimer(bool leftDown) {
  m_autoScrolled = 0;
  if (m_dragState < 1 || m_dragState > 3) return;
  // The button came up without a release ending the gesture here, so it is dropped and nothing is
  // recorded.
  if (!leftDown) {
    if (m_window) m_window->StopAutoScroll();
    m_dragState = 0;
    return;
  }
  const bool itemBox = m_kind == kKindItemBox;
  RowEditHost& edit = EditHost();
  const ScreenSpan strip = edit.AutoScrollStrip(itemBox);
  const int px = m_pointerScreen.x;
  // The right zone is wider and tested first: with the strip from 200 to 1000, it begins at 956
  // and the left one ends at 224. The position is the last one stored, so scrolling goes on while
  // the pointer rests.
  if (px + 45 > strip.right) {
    edit.PostHorizontalScroll(AutoScrollWParam(m_drawScale, true), itemBox);
    m_autoScrolled = 1;
  } else if (px - 25 < strip.left) {
    edit.PostHorizontalScroll(AutoScrollWParam(m_drawScale, false), itemBox);
    m_autoScrolled = 1;
  }
}

}  // namespace korvel::timeline
