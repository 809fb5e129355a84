// The motion offset trailers of the animation files: the last 360 bytes of
// every "data/mot/*.anm" hold a base block (three vectors of three floats at
// end - 360) and, after four unused bytes, eight groups of a key and three
// vectors (end - 320 .. end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "korvel/catalog/content_catalog.h"

// Decodes the trailer of a file image; false for a file shorter than the
// trailer, which then has no entry.
bool DecodeMotionTrailer(const uint8_t* image, size_t size, const std::string& motionName, MotionOffsetEntry* out);

// Rebuilds the catalogue's motion offset list from the packages.
void BuildMotionOffsets(ContentCatalog& catalog);
