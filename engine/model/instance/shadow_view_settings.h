// The engine's scene lighting values for instance drawing: the distance by
// which the shadow light's direction is multiplied to place its eye, and the
// main effect's "WADJ" and "SIMASIMA" values, once for characters and once for
// the stage and other objects. Stage loading and the stage's time and weather
// settings change them.
#pragma once

struct ShadowViewSettings {
  float objectLightDistance = 80.0f;
  float characterLightDistance = 28.0f;
  float objectWadj = 150.0f;
  float objectSimasima = 0.5f;
  float characterWadj = 28.0f;
  float characterSimasima = 0.25f;
};

// The engine's one record.
ShadowViewSettings& GetShadowViewSettings();
// Puts the start values back.
void ResetShadowViewSettings();
