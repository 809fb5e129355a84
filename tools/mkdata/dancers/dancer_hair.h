#pragma once
// The dancer's hair parts: the front hair (a cap with its fringe and a bob
// that frames the face), side locks, the ponytail on the two physics bones,
// and a single strand standing up from the crown.
#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

SkinnedMesh BuildHairFront(int variant);
SkinnedMesh BuildHairSide(int variant);
SkinnedMesh BuildHairRear(int variant);
SkinnedMesh BuildHairStrand(int variant);

// The hair colour of a variant (the eyebrows take a darker shade of it).
d3dx::Color HairColour(int variant);

}  // namespace mkdata
