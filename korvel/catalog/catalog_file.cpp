/*
 * Turns a catalogue file image into a checked record and a record back into an image.
 * ReadCatalogRecord walks the image in order, header, record, then a face's payload, and writes to
 * the caller's buffers only after the last check has passed. The text checks are driven by
 * per-kind tables of field offsets, so a change of record layout must be matched there.
 * CatalogFileImage writes the same order with the current tag and version.
 */
#include "korvel/catalog/catalog_file.h"

#include <cstdio>
#include <cstring>

#include "engine/package/path_match.h"
#include "engine/util/bounded_bytes.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_messages.h"
#include "korvel/catalog/catalog_records.h"

namespace {

// All 8 bytes are compared, the closing zero included, so a longer tag with the same beginning is
// refused.
constexpr char kDevDatTag[8] = {'D', 'E', 'V', '_', 'D', 'A', 'T', '\0'};

// A text field of a record: where it lies, and whether it names a data file.
struct TextField {
  size_t offset;
  size_t bytes;
  bool path;
};

// Offsets count from the start of the record, not of the file: the first dance path at 44 lies at
// byte 56 of the image. It ends at 44 + 128 = 172, where the second begins.
constexpr TextField kDanceFields[] = {{44, 128, true}, {172, 128, true}, {300, 128, false}};
constexpr TextField kFaceFields[] = {{52, 128, false}, {180, 128, false}};
constexpr TextField kLipFields[] = {{16, 128, true}};
constexpr TextField kEffectFields[] = {{32, 128, true}, {160, 128, true}, {288, 128, false}};
constexpr TextField kCameraItemFields[] = {{16, 128, true}};
constexpr TextField kCameraFields[] = {{28, 132, false}, {160, 128, false}, {332, 128, true}, {460, 128, false}};
constexpr TextField kPositionFields[] = {{40, 128, true}, {168, 128, true}};
constexpr TextField kStageFields[] = {{156, 128, true}, {284, 128, true}, {412, 128, false}};
constexpr TextField kFacePartFields[] = {{12, 128, true}};

struct FieldList {
  const TextField* fields;
  size_t count;
};

template <size_t N>
constexpr FieldList List(const TextField (&f)[N]) {
  return {f, N};
}

// A kind without a table gets an empty list, so CatalogRecordFieldsUsable finds nothing to refuse
// and returns true; ReadCatalogRecord turns unknown kinds away earlier by their null prefix.
FieldList FieldsOf(int kind) {
  switch (kind) {
    case kKindDanceItem: return List(kDanceFields);
    case kKindFace: return List(kFaceFields);
    case kKindLipItem: return List(kLipFields);
    case kKindEffect: return List(kEffectFields);
    case kKindCameraItem: return List(kCameraItemFields);
    case kKindCamera: return List(kCameraFields);
    case kKindInitialPosition: return List(kPositionFields);
    case kKindStage: return List(kStageFields);
    case kKindEyePart:
    case kKindEyebrowPart:
    case kKindMouthPart: return List(kFacePartFields);
    default: return {nullptr, 0};
  }
}

}  // namespace

// The caller must supply a whole header, as no size is passed. The tag is tested before the
// version, so a foreign file gets the first message and not a meaningless version number.
int CheckDataHeader(const void* header) {
  DevDatHeader h;
  std::memcpy(&h, header, sizeof h);
  if (std::memcmp(h.tag, kDevDatTag, sizeof kDevDatTag) != 0) {
    ShowCatalogMessage("Tevoraの内部データではありません");
    return 0;
  }
  if (h.version != kDevDatVersion) {
    char text[256];
    std::snprintf(text, sizeof text, "最新バージョンのファイルではありません\nこのファイルのバージョンは%dです\n最新バージョンは%dです",
                  h.version, kDevDatVersion);
    ShowCatalogMessage(text);
    return 0;
  }
  return 1;
}

