#pragma once
// The most-recently-used project files, newest first, kept in the profile
// section "Recent File List" as "File1" .. "File<n>". Paths are CP932.
#include <string>
#include <string_view>
#include <vector>

namespace korvel::shell {

class AppProfile;

class RecentFileList {
 public:
  explicit RecentFileList(int capacity);

  // Puts the path at the top; a path already listed (ASCII case ignored, '/'
  // and '\' alike) moves up instead of being listed twice. Empty paths are ignored.
  void Add(std::string_view path);
  // Removes entry index; nothing for an index outside the list.
  void Remove(int index);

  int GetSize() const { return static_cast<int>(m_paths.size()); }
  int Capacity() const { return m_capacity; }
  // Entry index, or an empty string outside the list.
  const std::string& operator[](int index) const;

  // Replaces the list with what the profile holds (empty entries skipped).
  void ReadList(const AppProfile& profile);
  // Writes every slot: the entries, then empty strings for the unused slots.
  void WriteList(AppProfile& profile) const;

 private:
  int m_capacity;
  std::vector<std::string> m_paths;
};

}  // namespace korvel::shell
