// System helpers of the engine that stand free of any window: the version
// checks the programs make before taking a path that older systems lack, the
// processor's APIC id and a random number in a range. Starting other programs
// and opening a file with the desktop's program need the desktop's process
// and URL services, and live with the window functions (platform/ui/programs.h).
#pragma once

// Whether this system offers what Windows XP (themed dialog backgrounds),
// Windows Vista (a composited desktop, where a 3D picture is had from the
// renderer and not from the window) and Windows 7 brought. See the .cpp for
// why each answers as it does.
bool IsWinXPOrLater();
bool IsVistaOrLater();
bool IsWin7OrLater();
// The same rules for a given Windows version: XP is 5.1 and later, Vista 6.0
// and later, 7 is 6.1 and later.
bool IsWinXPOrLater(int major, int minor);
bool IsVistaOrLater(int major, int minor);
bool IsWin7OrLater(int major, int minor);

// Bits 24..31 of EBX of CPUID leaf 1: the initial APIC id of the processor
// running the call (0 where there is no CPUID).
int GetCurrentApicId();
// a + rand() / 32767 x (b - a) with the C runtime's generator; a when b is a.
double RandomBetween(double a, double b);
