/*
 * Runs one input through two independent readers of a face file and aborts when the second accepts
 * an expression its lists do not hold. The record reader goes first and, on success, hands its
 * payload to the bitmap parser and decoder; the preview reader then starts again from the raw
 * bytes. What both produce is folded into a sum stored in a volatile, so the reads count as used.
 */
#include "tests/fuzz/face_file/fuzz_entries.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_records.h"
#include "korvel/tabs/face/face_editor_model.h"
#include "platform/d3dx/bmp_file.h"
#include "platform/os/message_box.h"

namespace {

volatile uint32_t g_sink;

// The part lists of the sample: expressions 0..3 each, the second eye quick.
struct Lists {
  Lists() {
    for (int part = 0; part < 3; ++part)
      for (int32_t i = 0; i < 4; ++i) {
        FacePartRecord r{};
        r.key = i;
        r.partNumber = i;
        r.flags = part == 0 && i == 1 ? 1u : 0u;
        records[part].push_back(r);
      }
    os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDOK; });
  }
  std::vector<FacePartRecord> records[3];
  korvel::tabs::FacePartLists Pointers() const { return {&records[0], &records[1], &records[2]}; }
};

bool Listed(int32_t expression, const std::vector<FacePartRecord>& list) {
  for (const FacePartRecord& r : list)
    if (r.partNumber == expression) return true;
  return false;
}

}  // namespace

void FuzzFaceFile(const uint8_t* data, size_t size) {
  // Built on the first input and kept, so message boxes are already answered before either reader
  // runs.
  static const Lists lists;
  uint32_t sum = 0;
  FaceRecord face{};
  std::vector<uint8_t> payload;
  if (ReadCatalogRecord(kKindFace, data, size, &face, &payload, HeaderCheck::kQuiet) == CatalogFileStatus::kOk) {
    // strnlen stops at the field's size, so a name that lacks its NUL is not read past the end.
    sum += static_cast<uint32_t>(strnlen(face.name, sizeof face.name) + strnlen(face.thumbnailKey, sizeof face.thumbnailKey));
    d3dx::BmpLayout layout;
    if (!payload.empty() && d3dx::ParseBmp(payload.data(), payload.size(), &layout) == d3dx::BmpError::kNone) {
      const std::vector<uint32_t> pixels = d3dx::DecodeBmp(payload.data(), payload.size(), layout);
      if (!pixels.empty()) sum += pixels.back();
    }
  }
  korvel::tabs::FacePreviewParts preview;
  FaceRecord current{};
  if (korvel::tabs::ApplyFaceFileToPreview(preview, current, data, size, lists.Pointers())) {
    for (int part = 0; part < 3; ++part)
      if (!Listed(preview.current[part], lists.records[part])) std::abort();
    sum += static_cast<uint32_t>(preview.current[0] + preview.current[2]);
  }
  g_sink = sum;
}
