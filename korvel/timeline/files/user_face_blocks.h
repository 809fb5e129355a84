#pragma once
// The project's user-face blocks: one block per user face number 128..255,
// shaped like a character's face slot (1,104 bytes), so that the expression
// code reads a user face where it reads a character's own expressions. A block
// is zero except the face's six expression values at bytes 20..43, copied
// from bytes 16..39 of the face's catalogue record.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/character/character_layout.h"
#include "korvel/scene/scene_limits.h"

struct ContentCatalog;

namespace korvel::timeline {

inline constexpr size_t kUserFaceBlockBytes = chr::kFaceSlotBytes;
// Where the expression bytes begin inside a block, and the values copied.
inline constexpr size_t kUserFaceExpressionOffset = 20;
inline constexpr size_t kUserFaceCopiedValues = 6;

class UserFaceBlocks {
 public:
  // Zeroes every block, then fills the blocks of the catalogue's faces
  // numbered 128..255. Other numbers have no block and are left out (a number
  // of 256 or more would lie past the last block).
  void Rebuild(const ContentCatalog& catalog);
  // Whether the blocks hold the catalogue's latest reading of the user faces
  // (false before the first rebuild).
  bool Follows(const ContentCatalog& catalog) const;

  // Block n (face 128 + n), null outside 0..127.
  uint8_t* Block(int n);
  const uint8_t* Block(int n) const;

 private:
  std::array<std::array<uint8_t, kUserFaceBlockBytes>, kUserFaceCount> m_blocks{};
  const ContentCatalog* m_source = nullptr;
  uint32_t m_readings = 0;
};

}  // namespace korvel::timeline
