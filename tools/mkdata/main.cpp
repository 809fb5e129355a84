// mkdata: generates the bundled sample content tree.
//
//   mkdata --out <folder> [--seed <n>] [--manual <file.pdf>]
//
// Everything it writes is original and deterministic from the seed. Each
// content kind has its generator (gen_*.cpp, in the rooms README.md lists),
// listed below in the order they run; the finished tree is then packed into
// the program's package folder.
// With --manual it also writes the user's manual there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/own_runtime_folder.h"
#include "tools/mkdata/dancers/character_content.h"
#include "tools/mkdata/generators.h"

namespace {

struct Generator {
  const char* name;
  mkdata::GeneratorFunction run;
};

// The generators, in the order they run.
constexpr Generator kGenerators[] = {
    {"character tables", WriteCharacterContent},
    {"dancer models", mkdata::GenerateDancerModels},
    {"motions", mkdata::GenerateMotions},
    {"stage", mkdata::GenerateStage},
    {"outdoor stages", mkdata::GenerateOutdoorStages},
    {"cameras", mkdata::GenerateCameras},
    {"weather textures", mkdata::GenerateWeatherTextures},
    {"music", mkdata::GenerateMusic},
    {"effects", mkdata::GenerateEffects},
    {"catalogue", mkdata::GenerateCatalog},
    {"sample project", mkdata::GenerateSampleProject},
    {"editing screen", mkdata::GenerateEditScreen},
    {"special bodies", mkdata::GenerateSpecialBodies},
};

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::string manual;
  unsigned seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--manual" && i + 1 < argc) {
      manual = argv[++i];
    } else {
      std::fprintf(stderr, "usage: mkdata --out <folder> [--seed <n>] [--manual <file.pdf>]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "mkdata: --out is required\n");
    return 2;
  }
  // The pictures drawn with Qt want a runtime folder: one of mkdata's own
  // where the build names none.
  const ui::OwnRuntimeFolder runtime;
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "mkdata: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  for (const Generator& g : kGenerators) {
    if (!g.run(out, seed, &error)) {
      std::fprintf(stderr, "mkdata: %s: %s\n", g.name, error.c_str());
      return 1;
    }
  }
  if (!mkdata::PackDataFolder(out, seed, &error)) {
    std::fprintf(stderr, "mkdata: packing: %s\n", error.c_str());
    return 1;
  }
  if (!manual.empty() && !mkdata::WriteManual(manual, &error)) {
    std::fprintf(stderr, "mkdata: manual: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
