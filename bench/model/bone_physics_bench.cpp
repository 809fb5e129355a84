// Figures for the bone physics: microseconds per step of one sample body rig
// with the ponytail simulated (every frame walked, both hair bones stepped
// with their colliders), stepped alone on this thread and as three characters
// queued together on the engine's worker pool; medians of 15 runs with the
// fastest and slowest run, and the load average around them. The assembled
// character's figures (its merged tree) are bench_character_frame's.
//
// Usage: bench_bone_physics [data folder]   (default: $TEVORA_SAMPLE_DATA, else
// the bin/data folder beside the bench folder).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "bench/sample_data_folder.h"
#include "engine/model/mesh/frames/allocate_hierarchy.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/xb/mesh_bin_file.h"
#include "engine/model/physics/bone_physics.h"
#include "engine/package/data_file.h"
#include "engine/util/job_pile.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace {

using bench::Spread;
using bench::SpreadOf;
using bench::LoadAverage;

constexpr int kRuns = 15, kStepsPerRun = 200;
constexpr float kTimeStep = 1.0f / 30;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Us(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }



// One character's rig: the body's tree with the rear hair's physics, its head
// nodding so that the hair keeps moving.
struct Rig {
  CSkinMesh9 mesh{0};
  SkinFrame* root = nullptr;
  SkinFrame* head = nullptr;
  d3dx::Matrix headRest;
  int frames = 0;

  bool Load(const std::string& image) {
    d3dx::AnimationController* controller = nullptr;
    if (MeshBinReadImage(&root, &controller, image.data(), image.size()) != 1) return false;
    if (controller) controller->Release();
    if (ReadPhysicsFile("data/body/K_000.x", root) != 0) return false;
    head = static_cast<SkinFrame*>(d3dx::FrameFind(root, "DanceBiped_Head"));
    if (!head) return false;
    headRest = head->PhysicsLocal();
    ResetPhysicsState(root);
    std::vector<SkinFrame*> stack{root};
    while (!stack.empty()) {
      SkinFrame* f = stack.back();
      stack.pop_back();
      ++frames;
      if (f->Sibling()) stack.push_back(f->Sibling());
      if (f->FirstChild()) stack.push_back(f->FirstChild());
    }
    return true;
  }
  void Nod(int step) {
    d3dx::Matrix turn;
    d3dx::MatrixRotationX(&turn, 0.4f * std::sin(0.2f * float(step)));
    head->PhysicsLocal() = turn * headRest;
  }
  void Step() {
    SkinFrame* colliders[] = {root};
    StepFramePhysics(root, kTimeStep, colliders, 1, 1.0f);
  }
  ~Rig() {
    CAllocateHierarchy allocator(&mesh);
    d3dx::FrameDestroy(root, &allocator);
  }
};

class RigJob : public CGameDataWorkPile {
 public:
  explicit RigJob(Rig* rig) : m_rig(rig) {}
  ~RigJob() override { FinishBeforeDestruction(); }
  void Run() override { m_rig->Step(); }

 private:
  Rig* m_rig;
};

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[data folder]")) return 0;
  const bench::OwnHome home;
  const fs::path data = bench::SampleDataFolder(argc, argv);
  os::SetAppFolderForTesting(data.parent_path());
  const std::string body = Read(data / "body" / "A_000.XB");
  Rig rigs[3];
  for (Rig& r : rigs)
    if (body.empty() || !r.Load(body)) {
      std::fprintf(stderr, "no body rig with physics below %s\n", data.string().c_str());
      return 1;
    }

  std::printf("load average before: %s\n", LoadAverage().c_str());
  std::vector<double> alone, three;
  int step = 0;
  for (int r = 0; r < kRuns; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kStepsPerRun; ++s, ++step) {
      rigs[0].Nod(step);
      rigs[0].Step();
    }
    alone.push_back(Us(std::chrono::steady_clock::now() - t0) / kStepsPerRun);
  }

  StartWorkers();
  std::vector<std::unique_ptr<RigJob>> jobs;
  for (Rig& r : rigs) jobs.push_back(std::make_unique<RigJob>(&r));
  for (int r = 0; r < kRuns; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 0; s < kStepsPerRun; ++s, ++step) {
      for (int i = 0; i < 3; ++i) {
        rigs[i].Nod(step);
        PushJob(jobs[size_t(i)].get());
      }
      for (auto& job : jobs)
        while (!job->IsDone()) std::this_thread::yield();
    }
    three.push_back(Us(std::chrono::steady_clock::now() - t0) / kStepsPerRun);
  }
  StopWorkers();
  jobs.clear();

  std::printf("bone physics step, %d frames, 2 simulated bones with 3 colliders each; median of %d runs (range)\n",
              rigs[0].frames, kRuns);
  const Spread a = SpreadOf(alone), t = SpreadOf(three);
  std::printf("  one character on this thread:        %8.1f us per step   (%.1f .. %.1f)\n", a.median, a.low, a.high);
  std::printf("  three characters on the worker pool: %8.1f us per frame  (%.1f .. %.1f; all three done)\n", t.median,
              t.low, t.high);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return 0;
}
