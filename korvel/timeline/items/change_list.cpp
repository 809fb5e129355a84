/*
 * Keeps the order of an edit's entries in m_entries and the ownership of copied items in m_copies.
 * Entries hold plain pointers into those copies, so the two vectors must be moved and cleared
 * together.
 */
#include "korvel/timeline/items/change_list.h"

#include <algorithm>
#include <utility>

namespace korvel::timeline {

void TimelineChangeList::PushLive(DragItem* item) {
  if (item != nullptr) m_entries.push_back({item, false});
}

DragItem* TimelineChangeList::PushCopy(std::unique_ptr<DragItem> copy) {
  if (!copy) return nullptr;
  // The pointer is taken before the move empties copy; it stays valid when m_copies grows, since
  // only the unique_ptr moves.
  DragItem* item = copy.get();
  m_copies.push_back(std::move(copy));
  m_entries.push_back({item, true});
  return item;
}

DragItem* TimelineChangeList::PushCopyToFront(std::unique_ptr<DragItem> copy) {
  if (!copy) return nullptr;
  DragItem* item = copy.get();
  m_copies.push_back(std::move(copy));
  // Only the entry goes to the front; the order of m_copies carries no meaning.
  m_entries.insert(m_entries.begin(), {item, true});
  return item;
}

void TimelineChangeList::PushMarker() { m_entries.push_back({nullptr, false}); }

void TimelineChangeList::DropLive(const DragItem* item) {
  if (item == nullptr) return;
  // Owned entries are kept, as dropping one would leave its copy in m_copies without an entry.
  std::erase_if(m_entries, [item](const ChangeEntry& e) { return !e.owned && e.item == item; });
}

bool TimelineChangeList::ContainsLive(const DragItem* item) const {
  return item != nullptr && std::any_of(m_entries.begin(), m_entries.end(), [item](const ChangeEntry& e) {
           return !e.owned && e.item == item;
         });
}

TimelineChangeList TimelineChangeList::TakeAll() {
  TimelineChangeList taken;
  // Exchanging with an empty vector guarantees that this list ends up empty.
  taken.m_entries = std::exchange(m_entries, {});
  taken.m_copies = std::exchange(m_copies, {});
  return taken;
}

void TimelineChangeList::Append(TimelineChangeList&& other) {
  m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
  for (auto& copy : other.m_copies) m_copies.push_back(std::move(copy));
  other.m_entries.clear();
  other.m_copies.clear();
}

void TimelineChangeList::Free() {
  m_entries.clear();
  m_copies.clear();
}

}  // namespace korvel::timeline
