#pragma once
// String arrays of the shell: a growable array of CP932 strings, one that sorts
// itself without regard to case, and one that adds a string only once.
#include <string>
#include <string_view>
#include <vector>

namespace korvel::shell {

// Negative, zero or positive as a sorts before, with or after b: ASCII letters
// compare without case (as lower case); a two-byte CP932 character is compared
// as its two bytes, so its trail byte is never folded.
int CompareNoCaseCp932(std::string_view a, std::string_view b);

}  // namespace korvel::shell

class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(m_strings.size()); }
  bool IsEmpty() const { return m_strings.empty(); }
  // Appends and returns the new string's index.
  int Add(std::string_view text);
  // The string at index; an empty string outside the array.
  const std::string& GetAt(int index) const;
  const std::string& operator[](int index) const { return GetAt(index); }
  void RemoveAll() { m_strings.clear(); }
  const std::vector<std::string>& Strings() const { return m_strings; }

 protected:
  std::vector<std::string> m_strings;
};

// Used by the catalogue loader to order the data files it found.
class CSortStringArray : public CStringArray {
 public:
  // Ascending by CompareNoCaseCp932, by exchanging neighbours in passes until a
  // pass exchanges nothing; strings equal without case keep their order.
  void Sort();
};

// Used by the play-track build to collect the motion files it must load.
class CCusStringArray : public CStringArray {
 public:
  // Appends name unless an identical string (case counts) is stored: its
  // index then, -1 for a duplicate, 0 without adding for a null name.
  int AddUnique(const char* name);
};
