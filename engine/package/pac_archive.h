#pragma once
// Reading of package archives ("PAC_DAT", version 106): a 32-byte header, a
// scrambled table of 272-byte entries and the zlib stream of every entry. The
// first entry is the genuine marker. The archive file is reopened for every
// entry read, so an open archive holds no file handle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/limits.h"

// One entry of the table, descrambled; name is zero-terminated (checked at open).
struct PacEntry {
  char name[kPacNameBytes];
  int32_t offset;  // of the stored stream from the start of the file
  int32_t size;    // uncompressed
  int32_t stored;  // length of the stored zlib stream
};
static_assert(sizeof(PacEntry) == kPacEntryBytes);

// Results of CPacArchive::Open.
enum PacOpenResult : int {
  kPacOpenOk = 0,
  kPacOpenCannotOpen = 1,
  kPacOpenBadTag = 2,
  kPacOpenBadVersion = 3,
  // Our own code: the header or table cannot be trusted (negative or oversized
  // entry count, table beyond the end of the file, mode-1 key longer than the
  // package key). Such an archive is never mounted.
  kPacOpenBadTable = 4,
  kPacOpenNotGenuine = 8,
};

// Results of CPacArchive::ReadEntry.
inline constexpr int kPacReadBadIndex = -4;
inline constexpr int kPacReadError = -1;

class CPacArchive {
 public:
  CPacArchive() = default;
  ~CPacArchive() = default;
  CPacArchive(const CPacArchive&) = delete;
  CPacArchive& operator=(const CPacArchive&) = delete;

  // Opens the archive at a file-system path and loads its table; a PacOpenResult.
  // Entries whose name, offset or sizes do not fit the file are dropped; the
  // marker (which must fit as well) stays entry 0. With kPacOpenNotGenuine the
  // table stays loaded.
  int Open(const std::string& path);
  // Frees the table; the archive is closed. Returns 0.
  int Close();

  bool IsOpen() const { return m_open; }
  bool IsNotGenuine() const { return m_notGenuine; }
  const std::string& Path() const { return m_path; }
  // The 32 header bytes as read by the last Open.
  const uint8_t* Header() const { return m_header; }
  uint32_t TimeValue() const;
  uint8_t Mode() const { return m_header[24]; }
  uint8_t KeyLength() const { return m_header[25]; }

  // Number of entries when open, else 0.
  int GetEntryCount() const;
  // Entry i when open and 0 <= i < count, else null.
  const PacEntry* GetEntry(int i) const;
  // Name of entry i; empty when closed or out of range.
  std::string GetEntryName(int i) const;
  // Uncompressed size of entry i; 0 when closed or out of range.
  int32_t GetEntrySize(int i) const;
  // Index of the first entry equal to the name by PathEqualNoCase, else -1.
  int FindEntry(const char* name) const;

  // Inflates entry i into the buffer: a buffer longer than the entry is
  // zero-filled and gets the whole entry; a shorter one gets the entry's first
  // length bytes. Returns the count inflated, kPacReadBadIndex for a bad index
  // or kPacReadError when the file cannot be read or the stream is corrupt.
  int ReadEntry(int i, void* buffer, uint32_t length) const;

  // Finds the entry and reads it whole into a new zeroed buffer (FreeBuffer):
  // 0 ok, 1 closed, 6 no such entry, 7 short (the buffer is still handed out).
  int LoadByName(const char* name, char** outBuffer, uint32_t* outSize) const;
  // Finds the entry and reads it into the caller's buffer; out size is the
  // entry's size: 0 ok, -1 closed, -6 no such entry, 7 fewer bytes than the entry.
  int LoadInto(const char* name, void* buffer, uint32_t length, uint32_t* outSize) const;

  // Undoes the archive's scramble over n bytes (key position from 0).
  void Descramble(uint8_t* bytes, size_t n) const;

  // Appends the full path of every file below the folder (hidden files and
  // folders skipped, names in sorted order, subfolders searched when met).
  static void FindFilesRecursive(const std::string& folder, std::vector<std::string>* out);

 private:
  int LoadTable(class CPacFile& file);
  void DropUnsafeEntries();

  uint8_t m_header[kPacHeaderBytes] = {};
  std::vector<PacEntry> m_entries;
  bool m_open = false;
  std::string m_path;
  bool m_notGenuine = false;
  int64_t m_fileSize = 0;
};
