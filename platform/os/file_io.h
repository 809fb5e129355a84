#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace os {

// Writes the bytes to a temporary file beside the target, flushes it to disk and
// renames it over the target, so that the target holds either its old or its new
// content; false (old file intact, no temporary left) when any step fails. The
// temporaries of the same target left by saves that were killed are removed
// first; a leftover never makes the save fail.
bool WriteFileAtomic(const std::filesystem::path& target, const void* data, size_t size);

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

}  // namespace os
