#pragma once
// The save container of every user file ("TVDATA", version 3): a 20-byte
// header and one zlib stream of the edit-history block (IdData, 204,148 bytes)
// followed by the caller's payload. The header's two sizes and the stream are
// masked with a byte derived from the header's seed (TvMaskByte in
// package_constants.h). Kinds: 1 character file, 2 costume file, 3 project or
// item-box file.
#include <cstddef>
#include <cstdint>

#include "engine/package/hresult.h"

inline constexpr uint8_t kTvKindCharacter = 1;
inline constexpr uint8_t kTvKindCostume = 2;
inline constexpr uint8_t kTvKindEditData = 3;
inline constexpr uint8_t kTvKindInvalid = 255;

// Writes a container: the history block is the caller's (updated and copied
// back) or, when idData is null, the one of the file already at the path (a
// fresh one when there is none). The file is replaced atomically: on any
// failure the previous file stays as it was. S_OK or E_FAIL.
HRESULT WriteTvData(const void* payload, int32_t payloadSize, void* idData, uint8_t kind, const char* path);

// Reads a container. *payloadSize is required: in, the expected payload size
// or 0 for any; out, the payload size. With payload non-null a null *payload
// gets a new buffer (FreeBuffer); a non-null *payload receives the bytes and
// then needs an expected size. idData (204,148 bytes) and kind may be null.
// On any failure: E_FAIL, kind 255 and nothing handed out.
HRESULT ReadTvData(char** payload, uint32_t* payloadSize, void* idData, uint8_t* kind, const char* path);

// ReadTvData of a data file read through the data-file loader (packages first).
HRESULT ReadTvDataPacked(char** payload, uint32_t* payloadSize, void* idData, uint8_t* kind, const char* path);

// ReadTvData of a container image already in memory (the file's bytes).
HRESULT DecodeTvData(const uint8_t* file, size_t fileSize, char** payload, uint32_t* payloadSize, void* idData,
                     uint8_t* kind);

// True when the file's first 8 bytes are the container tag.
bool CheckTvDataTag(const char* path);

// XOR each byte with the seed's mask byte (its own inverse); always 1.
int ScrambleTvBytes(uint8_t seed, void* buffer, size_t length);
int DescrambleTvBytes(uint8_t seed, void* buffer, size_t length);

// zlib compress2 at level 1: 1 with *destCapacity set to the compressed length,
// 0 on failure.
int CompressTvData(void* dest, uint32_t* destCapacity, const void* source, uint32_t sourceLength);

// zlib uncompress: 1 with *destCapacity set to the inflated length, 0 on
// failure (also when the stream does not fit the capacity).
int UncompressTvData(void* dest, uint32_t* destCapacity, const void* source, uint32_t sourceLength);
