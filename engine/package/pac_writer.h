#pragma once
// The packer: builds a package archive from a folder tree. Call Create, then
// AddNextEntry until it returns -1 or the count reaches the entry count, then
// Finish. The archive is written as every save of the suite is
// (os::AtomicFileWriter): to a locked temporary beside the output, renamed
// over it by Finish, so a failed pack never leaves a broken archive or
// destroys an older one, and a killed pack's temporary is cleared by the next.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/limits.h"
#include "engine/package/pac_file.h"
#include "platform/os/file_io.h"

// Results of CPacWriter::Create.
enum PacCreateResult : int {
  kPacCreateOk = 0,
  kPacCreateCannotOpen = 1,
  // Our own code: the key cannot be stored (longer than 255 bytes, longer than
  // the package key in mode 1, or in mode 3 not a user id of 32 lower-case
  // hexadecimal digits).
  kPacCreateBadKey = 2,
};

class CPacWriter {
 public:
  CPacWriter() = default;
  ~CPacWriter();
  CPacWriter(const CPacWriter&) = delete;
  CPacWriter& operator=(const CPacWriter&) = delete;

  // Collects the files below sourceFolder (hidden ones and "*.exe" skipped)
  // and prepares the output. mode 0..3 picks the scramble (3 = user package,
  // key = the user id); key is the mode-1 key (PackageKeyPrefix) and its
  // length the number k whose half is scrambled at the start of each stream.
  int Create(const std::string& outputPath, const std::string& sourceFolder, int32_t headerValue, uint8_t mode,
             const std::string& key);
  // Stamps the archive with a time value other than the current time counter
  // (for reproducible archives); 0 is not allowed and ignored.
  void SetTimeValue(uint32_t timeValue);
  // Compresses and writes the next entry; returns the number written so far,
  // or -1 when all are written, a source file cannot be read, a name does not
  // fit or compression fails.
  int AddNextEntry();
  // Writes header and table, flushes and renames the output into place;
  // 0 on success, 1 on failure (the temporary file is removed).
  int Finish();
  // Drops an unfinished archive (the temporary file is removed).
  void Abandon();

  int EntryCount() const { return static_cast<int>(m_sources.size()); }
  // Entry name the packer gives a source file, "" when none can be made.
  std::string EntryNameFor(const std::string& sourcePath) const;

 private:
  bool FillName(uint8_t* field, const std::string& name);

  uint8_t m_header[kPacHeaderBytes] = {};
  std::vector<uint8_t> m_table;
  int m_next = 0;
  std::vector<std::string> m_sources;  // element 0 stands for the marker
  int64_t m_offset = 0;
  std::string m_sourceFolder;
  os::AtomicFileWriter m_out;
  std::string m_key;
  std::string m_userPrefix;
};
