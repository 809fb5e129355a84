#include "korvel/timeline/commands/row_clipboard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "korvel/timeline/commands/row_edits.h"
#include "korvel/timeline/rows/row_slide.h"
#include "korvel/timeline/rows/row_snap.h"

namespace korvel::timeline {

namespace {

constexpr int kQuestionShift = 0;
constexpr int kQuestionShiftPlain = 1;
constexpr int kQuestionPastEnd = 2;
constexpr int kQuestionOverwrite = 4;
constexpr int kAnswerShrink = 0;
constexpr int kAnswerGoOn = 1;

constexpr uint32_t kMadeOnCharacterPanels =
    item_flags::kCharacter1Panel | item_flags::kCharacter2Panel | item_flags::kCharacter3Panel;
// Bits an item copy drops from the earliest entry besides its blend-in.
constexpr uint32_t kCopyClearedBits = item_flags::kBlendIn | 0x800 | 0x2000 | 0x4000;

// A mouth size rounded to two decimals, as the clipboard keeps it.
float RoundedMouth(float size) { return static_cast<float>(static_cast<int>(size * 1000 + 5) / 10) / 100.0f; }

// The entry copies of items, each on its own attachments.
DragItemEntry EntryOf(const DragItem& item) {
  DragItemEntry entry;
  entry.item = item.CopyForClipboard();
  for (FadeLink& link : entry.item.m_FadeLinks) link.active = 0;
  return entry;
}

int TrimmedScaled(const DragItem& item) {
  return static_cast<int>((item.m_SourceLength - item.m_TrimIn - item.m_TrimOut) * item.m_Speed);
}

void ClearBlendIn(DragItem& item) {
  item.m_Flags &= ~item_flags::kBlendIn;
  item.m_BlendIn = 0;
  item.m_BlendInSource = 0;
}

void ClearBlendOut(DragItem& item) {
  item.m_Flags &= ~(item_flags::kBlendOut | item_flags::kDirectTransition);
  item.m_BlendOut = 0;
  item.m_BlendOutSource = 0;
}

// The next serial numbers of new text and event items, taken from the pages
// and given back once the paste is done.
struct Serials {
  explicit Serials(RowEditHost& host) : host(host), text(host.NextSerial(kKindText)), event(host.NextSerial(kKindEvent)) {}
  void StoreBack() {
    host.SetNextSerial(kKindText, text);
    host.SetNextSerial(kKindEvent, event);
  }
  RowEditHost& host;
  int text;
  int event;
};

// Makes the row's copy of a clipboard entry at raw start q with a target
// length (-1: the entry's own). The entry itself is never changed; what the
// paste drops (panel bits, the outer blends) it drops from the new item. A
// row paste keeps the blends and takes the item whole, without the frame
// rounding of an item paste.
DragItem* CreateFromEntry(CCusCtrlTimeline& row, const DragItem& entry, double q, double target, Serials& serials,
                          bool first, bool last, bool rowPaste) {
  const int kind = row.GetKind();
  DragItem* item = nullptr;
  if (kind == kKindText) {
    item = row.AddItem(serials.text++, q, entry.m_LengthAdjust, entry.m_Flags, entry.m_Speed, entry.m_Text.get(),
                       entry.m_FadeLinks, entry.m_BlendStyle, "", entry.m_SourceLength, false, target);
    return item;
  }
  if (kind == kKindEvent) {
    item = row.AddItem(serials.event++, q, entry.m_LengthAdjust, entry.m_Flags, entry.m_Speed, nullptr, nullptr, 0,
                       "", entry.m_SourceLength, false, target);
    item->m_Name = entry.m_Name;
    if (entry.m_Event) DragItemEventDataCopy(item, entry.m_Event.get());
    return item;
  }
  uint32_t flags = entry.m_Flags & ~kMadeOnCharacterPanels;
  if (first && !rowPaste) flags &= ~item_flags::kBlendIn;
  if (last && !rowPaste) flags &= ~item_flags::kBlendOut;
  // Without its content an item's length is its adjustment: the target
  // length goes there and the speed stays the entry's (a stretch to the
  // target would change the speed and leave the length).
  const bool adjustmentOnly = target != -1 && row.LengthIsItsAdjustment(entry);
  item = row.AddItem(entry.m_ContentId, q, adjustmentOnly ? target : entry.m_LengthAdjust, flags, entry.m_Speed,
                     entry.m_Text.get(), nullptr, entry.m_BlendStyle, entry.m_Name, entry.m_SourceLength, false,
                     adjustmentOnly ? -1 : target, entry.m_TrimIn, entry.m_TrimOut);
  for (FadeLink& link : item->m_FadeLinks) {
    link.active = 0;
    link.pTarget = nullptr;
  }
  item->m_MouthSize = entry.m_MouthSize;
  item->m_LookAtPart = entry.m_LookAtPart;
  item->m_TrimIn = entry.m_TrimIn;
  item->m_TrimOut = entry.m_TrimOut;
  item->m_BlendIn = (first && !rowPaste) ? 0 : entry.m_BlendIn;
  item->m_BlendOut = (last && !rowPaste) ? 0 : entry.m_BlendOut;
  item->m_BlendInSource = item->m_BlendIn != 0 ? entry.m_BlendInSource : 0;
  item->m_BlendOutSource = item->m_BlendOut != 0 ? entry.m_BlendOutSource : 0;
  item->m_Tempo = entry.m_Tempo;
  item->m_Reverse = entry.m_Reverse;
  item->m_Mirror = entry.m_Mirror;
  item->m_LeftHand = entry.m_LeftHand;
  item->m_RightHand = entry.m_RightHand;
  if (rowPaste) return item;
  const int f = row.GetTimeBase().TicksPerFrame();
  if (item->m_LengthAdjust == 0) {
    const int r = TrimmedScaled(*item);
    if (r % f != 0) item->m_LengthAdjust = f - r % f;
  }
  const int plain = PlainStart(*item);
  item->m_Start += CeilTo(plain, f) - plain;
  return item;
}

// The visible length a paste gives an entry in this row: the row's own
// length of it where the row has no content for it.
int EntryLength(const CCusCtrlTimeline& row, const DragItem& entry) {
  if (row.GetKind() == kKindText) return static_cast<int>(ScaledDisplayLength(entry)) + entry.m_LengthAdjust;
  if (row.LengthIsItsAdjustment(entry)) return row.ItemLength(&entry);
  return TrimmedScaled(entry) + entry.m_LengthAdjust;
}

int Paste(CCusCtrlTimeline& row, const TimelineClipboard& source) {
  RowEditHost& edit = row.EditHost();
  if (!source.HasEntries() || source.Kind() != row.GetKind()) return 0;
  const std::vector<DragItemEntry>& entries = source.Entries();
  const int count = static_cast<int>(entries.size());
  const int f = row.GetTimeBase().TicksPerFrame();
  const int beat = row.BeatUnit();
  const bool startSnap = edit.IsBeatSnapOn(0);
  const bool endSnap = edit.IsBeatSnapOn(1);
  row.ResetChangeList();

  // Where the paste goes: over the selection, or at the current position
  // (after the item it lies in).
  const std::vector<int> selected = row.TimelineSelectedIndices();
  const bool replacing = !selected.empty();
  int p = 0;
  if (replacing) {
    if (TimelineAskShift(edit, kQuestionOverwrite, true) != kAnswerGoOn) return 0;
    p = 0x7FFFFF;
    for (int i : selected) p = std::min(p, row.ItemStartAt(i));
  } else {
    p = FloorTo(edit.GetCurrentPosition(), f);
    if (const DragItem* under = row.TimelineItemAt(row.HitTestTicks(p, 0)); under && PlainStart(*under) != p) {
      p = PlainStart(*under) + row.ItemLength(under);
    }
  }

  int m = 0x7FFFFF;
  for (const DragItemEntry& e : entries) m = std::min(m, PlainStart(e.item));

  // The span the entries will take. The estimate rounds starts as the
  // placement below does (down to the beat), so that the question and the
  // room made match what is placed.
  int h = 0x7FFFFF;
  int g = 0;
  for (const DragItemEntry& e : entries) {
    int s = PlainStart(e.item) - m + p;
    if (startSnap) s = FloorTo(s, beat);
    int end = s + EntryLength(row, e.item);
    if (endSnap && end % beat != 0) end = FloorTo(end, beat);
    h = std::min(h, s);
    g = std::max(g, end);
  }
  const DragItem* j = row.TimelineItemAt(row.FindFirstItemFrom(h, false));
  const int gap = j ? PlainStart(*j) - g : 0;
  const bool overEnd = TimelineItemOverEnd(row, h, g - h, replacing) != 0 || row.GetHost().ProjectLength() < g;
  int answer = kAnswerGoOn;
  if (gap < 0 || overEnd) {
    if (overEnd) {
      answer = TimelineAskShift(edit, kQuestionPastEnd, true);
    } else if (count == 1) {
      answer = TimelineAskShift(edit, kQuestionShift, false);
    } else {
      answer = TimelineAskShift(edit, kQuestionShiftPlain, true);
    }
    if (answer != kAnswerGoOn && answer != kAnswerShrink) return 0;
  }

  // Every question is answered: from here on the paste goes through.
  TimelineChangeList prefix;
  if (replacing) {
    TimelineDeleteSelected(row, true);
  } else {
    row.GetChangeListForEdit().PushMarker();
  }
  row.GetChangeListForEdit().PushMarker();
  prefix = row.GetChangeListForEdit().TakeAll();

  DragItem* earlier = nullptr;
  DragItem* later = nullptr;
  if (row.GetKind() == kKindDance) {
    earlier = row.TimelineItemAt(row.FindLastItemAtOrBefore(p - 1, false));
    later = row.TimelineItemAt(row.FindFirstItemFrom(p + 1, false));
    if (earlier) ClearBlendOut(*earlier);
    if (later) ClearBlendIn(*later);
  }
  row.NormalizeLine();

  int placed = count;
  int fit = -1;  // the length a single shrunk item gets
  if (answer == kAnswerGoOn) {
    TimelineItemSlide(row, h, g);
  } else {
    const DragItem* next = row.TimelineItemAt(row.FindFirstItemFrom(h, false));
    int limit = next ? PlainStart(*next) : g;
    if (h < limit) {
      TimelineItemSlide(row, h, limit);
      fit = limit - h;
    } else {
      placed = 0;
    }
  }
  TimelineChangeList moved = row.GetChangeListForEdit().TakeAll();

  Serials serials(edit);
  std::vector<DragItem*> created;
  for (int i = 0; i < placed; ++i) {
    const DragItem& e = entries[static_cast<std::size_t>(i)].item;
    // Start snapping moves the plain start down to a beat like the frame
    // grid does without it; both keep the entry's raw start offset (the
    // trim-in stays where it was).
    const int grid = startSnap ? beat : f;
    int q = e.m_Start - m + p;
    const int v = static_cast<int>(q + e.m_Speed * e.m_TrimIn);
    if (v % grid != 0) q -= v % grid;
    int length = (count == 1 && answer == kAnswerShrink) ? fit : EntryLength(row, e);
    if (endSnap) {
      const int base = static_cast<int>(q + e.m_Speed * e.m_TrimIn);
      int end = FloorTo(length + base, beat);
      // A length that the beat would swallow ends on the next beat instead.
      if (end <= base) end = CeilTo(base + 1, beat);
      length = end - base;
    }
    DragItem* item = CreateFromEntry(row, e, q, length, serials, i == 0, i == placed - 1, false);
    created.push_back(item);
  }
  row.NormalizeLine();
  serials.StoreBack();

  TimelineChangeList& list = row.GetChangeListForEdit();
  int idxMin = row.GetItemCount();
  for (DragItem* item : created) {
    item->m_ListIndex = row.TimelineItemIndex(item);
    idxMin = std::min(idxMin, item->m_ListIndex);
    list.PushLive(item);
  }
  list.PushMarker();
  if (earlier) {
    earlier->m_ListIndex = row.TimelineItemIndex(earlier);
    list.PushLive(earlier);
  }
  if (later) {
    later->m_ListIndex = row.TimelineItemIndex(later) - placed;
    later->m_TrackIndex -= static_cast<int>(selected.size());
    list.PushLive(later);
  }
  for (const ChangeEntry& entry : moved.Entries()) {
    if (entry.item == earlier && entry.item != nullptr) continue;
    if (entry.item == later && entry.item != nullptr) continue;
    if (entry.item == nullptr) {
      list.PushMarker();
      continue;
    }
    DragItem* item = row.FindItemInRow(entry.item);
    if (item == nullptr) continue;
    item->m_ListIndex = row.TimelineItemIndex(item);
    if (item->m_ListIndex > idxMin) {
      item->m_ListIndex -= 1;
      item->m_TrackIndex += 1;
    }
    list.PushLive(item);
  }
  list.Append(std::move(prefix));
  row.SetPendingOperation(op_code::kItemAdd);
  row.CommitChangeList(edit.History());
  edit.RefreshCurrentPositionKeepFocus();
  return placed;
}

}  // namespace

void TimelineItemCopy(CCusCtrlTimeline& row, TimelineClipboard& clipboard) {
  const std::vector<DragItem*> selected = row.SelectedItems();
  if (selected.empty()) return;
  std::vector<DragItemEntry> entries;
  entries.reserve(selected.size());
  for (const DragItem* item : selected) {
    entries.push_back(EntryOf(*item));
    entries.back().item.m_MouthSize = RoundedMouth(item->m_MouthSize);
  }
  auto earliest = std::min_element(entries.begin(), entries.end(), [](const DragItemEntry& a, const DragItemEntry& b) {
    return a.item.m_Start < b.item.m_Start;
  });
  earliest->item.m_Flags &= ~kCopyClearedBits;
  earliest->item.m_BlendIn = 0;
  const int first = entries.front().item.m_Start;
  clipboard.Fill(row.GetKind(), std::move(entries), 0);
  clipboard.SetFirstStart(first);
}

int TimelineItemPaste(CCusCtrlTimeline& row, const TimelineClipboard& clipboard) { return Paste(row, clipboard); }

void TimelineRowCopy(CCusCtrlTimeline& row, TimelineClipboard& clipboard) {
  std::vector<DragItemEntry> entries;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItemEntry entry;
    entry.item = row.TimelineItemAt(i)->CopyForClipboard();
    entries.push_back(std::move(entry));
  }
  clipboard.Fill(row.GetKind(), std::move(entries), 1);
}

