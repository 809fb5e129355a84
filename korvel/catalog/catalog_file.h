// Reading and writing one catalogue file image: the 12-byte "DEV_DAT" header,
// one record of the kind and, for faces, the payload. The image is outside
// input: every size is checked before a byte is copied, text fields must end
// inside their field and stored data paths must stay inside the data tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 1 when the first 12 bytes carry the tag "DEV_DAT" and version 114; else 0
// after the message box that names the fault.
int CheckDataHeader(const void* header);

enum class CatalogFileStatus {
  kOk,
  kBadHeader,  // CheckDataHeader refused it (and said so)
  kDamaged,    // too short for its record or payload, or a field is unusable
};

// How a file image is read: the header checked with a message for a bad one,
// checked without a message, or not looked at.
enum class HeaderCheck { kChecked, kQuiet, kUnchecked };

// Copies the record of the kind (recordBytes of GetCatalogKindInfo) from the
// image into record, and for faces the payload into *payload (may be null for
// other kinds). On any status but kOk record and payload are left as they were.
CatalogFileStatus ReadCatalogRecord(int kind, const uint8_t* image, size_t size, void* record,
                                    std::vector<uint8_t>* payload, HeaderCheck check = HeaderCheck::kChecked);

// True when every text field of the record ends inside its field and every
// stored path is empty or a safe data name.
bool CatalogRecordFieldsUsable(int kind, const void* record);

// The file image of one record: header, record bytes and the payload.
std::vector<uint8_t> CatalogFileImage(const void* record, size_t recordBytes, const std::vector<uint8_t>& payload = {});
