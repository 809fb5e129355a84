#pragma once
// The change list of a timeline row: what one edit touched, handed to the
// history recorder as one undo step. Each entry says whether the list owns the
// item it points to (the copy of an item that the edit removed from its row)
// or only points to a live item of the row; a null entry is a marker between
// the groups of an edit. Owned copies are freed by the list, wherever they
// stand in it, and nothing else is: the layout of the groups never decides
// who frees what.
#include <cstddef>
#include <memory>
#include <vector>

#include "korvel/timeline/items/drag_item.h"

namespace korvel::timeline {

struct ChangeEntry {
  DragItem* item = nullptr;  // null: a marker
  bool owned = false;        // the list holds this copy

  bool IsMarker() const { return item == nullptr; }
  bool operator==(const ChangeEntry&) const = default;
};

// A change list as the panels gather and the recorder reads it: the entries in
// the order the edit appended them. It never owns; the row's list does.
using ChangeList = std::vector<ChangeEntry>;

class TimelineChangeList {
 public:
  TimelineChangeList() = default;
  TimelineChangeList(const TimelineChangeList&) = delete;
  TimelineChangeList& operator=(const TimelineChangeList&) = delete;
  TimelineChangeList(TimelineChangeList&&) noexcept = default;
  TimelineChangeList& operator=(TimelineChangeList&&) noexcept = default;
  ~TimelineChangeList() = default;

  // Appends a live item of the row (the recorder reads its state after the edit).
  void PushLive(DragItem* item);
  // Appends a copy that the list keeps until it is freed.
  DragItem* PushCopy(std::unique_ptr<DragItem> copy);
  // Puts a copy in front of every entry (copies of removed items lead the list).
  DragItem* PushCopyToFront(std::unique_ptr<DragItem> copy);
  void PushMarker();

  // Drops the live entries that point to item (an item leaving its row).
  void DropLive(const DragItem* item);
  bool ContainsLive(const DragItem* item) const;

  // Frees the owned copies and empties the list; live items stay untouched.
  void Free();
  // Hands every entry, with the copies the list owns, to a new list and
  // leaves this one empty.
  TimelineChangeList TakeAll();
  // Appends every entry of other (taking over its copies); other is left empty.
  void Append(TimelineChangeList&& other);

  const ChangeList& Entries() const { return m_entries; }
  std::size_t Size() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }
  std::size_t OwnedCopyCount() const { return m_copies.size(); }

 private:
  ChangeList m_entries;
  std::vector<std::unique_ptr<DragItem>> m_copies;  // the items of the owned entries
};

}  // namespace korvel::timeline
