// The reference path the frame renderer's pictures are held against: the
// instances as the last frame posed them, drawn by the opaque and the
// translucent passes straight into a plain render-size target under the
// default settings, without the frame renderer around them.
#pragma once

#include "platform/gfx/image.h"

gfx::Image DrawReferencePicture(int width, int height);
