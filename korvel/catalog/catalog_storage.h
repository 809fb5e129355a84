// Internal helpers of the catalogue loaders: reading a package file into
// memory and putting a record into its kind's array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "korvel/catalog/content_catalog.h"

// A data file read whole through the data-file loader; empty when it cannot
// be read.
struct LoadedFile {
  bool ok = false;
  std::vector<uint8_t> bytes;
};
LoadedFile LoadPackageFile(const std::string& name);

// Appends a record (GetCatalogKindInfo(kind).recordBytes bytes, as read) to
// the kind's array; faces take their payload along. Kinds 0..12.
void AppendCatalogRecord(ContentCatalog& catalog, int kind, const void* record, std::vector<uint8_t> payload);

// Empties the array of a kind (faces with their payloads).
void ClearCatalogKind(ContentCatalog& catalog, int kind);

// The largest record of any kind, for read buffers.
inline constexpr size_t kLargestCatalogRecord = sizeof(struct CameraRecord);
