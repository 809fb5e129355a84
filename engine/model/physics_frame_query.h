// Whether a frame of a mesh slot is driven by bone physics. The bone physics
// installs the query; until it does, no frame is.
#pragma once

using PhysicsFrameQuery = bool (*)(const char* frameName, int meshSlot);

void SetPhysicsFrameQuery(PhysicsFrameQuery query);
bool IsPhysicsDrivenFrame(const char* frameName, int meshSlot);
