#pragma once
// Lip-sync from a singing-sequence file (".vsq": a standard MIDI file whose
// text events carry the sequence as text sections).
#include <cstddef>
#include <cstdint>

// Reads the sequence file at path (CP932) and turns each voice track's notes
// into voice segments, one per note with a lyric, their mouth shapes from the
// lyrics. With ask set the user is asked whether to set the lip items: on Yes
// the segments of the first three voice tracks become lip items of characters
// 0, 1 and 2 in one undo step; on No, or without ask, only the runtime voice
// lists are rebuilt from the first voice track. 1 when segments were applied,
// 0 when the file is not a readable sequence file (no message). Reads the
// file in memory: no temporary file, and the process locale is left alone.
int ReadVsqFile(const char* pathCp932, int ask);

namespace korvel {

// ReadVsqFile on bytes already read.
int ReadVsqBytes(const uint8_t* data, size_t size, int ask);

}  // namespace korvel
