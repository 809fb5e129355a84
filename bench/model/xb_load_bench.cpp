// Figures for the binary model file: milliseconds to load every sample part
// model from its ".XB" (read, ready converted) against the same model from
// its text ".x" (parsed and converted to indexed skinning), in one run.
//
// Usage: bench_xb_load [data folder]   (default: $TEVORA_SAMPLE_DATA, else
// the bin/data folder beside the bench folder).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "platform/d3dx/xfile.h"

namespace fs = std::filesystem;

namespace {

// Both totals are divided by this at the end, so the printed times are means over the passes. The
// first pass counts like the others; there is no warm-up.
constexpr int kRuns = 5;

// Reads the bytes unchanged, as binary. A file that cannot be opened gives an empty string, not an
// error.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder]")) return 0;
  const bench::OwnHome home;
  const fs::path data = bench::SampleDataFolder(argc, argv);
  std::vector<std::pair<std::string, std::string>> models;  // binary, text
  for (const auto& e : fs::recursive_directory_iterator(data)) {
    // The comparison is case-sensitive, so a file ending in ".xb" is passed over.
    if (e.path().extension() != ".XB") continue;
    fs::path text = e.path();
    text.replace_extension(".x");
    // A model without its text twin is left out, so both totals cover the same set. Both files are
    // read into memory here, which keeps disk access out of the timings.
    if (fs::exists(text)) models.emplace_back(Read(e.path()), Read(text));
  }
  if (models.empty()) {
    std::fprintf(stderr, "no part models below %s\n", data.string().c_str());
    return 1;
  }
  std::chrono::steady_clock::duration binary{}, text{};
  std::size_t binaryBytes = 0, textBytes = 0;
  for (int run = 0; run < kRuns; ++run) {
    for (const auto& [xb, x] : models) {
      // Each model gets a new mesh and allocator on every pass, made before the clock starts. Both
      // loads of the model then share them.
      CSkinMesh9 mesh(0);
      CAllocateHierarchy allocator(&mesh);
      auto t0 = std::chrono::steady_clock::now();
      SkinFrame* root = nullptr;
      d3dx::AnimationController* controller = nullptr;
      if (MeshBinReadImage(&root, &controller, xb.data(), xb.size()) != 1) return 1;
      // The clock is read before the frames are destroyed, so teardown counts in neither total.
      binary += std::chrono::steady_clock::now() - t0;
      d3dx::FrameDestroy(root, &allocator);
      // The text load below writes to the same pointer, so this controller has to be released
      // first.
      d3dx::SafeRelease(controller);

      t0 = std::chrono::steady_clock::now();
      d3dx::Frame* frames = nullptr;
      if (d3dx::Failed(d3dx::LoadMeshHierarchyFromXInMemory(x.data(), x.size(), d3dx::MESH_MANAGED, &allocator,
                                                            nullptr, &frames, &controller)))
        return 1;
      text += std::chrono::steady_clock::now() - t0;
      d3dx::FrameDestroy(frames, &allocator);
      d3dx::SafeRelease(controller);
      // Sizes are added on the first pass only; otherwise the printed megabytes would be five
      // times too large.
      if (run == 0) {
        binaryBytes += xb.size();
        textBytes += x.size();
      }
    }
  }
  std::printf("%zu part models, %.1f MB binary, %.1f MB text\n", models.size(), binaryBytes / 1e6, textBytes / 1e6);
  // This is the time for the whole set, not for one model: 50 ms summed over five passes prints as
  // 10.00 ms.
  std::printf("load all parts from .XB: %8.2f ms\n", Ms(binary) / kRuns);
  std::printf("load all parts from .x:  %8.2f ms\n", Ms(text) / kRuns);
  return 0;
}
