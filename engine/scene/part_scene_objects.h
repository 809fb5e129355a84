// Character part models as scene objects: once installed, every part model
// that LoadPartMeshEx loads gets its instance through a scene object of its
// own slot (kind 1, flags 12, at the origin, draw and effect modes 2 and 2),
// as the scene layer keeps all placed models.
#pragma once

// Registers the scene-object set-up with the part mesh loader (start-up does
// it; a loader without it creates the instance directly).
void InstallPartSceneObjects();
// The set-up itself: scene object `slot` for the part model in mesh slot `slot`.
void PlacePartSceneObject(int slot);
