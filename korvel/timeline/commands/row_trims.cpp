// Trimming: the part of one item under the row's range is cut off, at its head
// or its tail; with two items straddling the range, the left one, the right
// one or both. The visible length stays whole frames and the blends stay
// within it. A camera item's fades follow the new edge, and the rows of its
// fade partners join the step.
#include <algorithm>

#include "korvel/timeline/commands/item_commands.h"
#include "korvel/timeline/items/item_spans.h"

namespace korvel::timeline {

namespace {

// One step over this row and the rows of the fade partners it touched.
class TrimStep {
 public:
  explicit TrimStep(CCusCtrlTimeline& row) : m_row(row) { m_row.FreeChangeList(); }

  void HeadTrim(DragItem& item) {
    if (item.m_Speed > 0) item.m_TrimIn += (m_row.GetReleaseTime() - TrimmedStart(item)) / item.m_Speed;
    Finish(item);
  }
  void TailTrim(DragItem& item) {
    const int ve = VisibleEndWithBlend(item, m_row.GetTimeBase());
    if (item.m_Speed > 0) item.m_TrimOut += (ve - m_row.GetClickTime()) / item.m_Speed;
    Finish(item);
  }
  // As TrimItem trims its single item: the head when the range starts at or
  // before it, else the tail when the range reaches its end.
  void TrimOne(DragItem& item) {
    if (TrimmedStart(item) >= m_row.GetClickTime()) {
      HeadTrim(item);
    } else if (m_row.GetReleaseTime() >= VisibleEndWithBlend(item, m_row.GetTimeBase())) {
      TailTrim(item);
    } else {
      Finish(item);
    }
  }

  void Record() {
    RowEditHost& edit = m_row.EditHost();
    std::vector<int> keys = m_otherKeys;
    std::vector<ChangeList> lists = m_otherLists;
    keys.push_back(m_row.GetHistoryKey());
    lists.push_back(m_row.GetChangeList());
    if (TimelineHistoryRecorder* history = edit.History()) {
      history->RecordTimelineHistory(keys, lists, m_row.GetPendingOperation(), 1);
    }
    m_row.FreeChangeList();
    m_row.SetPendingOperation(op_code::kNone);
    edit.UpdateTimelineGui();
  }

 private:
  void Finish(DragItem& item) {
    const int tpf = m_row.GetTimeBase().TicksPerFrame();
    const int k = static_cast<int>(UntrimmedContent(item) * item.m_Speed);
    item.m_LengthAdjust = FrameRemainder(k, tpf);
    const int whole = k + item.m_LengthAdjust;
    if (item.m_BlendIn != 0 && item.m_BlendIn > whole) item.m_BlendIn = whole;
    if (item.m_BlendOut != 0 && item.m_BlendOut > whole) item.m_BlendOut = whole;
    m_row.GetChangeListForEdit().PushLive(&item);
    m_row.SetPendingOperation(op_code::kItemChange);
    if (m_row.GetKind() == kKindCamera) FollowFades(item);
  }

  // The fades of a camera item are laid out again at its new edge by the
  // timeline window's fade functions, from the offsets they were made with
  // (as a slide or a speed change lays them out); each other item of those
  // fades, whichever of the two carries the link, is part of the step, under
  // its own row's key when it stands on another row.
  void FollowFades(DragItem& item) {
    std::vector<DragItem*> partners = m_row.EditHost().RelinkItemFades(m_row, item);
    for (const FadeLink& link : item.m_FadeLinks) {
      if (link.pTarget != nullptr && link.fadeType != 0 &&
          std::find(partners.begin(), partners.end(), link.pTarget) == partners.end())
        partners.push_back(link.pTarget);
    }
    for (DragItem* partner : partners) {
      if (partner == nullptr || partner == &item) continue;
      if (partner->m_RowIndex == m_row.GetRowIndex()) {
        if (!m_row.GetChangeListForEdit().ContainsLive(partner)) m_row.GetChangeListForEdit().PushLive(partner);
        continue;
      }
      const int key = m_row.GetCategory() * 10 + partner->m_RowIndex;
      auto at = std::find(m_otherKeys.begin(), m_otherKeys.end(), key);
      if (at == m_otherKeys.end()) {
        m_otherKeys.push_back(key);
        m_otherLists.push_back({});
        at = m_otherKeys.end() - 1;
      }
      ChangeList& list = m_otherLists[static_cast<std::size_t>(at - m_otherKeys.begin())];
      if (std::none_of(list.begin(), list.end(), [&](const ChangeEntry& e) { return e.item == partner; })) {
        list.push_back({partner, false});
      }
    }
  }

  CCusCtrlTimeline& m_row;
  std::vector<int> m_otherKeys;
  std::vector<ChangeList> m_otherLists;
};

// The two selected items, the left (smaller TS, the first on ties) first.
std::pair<DragItem*, DragItem*> LeftAndRight(const CCusCtrlTimeline& row) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (selected.size() != 2) return {nullptr, nullptr};
  DragItem* left = selected[0];
  DragItem* right = selected[1];
  if (TrimmedStart(*right) < TrimmedStart(*left)) std::swap(left, right);
  return {left, right};
}

}  // namespace

void TrimItem(CCusCtrlTimeline& row) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (selected.size() != 1) return;
  TrimStep step(row);
  step.TrimOne(*selected[0]);
  step.Record();
}

void TrimLeftItem(CCusCtrlTimeline& row) {
  DragItem* left = LeftAndRight(row).first;
  if (left == nullptr) return;
  TrimStep step(row);
  step.TrimOne(*left);
  step.Record();
}

void TrimRightItem(CCusCtrlTimeline& row) {
  DragItem* right = LeftAndRight(row).second;
  if (right == nullptr) return;
  TrimStep step(row);
  step.TrimOne(*right);
  step.Record();
}

void TrimBothItems(CCusCtrlTimeline& row) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (selected.size() != 2) return;
  TrimStep step(row);
  step.TailTrim(*selected[0]);
  step.HeadTrim(*selected[1]);
  step.Record();
}

}  // namespace korvel::timeline
