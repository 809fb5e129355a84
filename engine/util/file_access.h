#pragma once
// Whole-file reads and writes, existence and modification times. Paths are CP932
// bytes, '\' or '/' separated; relative paths are taken below the program's
// folder, and names are matched without case when the exact name is missing.
#include <cstddef>
#include <cstdint>

// A file time as the files store it: 100-nanosecond ticks since 1601-01-01 UTC,
// low half first.
struct FileTime {
  uint32_t lowDateTime = 0;
  uint32_t highDateTime = 0;
};

// A broken-down time of day.
struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;      // 1..12
  uint16_t dayOfWeek = 0;  // 0 = Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// 1 when a file or folder matches the path, whose last component may hold the
// wildcards '*' and '?' (matched without case), else 0.
int FileExists(const char* pathOrPattern);

// The last-write time of the file; 1 on success, 0 (out untouched) otherwise.
int GetFileWriteTime(const char* path, FileTime* out);

// The last-write time in local time; 1 on success, 0 (out untouched) otherwise.
int GetFileLocalWriteTime(const char* path, LocalTime* out);

// A new block (released by the caller with delete[]) holding the whole file and
// its size; null (size 0) when the file cannot be opened or read or is too large.
uint8_t* ReadWholeFileAlloc(const char* path, size_t* outSize);

// Reads min(file size, maximum) bytes into buffer; the count read, 0 on failure.
size_t ReadFilePrefix(const char* path, void* buffer, size_t maximum);

// Replaces the file with the data, atomically: the old file stays intact when
// the write fails. 1 when the data were written, else 0.
int SaveBytesToFile(const char* path, const void* data, size_t size);
