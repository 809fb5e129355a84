/*
 * Converts the movie dialog's settings between a struct and a fixed-offset byte block, and loads
 * or saves that block as a file. Encoding and decoding go through the same offset table, so a
 * field's place is defined once for both directions. Saving encodes first and then writes the
 * whole block. Loading hands the bytes read to the decoder, which replaces out-of-range values
 * instead of rejecting the block.
 */
#include "korvel/movie/movie_render_settings.h"

#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/util/folders.h"
#include "korvel/movie/movie_dialog_values.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"

namespace korvel::movie {
namespace {

// [SECTION] Field offsets of the block.
constexpr size_t kOutputPath = 0;
// The offsets are the file format. Moving a field while the total stays 864 bytes would let old
// files pass the size check and be misread.
constexpr size_t kWidth = 260;
constexpr size_t kHeight = 264;
constexpr size_t kAspect = 268;
constexpr size_t kFrameRate = 272;
constexpr size_t kBgmStart = 280;
constexpr size_t kRangeStart = 288;
constexpr size_t kRangeEnd = 296;
// Each string field takes 260 bytes: 304 + 260 = 564, and 564 + 260 = 824, where the switches
// begin.
constexpr size_t kVideoCompressor = 304;
constexpr size_t kAudioCompressor = 564;
constexpr size_t kBgm = 824;
constexpr size_t kSe = 828;
// 832 is reserved: never read, written as 0.
constexpr size_t kGlow = 836;
constexpr size_t kAntiAlias = 840;
constexpr size_t kSoftFilter = 844;
constexpr size_t kDepthOfField = 848;
constexpr size_t kSelfShadow = 852;
constexpr size_t kPhysics = 856;
// The last field ends at 860 + 4 = 864, the block's full size.
constexpr size_t kSoftShadow = 860;

// The longest anti-alias list: five supersampled entries and three multisampled.
constexpr int32_t kAntiAliasPositions = 8;

using Block = std::array<uint8_t, kMovieRenderSettingsBytes>;

// Shifting an unsigned copy fixes the byte order whatever the host's: 1920 (0x780) is stored as 80
// 07 00 00.
void PutI32(Block& b, size_t at, int32_t v) {
  const auto u = uint32_t(v);
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
}
void PutF64(Block& b, size_t at, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(u >> (8 * i));
}
// CP932, cut to 259 bytes between characters; a path's characters CP932 lacks
// are kept as the engine's path escapes, whole.
void PutString(Block& b, size_t at, const std::string& utf8) {
  // The 259-byte limit leaves the field's last byte untouched, so the terminating zero comes from
  // the block having been cleared beforehand.
  const std::string cp932 = os::CutCp932Path(os::Utf8ToCp932Path(utf8), kMovieSettingsStringBytes - 1);
  std::memcpy(b.data() + at, cp932.data(), cp932.size());
}

int32_t GetI32(const uint8_t* d, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t(d[at + size_t(i)]) << (8 * i);
  return int32_t(u);
}
double GetF64(const uint8_t* d, size_t at) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= uint64_t(d[at + size_t(i)]) << (8 * i);
  double v;
  std::memcpy(&v, &u, 8);
  // NaN and infinities end here, so callers can compare or use the value without checking again.
  return std::isfinite(v) ? v : 0.0;
}
std::string GetString(const uint8_t* d, size_t at) {
  // The scan stops at byte 259 even without a zero, so an unterminated string cannot run into the
  // next field.
  size_t n = 0;
  while (n < kMovieSettingsStringBytes - 1 && d[at + n] != 0) ++n;
  return os::Cp932ToUtf8(std::string(reinterpret_cast<const char*>(d + at), n));
}
int32_t Switch(const uint8_t* d, size_t at, int32_t fallback) {
  const int32_t v = GetI32(d, at);
  return v == 0 || v == 1 ? v : fallback;
}

}  // namespace

