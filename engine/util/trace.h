#pragma once
// The engine's two diagnostics: a trace that is compiled in everywhere but says
// nothing, and a log line that always reaches the debug output and standard output.

// printf-style trace; produces no output and returns 0 (kept so that the calls
// document what the code is doing).
int EngineTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a 2048-byte buffer (longer text is cut), sends it to the debug
// output and writes it to standard output; returns the length of the formatted
// text as stored, or -1 when the format failed.
int DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
