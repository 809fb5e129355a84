#pragma once
// The edit-history block (IdData, 204,148 bytes) at the start of every save
// container: a tag, the record of the first save, the record of the latest
// save, up to 10,000 history records and their count. A record is a 16-byte
// id and the time counter of that save.

// Byte offsets inside the block.
inline constexpr int kIdDataFirstRecord = 8;
inline constexpr int kIdDataLatestRecord = 28;
inline constexpr int kIdDataHistory = 48;
inline constexpr int kIdDataCount = 200048;

// Zeroes the 204,148-byte block and writes its tag; 0 for null, else 1.
int InitIdData(void* block);

// True when the block starts with the "IDDATA" tag.
bool HasIdDataTag(const void* block);

// Records the current save (the built-in id, GetTimeCounter) in the block: the
// first record on the first save, always the latest record, and the history,
// where a last record with the same id is replaced. At 10,000 records only the
// latest record changes. A negative count (a damaged block) starts the
// history afresh. 0 for null, else 1.
int AppendIdRecord(void* block);
