// The timeline's effect meshes kept loaded for playback. A build of the play
// tracks loads the mesh of every effect the project uses into the engine's
// cached mesh slots (256 onwards, beyond the slots the editors address and
// beyond the effect slots 171..255 that a scene build clears), so that an
// effect starting during playback places its instance over the cached mesh
// instead of reading and uploading the model inside the step. The meshes are
// held for loop playback, as the timeline plays its effects.
#pragma once

#include <string>
#include <vector>

namespace korvel {

// Under the scene lock: the cache holds the meshes of these paths, as many as
// it has slots for, in the order given (repeats and empty paths are skipped).
// A cached mesh no longer listed is freed with every effect instance placed
// over it; a mesh that does not load is not kept, so its effect loads as it
// starts. Returns how many of the paths are cached.
int KeepEffectMeshes(const std::vector<std::string>& meshPaths);
// The cached mesh slot of the path, or -1 when it is not cached.
int CachedEffectMeshSlot(const char* meshPath);
// Under the scene lock: every cached mesh freed, with the instances over them.
void ClearEffectMeshCache();

}  // namespace korvel