bool CatalogRecordFieldsUsable(int kind, const void* record) {
  const auto* bytes = static_cast<const char*>(record);
  const FieldList list = FieldsOf(kind);
  for (size_t i = 0; i < list.count; ++i) {
    const TextField& f = list.fields[i];
    const char* text = bytes + f.offset;
    // This must come before the path test, which takes the text as a terminated string. In a
    // 128-byte field 127 characters and a zero pass; 128 characters without a zero fail.
    if (std::memchr(text, '\0', f.bytes) == nullptr) return false;
    if (f.path && text[0] != '\0' && !IsSafeDataName(text)) return false;
  }
  return true;
}

CatalogFileStatus ReadCatalogRecord(int kind, const uint8_t* image, size_t size, void* record,
                                    std::vector<uint8_t>* payload, HeaderCheck check) {
  const CatalogKindInfo& info = GetCatalogKindInfo(kind);
  if (info.prefix == nullptr || record == nullptr) return CatalogFileStatus::kDamaged;
  // A null image counts as empty, so taking the header fails and the result is kDamaged.
  BoundedReader reader({image, image == nullptr ? 0 : size});
  const uint8_t* header = reader.TakeBytes(kDevDatHeaderBytes, "header");
  if (header == nullptr) return CatalogFileStatus::kDamaged;
  if (check == HeaderCheck::kChecked && CheckDataHeader(header) == 0) return CatalogFileStatus::kBadHeader;
  // Makes the same two tests as CheckDataHeader on the raw bytes, the version directly after the
  // 8-byte tag. With kUnchecked neither runs, but the header must still be present to be stepped
  // over.
  if (check == HeaderCheck::kQuiet &&
      (std::memcmp(header, kDevDatTag, sizeof kDevDatTag) != 0 ||
       std::memcmp(header + sizeof kDevDatTag, &kDevDatVersion, sizeof kDevDatVersion) != 0))
    return CatalogFileStatus::kBadHeader;
  const uint8_t* body = reader.TakeBytes(info.recordBytes, "record");
  if (body == nullptr) return CatalogFileStatus::kDamaged;
  const uint8_t* extra = nullptr;
  uint32_t extraBytes = 0;
  if (kind == kKindFace) {
    // The length comes from the file itself, so the reader has to confirm it: a record that claims
    // 600 payload bytes with 500 left is kDamaged. Bytes left over after the payload are ignored.
    std::memcpy(&extraBytes, body + offsetof(FaceRecord, payloadLength), sizeof extraBytes);
    extra = reader.TakeBytes(extraBytes, "payload");
    if (extra == nullptr) return CatalogFileStatus::kDamaged;
  }
  if (!CatalogRecordFieldsUsable(kind, body)) return CatalogFileStatus::kDamaged;
  // From here nothing can be refused any more. The record buffer must hold at least recordBytes of
  // its kind.
  std::memcpy(record, body, info.recordBytes);
  if (kind == kKindFace) {
    // The pointer field of the file means nothing here; the payload is kept beside the record.
    auto* face = static_cast<FaceRecord*>(record);
    face->payloadField = 0;
    if (payload != nullptr) payload->assign(extra, extra + extraBytes);
  }
  return CatalogFileStatus::kOk;
}

// The record is written as given. For a face the caller must already have set payloadLength to the
// payload's size, because ReadCatalogRecord relies on that field to find the payload's end.
std::vector<uint8_t> CatalogFileImage(const void* record, size_t recordBytes, const std::vector<uint8_t>& payload) {
  DevDatHeader header{};
  std::memcpy(header.tag, kDevDatTag, sizeof kDevDatTag);
  header.version = kDevDatVersion;
  std::vector<uint8_t> image(sizeof header + recordBytes + payload.size());
  std::memcpy(image.data(), &header, sizeof header);
  std::memcpy(image.data() + sizeof header, record, recordBytes);
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!payload.empty()) std::memcpy(image.data() + sizeof header + recordBytes, payload.data(), payload.size());
  return image;
}
