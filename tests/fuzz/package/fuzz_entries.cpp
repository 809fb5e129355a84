#include "tests/fuzz/package/fuzz_entries.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/character/parts_database.h"
#include "engine/package/data_buffer.h"
#include "engine/package/data_file.h"
#include "engine/package/package_list.h"
#include "engine/package/pac_archive.h"
#include "engine/package/tv_data.h"

namespace {

// The archive reader reads files, so each input goes to one scratch file.
std::string ScratchPath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("tevora-fuzz-" + std::to_string(::getpid()) + ".pac")).string();
  return path;
}

}  // namespace

void FuzzPacArchive(const uint8_t* data, size_t size) {
  const std::string path = ScratchPath();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return;
  }
  CPacArchive archive;
  archive.Open(path);
  std::vector<uint8_t> prefix(64);
  for (int i = 0; i < archive.GetEntryCount() && i < 64; ++i) {
    archive.ReadEntry(i, prefix.data(), uint32_t(prefix.size()));
    const PacEntry* e = archive.GetEntry(i);
    if (e->size <= (1 << 20)) {
      char* whole = nullptr;
      uint32_t n = 0;
      archive.LoadByName(e->name, &whole, &n);
      FreeBuffer(whole);
    }
  }
  archive.FindEntry("data/none");
  std::remove(path.c_str());
}

namespace {

void DecodeAsked(const uint8_t* data, size_t size, uint32_t expected) {
  static std::vector<uint8_t> idData(204148);
  char* payload = nullptr;
  uint32_t payloadSize = expected;
  uint8_t kind = 0;
  DecodeTvData(data, size, &payload, &payloadSize, idData.data(), &kind);
  FreeBuffer(payload);
}

}  // namespace

void FuzzTvData(const uint8_t* data, size_t size) {
  // The input as a file, asked for any size, a wrong one and a costume's.
  for (uint32_t expected : {0u, 1u, 474100u}) DecodeAsked(data, size, expected);
  // And as a container in the clear, scrambled here as a save scrambles it:
  // mutations of a clear seed reach the zlib stream and the size checks.
  if (size >= 20) {
    std::vector<uint8_t> file(data, data + size);
    ScrambleTvBytes(file[10], file.data() + 12, 8);
    ScrambleTvBytes(file[10], file.data() + 20, size - 20);
    DecodeAsked(file.data(), file.size(), 0);
  }
}

void FuzzPackageMount(const uint8_t* data, size_t size) {
  const std::string path = ScratchPath() + ".mount.pac";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return;
  }
  if (MountPackageFiles({path}) == S_OK) {
    std::vector<std::string> names;
    FindPackageEntries("data/*", names);
    for (size_t i = 0; i < names.size() && i < 16; ++i) {
      char* whole = nullptr;
      uint32_t n = 0;
      if (GetDataFileSize(names[i].c_str()) <= (1 << 20) && LoadDataFile(names[i].c_str(), &whole, &n) == S_OK) {
        FreeDataFile(&whole);
      }
    }
    BuildPartsDatabase();
  }
  UnmountPackages();
  std::remove(path.c_str());
}
