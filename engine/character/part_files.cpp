/*
 * Builds the file names of a part and moves its data between files and PartRecord. Loading takes
 * two steps: a header read fills the record, then the vertex load uses the base name and data size
 * found there to fetch the payload. Failed header reads leave the record zeroed, while failed
 * vertex loads drop just the vertex buffer and its sizes. The last function builds a file image
 * from a header and payload.
 */
#include "engine/character/part_files.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/character/part_category.h"
#include "engine/limits.h"
#include "engine/package/data_file.h"

namespace {

// Formats without a fourth conversion ignore the extra argument, as printf rules allow. Results
// over 511 characters are cut off.
std::string Format(const char* fmt, const char* folder, int category, int number, int extra) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, fmt, folder ? folder : "", PartCategoryLetter(category), number, extra);
  return buffer;
}

// The colour-variation count of a costume part from its thumbnails: attribute
// 1 = m > 0 needs thumbnails 00..m-1 (else 1); m = 0 counts the consecutive
// thumbnails from 00 up to 09. At least 1. A header asking for more
// thumbnails than two digits can name is taken as 1.
int32_t CountVariations(const char* folder, const PartRecord& r, int category, int number) {
  const int32_t m = GetPartAttribute(&r, 1);
  if (m > kMaxThumbnailCheck) return 1;
  if (m > 0) {
    // With m = 3, thumbnails 00, 01 and 02 must all exist; if 01 is missing the answer is 1, not
    // the number found.
    for (int d = 0; d < m; ++d) {
      if (!DataFileExists(PartThumbnailFileName(folder, category, number, d).c_str())) return 1;
    }
    return m;
  }
  int32_t count = 0;
  // Stops at the first gap: 00, 01 and 03 count as 2.
  while (count < kMaxColourVariations &&
         DataFileExists(PartThumbnailFileName(folder, category, number, count).c_str())) {
    ++count;
  }
  return count > 0 ? count : 1;
}

// The sizes go with the buffer, so the record does not announce vertex data it no longer has.
void DropVertexData(PartRecord* r) {
  r->FreeBuffer();
  r->SetInt32At(part::kDataSize, 0);
  r->SetInt32At(part::kElementSize, 0);
}

// What every header read does after the bytes are in: no data pointer or
// borrowed buffer from the file, both names terminated, the file number kept.
void FinishPartHeader(PartRecord* r, int number) {
  // The file's bytes also cover the slot where the record keeps its buffer pointer; a value left
  // there would later be taken for a real address.
  r->SetInt32At(part::kDataPointerSlot, 0);
  r->SetInt32At(part::kBorrowed, 0);  // a buffer is only ever borrowed at run time
  r->TerminateTextAt(part::kName, part::kNameBytes);
  r->TerminateTextAt(part::kBaseName, part::kBaseNameBytes);
  r->SetInt32At(part::kFileNumber, number);
}

}  // namespace

std::string PartModelFileName(const char* folder, int category, int number) {
  // Category 12, number 7 in "data/cos/" gives "data/cos/M_007.XOJ".
  return Format("%s%c_%03d.XOJ", folder, category, number, 0);
}

std::string PartVertexFileName(const char* folder, int category, int number, int index) {
  return Format("%s%c_%03d_%03d.vtx", folder, category, number, index);
}

std::string PartThumbnailFileName(const char* folder, int category, int number, int variation) {
  return Format("%s%c_%03d_%02d.BMP", folder, category, number, variation);
}

std::string PartVertexDataFileName(const char* folder, const PartRecord& record) {
  std::string name = folder ? folder : "";
  // Uses the base name stored in the header, not category and number, so the header must be read
  // first.
  name += record.TextAt(part::kBaseName, part::kBaseNameBytes);
  name += ".vtx";
  return name;
}

HRESULT ReadPartFileHeader(const char* folder, PartRecord* r, int category, int number) {
  if (!r) return E_FAIL;
  // Has to come before the read, which overwrites the pointer slot and would leak the old buffer.
  r->FreeBuffer();
  const std::string path = PartModelFileName(folder, category, number);
  if (ReadDataFileExact(path.c_str(), r->Data(), part::kRecordBytes) != S_OK) {
    r->Zero();
    return E_FAIL;
  }
  FinishPartHeader(r, number);
  if (IsCostumeCategory(category)) {
    // Runs after the header is in, because the count starts from its attribute 1; the value from
    // the file is replaced.
    r->SetInt32At(part::kVariationCount, CountVariations(folder, *r, category, number));
  }
  return S_OK;
}

// Does the same as ReadPartFileHeader from memory, but keeps the variation count in the image,
// having no folder to look for thumbnails in. Bytes past the header are ignored.
HRESULT ReadPartHeaderImage(const uint8_t* image, size_t size, PartRecord* r, int number) {
  if (!r) return E_FAIL;
  r->FreeBuffer();
  if (!image || size < part::kRecordBytes) {
    r->Zero();
    return E_FAIL;
  }
  r->CopyIn(0, image, part::kRecordBytes);
  FinishPartHeader(r, number);
  return S_OK;
}

HRESULT LoadPartVertexFile(const char* folder, PartRecord* r) {
  if (!r) return E_FAIL;
  if (IsPartRecordEmpty(r) || r->VertexDataSize() <= 0) {
    DropVertexData(r);
    return E_FAIL;
  }
  const std::string path = PartVertexDataFileName(folder, *r);
  char* data = nullptr;
  uint32_t fileSize = 0;
  if (LoadDataFile(path.c_str(), &data, &fileSize) != S_OK) {
    DropVertexData(r);
    return E_FAIL;
  }
  const HRESULT hr = AdoptPartVertexImage(reinterpret_cast<const uint8_t*>(data), fileSize, r);
  // The payload was copied into a buffer of its own, so the file's buffer is released whether or
  // not the adoption worked.
  FreeDataFile(&data);
  return hr;
}

HRESULT AdoptPartVertexImage(const uint8_t* image, size_t size, PartRecord* r) {
  if (!r) return E_FAIL;
  const int32_t dataSize = r->VertexDataSize();
  if (IsPartRecordEmpty(r) || dataSize <= 0 || !image ||
      size != part::kRecordBytes + static_cast<size_t>(dataSize)) {
    DropVertexData(r);
    return E_FAIL;
  }
  uint8_t* payload = static_cast<uint8_t*>(AllocZeroedBuffer(static_cast<size_t>(dataSize)));
  if (!payload) {
    DropVertexData(r);
    return E_FAIL;
  }
  // The vertex file opens with a header of its own, which is skipped; the caller's record stays
  // the one in force.
  std::memcpy(payload, image + part::kRecordBytes, static_cast<size_t>(dataSize));
  r->AdoptVertexData(payload, dataSize);
  return S_OK;
}

std::vector<uint8_t> BuildPartFileImage(const PartRecord& header, const void* payload, size_t payloadSize,
                                        bool headerOnly) {
  std::vector<uint8_t> image(header.Data(), header.Data() + part::kRecordBytes);
  const int32_t dataSize = static_cast<int32_t>(std::min<size_t>(payloadSize, INT32_MAX));
  // Patches the copy, leaving the caller's header as it was. The size is written even with
  // headerOnly, so a header image can announce a payload stored elsewhere.
  std::memcpy(image.data() + part::kDataSize, &dataSize, sizeof dataSize);
  if (!headerOnly && payload && payloadSize) {
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    image.insert(image.end(), p, p + payloadSize);
  }
  return image;
}
