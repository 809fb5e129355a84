#pragma once
// The body of the bone physics fuzz target, shared by the libFuzzer program
// and the corpus test.
#include <cstddef>
#include <cstdint>

// The bytes as the physics file of a small model (a spine, a head and a
// three-bone ponytail): read into its frames, the rest pose taken, a few
// simulation steps with the model's own colliders and the hand-over to the
// drawn matrices.
void FuzzPhysicsFile(const uint8_t* data, size_t size);
// The frame names of that model, for the seeds.
inline constexpr const char* kPhysicsFuzzFrames[] = {"Root", "Spine", "Head", "Hair1", "Hair2", "Hair3"};
