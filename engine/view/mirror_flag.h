// The engine's handedness (mirror) flag. The engine draws right-handed
// throughout and starts with the flag clear; the character editor reads it for
// the sign of its drag translations along x and the direction its yaw turns.
#pragma once

#include <cstdint>

uint8_t GetMirrorFlag();
void SetMirrorFlag(uint8_t on);
