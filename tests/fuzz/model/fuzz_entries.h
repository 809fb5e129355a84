#pragma once
// The bodies of the model fuzz targets, shared by the libFuzzer programs and
// the corpus test.
#include <cstddef>
#include <cstdint>

// A binary model image through the reader; what it builds is written again
// and posed once.
int FuzzMeshBinImage(const uint8_t* data, size_t size);
// A vertex file image (part record and payload) as layout and target of the
// vertex morphs over a small model in a mesh slot.
int FuzzVertexFileImage(const uint8_t* data, size_t size);
// The bytes as a morph target file read by the morph table's loader; a target
// it takes morphs the same small model.
int FuzzMorphTargetFile(const uint8_t* data, size_t size);
// A text X image and a binary model image loaded into mesh slots as the
// engine loads models (the allocator, the textures of the slot's material
// list, the draw tables), posed, optimised and freed again.
int FuzzModelLoad(const uint8_t* data, size_t size);
