// The depth-of-field composite: the picture (with the scene's depth in its
// alpha) is shrunk and blurred into the two work buffers, then blended with
// its sharp self by the distance of each pixel's depth from the focus.
#pragma once

#include "platform/math/math.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

// The world point the renderer focused on last (origin at start).
void SetDofFocusPoint(float x, float y, float z);
void GetDofFocusPoint(d3dx::Vector3* out);

// Composites picture into target around the focus distance of the instance in
// slot. False (nothing drawn) unless depth of field is set and ready and the
// slot's mesh is loaded; the caller then keeps its picture.
bool RenderDepthOfFieldPass(int slot, gfx::Surface* target, gfx::Texture* picture);
