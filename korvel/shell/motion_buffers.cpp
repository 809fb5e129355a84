#include "korvel/shell/motion_buffers.h"

#include <utility>

void MotionBufferList::Add(std::unique_ptr<uint8_t[]> data, size_t size, const char* name) {
  m_entries.push_back(CMotBuffer{name ? name : "", std::move(data), size});
}

const char* MotionBufferList::Name(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return m_entries[static_cast<size_t>(i)].name.c_str();
}

const CMotBuffer* MotionBufferList::Find(const char* name) const {
  if (!name) return nullptr;
  for (const CMotBuffer& entry : m_entries)
    if (entry.name == name) return &entry;
  return nullptr;
}
