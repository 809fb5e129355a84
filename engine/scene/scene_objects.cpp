#include "engine/scene/scene_objects.h"

// The scene-object table is not built yet: it holds no object, so the pass has
// nothing to draw.
void DrawSceneObjects() {}
