#include "engine/model/bone_physics.h"

// No instance carries a simulated frame tree yet, so every slot counts as empty.
void StepInstancePhysics(int, float, const int32_t*, int, float) {}
