#pragma once
// Character files (.chf) and costume files (.drf): one character or one
// costume in the save container (kinds 1 and 2), with the list of the parts it
// uses so that user parts, numbered afresh on every start, are found again on
// load. Older raw files (the 3,173-byte record and the bare 89,429-byte record)
// still load. Slots are 0..2; a loader that fails leaves the slot as it was.
// Paths are CP932 user paths, or data paths when `packed` is set.
#include <cstddef>
#include <cstdint>

#include "engine/character/character_record.h"
#include "engine/package/hresult.h"

// Save container kinds and the raw record form of WriteCharacterFile.
inline constexpr int kCharacterFileKind = 1;
inline constexpr int kCostumeFileKind = 2;
inline constexpr int kRawRecordKind = 4;

// [SECTION] Loading

// Loads a character file into the slot, all but its costume, translating the
// listed user face, mole and hair parts. idData (204,148 bytes, may be null)
// receives the file's edit history. 0 on success; -1 when an unpacked path
// does not exist; E_FAIL for a bad slot, a costume file, a wrong payload size
// or record version, or an unreadable file.
HRESULT LoadCharacterFile(int slot, void* idData, const char* path, bool packed);
HRESULT LoadCharacterFileFromDisk(int slot, const char* path, bool packed);

// Loads a costume file into the slot's costume block alone, translating the
// listed user costume pieces and accessories; results as LoadCharacterFile
// (a character file is refused).
HRESULT ReadDressFile(int slot, void* idData, const char* path, bool packed);
HRESULT ReadDressFileFromDisk(int slot, const char* path, bool packed);

// The two loaders on a file image already in memory (the whole file: a
// container or one of the older raw forms), for callers that hold the bytes;
// the slot keeps the file it remembers. Results as theirs, never -1.
HRESULT LoadCharacterFileImage(int slot, void* idData, const uint8_t* file, size_t size);
HRESULT ReadDressFileImage(int slot, void* idData, const uint8_t* file, size_t size);
// The two loaders on the payload of an opened container of the given kind
// (474,100 bytes); results as above.
HRESULT LoadCharacterPayload(int slot, uint8_t kind, const uint8_t* payload, size_t size);
HRESULT ReadDressPayload(int slot, uint8_t kind, const uint8_t* payload, size_t size);

// Reads a file of exactly 89,429 bytes into the slot. On failure the slot keeps
// its character. S_OK or E_FAIL.
HRESULT LoadCharacterRecordRaw(int slot, const char* path);

// [SECTION] Saving

// Writes the slot as a character file (kind 1), a costume file (kind 2, which
// also records the slot's character file) or its bare 89,429 bytes (kind 4).
// idData as WriteTvData takes it. The file is replaced atomically, so a failed
// save keeps the previous file. S_OK, or E_FAIL (also for other kinds).
HRESULT WriteCharacterFile(int slot, int kind, void* idData, const char* path);
// The costume editor's save: the slot as a costume file. The payload is the
// costume form of WriteCharacterFile: the body (record bytes 0..88,900) with
// an empty costume block, the slot's character file path and time (empty for
// a preset or the default character), the costume block in the second record
// area, and both part lists (body, face and hair parts, the seven costume
// pieces, then the listed accessories of 23..28; missing parts skipped, at
// most 50). idData (204,148 bytes, may be null) takes this save's edit record
// and is copied back before the file is written. S_OK or E_FAIL.
HRESULT WriteDressFile(int slot, const char* path, void* idData);
// WriteCharacterFile of kind 4.
HRESULT SaveCharacterRecordRaw(int slot, const char* path);

// [SECTION] Pieces (shared with tests and tools)

// Builds a version-3 record from an old 3,173-byte record: its header, body
// start, face-slot heads, face extras and colours, hair and costume; frame
// scales, sliders and everything else zero.
void ConvertOldCharacterRecord(CharacterRecord* record, const uint8_t* old);

// The number to use now for a part stored as `stored` in `category`: when the
// part-id entry of the category saved with that number is a user part, the
// first part 700..998 of this machine with the same base number and user id
// (999 when there is none); otherwise the stored number (999 when it is no
// part number at all).
int32_t FindListedPartNumber(int database, int category, int32_t stored, const uint8_t* partIdList);

// Append one entry for an existing part while the list (11,608 or 1,808 bytes)
// has room; 1 when appended, else 0.
int AddPartNameEntry(uint8_t* partNameList, int database, int category, int32_t number);
int AddPartIdEntry(uint8_t* partIdList, int database, int category, int32_t number);
