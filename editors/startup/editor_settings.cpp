/*
 * Moves an editor's options between registry DWORDs and PindleSettings. Loading starts from the
 * struct's defaults and replaces a field only when its value could be read; saving writes the same
 * names back, so the two lists of names have to match. Anti-aliasing passes through one mode table
 * that turns a mode number into factor, type and sample count, and DeriveAntiAliasMode goes the
 * other way. The adapter record and the warning's flag have their own read and write paths.
 */
#include "editors/startup/editor_settings.h"

#include <algorithm>
#include <cstring>

#include "engine/util/registry.h"
#include "platform/os/registry.h"

namespace {

// The index is the mode number kept in "AntialiasMode", so moving a row changes what stored
// settings mean. Types 2 to 4 sit at modes 5 to 7, which DeriveAntiAliasMode relies on when it
// adds 3.
constexpr AntiAliasModeRow kModes[kAntiAliasModeCount] = {
    {false, 1, 0, 0, 0, "無し"},
    {true, 2, 0, 0, 0, "x2(SSAA画質高)"},
    {true, 4, 0, 0, 0, "x4(SSAA画質高)"},
    {true, 2, 1, 0, 1, "x2(SSAA画質低)"},
    {true, 4, 1, 0, 1, "x4(SSAA画質低)"},
    {true, 1, 2, 2, 0, "x2(MSAA)"},
    {true, 1, 3, 4, 0, "x4(MSAA)"},
    {true, 1, 4, 8, 0, "x8(MSAA)"},
};

// A DWORD value, or nothing (the default stays) when missing or of another type.
bool ReadDword(const char* key, const char* name, uint32_t* out) {
  uint32_t value = 0;
  if (ReadRegDword(key, name, &value) != kRegValueCopied) return false;
  *out = value;
  return true;
}

void ReadFlag(const char* key, const char* name, bool* flag) {
  uint32_t value = *flag ? 1 : 0;
  if (ReadDword(key, name, &value)) *flag = value != 0;
}

}  // namespace

const AntiAliasModeRow& AntiAliasMode(int mode) {
  return mode >= 0 && mode < kAntiAliasModeCount ? kModes[mode] : kModes[0];
}

void ApplyAntiAliasMode(PindleSettings& s, int mode) {
  const AntiAliasModeRow& row = AntiAliasMode(mode);
  // The number is limited in the same way as the row, so mode 9 gives row 0 together with
  // antiAliasMode 0.
  s.antiAliasMode = mode >= 0 && mode < kAntiAliasModeCount ? mode : 0;
  s.antiAlias = row.on;
  s.requestedFactor = row.requestedFactor;
  s.antiAliasType = row.type;
  s.multiSamples = row.samples;
  s.lowQuality = row.lowQuality;
}

int DeriveAntiAliasMode(bool on, int allocatedFactor, int type) {
  if (!on) return 0;
  // A type that does not go with the factor gives mode 0: factor 4 with type 2 counts as off.
  if (allocatedFactor == 4) return type == 0 ? 2 : type == 1 ? 4 : 0;
  if (allocatedFactor == 2) return type == 0 ? 1 : type == 1 ? 3 : 0;
  if (allocatedFactor == 1 && type >= 2 && type <= 4) return type + 3;
  return 0;
}

PindleSettings LoadPindleSettings(bool shiftHeld, const char* key) {
  PindleSettings s;
  uint32_t screenMode = 0;
  ReadDword(key, "ScreenMode", &screenMode);
  s.screenMode = shiftHeld ? 0 : screenMode;
  ReadFlag(key, "Shadow", &s.shadow);
  ReadFlag(key, "SoftShadow", &s.softShadow);
  ReadFlag(key, "HDR", &s.hdr);
  ReadFlag(key, "Softfilter", &s.softFilter);
  uint32_t antialias = 0;  // a missing value reads as 0: factor 2, on
  ReadDword(key, "Antialias", &antialias);
  if (antialias == 4) {
    s.requestedFactor = 4;
    s.antiAlias = true;
  } else if (antialias == 0 || antialias == 2) {
    s.requestedFactor = 2;
    s.antiAlias = true;
  } else if (antialias == 1) {
    s.requestedFactor = 1;
    s.antiAlias = false;
  }
  // The mode decides over "Antialias"; missing, the current mode (1) is applied.
  uint32_t mode = static_cast<uint32_t>(s.antiAliasMode);
  ReadDword(key, "AntialiasMode", &mode);
  // The comparison is unsigned and comes before the cast, so 0xFFFFFFFF becomes mode 0 and not -1.
  // The call also replaces the factor and switch set from "Antialias": a 4 there without
  // "AntialiasMode" ends as mode 1, factor 2.
  ApplyAntiAliasMode(s, mode < static_cast<uint32_t>(kAntiAliasModeCount) ? static_cast<int>(mode) : 0);
  ReadFlag(key, "Physical", &s.physical);
  ReadFlag(key, "Morph", &s.morph);
  ReadFlag(key, "Animation", &s.animation);
  return s;
}

