#pragma once
// Inside the shared media player: what the waveform capture reads of it.
#include <filesystem>

namespace korvel {

// The open file, and whether one is open.
bool IsMediaOpen();
std::filesystem::path MediaFileName();
// Length of the open file in 100-ns units.
int64_t MediaDuration100ns();

// Stops and releases the waveform capture (the player's close calls it).
void TearDownWaveformCapture();

}  // namespace korvel
