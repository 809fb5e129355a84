#pragma once
// Limits of the os layer, in one place.
#include <cstddef>

namespace os {

// A registry store file larger than this is refused as damaged.
constexpr size_t kMaxRegistryFileBytes = 16u << 20;

// The longest value a registry store holds (a larger write is refused).
constexpr size_t kMaxRegistryValueBytes = 1u << 20;

// Columns of a message box's line that names a path: wide enough for the
// longest reason, narrow enough that a box never grows past a third of the
// smallest screen the programs start on.
constexpr int kMessagePathColumns = 48;

}  // namespace os
