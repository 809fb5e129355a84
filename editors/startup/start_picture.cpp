/*
 * Keeps a picture of the start screen in a cache file and hands it out only while it still fits.
 * The key is a hash over the path, size and modification time of the input files plus the settings
 * text, so a change in one of these makes the stored picture stale. StartPictureLoading hashes the
 * program and its data folder and reads the file on a worker thread; Key and Take wait for that
 * thread before they touch its results.
 */
#include "editors/startup/start_picture.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/package/package_list.h"
#include "engine/util/bounded_bytes.h"
#include "platform/os/file_io.h"
#include "platform/os/fnv1a.h"
#include "platform/os/paths.h"

namespace pindle {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'S', 'P'};
// The reader refuses other numbers, so a change of the file layout needs a new one here.
constexpr uint32_t kVersion = 1;
// Reader and writer share this limit; a longer key is neither written nor accepted.
constexpr uint32_t kMaxKeyBytes = 256;
// A picture larger than a 4096 x 4096 screen is no editing screen.
constexpr uint32_t kMaxSide = 4096;

// FNV-1a continued over each piece.
void Mix(uint64_t& hash, std::string_view bytes) {
  // A separator, so that "ab" + "c" and "a" + "bc" differ.
  hash = os::Fnv1aStep(os::Fnv1a(bytes, hash), 0xff);
}

// One line per file: its path, size and modification time.
std::string FileLine(const std::filesystem::path& path, const std::filesystem::directory_entry& entry) {
  // The error_code overloads report failures without throwing, so a file that vanishes during the
  // walk does not end the program. Folders count as size 0.
  std::error_code ec;
  const auto size = entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
  const auto time = entry.last_write_time(ec).time_since_epoch().count();
  // Two spaces, up to 20 digits and up to 20 characters with a sign need 43 bytes with the
  // terminator.
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, " %" PRIuMAX " %" PRIdMAX, static_cast<uintmax_t>(size),
                static_cast<intmax_t>(time));
  return path.string() + numbers;
}

// The lines of an input: one for a file, one for each entry below a folder.
void AddInput(const std::filesystem::path& input, std::vector<std::string>& lines) {
  std::error_code ec;
  const std::filesystem::directory_entry top(input, ec);
  if (ec || !top.exists(ec)) {
    // A missing input still adds a line, so the key changes once the file appears.
    lines.push_back(input.string() + " missing");
    return;
  }
  lines.push_back(FileLine(input, top));
  if (!top.is_directory(ec)) return;
  // The loop is written out because increment(ec) reports an error through ec, where a range-for
  // would throw. An error ends the walk and keeps the lines gathered so far.
  for (std::filesystem::recursive_directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec))
    lines.push_back(FileLine(it->path(), *it));
}

}  // namespace

std::filesystem::path StartPicturePath(std::string_view program) {
  return os::UserCacheFolder() / (std::string(program) + "-start-screen.bin");
}

// Sorting all the lines together also makes the order of the inputs irrelevant.
uint64_t HashStartPictureInputs(const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::string> lines;
  for (const std::filesystem::path& input : inputs) AddInput(input, lines);
  // A folder's entries come in the file system's order.
  std::sort(lines.begin(), lines.end());
  uint64_t hash = os::kFnv1aBasis;
  for (const std::string& line : lines) Mix(hash, line);
  return hash;
}

std::string StartPictureKey(uint64_t inputsHash, std::string_view settings) {
  Mix(inputsHash, settings);
  // 16 hex digits and the terminator; leading zeros keep the length fixed.
  char key[17];
  std::snprintf(key, sizeof key, "%016" PRIx64, inputsHash);
  return key;
}

std::string StartPictureKey(const std::vector<std::filesystem::path>& inputs, std::string_view settings) {
  return StartPictureKey(HashStartPictureInputs(inputs), settings);
}

std::string StartPictureSettingsText(const PindleSettings& s) {
  // A render setting missing from this text can change without making the picture stale. The mode
  // number is left out, but the values of its row are in.
  return "shadow=" + std::to_string(s.shadow) + " softShadow=" + std::to_string(s.softShadow) +
         " hdr=" + std::to_string(s.hdr) + " softFilter=" + std::to_string(s.softFilter) +
         " antiAlias=" + std::to_string(s.antiAlias) + " factor=" + std::to_string(s.requestedFactor) +
         " type=" + std::to_string(s.antiAliasType) + " samples=" + std::to_string(s.multiSamples) +
         " low=" + std::to_string(s.lowQuality) + " morph=" + std::to_string(s.morph);
}

