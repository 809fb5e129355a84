// The sample dancer of the generated content, placed on the stage for frame
// renderer tests and the frame benchmark: its default parts loaded into
// consecutive mesh and instance slots (body first, so the parts follow its
// pose), a dance on the body, and a camera that frames the dancers.
#pragma once

#include <string>

struct SampleDancer {
  int first = 0;  // instance (and mesh) slot of the body
  int end = 0;    // one past the last part
};

// Loads the dancer into slots from firstSlot on as character `character`,
// standing at x, with the motion (a data path such as "data/mot/dance_001.anm")
// on its body. False with the reason in *error.
bool LoadSampleDancer(int firstSlot, int character, float x, const char* motion, SampleDancer* out,
                      std::string* error);
// Moves the dancer's motion to the given time (editor seconds).
void PoseSampleDancer(const SampleDancer& dancer, double seconds);
// Deletes the dancer's instances and meshes.
void FreeSampleDancer(const SampleDancer& dancer);
// Loads the sample stage into slot as the stage (kind 2, owner 0).
bool LoadSampleStage(int slot, std::string* error);
// The camera in front of the dancers, looking at their chests, and the two
// scene lights.
void PlaceSampleCamera();
