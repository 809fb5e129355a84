#pragma once
// Fuzz entries of the d3dx file readers: texture files (BMP, PNG, JPEG, TGA
// and the rest stb_image reads) and effect text.
#include <cstddef>
#include <cstdint>

void FuzzTextureFile(const uint8_t* data, size_t size);
void FuzzEffectText(const uint8_t* data, size_t size);
