// Sprite shortcuts kept with the weather (whole-picture sprites shown from a
// file, positions and alpha as doubles and bytes).
#pragma once

#include <cstdint>

// Resets sprite n when in use, loads the file into the slot at width x height,
// makes image n of it and shows sprite n (alpha blending) with image n.
void ShowImageSprite(const char* name, int slot, int n, int width, int height);
void SetSpritePosition(int n, double x, double y);
void GetSpritePosition(int n, double* x, double* y);
// Sets alpha blending on and the colour's alpha byte.
void SetSpriteAlpha(int n, uint8_t alpha);
uint8_t GetSpriteAlpha(int n);
