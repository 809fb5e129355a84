#pragma once
// Limits of the os layer, in one place.
#include <cstddef>

namespace os {

// A registry store file larger than this is refused as damaged.
constexpr size_t kMaxRegistryFileBytes = 16u << 20;

// The longest value a registry store holds (a larger write is refused).
constexpr size_t kMaxRegistryValueBytes = 1u << 20;

}  // namespace os
