#pragma once
// One file of a package archive, opened for a single access: the reader opens
// it for each entry read, the packer keeps it open while writing. Paths are the
// file system's (UTF-8).
#include <cstddef>
#include <cstdint>
#include <string>

class CPacFile {
 public:
  enum Access { kRead, kWrite };
  enum Disposition { kOpenExisting, kCreateAlways };

  CPacFile() = default;
  ~CPacFile();
  CPacFile(const CPacFile&) = delete;
  CPacFile& operator=(const CPacFile&) = delete;

  // Opens the file (closing any open one first); true on success.
  bool Open(const std::string& path, Access access, Disposition disposition);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Reads up to n bytes at the current position; returns the count obtained
  // (short at the end of the file, 0 on error).
  size_t Read(void* buffer, size_t n);
  // Writes n bytes at the current position; true when all were written.
  bool Write(const void* buffer, size_t n);
  // Moves to the absolute offset; true on success.
  bool Seek(int64_t offset);
  // Size of the open file, -1 when closed.
  int64_t GetSize() const;
  // Flushes written data to the disk; true on success.
  bool Sync();

  const std::string& Path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};
