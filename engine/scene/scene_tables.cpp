#include "engine/scene/scene_tables.h"

// The scene-object and billboard tables are not built yet; their resets have
// nothing to clear.
void ResetSceneObjects() {}
void ResetBillboards() {}
