/*
 * Edits the history block in place. InitIdData must have prepared the block, or HasIdDataTag
 * confirmed it, before AppendIdRecord is called, since that function trusts the layout without
 * looking at the tag. One record is built per call and copied to each slot that needs it.
 */
#include "engine/package/id_data.h"

#include <cstdint>
#include <cstring>

#include "engine/limits.h"
#include "engine/package/byte_order.h"
#include "engine/package/package_constants.h"
#include "engine/package/time_counter.h"

namespace {

constexpr char kIdDataTag[8] = {'I', 'D', 'D', 'A', 'T', 'A', '\0', '\0'};

}  // namespace

int InitIdData(void* block) {
  if (block == nullptr) return 0;
  std::memset(block, 0, kIdDataBytes);
  std::memcpy(block, kIdDataTag, sizeof(kIdDataTag));
  return 1;
}

bool HasIdDataTag(const void* block) {
  return block != nullptr && std::memcmp(block, kIdDataTag, sizeof(kIdDataTag)) == 0;
}

int AppendIdRecord(void* block) {
  if (block == nullptr) return 0;
  auto* b = static_cast<uint8_t*>(block);
  uint8_t record[kIdRecordBytes];
  std::memcpy(record, pkgconst::kTvCurrentId, sizeof(pkgconst::kTvCurrentId));
  pkgbytes::StoreU32(record + 16, GetTimeCounter());

  int32_t count = pkgbytes::LoadI32(b + kIdDataCount);
  if (count < 0) count = 0;
  if (count >= kIdHistoryRecords) {
    std::memcpy(b + kIdDataLatestRecord, record, sizeof(record));
    return 1;
  }
  // The first record belongs to the first save only: it is written when the
  // history was empty, not when the replaced last record was its only one.
  if (count == 0) std::memcpy(b + kIdDataFirstRecord, record, sizeof(record));
  // Only the 16 id bytes are compared, not the time. With count 3 and the same id in slot 2, count
  // drops to 2, slot 2 is overwritten and 3 is stored again; with another id, slot 3 is filled and
  // 4 is stored.
  if (count > 0 && std::memcmp(b + kIdDataHistory + (count - 1) * kIdRecordBytes, record, 16) == 0) --count;
  std::memcpy(b + kIdDataHistory + count * kIdRecordBytes, record, sizeof(record));
  std::memcpy(b + kIdDataLatestRecord, record, sizeof(record));
  pkgbytes::StoreI32(b + kIdDataCount, count + 1);
  return 1;
}
