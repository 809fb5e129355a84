#pragma once
// The part record: the 2,068-byte header that starts every part model (.XOJ)
// and vertex (.vtx) file, kept as its byte image. The run-time vertex data
// buffer is owned beside the image, never stored in it: the image's 32-bit
// pointer slot at 1,800 stays zero in memory.
#include <cstddef>
#include <cstdint>

#include "engine/character/byte_image.h"

namespace part {

inline constexpr size_t kLoadState = 0;        // int32: 0 empty, 256 building, 1 registered
inline constexpr size_t kName = 4;             // char[64]
inline constexpr size_t kNameBytes = 64;
inline constexpr size_t kAttributesLow = 68;   // int32 attributes 0..19
inline constexpr size_t kBaseName = 152;       // char[64]; the record is present when non-zero
inline constexpr size_t kBaseNameBytes = 64;
inline constexpr size_t kColourCategory = 344; // int32, read by the mesh code
inline constexpr size_t kMaterialName = 348;   // char[128], read by the mesh code
inline constexpr size_t kElementStarts = 1756; // 11 x int32, read by the mesh code
inline constexpr size_t kDataPointerSlot = 1800;  // 32-bit slot of the file image, kept 0
inline constexpr size_t kDataSize = 1804;      // int32 bytes after the header in the .vtx
inline constexpr size_t kElementSize = 1808;   // int32, cleared with the buffer
inline constexpr size_t kAttributesHigh = 1812;  // int32 attributes 20..39
inline constexpr size_t kPartId = 1892;        // 16 bytes
inline constexpr size_t kIdBytes = 16;
inline constexpr size_t kUserBlock = 2000;     // 28 bytes
inline constexpr size_t kUserBlockBytes = 28;
inline constexpr size_t kFileNumber = 2028;    // int32 number from the file name
inline constexpr size_t kVariationCount = 2032;  // int32, readers clamp to 1..10
inline constexpr size_t kBitSet = 2036;        // 24 bytes, vertex files 0..191
inline constexpr size_t kBitSetBytes = 24;
inline constexpr size_t kBorrowed = 2064;      // int32 run time: buffer belongs to another record
inline constexpr size_t kRecordBytes = 2068;
// Bytes from the bit set to the end (bit set and run-time words), which the
// database build keeps across a header read.
inline constexpr size_t kTailBytes = kRecordBytes - kBitSet;

inline constexpr int32_t kStateEmpty = 0;
inline constexpr int32_t kStateBuilding = 256;
inline constexpr int32_t kStateRegistered = 1;

static_assert(kAttributesLow + 20 * 4 == 148);
static_assert(kAttributesHigh + 20 * 4 == kPartId);
static_assert(kPartId + kIdBytes + 92 == kUserBlock);
static_assert(kUserBlock + kUserBlockBytes == kFileNumber);
static_assert(kBitSet + kBitSetBytes == 2060);
static_assert(kBorrowed + 4 == kRecordBytes);
static_assert(kTailBytes == 32);

}  // namespace part

// The user block of a part record: for a user part {1, category, the number in
// the file name, the 16-byte user id of its package}; zero for shipped parts.
struct PartUserBlock {
  int32_t userFlag = 0;
  int32_t category = 0;
  int32_t baseNumber = 0;
  uint8_t userId[part::kIdBytes] = {};
};
// Decodes / encodes the 28 bytes of a user block (null reads as zero).
PartUserBlock ReadPartUserBlock(const uint8_t* block);
void WritePartUserBlock(uint8_t* block, const PartUserBlock& user);

class PartRecord : public ByteImage<part::kRecordBytes> {
 public:
  // A zero record.
  PartRecord() = default;
  ~PartRecord() { FreeBuffer(); }
  PartRecord(const PartRecord&) = delete;
  PartRecord& operator=(const PartRecord&) = delete;

  // Frees the vertex data buffer unless it is borrowed, then clears the
  // pointer and the borrowed flag.
  void FreeBuffer();
  // Frees the buffer and zeroes the whole image.
  void Clear();

  // The vertex data buffer (null when none) and its size from the image.
  uint8_t* VertexData() const { return m_vertexData; }
  int32_t VertexDataSize() const { return Int32At(part::kDataSize); }
  // Takes ownership of a buffer from AllocZeroedBuffer (frees the old one).
  void AdoptVertexData(uint8_t* data, int32_t size);
  bool IsBorrowed() const { return Int32At(part::kBorrowed) != 0; }

 private:
  uint8_t* m_vertexData = nullptr;
};

// True for null or a record whose file base name is empty (not present).
bool IsPartRecordEmpty(const PartRecord* record);

// Attribute 0..39 of a record; 0 for null or other indexes.
int32_t GetPartAttribute(const PartRecord* record, int index);
// Stores attribute 0..39; other indexes are ignored.
void SetPartAttribute(PartRecord* record, int index, int32_t value);

// The display name (zero-terminated), "" for null.
const char* GetPartName(const PartRecord* record);
// Copies a name of at most 63 bytes; a longer name (or null) changes nothing.
// Returns true when stored.
bool SetPartName(PartRecord* record, const char* name);

// Copies the 16-byte part id out (in) and returns true when any byte is not 0.
bool GetPartId(const PartRecord* record, uint8_t* outId);
bool SetPartId(PartRecord* record, const uint8_t* id);

// The 28-byte user block, or a zeroed static block for null.
const uint8_t* GetPartExtraBlock(const PartRecord* record);
// The 24-byte vertex-file bit set, or a zeroed static block for null.
const uint8_t* GetPartBitSet(const PartRecord* record);
// Bit `bit` (0..191) of the vertex-file bit set; false for null or other bits.
bool TestPartFlagBit(const PartRecord* record, int bit);
// Sets bit 0..191; a larger index (vertex file names reach 999) is ignored
// with a trace, since the set has no room for it.
void SetPartFlagBit(PartRecord* record, int bit);
