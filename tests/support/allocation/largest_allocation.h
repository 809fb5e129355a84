#pragma once
// The largest single block allocated since the last reset: through new, and
// as FFmpeg's libraries allocate, through posix_memalign (av_malloc,
// av_mallocz) and realloc (av_realloc, packets that grow). Under
// AddressSanitizer every allocation counts, as the sanitizer reports them
// all. Not part of the support library: a test program that measures
// compiles this file in, and only its own allocations are then counted so.
#include <cstddef>

namespace testsupport {

void ResetLargestAllocation();
std::size_t LargestAllocation();

}  // namespace testsupport
