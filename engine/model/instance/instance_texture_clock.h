// The clock the flip-books of a model run on: the time of the instance that
// draws it, whether it wraps, and its speed factor. An instance hands its own
// to its mesh for each draw; a mesh drawn by none takes the instance in the
// instance slot of its own number.
#pragma once

struct TextureAnimationClock;
class CSkinMeshInstance;

// Makes InstanceTextureAnimationClock the meshes' clock source (engine start-up
// does it; texture_animation.h).
void InstallTextureAnimationClock();
// The clock of the instance in slot meshSlot; false for an empty slot or an
// instance without a clock.
bool InstanceTextureAnimationClock(int meshSlot, TextureAnimationClock* clock);
// The instance's own clock; false for an instance without a clock.
bool InstanceTextureClock(CSkinMeshInstance& instance, TextureAnimationClock* clock);
