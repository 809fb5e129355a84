/*
 * Takes the same bytes in turn as an entry name, as a catalogue record of each kind under three
 * header checks, as a custom camera file and as a motion trailer. Records that come back as kOk go
 * to ReadRecord, which reads their text and payload. The results are added into one sum that ends
 * in the volatile g_sink, so the compiler can't drop the reads as unused.
 */
#include "tests/fuzz/catalog/fuzz_entries.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_records.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/catalog/entry_names.h"
#include "korvel/catalog/motion_offsets.h"
#include "platform/os/message_box.h"

namespace {

volatile uint32_t g_sink;

// Conversion to unsigned wraps modulo 2^32, so -1 becomes 4294967295 and hostile values add up
// without signed overflow.
uint32_t U(int64_t v) { return static_cast<uint32_t>(v); }

// The header messages would otherwise go to standard error for every input.
struct QuietMessages {
  QuietMessages() {
    os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDOK; });
  }
};

// Sums the text fields a usable record offers (they must end inside it).
uint32_t ReadText(const char* field) { return U(std::strlen(field)); }

uint32_t ReadRecord(int kind, const uint8_t* record, const std::vector<uint8_t>& payload) {
  switch (kind) {
    case kKindDanceItem: {
      DanceItemRecord r;
      std::memcpy(&r, record, sizeof r);
      return ReadText(r.motionPath) + ReadText(r.thumbnail) + ReadText(r.name) + U(r.head.number);
    }
    case kKindFace: {
      FaceRecord r;
      std::memcpy(&r, record, sizeof r);
      // Calling back() on an empty vector is undefined, so a face without a payload adds 0
      // instead.
      return ReadText(r.thumbnailKey) + ReadText(r.name) + U(payload.size()) + (payload.empty() ? 0 : payload.back());
    }
    case kKindCamera: {
      CameraRecord r;
      std::memcpy(&r, record, sizeof r);
      return ReadText(r.block.eyeFrame) + ReadText(r.block.targetFrame) + ReadText(r.thumbnail) + ReadText(r.name);
    }
    case kKindStage: {
      StageRecord r;
      std::memcpy(&r, record, sizeof r);
      return ReadText(r.meshPath) + ReadText(r.thumbnail) + ReadText(r.name);
    }
    default: return record[0];
  }
}

}  // namespace

void FuzzCatalogFile(const uint8_t* data, size_t size) {
  static QuietMessages quiet;
  // At most 300 bytes become the name, and the string supplies the terminator that raw input lacks
  // and the parsers' C string arguments need.
  const std::string name(reinterpret_cast<const char*>(data), std::min<size_t>(size, 300));
  int number = -1;
  uint32_t sum = U(ParseDatabaseEntryName(name.c_str(), &number)) + U(number);
  uint8_t owner[16];
  if (const char* rest = ParseUserEntryName(name.c_str(), owner)) sum += U(std::strlen(rest)) + owner[15];

  for (int kind = 0; kind < kCatalogKindCount; ++kind) {
    for (HeaderCheck check : {HeaderCheck::kChecked, HeaderCheck::kQuiet, HeaderCheck::kUnchecked}) {
      // ReadRecord copies a whole record of its kind out of this buffer, so no kind's record type
      // may be larger than CameraRecord.
      uint8_t record[sizeof(CameraRecord)] = {};
      std::vector<uint8_t> payload;
      if (ReadCatalogRecord(kind, data, size, record, &payload, check) == CatalogFileStatus::kOk)
        sum += ReadRecord(kind, record, payload);
    }
  }

  CustomCameraFile camera;
  if (DecodeCustomCameraFile(data, size, &camera)) {
    const CameraBlock block = MakeCustomCameraBlock(camera, 255);
    sum += U(block.length) + U(std::strlen(block.eyeFrame));
  }
  MotionOffsetEntry offsets;
  if (DecodeMotionTrailer(data, size, "m.anm", &offsets)) sum += U(offsets.groups[7].key);
  g_sink = sum;
}