void SavePindleSettings(const PindleSettings& s, int screenMode, int allocatedFactor, const char* key) {
  os::RegistryBatch batch;  // one rewrite of the store for all the values
  const auto flag = [](bool on) { return on ? 1u : 0u; };
  WriteRegDword(key, "ScreenMode", screenMode == 1 ? 1 : 0);
  WriteRegDword(key, "Shadow", flag(s.shadow));
  WriteRegDword(key, "SoftShadow", flag(s.softShadow));
  WriteRegDword(key, "HDR", flag(s.hdr));
  WriteRegDword(key, "Softfilter", flag(s.softFilter));
  // The allocated factor is stored, not the requested one: asked for 4 but given 2, the value is
  // 2. Device multisampling at factor 1 stores 1.
  const uint32_t antialias = s.antiAlias && (allocatedFactor == 4 || allocatedFactor == 2)
                                 ? static_cast<uint32_t>(allocatedFactor)
                                 : 1u;
  WriteRegDword(key, "Antialias", antialias);
  WriteRegDword(key, "AntialiasMode", static_cast<uint32_t>(s.antiAliasMode));
  WriteRegDword(key, "Physical", flag(s.physical));
  WriteRegDword(key, "Morph", flag(s.morph));
  WriteRegDword(key, "Animation", flag(s.animation));
}

DisplayInfo MakeDisplayInfo(const char* driver, const char* description) {
  // The zero fill keeps unused bytes equal from run to run, which the whole-array comparison in
  // CheckDisplayInfo depends on.
  DisplayInfo info{};
  const auto put = [&info](const char* text, size_t offset, size_t room) {
    if (!text) return;
    // At most 511 bytes are copied, so each 512-byte field keeps a terminating zero and longer
    // text is cut.
    const size_t n = std::min(std::strlen(text), room - 1);
    std::memcpy(info.data() + offset, text, n);
  };
  put(driver, 0, 512);
  put(description, 512, 512);
  return info;
}

bool CheckDisplayInfo(bool fullScreenRequested, const DisplayInfo& current, const char* key) {
  DisplayInfo stored{};
  const bool same =
      ReadRegBinary(key, "DisplayInfo", stored.data(), kDisplayInfoSize) == kRegValueCopied && stored == current;
  // The store is written again, and flushed to the disk, only for a value it
  // does not hold yet: every start on the same adapter would otherwise wait
  // for the disk before its first frame.
  if (!same) WriteRegBinary(key, "DisplayInfo", current.data(), kDisplayInfoSize);
  // The first start on a new adapter returns false but leaves its record stored; the next start on
  // it finds the record equal and may go full screen.
  return fullScreenRequested && same;
}

int ReadCheckDialogFlag(uint8_t* flag) {
  uint32_t value = 0;
  const RegReadResult r = ReadRegDword(kPindleRegistryKey, "CheckDialogDraw", &value);
  if (r != kRegValueMissing) {
    // A value of another type exists but is not copied: it reads as 0 (do not show).
    *flag = r == kRegValueCopied && value == 1 ? 1 : 0;
    return 0;
  }
  return WriteRegDword(kPindleRegistryKey, "CheckDialogDraw", *flag) ? 1 : 2;
}

void WriteCheckDialogFlag(bool dontShowAgain) {
  // The stored number means "show", so a ticked box stores 0, which ReadCheckDialogFlag later
  // hands back as flag 0.
  WriteRegDword(kPindleRegistryKey, "CheckDialogDraw", dontShowAgain ? 0u : 1u);
}
