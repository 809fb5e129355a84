#pragma once
// Seconds to stream timestamps for seeking. A file's time base and start time
// are outside input: a time base of a nanosecond or less with a long seek, or
// a start near the end of the range, must give a timestamp, not overflow.
#include <cstdint>

namespace media {

// The timestamp start + seconds / (num / den), held to the int64 range (a
// negative, NaN or infinite seconds counts as 0; a time base that is not
// positive gives start).
int64_t StreamTimestampAt(double seconds, int timeBaseNum, int timeBaseDen, int64_t start);

}  // namespace media
