#pragma once
// The application's named in-memory motion files: the play-track build adds
// them, the motion evaluation finds them by name, a project load empties the list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One named motion file image; the entry owns the bytes.
struct CMotBuffer {
  std::string name;  // compared case-sensitively
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
};

class MotionBufferList {
 public:
  // Appends an entry; the list takes ownership of data (size bytes). A null
  // name is stored as an empty one.
  void Add(std::unique_ptr<uint8_t[]> data, size_t size, const char* name);
  // Frees every entry's data and empties the list.
  void RemoveAll() {
    m_entries.clear();
    m_first.clear();
  }
  int Count() const { return static_cast<int>(m_entries.size()); }
  // Entry i's name; null when i is outside 0..count-1.
  const char* Name(int i) const;
  // The first entry whose name equals name, or null (also for a null name).
  const CMotBuffer* Find(const char* name) const;

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::vector<CMotBuffer> m_entries;
  // Each name's first entry: the dance steps of playback look motions up by
  // name without scanning the list or making a string.
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> m_first;
};
