#pragma once
// The colour variations of the sample costume parts and accessories: the
// colours a part's main material takes in variations 0, 1, ... (0 is the
// part's own colour, as modelled). Other materials of a part keep their
// colour in every variation.
#include <vector>

#include "platform/math/math.h"

namespace mkdata {

// The variation colours of a part of costume category 12..28 whose own colour
// is `own`: 1 to 10 of them, the first `own`; one (own) for other categories.
std::vector<d3dx::Color> CostumeVariationColours(int category, int number, d3dx::Color own);

}  // namespace mkdata
