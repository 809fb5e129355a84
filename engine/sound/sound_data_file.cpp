/*
 * Fetches a sound file's bytes through the data-file loader, or turns its name into a disk path.
 */
#include "engine/sound/sound_data_file.h"

#include "engine/package/data_file.h"
#include "engine/limits.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"

bool LoadSoundDataFile(const char* path, std::vector<uint8_t>* out) {
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(path, &data, &size) != S_OK || !data) return false;
  bool ok = size <= kMaxDataFileBytes;
  if (ok) out->assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
  // The loader's block is released whether or not the size was accepted; out is left untouched on
  // failure.
  FreeDataFile(&data);
  return ok;
}

std::filesystem::path SoundDiskPath(const char* path) {
  std::filesystem::path p(os::Cp932ToUtf8(os::NormalizeSeparators(path)));
  if (p.is_absolute()) return p;
  if (auto found = os::ResolveDataPath(os::AppFolder(), path)) return *found;
  // Nothing was found, so this path may name a file yet to be written.
  return os::AppFolder() / p;
}
