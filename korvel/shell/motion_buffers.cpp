/*
 * Stores motion data in insertion order beside a name index of vector positions, which stay valid
 * because entries are only appended or cleared together.
 */
#include "korvel/shell/motion_buffers.h"

#include <utility>

void MotionBufferList::Add(std::unique_ptr<uint8_t[]> data, size_t size, const char* name) {
  m_entries.push_back(CMotBuffer{name ? name : "", std::move(data), size});
  // An existing key is left alone: adding "a" twice keeps its index at 0.
  m_first.try_emplace(m_entries.back().name, m_entries.size() - 1);
}

const char* MotionBufferList::Name(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return m_entries[static_cast<size_t>(i)].name.c_str();
}

const CMotBuffer* MotionBufferList::Find(const char* name) const {
  if (!name) return nullptr;
  const auto found = m_first.find(std::string_view(name));
  return found == m_first.end() ? nullptr : &m_entries[found->second];
}
