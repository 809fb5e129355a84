// Builds keyframed animation sets from the AnimationSet objects of a text X file.
#pragma once

#include <string>

#include "platform/d3dx/anim_set.h"
#include "platform/d3dx/xfile_tree.h"

namespace d3dx::xfile {

// A set named after the object with one animation per Animation child that
// references a frame (the animation takes the frame's name), looping, at the
// given ticks per second. Null with a message for bad keys.
KeyframedAnimationSet* BuildAnimationSet(const Object& set, double ticksPerSecond, std::string& error);

}  // namespace d3dx::xfile
