// System helpers of the engine that stand free of any window: the Windows
// version the suite reports itself running on, starting other programs,
// the processor's APIC id and a random number in a range.
#pragma once

#include <cstdint>

// The version the programs report (they were written for Windows XP to 7
// and behave here as on Windows 7, 6.1).
inline constexpr int kReportedWindowsMajor = 6;
inline constexpr int kReportedWindowsMinor = 1;

// The three version tests, for the reported version and for a given one.
bool IsWinXPOrLater();
bool IsVistaOrLater();
bool IsWin7OrLater();
bool IsWinXPOrLater(int major, int minor);
bool IsVistaOrLater(int major, int minor);
bool IsWin7OrLater(int major, int minor);

// Starts program with its arguments (split at blanks; double quotes group,
// no shell is involved) and, with wait, checks every second until it has
// ended. 0 when it started, 1 when it could not be started.
int RunProgram(const char* program, const char* arguments, int wait);
// Opens a file with the desktop's program for it; 1 when that was started.
int ShellOpen(const char* file);
// Bits 24..31 of EBX of CPUID leaf 1: the initial APIC id of the processor
// running the call (0 where there is no CPUID).
int GetCurrentApicId();
// a + rand() / 32767 x (b - a) with the C runtime's generator; a when b is a.
double RandomBetween(double a, double b);
