// Compile-time limits of the engine, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

// --- clocks
inline constexpr int kSystemCounterCount = 256;

// --- animation sets and DXANM motion files
// Bone records a DXANM file read against the mesh's current set may hold.
inline constexpr int kDxanmMaxFileBones = 512;
// Bone records any DXANM image may declare.
inline constexpr int kDxanmMaxBones = 4096;
// Characters of a bone name in a DXANM record (the zero byte follows).
inline constexpr std::size_t kDxanmMaxNameLength = 259;
// Characters compared when merged sets match bone names.
inline constexpr std::size_t kMergeNameLength = 255;
// Largest DXANM file the file reader takes.
inline constexpr std::size_t kDxanmMaxFileBytes = 256u << 20;
// Editor seconds times this factor give animation-track seconds (kept as written).
inline constexpr double kEditorToTrackTime = 0.79166666;
