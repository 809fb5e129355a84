/*
 * Compares, matches and checks data paths byte by byte. PathEqualNoCase and IsSafeDataName step
 * over two-byte characters as pairs, so a trail byte is neither folded nor read as a separator,
 * while WildcardMatch works on plain bytes. The functions share no state and allocate nothing.
 */
#include "engine/package/path_match.h"

#include "engine/limits.h"
#include "platform/os/cp932.h"

namespace {

unsigned char FoldPathByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
  if (c == '\\') return '/';
  return c;
}

bool IsSeparator(unsigned char c) { return c == '/' || c == '\\'; }

}  // namespace

bool IsLeadByte(unsigned char c) { return os::IsCp932LeadByte(c); }

bool PathEqualNoCase(const char* a, const char* b) {
  // Comparing the pointers gives true here only when both are null.
  if (a == nullptr || b == nullptr) return a == b;
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (int i = 0; i < kPacNameBytes; ++i) {
    if (IsLeadByte(x[i])) {
      if (x[i] != y[i]) return false;
      // When the 260-byte limit falls between the two bytes of a character, the equal lead byte
      // decides.
      if (++i >= kPacNameBytes) return true;
      if (x[i] != y[i]) return false;
      // A lead byte directly before the terminator: both texts end here, and going on would read
      // past them.
      if (x[i] == 0) return true;
      continue;
    }
    if (x[i] == 0 || y[i] == 0) return x[i] == y[i];
    if (FoldPathByte(x[i]) != FoldPathByte(y[i])) return false;
  }
  return true;
}

bool WildcardMatch(const char* pattern, const char* text) {
  if (pattern == nullptr || text == nullptr) return false;
  // Greedy matching with one backtrack point: the last "*" seen. Linear in
  // practice and never exponential.
  const char* star = nullptr;
  // Where the text is retried after a mismatch. Each retry lets the last "*" take one more byte:
  // for "*ab" on "aab" the first try fails at the second "a", then the match restarts there and
  // succeeds.
  const char* resume = nullptr;
  while (*text != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = text;
    } else if (*pattern != '\0' && (*pattern == '?' || *pattern == *text)) {
      ++pattern;
      ++text;
    } else if (star != nullptr) {
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

bool IsSafeDataName(const char* name) {
  if (name == nullptr) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  if (p[0] == 0 || IsSeparator(p[0])) return false;
  if (((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && p[1] == ':') return false;
  int componentLength = 0;
  bool componentAllDots = true;
  for (int i = 0;; ++i) {
    const unsigned char c = p[i];
    // The terminator closes a component just as a separator does, so "a/.." is refused like
    // "a/../b". Names of one dot or of three dots pass.
    if (c == 0 || IsSeparator(c)) {
      if (componentAllDots && componentLength == 2) return false;  // ".."
      if (c == 0) return true;
      componentLength = 0;
      componentAllDots = true;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == ':') return false;
    if (IsLeadByte(c)) {
      const unsigned char trail = p[i + 1];
      // A lead byte at the very end finds the terminator as its trail byte and is refused, so the
      // loop cannot step past the end.
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;  // not a CP932 trail byte
      ++i;
      componentLength += 2;
      componentAllDots = false;
      continue;
    }
    ++componentLength;
    if (c != '.') componentAllDots = false;
  }
}
