#include "tests/fuzz/package/fuzz_entries.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/package/data_buffer.h"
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

void FuzzTvData(const uint8_t* data, size_t size) {
  for (uint32_t expected : {0u, 1u, 474100u}) {
    char* payload = nullptr;
    uint32_t payloadSize = expected;
    std::vector<uint8_t> idData(204148);
    uint8_t kind = 0;
    DecodeTvData(data, size, &payload, &payloadSize, idData.data(), &kind);
    FreeBuffer(payload);
  }
}
