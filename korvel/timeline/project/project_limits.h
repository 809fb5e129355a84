#pragma once
// Fixed values of the project state: the new project's time frame, the
// accepted tempo range and the characters' initial placement.
#include <cstdint>

namespace korvel::timeline {

inline constexpr int kProjectCharacters = 3;

// A new project: 36,000 ticks (five minutes) at 120 beats per minute, one beat
// per bar, 600 bars, 30 frames per second.
inline constexpr int32_t kNewProjectLength = 36000;
inline constexpr int32_t kNewProjectTempo = 120;
inline constexpr int32_t kNewProjectBeatsPerBar = 1;
inline constexpr int32_t kNewProjectBarCount = 600;

// Tempos the project accepts: every beat length divides by the tempo.
inline constexpr int32_t kMinTempo = 1;
inline constexpr int32_t kMaxTempo = 999;

// The stage page's background colour of a new project (COLORREF blue).
inline constexpr int32_t kNewProjectBackColor = 0x00FF0000;

// Where the three characters stand in a new project, facing 0 degrees.
struct InitialPlacement {
  float positions[kProjectCharacters][3];
  float directions[kProjectCharacters];
};
inline constexpr InitialPlacement kDefaultInitialPlacement = {
    {{0.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, -10.0f}}, {0.0f, 0.0f, 0.0f}};

// The sound slots whose volume follows the project's volume.
inline constexpr int kProjectSoundSlots = 10;

}  // namespace korvel::timeline
