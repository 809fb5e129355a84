// The dance editor's weather presets: which textures, counts and volumes each
// weather starts with, as the current weather or as a change to it.
#pragma once

// The dance editor's weathers: 0 none, 1 rain, 2 snow, 3 confetti, 4 petals,
// 5 and 6 petals without a picture of their own.
inline constexpr int kWeatherPresetCount = 7;
// Starts weather w as the current one (texture slot 1); false for an unknown w.
bool StartWeatherPreset(int w);
// Starts a change to weather w (texture slot 2); the caller drives it with the
// progress, forcing and count and ends it with CompleteTransition.
bool BeginWeatherPresetTransition(int w);
