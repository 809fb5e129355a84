// The four-entry light arrays the skinned drawing sends as "LightDiffuse" and
// "LightDirection": entries 0 and 1 are the two main lights the frame update
// sets for each model, entries 2 and 3 the extra lights of the material being
// drawn. One set for the engine (drawing is single-threaded).
#pragma once

#include "platform/d3dx/math.h"

struct SkinLightArrays {
  d3dx::Vector4 diffuse[4];
  d3dx::Vector4 direction[4];
};

SkinLightArrays& GetSkinLightArrays();
