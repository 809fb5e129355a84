#pragma once
// What the package fuzz targets do with one input; shared by the libFuzzer
// programs and by the test that runs the stored corpus under any compiler.
#include <cstddef>
#include <cstdint>

// Opens the bytes as a package archive and reads every entry whole and in part.
void FuzzPacArchive(const uint8_t* data, size_t size);

// Decodes the bytes as a save container with several expected payload sizes.
void FuzzTvData(const uint8_t* data, size_t size);

// Mounts the bytes as the only package, reads what the data-file loader finds
// there and builds the parts database from it.
void FuzzPackageMount(const uint8_t* data, size_t size);