void TimelineRowPaste(CCusCtrlTimeline& row, const TimelineClipboard& clipboard) {
  RowEditHost& edit = row.EditHost();
  // No question for a paste that cannot happen.
  if (!clipboard.HasEntries() || clipboard.Kind() != row.GetKind()) return;
  if (TimelineAskShift(edit, kQuestionOverwrite, true) != kAnswerGoOn) return;
  row.ResetChangeList();
  TimelineChangeList& list = row.GetChangeListForEdit();
  for (int i = 0; i < row.GetItemCount(); ++i) {
    DragItem* item = row.TimelineItemAt(i);
    item->m_Selected = 1;
    item->m_ListIndex = i;
    list.PushCopy(std::make_unique<DragItem>(item->CopyForHistory()));
  }
  for (int i = row.GetItemCount() - 1; i >= 0; --i) row.RemoveItemNode(i, false);
  list.PushMarker();
  list.PushMarker();
  Serials serials(edit);
  const auto& entries = clipboard.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DragItem& e = entries[i].item;
    DragItem* item = CreateFromEntry(row, e, e.m_Start, -1, serials, false, false, true);
    item->m_ListIndex = row.TimelineItemIndex(item);
    list.PushLive(item);
  }
  serials.StoreBack();
  list.PushMarker();
  row.SetPendingOperation(op_code::kItemAdd);
  row.CommitChangeList(edit.History());
  edit.RefreshCurrentPositionKeepFocus();
}

}  // namespace korvel::timeline
