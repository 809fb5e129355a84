#include "engine/util/system_functions.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/os/crt_rand.h"

bool IsWinXPOrLater(int major, int minor) { return major > 5 || (major == 5 && minor != 0); }
bool IsVistaOrLater(int major, int) { return major >= 6; }
bool IsWin7OrLater(int major, int minor) { return major > 6 || (major == 6 && minor != 0); }

// This system is no Windows, so no Windows version number is true of it; the
// checks answer what their callers ask. Each guards a path that older Windows
// lacked, and this system takes every one of those paths: the dialogs' themed
// backgrounds are drawn by Qt's style (XP); every picture of a view (a face
// thumbnail, a movie frame) is read back from the renderer, which draws off
// the screen, never copied out of a window (Vista); and nothing the programs
// ask of Windows 7 is missing. So all three hold.
bool IsWinXPOrLater() { return true; }
bool IsVistaOrLater() { return true; }
bool IsWin7OrLater() { return true; }

int GetCurrentApicId() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d)) return static_cast<int>(b >> 24);
#endif
  return 0;
}

double RandomBetween(double a, double b) {
  if (b == a) return a;
  return a + os::Rand() / static_cast<double>(os::kRandMax) * (b - a);
}
