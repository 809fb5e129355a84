#pragma once
// The two companion files beside every generated model: its material list
// (".mat") and texture animation table (".TXA"), written with the engine's
// own entry layout. Each mesh gets one entry per material, in the model's
// mesh order, named after its mesh container, so that a mesh finds its run of
// entries by name once merged onto a body.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

// The material list image: the count and one entry per material (only the
// entries in use are stored; the reader takes any whole number of entries).
std::vector<std::uint8_t> MaterialListImage(const std::vector<SkinnedMesh>& meshes);

// The texture animation table: the record of each material entry, in the
// material list's order, on for a material whose texture is a flip-book.
std::vector<std::uint8_t> TextureAnimationImage(const std::vector<SkinnedMesh>& meshes);

// Writes "<base>.mat" and "<base>.TXA" below the data folder for a model
// written as "<base>.x".
bool WriteMaterialFiles(const std::filesystem::path& dataFolder, const std::string& base,
                        const std::vector<SkinnedMesh>& meshes, std::string* error);

}  // namespace mkdata
