// The bone physics sits above the meshes and instances it moves; engine
// start-up hands it to them here.
#pragma once

// Installs the mesh hooks (which frames are simulated, the physics file read
// after a load, the rest pose of a new tree; mesh_physics_hooks.h) and the
// instances' physics job maker (physics_job_maker.h).
void InstallBonePhysics();
