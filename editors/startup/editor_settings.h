// An editor's settings under its registry key: the display mode it
// starts in, the render switches, the anti-aliasing mode, the physics, gaze and
// animation flags, the adapter identifier that allows a full-screen start, and
// the oversized-part warning's flag. Plain values; the frame reads them when it
// is made and writes them when it goes.
#pragma once

#include <array>
#include <cstdint>

inline constexpr char kPindleRegistryKey[] = "HKEY_CURRENT_USER\\Software\\Tevora\\Pindle";
inline constexpr int kDisplayInfoSize = 1100;
using DisplayInfo = std::array<uint8_t, kDisplayInfoSize>;

// One row of the anti-aliasing mode table (modes 0..7).
struct AntiAliasModeRow {
  bool on;
  int requestedFactor;
  int type;         // 0 supersampled high, 1 supersampled low, 2/3/4 device 2/4/8 samples
  int samples;      // device multisample count
  int lowQuality;   // the engine's multisample flag
  const char* text; // the settings dialog's item text (UTF-8)
};
inline constexpr int kAntiAliasModeCount = 8;
// The row of a mode; any unknown value reads as mode 0.
const AntiAliasModeRow& AntiAliasMode(int mode);

struct PindleSettings {
  uint32_t screenMode = 0;  // "ScreenMode" as read (0 when Shift was held)
  bool shadow = false, softShadow = false, hdr = false, softFilter = false;
  bool antiAlias = true;
  int requestedFactor = 2;
  int antiAliasType = 0;
  int multiSamples = 0;
  int lowQuality = 0;
  int antiAliasMode = 1;
  bool physical = true, morph = true, animation = true;
};

// Puts a mode's row into the settings (mode, on, factor, type, samples, flag).
void ApplyAntiAliasMode(PindleSettings& s, int mode);
// The mode the engine state stands for: off → 0; factor 4: type 0 → 2, 1 → 4;
// factor 2: type 0 → 1, 1 → 3; factor 1: types 2, 3, 4 → 5, 6, 7; else 0.
int DeriveAntiAliasMode(bool on, int allocatedFactor, int type);

// Reads every value of the key in the frame's order; missing values keep the
// defaults. With shiftHeld "ScreenMode" reads as 0.
// key: the editor's settings key (the costume editor keeps the same values
// under its own).
PindleSettings LoadPindleSettings(bool shiftHeld, const char* key = kPindleRegistryKey);
// Writes every value except "DisplayInfo" and "CheckDialogDraw", in table
// order. screenMode is the frame's current mode (only mode 1 is stored as 1);
// allocatedFactor the anti-aliasing factor the engine could allocate.
void SavePindleSettings(const PindleSettings& s, int screenMode, int allocatedFactor,
                        const char* key = kPindleRegistryKey);

// Start step 5: a requested full-screen start is allowed only when the stored
// "DisplayInfo" equals the current adapter's, byte for byte; the current one is
// stored in either case.
bool CheckDisplayInfo(bool fullScreenRequested, const DisplayInfo& current, const char* key = kPindleRegistryKey);
// The adapter's identifier in the stored form: driver and description, zero padded.
DisplayInfo MakeDisplayInfo(const char* driver, const char* description);

// "CheckDialogDraw": when it exists, *flag becomes (value == 1) and the result
// is 0; when it does not, it is written from *flag (left as it was) and the
// result is 1, or 2 when the write failed.
int ReadCheckDialogFlag(uint8_t* flag);
// The warning's OK: 0 when "don't show again" is checked, else 1.
void WriteCheckDialogFlag(bool dontShowAgain);
