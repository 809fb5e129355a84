// The stage of the scene: its model in slot 142 with its lights, lighting
// values and depth-of-field base, its animation for playback and seeking, and
// the effect meshes the stage preloads into slots 168..170.
//
// Callers hold the scene lock (or the frame lock) around these, as every
// change of the scene does; LoadFullStage takes the scene lock itself.
#pragma once

#include <cstdint>

struct ContentCatalog;

namespace korvel {

// The stage-ready flag: set once the catalogue is installed; LoadStage does
// nothing while it is clear, UnloadStage clears it.
void MarkStageReady();
int32_t IsStageReady();

// Loads the stage of this number (the first stage record when no record has
// it) into slot 142: mesh, looping animation, scene object, paused; lights 0
// and 1, the lighting values of the stage and its characters, the depth of
// field base. Lets the stage tab show the stage.
void LoadStage(int32_t stageNumber);
// Deletes instance 142, frees mesh 142 and clears the stage-ready flag.
void UnloadStage();
// The stage animation follows the project tempo: base speed tempo / 120 x
// 0.631578947368421 / 0.8.
void SetStageTempo(int32_t bpm);
void RewindStageAnimation();
void PlayStageAnimation();
void PauseStageAnimation();
// Moves the stage animation to seconds (callers pass frame time / 0.79166666).
void SetStageAnimationTime(double seconds);

// The effect stage kind of a stage number: 999 -> 0, 6..9 -> 6, above 9 ->
// stage - 1, others unchanged.
int32_t EffectStageKind(int32_t stageNumber);
// The camera set of a stage: that of the first stage record with the number,
// the number itself when no record has it.
int32_t StageCameraSet(const ContentCatalog& catalog, int32_t stageNumber);
// The effect group of a stage: the effect stage kind of its camera set. The
// effect page lists exactly the effects of this group and the preloader loads
// their meshes, so the two never disagree about a stage's effects.
int32_t EffectGroupOfStage(const ContentCatalog& catalog, int32_t stageNumber);
// Loads the mesh of every effect of the stage's group that has a preloaded
// mesh number into slot 167 + n. Only mesh numbers 1..3 are taken: any other
// number from the catalogue would land on a character, stage or timeline
// effect slot.
void PreloadStageEffects(int32_t stageNumber);

// Under the scene lock: the stage, its preloaded effects and its camera set.
// What the catalogue installation and a change of the project's stage run.
void LoadFullStage(int32_t stageNumber);

// Hands the scene steps of the catalogue installation (initial positions,
// the default stage, the characters' state) to the catalogue.
void InstallCatalogSceneSteps();

}  // namespace korvel
