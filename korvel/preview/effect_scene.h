// The effects of the scene: up to ten effect instances that the timeline
// places in slots 171..180 (index 0..9), and the effect meshes a stage
// preloads into slots 168..170, each a hidden, paused scene object until
// playback starts it. Every per-index operation except the loaders does
// nothing while instance 171 + i does not exist (or i lies outside 0..9).
#pragma once

#include <cstdint>

namespace korvel {

// Under the scene lock: every effect flag cleared; every slot 171..255 that
// holds a mesh hidden, rewound, deleted and freed.
void UnloadAllEffects();
// Loads effect i into slot 171 + i: its own mesh from the path, or, with a
// preloaded mesh number n of 1..3, an instance of mesh 167 + n; a looping
// effect whose mesh the effect mesh cache holds is an instance of that mesh. Runs under the
// scene lock with the timeline's update flag off. A load the playback thread
// and the user-interface thread ask for at once is carried out for both, one
// after the other; only a re-entry on the thread that is loading returns at
// once. Returns true when effect i is loaded.
bool LoadEffectInstance(const char* meshPath, int i, int32_t preloadedMesh, int32_t loop);
// Loads a mesh into the slot as a hidden, paused scene object at effect speed
// that plays once.
void LoadEffectMesh(const char* meshPath, int slot);
// When flagged: deletes instance and mesh 171 + i and clears the flag.
void UnloadEffectInstance(int i);
// Every slot 167..255 with an instance deleted and freed, then every effect
// instance unloaded.
void UnloadEffectMeshes();
int32_t IsEffectInstanceLoaded(int i);

// Billboard mode of the effect: 0 none, 1 turned to the camera about the
// vertical axis, 2 facing the camera.
void SetEffectParameter(int i, int32_t value);
void StartEffect(int i);  // shown and playing
void PauseEffect(int i);
void PauseAllEffects();   // every instance of 171..255
void SetEffectVisible(int i, int32_t flag);
void SetEffectTime(int i, double seconds);
void SetEffectSpeed(int i, double speed);

}  // namespace korvel
