#include "engine/scene/scene_tables.h"

// The light, scene-object, billboard and camera tables are not built yet; their
// resets have nothing to clear.
void ResetLightTable() {}
int SetDirectionalLight(uint32_t n, float, float, float) { return n <= 1 ? 1 : 0; }
void ResetSceneObjects() {}
void ResetBillboards() {}
void ResetCameraRecord() {}
