#pragma once
// A vertex layout: which attribute sits where in which stream.
#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

// The elements an FVF describes, all in stream 0, and the vertex size in bytes.
// False for bits the device does not understand.
bool ElementsFromFvf(uint32_t fvf, std::vector<VertexElement>& out, uint32_t* stride);

// Byte size of one element of the given declaration type (0 for unknown types).
uint32_t DeclTypeSize(uint8_t type);

}  // namespace gfx
