// Whether a frame of a mesh slot is driven by bone physics: the frame exists
// in the slot's tree and its physics block is enabled. Tests may install a
// query of their own; a null query puts the bone physics' answer back.
#pragma once

using PhysicsFrameQuery = bool (*)(const char* frameName, int meshSlot);

void SetPhysicsFrameQuery(PhysicsFrameQuery query);
bool IsPhysicsDrivenFrame(const char* frameName, int meshSlot);
