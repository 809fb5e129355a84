// The weather's light moods: lights 0..4 recoloured for clear, red and night
// skies, or blended between two moods.
#pragma once

// Mood 1 or 2 recolours lights 0..4 and applies them; mood 0 changes nothing;
// any other mood applies the lights unchanged.
void SetWeatherLighting(int mood);
// Every colour component of lights 0..4 goes from the source mood's to the
// target mood's by t (at most 1); an unknown source counts as all zeros, an
// unknown target leaves the lights as they are. The lights are applied.
void BlendWeatherLighting(int target, int source, float t);
