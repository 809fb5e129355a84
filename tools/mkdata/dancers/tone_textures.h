#pragma once
// Colours of the character materials as textures. The engine lights a
// material as texture x (ambient lift + diffuse x light), where the ambient
// lift is never below about half: an untextured colour would wash out to a
// pastel. So each character material takes a small texture of its own colour
// ("tone_rrggbb.tga" beside the model), a grey diffuse that sets how far the
// light shades it, and the toon shading; its outline is a dark shade of the
// colour. A material whose colour is the character's chosen one takes a
// white tone (the colour link multiplies the texture). Every vertex samples
// the texture's middle.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

// The meshes with their untextured materials toned; the texture files they
// now name are added to `textures` (file name -> bytes).
std::vector<SkinnedMesh> ToneMeshes(std::vector<SkinnedMesh> meshes,
                                    std::map<std::string, std::vector<std::uint8_t>>* textures);

// The meshes of a costume part toned with tones of the part's own
// ("<title>_<k>.tga" for material k, counted over all meshes), so that its
// colour variations can replace them: variation v > 0 of the main material
// (material 0) is "<title>_0__<vv>.tga" in variations[v]; the other
// materials have no variation files and keep their colour (the engine falls
// back to the plain file).
std::vector<SkinnedMesh> ToneCostumeMeshes(std::vector<SkinnedMesh> meshes, const std::string& title,
                                           const std::vector<d3dx::Color>& variations,
                                           std::map<std::string, std::vector<std::uint8_t>>* textures);

}  // namespace mkdata
