#pragma once
// The bodies of the animation fuzz targets, shared by the libFuzzer programs
// and the corpus test.
#include <cstddef>
#include <cstdint>

// A DXANM image through the reader and the set builder against a small frame tree.
int FuzzDxanmImage(const uint8_t* data, size_t size);
// A text X image through the model reader, then one pose of its animation.
int FuzzTextX(const uint8_t* data, size_t size);
// A DXANM image through the mesh's set builders: read against set 0 as from
// a file, read in memory against the frame tree, and merged as main,
// secondary and variation image with a fixed motion of the same bones.
int FuzzDxanmSets(const uint8_t* data, size_t size);
