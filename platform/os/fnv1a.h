#pragma once
// 64-bit FNV-1a: a small hash that stays the same from build to build and
// from run to run, for keys kept in files (the editors' start picture, the
// warm-up's note) and for lookups over words.
#include <cstdint>
#include <string_view>

namespace os {

inline constexpr uint64_t kFnv1aBasis = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnv1aPrime = 0x100000001b3ull;

// One step: a byte, or a whole word where a hash of words is wanted.
constexpr uint64_t Fnv1aStep(uint64_t hash, uint64_t value) { return (hash ^ value) * kFnv1aPrime; }

// The bytes, continued from hash (the basis for a fresh hash).
constexpr uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnv1aBasis) {
  for (const char c : bytes) hash = Fnv1aStep(hash, static_cast<unsigned char>(c));
  return hash;
}

}  // namespace os
