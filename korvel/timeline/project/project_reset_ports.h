#pragma once
// What a new or loaded project changes beyond the project state itself, as
// two narrow ports: the pages and windows that show the project (side panel,
// toolbar, timeline rows) and the 3D scene. The program implements them as those parts
// exist; every operation does nothing by default, so the state can be reset
// headless.
#include <cstdint>

#include "korvel/timeline/project/project_limits.h"

namespace korvel::timeline {

class ProjectPagesPort {
 public:
  virtual ~ProjectPagesPort() = default;

  // The property page refreshes its texts and highlights preset 0; the stage,
  // dance, face, effect, camera, text and event pages reset their selections,
  // and the next text and event serial numbers restart at 0.
  virtual void ResetPages() {}
  // The timeline toolbar goes back to its start and every row is emptied.
  virtual void ResetToolbarAndRows() {}
  // The stage page takes the new project's background colour and shows
  // black behind any stage but the custom one.
  virtual void ResetStagePage(int32_t backColor) { (void)backColor; }
  // The timeline window clears the history and every row's change list, and
  // takes the project as replaced (not modified).
  virtual void ClearTimelines() {}
  // The timeline window and the side panel show their first tabs.
  virtual void SelectFirstTabs() {}

  // [SECTION] loading a project
  // A project was loaded: the property page shows its characters (an empty
  // name of a slot in use as "デフォルト"), preset, placement and time
  // fields and loads the characters of the slots in use; the stage page its
  // colour, weather and time of day; the preview its volume and mute; the
  // dance page its interpolation lengths; the event page numbers new events
  // after the loaded ones. They read the project state, whose initial
  // placement and next text serial number are the property and text pages'
  // own.
  virtual void ShowLoadedProject() {}
  // The effect and camera items made for a stage the installation lacks move
  // to stage 0.
  virtual void MoveStageItemsToFirstStage(int32_t missingStage) { (void)missingStage; }
};

class ProjectScenePort {
 public:
  virtual ~ProjectScenePort() = default;

  // Loads the stage into the scene (only asked when the reset loads a stage).
  virtual void LoadStage(int32_t stageNo) { (void)stageNo; }
  // A loaded project's stage brings its own content into the scene: the
  // stage effect meshes loaded for another stage give way to this stage's
  // (a stage number of -1 keeps them), and the camera set of the project's
  // stage replaces the one loaded, so that its camera items have their views.
  virtual void LoadStageContent(int32_t stageNo) { (void)stageNo; }
  // No camera item is selected, the stage's camera set is reloaded, the fixed
  // camera is reset, the tab preview models are cleared and the stage effect
  // meshes unloaded; with loadStage the stage 0 effects are preloaded.
  virtual void ResetCamerasAndEffects(int loadStage) { (void)loadStage; }
  // Removes the character of slot 0..2 from the scene.
  virtual void RemoveCharacter(int slot) { (void)slot; }
  // The stage's animation runs at the tempo.
  virtual void SetStageTempo(int32_t bpm) { (void)bpm; }
  // Frees the application's in-memory motion buffers.
  virtual void FreeMotionBuffers() {}
  // The ten effect instances are paused and hidden.
  virtual void PauseAndHideEffects() {}
  // A loaded project places character slot 0..2 at its initial position.
  virtual void PlaceCharacter(int slot, float x, float y, float z) {
    (void)slot;
    (void)x;
    (void)y;
    (void)z;
  }
  // The voice-driven lip-sync is rebuilt from the project's voice file.
  virtual void RebuildVoiceLipSync() {}
  // A loaded project's music has just been opened in the player: it counts as
  // open, and the timeline's waveform strip is filled from it.
  virtual void OnBgmOpened() {}
};

}  // namespace korvel::timeline
