#pragma once
// One fuzz input through the timeline block reader: decoded, and when it
// decodes, put into fresh panels and saved again, which must decode to the
// same bytes once more.
#include <cstddef>
#include <cstdint>

void FuzzTimelineBlock(const uint8_t* data, size_t size);

// One fuzz input through the project payload reader, and its timeline block
// through FuzzTimelineBlock when the payload reads; then through the whole
// project reader with its missing-content pass.
void FuzzProjectPayload(const uint8_t* data, size_t size);

// One fuzz input through the item-box payload reader: when it reads, put into
// a fresh item box and saved again, which must read back to the same bytes.
void FuzzItemBoxPayload(const uint8_t* data, size_t size);

// One fuzz input through the sound events' WAVE header walker, over memory
// and over a file holding the same bytes: both walks must agree, and a WAVE
// answer needs the RIFF and "fmt " headers and 18 format bytes.
void FuzzWaveHeader(const uint8_t* data, size_t size);
