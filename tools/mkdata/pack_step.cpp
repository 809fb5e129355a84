// Packs the finished data folder with the system's packer into
// "<app>/pacdat/sample_content.pac", where the package mount finds it (the
// program's own "pacdat" folder). Entries are named "data/" + the path below
// the folder. The archive's time stamp and its filler bytes come from the
// seed, so the same seed gives the same archive.
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/package/pac_writer.h"
#include "engine/package/package_constants.h"
#include "platform/os/crt_rand.h"
#include "tools/mkdata/generators.h"

namespace mkdata {

bool PackDataFolder(const std::filesystem::path& dataFolder, unsigned seed, std::string* error) {
  const std::filesystem::path output = dataFolder.parent_path() / "pacdat" / "sample_content.pac";
  std::error_code ec;
  std::filesystem::create_directories(output.parent_path(), ec);
  os::Srand(seed ^ 0x5A3u);  // the packer's filler bytes come from rand()
  CPacWriter writer;
  if (writer.Create(output.string(), dataFolder.string(), 0, 2, pkgconst::PackageKeyPrefix(52)) != kPacCreateOk) {
    *error = "cannot create " + output.string();
    return false;
  }
  // Newer than the character package, so its entries are looked up first.
  writer.SetTimeValue(0x20100000u + seed);
  int written = 0;
  for (int n; (n = writer.AddNextEntry()) >= 0;) written = n;
  if (written != writer.EntryCount()) {
    writer.Abandon();
    *error = "cannot pack entry " + std::to_string(written) + " of " + dataFolder.string();
    return false;
  }
  if (writer.Finish() != 0) {
    *error = "cannot write " + output.string();
    return false;
  }
  return true;
}

}  // namespace mkdata
