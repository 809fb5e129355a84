/*
 * Builds, stores and checks a small text note about a replayed list. The stored note is compared
 * as a whole with freshly built text, so nothing ever parses it and its format can change freely:
 * old notes merely stop matching.
 */
#include "platform/gfx/warm_up_stamp.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/os/file_io.h"
#include "platform/os/fnv1a.h"
#include "platform/os/paths.h"

namespace gfx {
namespace {

constexpr size_t kMaxStampBytes = 4096;

std::string EnvText(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The folder Mesa keeps its shader cache in, as Mesa finds it.
std::filesystem::path MesaCacheFolder() {
  // EnvText gives empty text for an unset variable, so set but empty counts as unset too.
  if (const std::string dir = EnvText("MESA_SHADER_CACHE_DIR"); !dir.empty()) return dir;
  if (const std::string xdg = EnvText("XDG_CACHE_HOME"); !xdg.empty())
    return std::filesystem::path(xdg) / "mesa_shader_cache";
  return std::filesystem::path(EnvText("HOME")) / ".cache" / "mesa_shader_cache";
}

}  // namespace

std::string WarmUpStampText(const std::string& listBytes, const std::string& driver) {
  return "list " + std::to_string(os::Fnv1a(listBytes)) + " " + std::to_string(listBytes.size()) + "\ndriver " + driver +
         "\ncache " + MesaCacheFolder().string() + "\n";
}

std::filesystem::path WarmUpStampPath(const std::filesystem::path& listPath) {
  // Lists with the same file name in different folders share one note; the hash and size in its
  // text tell them apart.
  return os::UserCacheFolder() / "start-draws" / (listPath.filename().string() + ".replayed");
}

bool WarmUpStampHolds(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  if (!std::filesystem::is_directory(MesaCacheFolder(), ec)) return false;
  std::vector<uint8_t> bytes;
  if (!os::ReadWholeFile(path, bytes, kMaxStampBytes)) return false;
  return std::string(bytes.begin(), bytes.end()) == text;
}

bool WriteWarmUpStamp(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // The error code keeps this from throwing; the result reported is that of the write alone.
  std::filesystem::create_directories(path.parent_path(), ec);
  return os::WriteFileAtomic(path, text.data(), text.size());
}

}  // namespace gfx
