#pragma once
// Start-up moments for measuring how long a program takes to come up. Off
// unless TEVORA_STARTUP_TRACE names a file: then each moment is appended to it
// once, as a line "<name> <ms>", where ms counts from the process's start as
// the kernel recorded it (/proc/self/stat, in its clock ticks of 10 ms, so a
// moment reads up to one tick late). bench/startup reads these lines.
#include <cstdint>
#include <optional>
#include <string_view>

namespace os {

// Whether start-up moments are being written (TEVORA_STARTUP_TRACE is set).
bool StartupTraceEnabled();

// Appends "<name> <ms>" to the trace file the first time name is marked in
// this process; later marks of the same name and marks with tracing off do
// nothing. Safe from any thread.
void MarkStartupMoment(std::string_view name);

// Milliseconds from the process's start to now, or nothing when the kernel's
// record cannot be read.
std::optional<int64_t> MillisecondsSinceProcessStart();

// The start time field of a /proc/<pid>/stat line (clock ticks since boot),
// or nothing for a line that is cut short or malformed. The command name in
// parentheses may itself hold spaces and parentheses.
std::optional<uint64_t> ParseProcStatStartTicks(std::string_view statLine);

}  // namespace os
