/*
 * Copies user faces' expression values from the catalogue into fixed blocks, and remembers which
 * catalogue reading they came from so that callers can tell when to rebuild.
 */
#include "korvel/timeline/files/user_face_blocks.h"

#include <cstring>

#include "korvel/catalog/content_catalog.h"

namespace korvel::timeline {

void UserFaceBlocks::Rebuild(const ContentCatalog& catalog) {
  m_source = &catalog;
  m_readings = catalog.userFaceReadings;
  for (auto& block : m_blocks) block.fill(0);
  // If two faces share a number, the later one wins.
  for (const FaceRecord& face : catalog.faces) {
    const int n = face.number - kFirstUserFace;
    if (n < 0 || n >= kUserFaceCount) continue;
    static_assert(offsetof(FaceRecord, expression) == 16);
    std::memcpy(m_blocks[n].data() + kUserFaceExpressionOffset, face.expression,
                kUserFaceCopiedValues * sizeof(int32_t));
  }
}

bool UserFaceBlocks::Follows(const ContentCatalog& catalog) const {
  // Compares the catalogue's address and reading count, not its faces, so a change that leaves the
  // count alone goes unnoticed.
  return m_source == &catalog && m_readings == catalog.userFaceReadings;
}

uint8_t* UserFaceBlocks::Block(int n) { return n >= 0 && n < kUserFaceCount ? m_blocks[n].data() : nullptr; }

const uint8_t* UserFaceBlocks::Block(int n) const {
  return n >= 0 && n < kUserFaceCount ? m_blocks[n].data() : nullptr;
}

}  // namespace korvel::timeline
