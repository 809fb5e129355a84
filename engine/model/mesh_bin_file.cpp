#include "engine/model/mesh_bin_file.h"

// The binary model reader is not part of the engine yet: every binary model
// fails to load (the caller reports it) and nothing is built.
int MeshBinRead(SkinFrame**, d3dx::AnimationController**, const char*) { return 0; }
