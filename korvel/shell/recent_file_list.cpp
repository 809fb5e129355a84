/*
 * Keeps a bounded list of paths in memory and copies it to and from numbered profile values.
 * ReadList fills the list, Add and Remove edit it, and nothing reaches the profile until WriteList
 * runs. Index 0 is the newest entry throughout, so the numbering in the profile carries the order.
 */
#include "korvel/shell/recent_file_list.h"

#include <algorithm>
#include <string>

#include "korvel/shell/app_profile.h"
#include "korvel/shell/shell_limits.h"

namespace korvel::shell {
namespace {

unsigned char Fold(unsigned char c) {
  if (c == '/') return '\\';
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string EntryName(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

RecentFileList::RecentFileList(int capacity) : m_capacity(std::max(capacity, 0)) {}

void RecentFileList::Add(std::string_view path) {
  if (path.empty() || m_capacity == 0) return;
  auto it = std::find_if(m_paths.begin(), m_paths.end(), [&](const std::string& p) { return SamePath(p, path); });
  if (it != m_paths.end()) m_paths.erase(it);
  m_paths.insert(m_paths.begin(), std::string(path));
  // The insert adds one entry at most, so with capacity 10 an eleventh path pushes out the oldest,
  // at the end.
  if (static_cast<int>(m_paths.size()) > m_capacity) m_paths.resize(m_capacity);
}

void RecentFileList::Remove(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_paths.erase(m_paths.begin() + index);
}

const std::string& RecentFileList::operator[](int index) const {
  static const std::string kEmpty;
  return index >= 0 && index < GetSize() ? m_paths[index] : kEmpty;
}

void RecentFileList::ReadList(const AppProfile& profile) {
  m_paths.clear();
  for (int i = 0; i < m_capacity; ++i) {
    std::string path = profile.GetProfileString(kRecentFileSection, EntryName(i), "");
    // Skipping closes gaps: with "File1" empty, "File2" becomes index 0.
    if (!path.empty()) m_paths.push_back(std::move(path));
  }
}

void RecentFileList::WriteList(AppProfile& profile) const {
  // Unused slots get the empty string from operator[], so entries of a longer earlier list do not
  // come back.
  for (int i = 0; i < m_capacity; ++i) profile.WriteProfileString(kRecentFileSection, EntryName(i), (*this)[i]);
}

}  // namespace korvel::shell
