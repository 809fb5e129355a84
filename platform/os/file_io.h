#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Writes the bytes to a temporary file beside the target, flushes it to disk and
// renames it over the target, so that the target holds either its old or its new
// content; false (old file intact, no temporary left) when any step fails. The
// temporaries of the same target left by saves that were killed are removed
// first; a leftover never makes the save fail.
bool WriteFileAtomic(const std::filesystem::path& target, const void* data, size_t size);

// A file written in pieces under a temporary name beside its target and put in
// place only when complete, with the same guarantees as WriteFileAtomic: the
// target holds its old content until Commit renames the finished file over it;
// a writer that fails or is dropped before Commit leaves no temporary behind.
// Earlier bytes can be overwritten in place (headers whose sizes are known only
// at the end). The first failed step makes every later one fail.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary for the target; false when it cannot be made.
  bool Open(const std::filesystem::path& target);
  // Appends size bytes.
  bool Write(const void* data, size_t size);
  // Overwrites bytes already written, from offset on (offset + size must not
  // pass what was written).
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  // Flushes the temporary and renames it over the target; false (old file
  // intact, temporary gone) when that or an earlier step failed.
  bool Commit();
  // Removes the temporary; the target stays as it was.
  void Abandon();

  bool IsOpen() const { return m_fd >= 0; }
  bool Failed() const { return m_failed; }
  uint64_t Size() const { return m_size; }

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_temp;
  int m_fd = -1;
  uint64_t m_size = 0;
  bool m_failed = false;
  bool m_failHalfWay = false;  // the test hook asked for a full disk
};

// Flushes a file's content to the disk, so that a rename of it over another
// file survives a power cut; 0, or the errno of the open or the flush that
// failed (0 with nothing done while flushing is off for tests).
int SyncFile(const std::filesystem::path& file);

// Flushes a folder's entries to the disk, so that renames inside it survive
// a power cut (nothing while flushing is off for tests; a failure is not
// reported, the files themselves being on disk).
void SyncFolder(const std::filesystem::path& folder);

// Why the last failed save on this thread failed (a full disk, a folder that
// is read-only or missing, ...), in the words the programs' messages use;
// empty when the last save did not fail. For the message that tells the user.
std::string LastSaveErrorText();
// The same words for an errno value (empty for 0).
std::string SaveErrorText(int error);

// Whether a file name is of the kind WriteFileAtomic and AtomicFileWriter give
// their temporaries (of any target).
bool IsSaveTemporaryName(std::string_view name);

// A fresh name of the kind WriteFileAtomic gives its temporaries for the target
// (tests use it to leave one behind as a killed save would).
std::filesystem::path TemporaryPathForTesting(const std::filesystem::path& target);

// Reads the whole file into out; false (out emptied) when it cannot be opened or
// read, is not a regular file, or is larger than maxBytes.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, size_t maxBytes);

// Test hook: while off, WriteFileAtomic leaves flushing to the system (the fuzz
// programs write scratch files for every input, where a flush per file would
// cost more than the reading they test). On by default.
void SetFileSyncForTesting(bool on);

// Test hook: while set, WriteFileAtomic asks it before writing each target and,
// when it returns true, fails half-way through writing the temporary file, as a
// full disk would. Pass nullptr to remove.
void SetWriteFailureHookForTesting(std::function<bool(const std::filesystem::path& target)> hook);

// Test hook: while set, called with each file SyncFile flushes, before the
// flush. Pass nullptr to remove.
void SetFileSyncHookForTesting(std::function<void(const std::filesystem::path& file)> hook);

// Test hook: while set, called with each folder SyncFolder flushes (also the
// folder of each file WriteFileAtomic renames into place). Pass nullptr to remove.
void SetFolderSyncHookForTesting(std::function<void(const std::filesystem::path& folder)> hook);

}  // namespace os
