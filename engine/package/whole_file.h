#pragma once
// Whole-file helpers of the save container for user files (projects,
// characters, costumes). Paths are CP932 as the callers hold them; a relative
// path is taken below the application folder, never the working directory.
// User-chosen paths are not confined.
#include <cstdint>
#include <filesystem>

#include "engine/package/hresult.h"

// The file-system path of a CP932 user file path.
std::filesystem::path UserFilePath(const char* path);

// Reads the whole file into a new buffer (FreeBuffer); E_FAIL when it cannot be
// opened or read completely, or is larger than the readers' cap.
HRESULT ReadWholeFile(const char* path, char** outBuffer, uint32_t* outSize);

// S_OK when the file is exactly n bytes long and was read; otherwise the
// buffer is zero-filled and E_FAIL returned.
HRESULT ReadFileExact(const char* path, void* buffer, uint32_t n);

// Zeroes the buffer, then reads the file's first n bytes; S_OK when n bytes
// were read, else E_FAIL with the buffer zeroed.
HRESULT ReadFileHead(const char* path, void* buffer, uint32_t n);

// Replaces the file with n bytes: written to a temporary file beside it,
// flushed and renamed over it, so a failure leaves the old file as it was.
// S_OK only when all bytes reached the file.
HRESULT WriteWholeFile(const char* path, const void* buffer, uint32_t n);
