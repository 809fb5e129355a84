// mkdata: generates the bundled sample content tree.
//
//   mkdata --out <folder> [--seed <n>]
//
// Everything it writes is original and deterministic from the seed. Each content
// format adds its generator here as the format's writer lands.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "character_content.h"

int main(int argc, char** argv) {
  std::string out;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: mkdata --out <folder> [--seed <n>]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "mkdata: --out is required\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "mkdata: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  if (!WriteCharacterContent(out, seed, &error)) {
    std::fprintf(stderr, "mkdata: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
