// The project's background music in the shared media player: opening it with
// its waveform for the timeline's waveform strip, closing it, and the
// transport that playback drives.
#pragma once

#include <cstdint>

namespace korvel {

// Opens the project's music. When it is open already it is closed first (the
// path is cleared and set again). An empty path opens nothing and counts as
// success. Unless skipWaveform is set, the waveform strip is filled from the
// file. Returns 1 when the music is open (or there is none), 0 when the file
// could not be opened (the project's path is then cleared).
int32_t OpenProjectBgm(int32_t skipWaveform);

// Reads the waveform of the open music into the strip, with a progress
// dialog. Returns 0 when the strip got the waveform; 1 when the capture could
// not start or the music is too short for one beat ("波形の取得に失敗しました。"
// is shown), or when the dialog ended without the waveform.
int32_t ReadBgmWaveform();

// Closes the music when it is open: clears the project's path (which closes
// the player).
void CloseProjectBgm();

// Run and pause (the player lowers the volume around the pause).
void PlayBgm();
void PauseBgm();
// Pause, back to 0, run, pause: the player is cued at the start.
void CueBgmAtStart();
// Moves the player to a position in seconds (callers pass ticks / 120).
void SeekBgm(double seconds);

}  // namespace korvel
