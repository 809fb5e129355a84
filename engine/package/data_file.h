#pragma once
// The data-file loader: every content file is named by a relative path such as
// "data/mot/a.anm" (either separator, any letter case) and read from the first
// mounted package archive that holds it, else as a loose file below the
// application folder (os::AppFolder(); never the working directory). A loose
// path that is absolute outside the application folder, has a drive letter or
// a ".." component is refused. Buffers handed out belong to the caller and are
// released with FreeDataFile.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/package/data_buffer.h"
#include "engine/package/hresult.h"

// Reads a whole data file into a new zero-initialised buffer of its size.
// S_OK with *outData and *outSize set; E_FAIL (no buffer, size 0) for a null
// path, a file that is nowhere, or a failed allocation.
HRESULT LoadDataFile(const char* path, char** outData, uint32_t* outSize);

// Reads the first `length` bytes of a data file into the caller's buffer; a
// file shorter than the buffer fills its start and leaves the rest zero. The
// out count (may be null) is the number of bytes placed. E_FAIL when the file
// is nowhere, cannot be read or the buffer is null.
HRESULT LoadDataFileInto(const char* path, void* buffer, uint32_t length, uint32_t* outCount);

// Reads the first n bytes of a data file; S_OK only when the file holds at
// least n bytes. On failure the n bytes are zero-filled and E_FAIL returned.
HRESULT ReadDataFileExact(const char* path, void* buffer, uint32_t n);

// True when a mounted archive has an entry of that name, else when a loose
// file matches (the last component may hold "*" and "?"); false for null.
bool DataFileExists(const char* path);

// Uncompressed size of the entry in the first archive that holds it, else the
// loose file's size (low 32 bits), else 0. Reads no data.
int32_t GetDataFileSize(const char* path);

// Fills out with the names of all archive entries matching the pattern
// (letter case ignored, "/" separators, "*" and "?"), as stored, each distinct
// name once, in mount and table order. Loose files are not listed. Returns 0;
// a null pattern leaves out unchanged.
int FindPackageEntries(const char* pattern, std::vector<std::string>& out);

// Appends what FindPackageEntries finds to names; returns its result.
int ListPackEntries(const char* pattern, std::vector<std::string>& names);
