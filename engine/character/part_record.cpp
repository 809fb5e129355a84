/*
 * Reads and writes part record fields directly in the byte image, and manages the vertex data
 * buffer kept beside it. The borrowed word inside the image decides whether that buffer is freed,
 * so image and buffer must change in step. The free functions accept a null record: getters answer
 * with zero, empty text or a shared zero block, and setters do nothing.
 */
#include "engine/character/part_record.h"

#include <cstring>

#include "engine/limits.h"
#include "engine/package/byte_order.h"
#include "engine/package/data_buffer.h"
#include "engine/util/trace.h"

namespace {

// Returned for a null record's 28-byte user block and also for its 24-byte bit set, hence the
// larger size.
const uint8_t kZeroBlock[part::kUserBlockBytes] = {};

// The attributes lie in two separate runs: index 19 is at 68 + 76 = 144, index 20 at 1812. Callers
// check the range first.
size_t AttributeOffset(int index) {
  return index < 20 ? part::kAttributesLow + static_cast<size_t>(index) * 4
                    : part::kAttributesHigh + static_cast<size_t>(index - 20) * 4;
}

bool AnyNonZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i]) return true;
  }
  return false;
}

}  // namespace

PartUserBlock ReadPartUserBlock(const uint8_t* block) {
  PartUserBlock u;
  if (!block) return u;
  u.userFlag = pkgbytes::LoadI32(block);
  u.category = pkgbytes::LoadI32(block + 4);
  u.baseNumber = pkgbytes::LoadI32(block + 8);
  std::memcpy(u.userId, block + 12, part::kIdBytes);
  return u;
}

void WritePartUserBlock(uint8_t* block, const PartUserBlock& u) {
  if (!block) return;
  pkgbytes::StoreI32(block, u.userFlag);
  pkgbytes::StoreI32(block + 4, u.category);
  pkgbytes::StoreI32(block + 8, u.baseNumber);
  std::memcpy(block + 12, u.userId, part::kIdBytes);
}

void PartRecord::FreeBuffer() {
  // The leading :: reaches the global function, which this member's name hides. A borrowed buffer
  // is only let go, since another record owns it.
  if (m_vertexData && !IsBorrowed()) ::FreeBuffer(m_vertexData);
  m_vertexData = nullptr;
  SetInt32At(part::kDataPointerSlot, 0);
  SetInt32At(part::kBorrowed, 0);
}

void PartRecord::Clear() {
  // Must come before Zero, which wipes the borrowed word and would make another record's buffer
  // look owned.
  FreeBuffer();
  Zero();
}

void PartRecord::AdoptVertexData(uint8_t* data, int32_t size) {
  // Also resets the borrowed flag, so the new buffer counts as owned.
  FreeBuffer();
  m_vertexData = data;
  SetInt32At(part::kDataSize, size);
}

bool IsPartRecordEmpty(const PartRecord* r) {
  return !r || !AnyNonZero(r->Data() + part::kBaseName, 4);
}

int32_t GetPartAttribute(const PartRecord* r, int index) {
  if (!r || index < 0 || index >= kPartAttributeCount) return 0;
  return r->Int32At(AttributeOffset(index));
}

void SetPartAttribute(PartRecord* r, int index, int32_t value) {
  if (!r || index < 0 || index >= kPartAttributeCount) return;
  r->SetInt32At(AttributeOffset(index), value);
}

const char* GetPartName(const PartRecord* r) { return r ? r->TextAt(part::kName, part::kNameBytes) : ""; }

bool SetPartName(PartRecord* r, const char* name) {
  // 63 bytes still fit with their ending zero; 64 are refused before anything is written.
  if (!r || !name || strnlen(name, part::kNameBytes) >= part::kNameBytes) return false;
  r->SetTextAt(part::kName, part::kNameBytes, name);
  return true;
}

bool GetPartId(const PartRecord* r, uint8_t* outId) {
  if (!r) return false;
  const uint8_t* id = r->Data() + part::kPartId;
  if (outId) std::memcpy(outId, id, part::kIdBytes);
  return AnyNonZero(id, part::kIdBytes);
}

bool SetPartId(PartRecord* r, const uint8_t* id) {
  if (!r || !id) return false;
  r->CopyIn(part::kPartId, id, part::kIdBytes);
  return AnyNonZero(id, part::kIdBytes);
}

const uint8_t* GetPartExtraBlock(const PartRecord* r) { return r ? r->Data() + part::kUserBlock : kZeroBlock; }

const uint8_t* GetPartBitSet(const PartRecord* r) { return r ? r->Data() + part::kBitSet : kZeroBlock; }

bool TestPartFlagBit(const PartRecord* r, int bit) {
  if (!r || bit < 0 || bit >= kVertexFileBits) return false;
  // Bit 10, for example, is bit 2 of the byte at 2036 + 1.
  return (r->ByteAt(part::kBitSet + static_cast<size_t>(bit / 8)) >> (bit % 8)) & 1u;
}

void SetPartFlagBit(PartRecord* r, int bit) {
  if (!r) return;
  if (bit < 0 || bit >= kVertexFileBits) {
    EngineTrace("vertex file index out of range[%d]\n", bit);
    return;
  }
  const size_t at = part::kBitSet + static_cast<size_t>(bit / 8);
  r->SetByteAt(at, static_cast<uint8_t>(r->ByteAt(at) | (1u << (bit % 8))));
}
