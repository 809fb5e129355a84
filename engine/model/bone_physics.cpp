#include "engine/model/bone_physics.h"

#include "platform/d3dx/result.h"

// No instance carries a simulated frame tree yet, so every slot counts as empty.
void StepInstancePhysics(int, float, const int32_t*, int, float) {}

// Physics files are not read yet: every model loads as one without physics.
int32_t ReadPhysicsFile(const char*, SkinFrame*) { return d3dx::E_FAIL; }
void InitPhysicsRestPose(SkinFrame*) {}
