#pragma once
// The fixed values that package archives and save containers are built with.
//
// Every one of them is our own choice; the packer, the archive reader, the
// container writer and the container reader all take them from here, so an
// archive or container written by one build reads back in every other build.
// Changing any of them makes every existing archive or user file unreadable.
//
//   kPacGenuineMarker   name of entry 0 of every archive (56 characters). An
//                       archive whose first entry has another name is refused.
//   kPacPackageKey      the 52-byte key of scramble mode 1 (reader side; the
//                       packer is given the same bytes, see PackageKeyPrefix).
//   kPacUserFillerKey   the 50-character key that mode-3 (user) packages carry;
//                       its length k = 50 scrambles the first 25 data bytes.
//   kPacMode0Xor        the byte every table/data byte is XORed with in mode 0.
//   kPacMode2Start,
//   kPacMode3Start      start values of the running byte r of modes 2 and 3.
//   PacRunningStep      the step r -> next r shared by modes 2 and 3: an affine
//                       map modulo 256 (odd multiplier, so it visits all 256
//                       values before repeating).
//   TvMaskByte          the container's mask byte for a seed: multiply by an
//                       odd value, add, rotate by three, then set bit 0, so
//                       no seed leaves the bytes unmasked.
//   kTvCurrentId        the 16-byte id that every save of all three editors
//                       records in the edit history.
#include <cstdint>
#include <string>

namespace pkgconst {

inline constexpr char kPacGenuineMarker[] = "data/system/tevora/genuine_package_marker_5d3a9c1e7b2.id";
inline constexpr char kPacPackageKey[] = "Tevora package key: 7Q2m9xK4vR8cL1zN5bJ6hW3dF0sYgTpA";
inline constexpr char kPacUserFillerKey[] = "tevora-user-package-filler-key-4c8e2a6b0d9f1e3a571";

inline constexpr int kPacGenuineMarkerLength = 56;
inline constexpr int kPacPackageKeyLength = 52;
inline constexpr int kPacUserFillerKeyLength = 50;
static_assert(sizeof(kPacGenuineMarker) - 1 == kPacGenuineMarkerLength);
static_assert(sizeof(kPacPackageKey) - 1 == kPacPackageKeyLength);
static_assert(sizeof(kPacUserFillerKey) - 1 == kPacUserFillerKeyLength);

inline constexpr uint8_t kPacMode0Xor = 0xA7;
inline constexpr uint8_t kPacMode2Start = 0x3B;
inline constexpr uint8_t kPacMode3Start = 0xC5;

// Running-byte step of scramble modes 2 and 3.
constexpr uint8_t PacRunningStep(uint8_t r) {
  return static_cast<uint8_t>(r * 29u + 0x65u);
}

// Mask byte of the save container for one seed byte.
constexpr uint8_t TvMaskByte(uint8_t seed) {
  const uint8_t v = static_cast<uint8_t>(seed * 167u + 0x5Au);
  return static_cast<uint8_t>(((v << 3) | (v >> 5)) | 0x01);
}

inline constexpr uint8_t kTvCurrentId[16] = {
    0x54, 0x56, 0x4F, 0x52, 0x41, 0x2D, 0x8E, 0x31,
    0xC2, 0x47, 0x0B, 0xD9, 0x66, 0x1A, 0xF3, 0x05};

// The first k bytes of the package key, repeated when k exceeds its length:
// the key the packer is given for an archive whose key length is k.
std::string PackageKeyPrefix(int k);

}  // namespace pkgconst
