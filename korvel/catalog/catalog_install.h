// Installation of the catalogue into the engine once the device exists: the
// engine data tables, the content tables (dance heads with their motion
// paths, faces, lip items, effects, cameras and custom cameras), the
// character database list, and the default scene: the first initial-position
// preset, stage 0 with its effects and camera set, the characters' state.
#pragma once

#include "korvel/catalog/content_catalog.h"

// The scene steps of the installation, carried out by the scene code that
// owns them; a step left null is skipped.
struct CatalogSceneSteps {
  // Places character 0..2 at its initial position.
  void (*setInitialPosition)(int character, float x, float y, float z) = nullptr;
  // Loads the stage of this stage number with its effects and camera set.
  void (*loadStage)(const ContentCatalog& catalog, int stageNumber) = nullptr;
  // Clears the characters' expression and morph blends, blink schedules, the
  // voice segments, the centre-of-gravity and move offsets, and sets their
  // global scales to 1.
  void (*resetCharacters)() = nullptr;
};
void SetCatalogSceneSteps(const CatalogSceneSteps& steps);

struct CatalogInstallResult {
  // Records whose content number lies outside their engine table (skipped).
  int skippedRecords = 0;
  // Stage 0 is among the stages.
  bool defaultStageFound = false;
};

// Copies the catalogue into the engine tables and sets up the default scene.
// A record whose number does not fit its table is skipped, not written.
CatalogInstallResult InstallCatalog(ContentCatalog& catalog);

// Set once InstallCatalog has run (the stage is ready before stage 0 loads).
bool IsCatalogInstalled();
bool IsStageReady();
