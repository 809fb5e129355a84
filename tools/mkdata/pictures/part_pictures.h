#pragma once
// The pictures the character and costume editors show for the sample parts,
// drawn by the engine from the part models themselves (model_picture.h):
// - "<L>_<nnn>.BMP" (137 x 101) for every listed part of a category the
//   editors list with pictures: the part worn on the bare body, framed on
//   it, in its own colour (colour-linked hair, eyes and brows, and the skin,
//   in the colours of the new character the editors start with), with its
//   name below;
// - "<L>_<nnn>_<vv>.BMP" (48 x 32) for each colour variation of a costume
//   part or accessory: the part alone, close, in that variation, its colour
//   as a swatch in the top left corner (which the costume editor lays along
//   the bottom of the part's thumbnail).
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/dancers/dancer_parts.h"

namespace mkdata {

// Writes the pictures below the data folder, after the part models and their
// records are written; false with a message on failure.
bool WritePartPictures(const std::filesystem::path& dataFolder, const std::vector<DancerPart>& parts,
                       std::string* error);

}  // namespace mkdata
