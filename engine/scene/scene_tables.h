// Start-up resets of the scene tables: lights, scene objects, billboards and the
// camera record.
#pragma once

#include <cstdint>

// All five lights back to their defaults (type 1, everything else zero).
void ResetLightTable();
// Light n (0 or 1 only) becomes a white directional light along the normalised
// (x, y, z); returns 1 when set, 0 for any other n.
int SetDirectionalLight(uint32_t n, float x, float y, float z);
// Clears every scene object / every billboard.
void ResetSceneObjects();
void ResetBillboards();
// Clears the camera record and sets its three trailing fields to 0, 0 and 1.
void ResetCameraRecord();
