#pragma once
// A walk over the pages of an Ogg file held in memory, without decoding.
#include <cstddef>
#include <cstdint>
#include <vector>

// Where the chain stops being one the decoding library can follow: the offset
// of the first page that begins a logical stream under a serial number the
// current link already uses (a link written behind another with the same
// serial, which the library takes for the first link's continuation), the
// walk starting at the page at offset from. The file's size when there is
// none. Damaged or cut pages end the walk.
size_t OggReusedSerialOffset(const std::vector<uint8_t>& file, size_t from = 0);
// The file's stretches that the library can follow each on its own: the
// offsets where they begin (the first is 0), split at every reused serial.
std::vector<size_t> OggChainSegmentStarts(const std::vector<uint8_t>& file);