std::optional<StoredStartPicture> ReadStartPictureFile(const std::filesystem::path& path) {
  // The 16 is four 32-bit fields: version, key length, width and height. The limit comes to 276 +
  // 67,108,864 bytes.
  constexpr size_t kMaxBytes = sizeof kMagic + 16 + kMaxKeyBytes + static_cast<size_t>(kMaxSide) * kMaxSide * 4;
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(path, bytes, kMaxBytes)) return std::nullopt;
  BoundedReader in(bytes);
  const uint8_t* magic = in.TakeBytes(sizeof kMagic, "magic");
  if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return std::nullopt;
  if (in.Get<uint32_t>("version") != kVersion) return std::nullopt;
  const uint32_t keyLength = in.Get<uint32_t>("key length");
  if (keyLength > kMaxKeyBytes) return std::nullopt;
  const uint8_t* key = in.TakeBytes(keyLength, "key");
  StoredStartPicture stored;
  StartPicture& picture = stored.picture;
  picture.width = in.Get<uint32_t>("width");
  picture.height = in.Get<uint32_t>("height");
  // Read errors from the key and both sizes are caught here together, before the key is used. The
  // side limits also bound the allocation below.
  if (!in.Ok() || picture.width == 0 || picture.height == 0 || picture.width > kMaxSide || picture.height > kMaxSide)
    return std::nullopt;
  const size_t pixelBytes = static_cast<size_t>(picture.width) * picture.height * 4;
  // The pixels end the file exactly.
  if (in.Remaining() != pixelBytes) return std::nullopt;
  stored.key.assign(reinterpret_cast<const char*>(key), keyLength);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  in.GetBytes(picture.pixels.data(), pixelBytes, "pixels");
  if (!in.Ok()) return std::nullopt;
  return stored;
}

bool WriteStartPicture(const std::filesystem::path& path, std::string_view key, const StartPicture& picture) {
  // The pixel count must match the sides, because the reader refuses a file whose remaining bytes
  // differ from width x height x 4.
  if (picture.width == 0 || picture.height == 0 || picture.width > kMaxSide || picture.height > kMaxSide ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height || key.size() > kMaxKeyBytes)
    return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(sizeof kMagic + 16 + key.size() + picture.pixels.size() * 4);
  ByteWriter out(bytes);
  out.PutBytes(kMagic, sizeof kMagic);
  out.Put(kVersion);
  out.Put(static_cast<uint32_t>(key.size()));
  out.PutBytes(key);
  out.Put(picture.width);
  out.Put(picture.height);
  out.PutBytes(picture.pixels.data(), picture.pixels.size() * 4);
  std::error_code ec;
  // The error is not looked at; the result comes from the write alone.
  std::filesystem::create_directories(path.parent_path(), ec);
  return os::WriteFileAtomic(path, bytes.data(), bytes.size());
}

StartPictureLoading::StartPictureLoading(std::string program) : m_path(StartPicturePath(program)) {
  // Started in the body, not in the initialiser list, so that the members the thread uses are
  // already constructed.
  m_thread = std::thread([this] {
    std::error_code ec;
    // The link leads to the running program's own file, so a rebuilt program with a new size or
    // time gets a new key.
    m_inputsHash = HashStartPictureInputs({std::filesystem::read_symlink("/proc/self/exe", ec), os::AppFolder() / "data"});
    m_stored = ReadStartPictureFile(m_path);
  });
}

// The thread works on this object's members, and destroying a std::thread that is still joinable
// terminates the program.
StartPictureLoading::~StartPictureLoading() { Wait(); }

void StartPictureLoading::Wait() {
  // The test makes repeated calls harmless, as a second join would throw. After the join the
  // thread's results can be read without a lock.
  if (m_thread.joinable()) m_thread.join();
}

std::string StartPictureLoading::Key(std::string_view settings) {
  Wait();
  std::vector<std::filesystem::path> packages;
  for (const std::string& package : FindPackageCandidateFiles()) packages.emplace_back(package);
  // The package files are hashed here, on the calling thread, and combined with the worker's hash.
  const uint64_t hash = m_inputsHash ^ HashStartPictureInputs(packages);
  return StartPictureKey(hash, settings);
}

std::optional<StartPicture> StartPictureLoading::Take(std::string_view key, uint32_t width, uint32_t height) {
  Wait();
  std::optional<StoredStartPicture> stored = std::move(m_stored);
  // A moved-from optional still counts as filled, so it is emptied by hand. The picture can thus
  // be taken once, and a mismatch below discards it too.
  m_stored.reset();
  if (!stored || stored->key != key || stored->picture.width != width || stored->picture.height != height)
    return std::nullopt;
  return std::move(stored->picture);
}

}  // namespace pindle
