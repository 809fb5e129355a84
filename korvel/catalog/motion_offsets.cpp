/*
 * Collects the offset trailers of the packaged animations into the catalogue, one entry per
 * readable file in listing order.
 */
#include "korvel/catalog/motion_offsets.h"

#include <cstring>
#include <vector>

#include "engine/package/data_file.h"
#include "korvel/catalog/catalog_storage.h"

bool DecodeMotionTrailer(const uint8_t* image, size_t size, const std::string& motionName, MotionOffsetEntry* out) {
  if (image == nullptr || out == nullptr || size < kMotionTrailerBytes) return false;
  constexpr size_t kGroupBytes = sizeof(MotionOffsetGroup) * kMotionOffsetGroups;
  MotionOffsetEntry entry;
  entry.motionName = motionName;
  // Both blocks are located from the end: in a 1000-byte file the base starts at 640 and the
  // groups at 680.
  std::memcpy(entry.base.data(), image + size - kMotionTrailerBytes, sizeof entry.base);
  std::memcpy(entry.groups.data(), image + size - kGroupBytes, kGroupBytes);
  *out = std::move(entry);
  return true;
}

void BuildMotionOffsets(ContentCatalog& catalog) {
  catalog.motionOffsets.clear();
  std::vector<std::string> names;
  ListPackEntries("data/mot/*.anm", names);
  for (const std::string& name : names) {
    const LoadedFile file = LoadPackageFile(name);
    if (!file.ok) continue;
    // Entries are keyed by bare file name: "data/mot/walk.anm" is stored as "walk.anm".
    const size_t slash = name.find_last_of('/');
    MotionOffsetEntry entry;
    if (DecodeMotionTrailer(file.bytes.data(), file.bytes.size(), name.substr(slash + 1), &entry))
      catalog.motionOffsets.push_back(std::move(entry));
  }
}
