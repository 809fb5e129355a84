#pragma once
// The process's peak resident memory (VmHWM of /proc/self/status), which a
// bench resets before each run so that the figure is that run's own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// Sets the peak back to what the process holds now (false when the system
// does not let it).
inline bool ResetPeakMemory() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

// The peak, or what the process holds now (VmRSS), in megabytes; -1 when
// unknown.
inline double ResidentMegabytes(const char* field = "VmHWM:") {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  double kb = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n);
  std::fclose(f);
  return kb < 0 ? -1 : kb / 1024.0;
}

}  // namespace bench
