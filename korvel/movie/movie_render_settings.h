#pragma once
// The movie output dialog's settings block, kept from one opening of the
// dialog to the next in "mr.dat" in the user data folder: 864 bytes stored
// raw (little-endian int32 and float64, 260-byte zero-terminated CP932
// strings), with no header, version or checksum. A file read back is outside
// input: it must be exactly 864 bytes, and every field is brought into its
// range on the way in.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace korvel::movie {

inline constexpr size_t kMovieRenderSettingsBytes = 864;
// Bytes of a string field, its terminating zero included.
inline constexpr size_t kMovieSettingsStringBytes = 260;

struct MovieRenderSettings {
  std::string OutputPath;  // UTF-8 in memory, CP932 in the file
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Aspect = 1;  // 0 = 4:3, 1 = 16:9
  double FrameRate = 0.0;  // 24, 30 or 60; 0 before any was chosen
  double BgmStart = 0.0;   // recomputed at every load, like the range
  double RangeStart = 0.0;
  double RangeEnd = 0.0;
  std::string VideoCompressor;  // name without its list suffix; "" uncompressed
  std::string AudioCompressor;
  int32_t Bgm = 1;
  int32_t Se = 1;
  int32_t Glow = 0;
  int32_t AntiAlias = 0;  // position in the anti-alias list, not the kind
  int32_t SoftFilter = 0;
  int32_t DepthOfField = 0;
  int32_t SelfShadow = 0;
  int32_t Physics = 0;
  int32_t SoftShadow = 0;
  bool operator==(const MovieRenderSettings&) const = default;
};

// The block as stored. Strings are cut to 259 bytes of CP932 at a character
// boundary; the reserved field at 832 is 0.
std::array<uint8_t, kMovieRenderSettingsBytes> EncodeMovieRenderSettings(const MovieRenderSettings& s);

// The settings a stored block gives: the defaults unless size is exactly 864;
// each string ends at its first zero or at byte 259; Aspect not 0 or 1 reads
// as 1; a frame rate other than 24, 30 or 60 as 0 (the list's fallback);
// the switches other than 0 or 1 as their defaults; an anti-alias position
// beyond the longest list (8 entries) as 0; reals that are not finite as 0;
// a stored size brought into the size clamps of its aspect.
MovieRenderSettings DecodeMovieRenderSettings(const uint8_t* data, size_t size);

// <user data folder>/mr.dat.
std::filesystem::path MovieRenderSettingsPath();
// The file's settings, or the defaults when it is missing or unreadable.
MovieRenderSettings LoadMovieRenderSettings(const std::filesystem::path& path);
// Replaces the file whole, making its folder when missing (the previous file
// stays when the write fails);
// false on a failure.
bool SaveMovieRenderSettings(const std::filesystem::path& path, const MovieRenderSettings& s);

}  // namespace korvel::movie
