// pacdat-pack: packs a folder tree into a package archive.
//
//   pacdat-pack [options] <source folder> <output archive>
//     --mode N        scramble mode 0..3 (default 2); 3 makes a user package
//     --key-length K  key length k of modes 0..2 (default 52; mode 1 at most 52):
//                     the first k / 2 bytes of every stream are scrambled
//     --user-id HEX   the 32 lower-case hexadecimal digits of a user package
//     --value N       the header's packer value (default 0)
//     --time T        the header's time value instead of the current time counter
//                     (for reproducible archives; not 0)
//
// Every non-hidden file below the source folder except "*.exe" becomes an entry
// named "data/" + its path below the folder; in a user package the content
// folders (cos, body, mot, ...) go under "user<id>/data/".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/package/pac_writer.h"
#include "engine/package/package_constants.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pacdat-pack [--mode 0..3] [--key-length K] [--user-id HEX] [--value N] [--time T]\n"
               "                   <source folder> <output archive>\n");
  return 2;
}

bool ParseNumber(const char* text, unsigned long max, unsigned long& out) {
  char* end = nullptr;
  out = std::strtoul(text, &end, 0);
  return end != text && *end == '\0' && out <= max;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long mode = 2, keyLength = 52, value = 0, timeValue = 0;
  std::string userId, source, output;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--mode" && hasValue) {
      if (!ParseNumber(argv[++i], 3, mode)) return Usage();
    } else if (arg == "--key-length" && hasValue) {
      if (!ParseNumber(argv[++i], 255, keyLength)) return Usage();
    } else if (arg == "--user-id" && hasValue) {
      userId = argv[++i];
    } else if (arg == "--value" && hasValue) {
      if (!ParseNumber(argv[++i], 0x7FFFFFFF, value)) return Usage();
    } else if (arg == "--time" && hasValue) {
      if (!ParseNumber(argv[++i], 0xFFFFFFFF, timeValue) || timeValue == 0) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (source.empty()) {
      source = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return Usage();
    }
  }
  if (source.empty() || output.empty()) return Usage();
  std::error_code ec;
  if (!std::filesystem::is_directory(source, ec)) {
    std::fprintf(stderr, "pacdat-pack: %s is not a folder\n", source.c_str());
    return 1;
  }

  const std::string key = mode == 3 ? userId : pkgconst::PackageKeyPrefix(int(keyLength));
  CPacWriter writer;
  const int created = writer.Create(output, source, int32_t(value), uint8_t(mode), key);
  if (created == kPacCreateBadKey) {
    std::fprintf(stderr, "pacdat-pack: %s\n",
                 mode == 3 ? "a user package needs --user-id with 32 lower-case hexadecimal digits"
                           : "mode 1 takes a key length of at most 52");
    return 2;
  }
  if (created != kPacCreateOk) {
    std::fprintf(stderr, "pacdat-pack: cannot create %s\n", output.c_str());
    return 1;
  }
  if (timeValue != 0) writer.SetTimeValue(uint32_t(timeValue));
  int written = 0;
  for (int n; (n = writer.AddNextEntry()) >= 0;) written = n;
  if (written != writer.EntryCount()) {
    std::fprintf(stderr, "pacdat-pack: cannot pack entry %d of %s\n", written, source.c_str());
    writer.Abandon();
    return 1;
  }
  if (writer.Finish() != 0) {
    std::fprintf(stderr, "pacdat-pack: cannot write %s\n", output.c_str());
    return 1;
  }
  std::printf("pacdat-pack: %d files into %s\n", written - 1, output.c_str());
  return 0;
}
