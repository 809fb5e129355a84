#pragma once
// The accessories worn on the head, rigid on the head bone: hair accessories
// (a ribbon, a flower pin), head accessories (a beret, a hairband) and face
// accessories (glasses, star stickers on the cheeks). Each takes the
// character's colour of its accessory category, as clothes do.
#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

SkinnedMesh BuildHairAccessory(int variant);
SkinnedMesh BuildHeadAccessory(int variant);
SkinnedMesh BuildFaceAccessory(int variant);

}  // namespace mkdata
