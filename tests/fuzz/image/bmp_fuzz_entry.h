// One fuzz input for the BMP image reader: load it, then use what was loaded.
#pragma once

#include <cstddef>
#include <cstdint>

void FuzzBmpImage(const uint8_t* data, size_t size);
