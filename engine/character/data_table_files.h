#pragma once
// Reading and writing the files of the engine data tables below the
// application folder ("data/database/...").
#include <cstddef>
#include <cstdint>

#include "engine/package/hresult.h"

// Reads a data file that must be exactly n bytes long (package entry first,
// then the loose file). On any failure the buffer is zero-filled, a trace
// names the file and E_FAIL is returned.
HRESULT ReadEngineDataFileExactSize(const char* path, void* buffer, uint32_t n);

// Writes a data file below the application folder through a temporary file
// beside it, so a failed save keeps the previous file. The path must stay
// inside the data tree (no absolute path, drive or ".."). S_OK or E_FAIL.
HRESULT WriteEngineDataFile(const char* path, const void* data, size_t size);