Block EncodeMovieRenderSettings(const MovieRenderSettings& s) {
  // The zero fill supplies the string terminators and the reserved bytes, and makes equal settings
  // encode to equal bytes.
  Block b{};
  PutString(b, kOutputPath, s.OutputPath);
  PutI32(b, kWidth, s.Width);
  PutI32(b, kHeight, s.Height);
  PutI32(b, kAspect, s.Aspect);
  PutF64(b, kFrameRate, s.FrameRate);
  PutF64(b, kBgmStart, s.BgmStart);
  PutF64(b, kRangeStart, s.RangeStart);
  PutF64(b, kRangeEnd, s.RangeEnd);
  PutString(b, kVideoCompressor, s.VideoCompressor);
  PutString(b, kAudioCompressor, s.AudioCompressor);
  PutI32(b, kBgm, s.Bgm);
  PutI32(b, kSe, s.Se);
  PutI32(b, kGlow, s.Glow);
  PutI32(b, kAntiAlias, s.AntiAlias);
  PutI32(b, kSoftFilter, s.SoftFilter);
  PutI32(b, kDepthOfField, s.DepthOfField);
  PutI32(b, kSelfShadow, s.SelfShadow);
  PutI32(b, kPhysics, s.Physics);
  PutI32(b, kSoftShadow, s.SoftShadow);
  return b;
}

MovieRenderSettings DecodeMovieRenderSettings(const uint8_t* d, size_t size) {
  MovieRenderSettings s;
  // An empty or truncated file ends here as well, giving the defaults.
  if (!d || size != kMovieRenderSettingsBytes) return s;
  const MovieRenderSettings defaults;
  s.OutputPath = GetString(d, kOutputPath);
  s.Aspect = Switch(d, kAspect, defaults.Aspect);
  // The aspect must be decoded first, because the size limits depend on it.
  const MovieSize size2 = ClampMovieSize(s.Aspect, {GetI32(d, kWidth), GetI32(d, kHeight)});
  s.Width = size2.width;
  s.Height = size2.height;
  const double rate = GetF64(d, kFrameRate);
  // Exact comparison works because these three rates have exact double representations; 29.97
  // becomes 0.
  s.FrameRate = rate == 24.0 || rate == 30.0 || rate == 60.0 ? rate : 0.0;
  s.BgmStart = GetF64(d, kBgmStart);
  s.RangeStart = GetF64(d, kRangeStart);
  s.RangeEnd = GetF64(d, kRangeEnd);
  s.VideoCompressor = GetString(d, kVideoCompressor);
  s.AudioCompressor = GetString(d, kAudioCompressor);
  s.Bgm = Switch(d, kBgm, defaults.Bgm);
  s.Se = Switch(d, kSe, defaults.Se);
  s.Glow = Switch(d, kGlow, 0);
  const int32_t position = GetI32(d, kAntiAlias);
  // Position 7 is kept, while 8 and -1 become 0.
  s.AntiAlias = position >= 0 && position < kAntiAliasPositions ? position : 0;
  s.SoftFilter = Switch(d, kSoftFilter, 0);
  s.DepthOfField = Switch(d, kDepthOfField, 0);
  s.SelfShadow = Switch(d, kSelfShadow, 0);
  s.Physics = Switch(d, kPhysics, 0);
  s.SoftShadow = Switch(d, kSoftShadow, 0);
  return s;
}

std::filesystem::path MovieRenderSettingsPath() {
  return std::filesystem::path(os::Cp932ToUtf8(GetUserDataFolder())) / "mr.dat";
}

MovieRenderSettings LoadMovieRenderSettings(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  // One byte more than a block: a longer file is not a settings block.
  if (!os::ReadWholeFile(path, bytes, kMovieRenderSettingsBytes + 1)) return {};
  return DecodeMovieRenderSettings(bytes.data(), bytes.size());
}

bool SaveMovieRenderSettings(const std::filesystem::path& path, const MovieRenderSettings& s) {
  const Block b = EncodeMovieRenderSettings(s);
  std::error_code ec;
  // The error is ignored because a folder that could not be made shows up as a failed write below.
  std::filesystem::create_directories(path.parent_path(), ec);
  return os::WriteFileAtomic(path, b.data(), b.size());
}

}  // namespace korvel::movie
