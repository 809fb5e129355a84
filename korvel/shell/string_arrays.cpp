/*
 * Implements case-insensitive CP932 ordering and growable string arrays. CompareNoCaseCp932 steps
 * through both strings one character at a time, and Sort orders by it, while AddUnique compares
 * exact bytes instead. The sorting and the unique array both work on the m_strings they inherit
 * from CStringArray.
 */
#include "korvel/shell/string_arrays.h"

#include <utility>

#include "platform/os/cp932.h"

namespace korvel::shell {
namespace {

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

}  // namespace

int CompareNoCaseCp932(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    const bool leadA = os::IsCp932LeadByte(ca);
    const bool leadB = os::IsCp932LeadByte(cb);
    const unsigned char fa = leadA ? ca : FoldAscii(ca);
    const unsigned char fb = leadB ? cb : FoldAscii(cb);
    // Folding to lower case puts '_' (95) before 'A' (65, folded to 97).
    if (fa != fb) return int(fa) - int(fb);
    ++i;
    // Same lead byte on both sides: the trail bytes decide, exactly.
    if (leadA && i < a.size() && i < b.size()) {
      const auto ta = static_cast<unsigned char>(a[i]);
      const auto tb = static_cast<unsigned char>(b[i]);
      if (ta != tb) return int(ta) - int(tb);
      ++i;
    }
  }
  // At least one string has run out here: "ab" against "abc" gives 0 - 1 = -1, and equal strings
  // give 0.
  return int(a.size() > i) - int(b.size() > i);
}

}  // namespace korvel::shell

int CStringArray::Add(std::string_view text) {
  m_strings.emplace_back(text);
  return GetSize() - 1;
}

const std::string& CStringArray::GetAt(int index) const {
  static const std::string kEmpty;
  return index >= 0 && index < GetSize() ? m_strings[index] : kEmpty;
}

void CSortStringArray::Sort() {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (size_t i = 0; i + 1 < m_strings.size(); ++i) {
      // Strictly greater: exchanging equal neighbours would set the flag in every pass and never
      // end.
      if (korvel::shell::CompareNoCaseCp932(m_strings[i], m_strings[i + 1]) > 0) {
        std::swap(m_strings[i], m_strings[i + 1]);
        exchanged = true;
      }
    }
  }
}

int CCusStringArray::AddUnique(const char* name) {
  if (!name) return 0;
  for (const std::string& s : m_strings)
    if (s == name) return -1;
  return Add(name);
}
