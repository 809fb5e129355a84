// The clock the flip-books of a mesh slot run on: the time of the instance in
// the instance slot of the same number, whether it wraps, and its speed factor.
#pragma once

struct TextureAnimationClock;

// Makes InstanceTextureAnimationClock the meshes' clock source (engine start-up
// does it; texture_animation.h).
void InstallTextureAnimationClock();
// The clock of the instance in slot meshSlot; false for an empty slot or an
// instance without a clock.
bool InstanceTextureAnimationClock(int meshSlot, TextureAnimationClock* clock);
