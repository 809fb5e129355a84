// The engine's scene lights: a table of five fixed-function light records.
// Lights 0 and 1 are the two directional lights of every scene. Writing a
// record and loading it into the device are separate steps: a writer that wants
// the device light to change calls ApplyLight (or ApplyLight0) afterwards.
// No lock: the table is used on the thread that drives the device.
#pragma once

#include <cstdint>

#include "platform/gfx/types.h"

inline constexpr int kLightCount = 5;

// Every record cleared, with type 1 (point light).
void ResetLightTable();
// Copies record n out / in (n 0..4; any other n does nothing). The device is not told.
void GetLightRecord(int n, gfx::Light* out);
void SetLightRecord(int n, const gfx::Light* in);
// For light 0 or 1: the record becomes a directional light along the
// normalised (x, y, z) with white diffuse, ambient 0.6 grey and no specular
// (alpha 0 everywhere); 1. Any other n changes nothing and gives 0.
int SetDirectionalLight(uint32_t n, float x, float y, float z);
// Loads record n into the device's light n.
void ApplyLight(int n);
// Switches fixed-function lighting off, loads record 0 into light 0 and enables it.
void ApplyLight0();
