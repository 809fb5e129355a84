// Animation figures: sampling and blending two tracks onto skeletons of 60 and
// 128 bones (with the model-space pass), the same split into its parts, and
// reading a text X file of about 2 MB.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/figures.h"
#include "bench/own_home.h"
#include "platform/d3dx/anim_blend.h"
#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/frame.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/d3dx/xfile.h"

using namespace d3dx;
using Clock = std::chrono::steady_clock;

namespace {

using bench::Spread;
using bench::SpreadOf;

constexpr int kKeys = 120;

class Allocator : public AllocateHierarchy {
 public:
  HRESULT CreateFrame(const char* name, Frame** out) override {
    auto* f = new Frame();
    f->Name = new char[std::strlen(name) + 1];
    std::strcpy(f->Name, name);
    MatrixIdentity(&f->TransformationMatrix);
    *out = f;
    return S_OK;
  }
  HRESULT CreateMeshContainer(const char*, const MeshData* data, const Material*,
                              const EffectInstance*, std::uint32_t, const std::uint32_t*,
                              SkinInfo* skin, MeshContainer** out) override {
    auto* c = new MeshContainer();
    data->pMesh->AddRef();
    c->MeshData.pMesh = data->pMesh;
    if (skin) skin->AddRef();
    c->pSkinInfo = skin;
    *out = c;
    return S_OK;
  }
  HRESULT DestroyFrame(Frame* f) override {
    delete[] f->Name;
    delete f;
    return S_OK;
  }
  HRESULT DestroyMeshContainer(MeshContainer* c) override {
    SafeRelease(c->MeshData.pMesh);
    SafeRelease(c->pSkinInfo);
    delete c;
    return S_OK;
  }
};

// A clip of kKeys keys per bone, a key every 1/30 s, each bone swinging
// about x and bobbing in z; `phase` makes two clips differ. Rotation keys are
// unit quaternions, as in every file.
KeyframedAnimationSet* MakeClip(const char* name, int bones, float phase) {
  KeyframedAnimationSet* set = nullptr;
  CreateKeyframedAnimationSet(name, 4800, PLAYBACK_LOOP, bones, 0, nullptr, &set);
  std::vector<KeyVector3> s(kKeys), t(kKeys);
  std::vector<KeyQuaternion> r(kKeys);
  for (int b = 0; b < bones; ++b) {
    for (int k = 0; k < kKeys; ++k) {
      const float time = 160.0f * k;
      const float a = 0.05f * k + phase + 0.01f * b;
      const float half = 0.3f * std::sin(a);  // a swing of up to 34 degrees either way
      s[k] = {time, {1, 1, 1}};
      r[k] = {time, {std::sin(half), 0, 0, std::cos(half)}};
      t[k] = {time, {0, 0.1f, std::sin(a) * 0.01f}};
    }
    const std::string bone = "bone" + std::to_string(b);
    set->RegisterAnimationSRTKeys(bone.c_str(), kKeys, kKeys, kKeys, s.data(), r.data(), t.data());
  }
  return set;
}

// The one-minute load average, as the machine is shared and a figure means
// little without it.
double LoadAverage() {
  double load = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

// The processor time this thread has used: the machine is shared, and time
// spent waiting for a processor is no part of posing.
double ThreadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec * 1e-3;
}


// Posing as a frame does it: two looping clips at weight .5 each sampled and
// blended into the bones' local matrices, then every bone put in model space
// (local x parent, parents before children). Prints the processor time per
// joint as the median of several runs with their range.
void PoseBench(int bones) {
  std::vector<Matrix> local(bones), model(bones);
  std::vector<int> parent(bones);
  for (int b = 0; b < bones; ++b) parent[b] = b == 0 ? -1 : (b - 1) / 2;
  AnimationController* c = nullptr;
  CreateAnimationController(bones, 2, 2, 0, &c);
  for (int b = 0; b < bones; ++b)
    c->RegisterAnimationOutput(("bone" + std::to_string(b)).c_str(), &local[b]);
  KeyframedAnimationSet* walk = MakeClip("walk", bones, 0);
  KeyframedAnimationSet* run = MakeClip("run", bones, 1.3f);
  c->RegisterAnimationSet(walk);
  c->RegisterAnimationSet(run);
  c->SetTrackAnimationSet(0, walk);
  c->SetTrackAnimationSet(1, run);
  for (std::uint32_t t = 0; t < 2; ++t) {
    c->SetTrackEnable(t, true);
    c->SetTrackWeight(t, 0.5f);
  }
  float sink = 0;
  auto frame = [&] {
    c->AdvanceTime(1.0 / 60, nullptr);
    for (int b = 0; b < bones; ++b) {
      if (parent[b] < 0) model[b] = local[b];
      else MatrixMultiply(&model[b], &local[b], &model[parent[b]]);
    }
    sink += model[bones - 1]._42;
  };
  // About 0.1 s per run at the old speed; the clips loop every 2.5 s, so a
  // run crosses the loop point now and then, as playback does.
  const int frames = bench::Smoke() ? 64 : 256000 / bones;
  const int runs = bench::Runs(11);
  for (int i = 0; i < frames / 4; ++i) frame();  // warm-up
  std::vector<double> perJoint;
  perJoint.reserve(runs);
  const long allocationsBefore = bench::AllocationCount();
  for (int r = 0; r < runs; ++r) {
    const double start = ThreadMicroseconds();
    for (int i = 0; i < frames; ++i) frame();
    const double us = ThreadMicroseconds() - start;
    perJoint.push_back(us / (static_cast<double>(frames) * bones));
  }
  const long allocations = bench::AllocationCount() - allocationsBefore;
  const Spread s = SpreadOf(perJoint);
  std::printf("posing %3d joints (two clips sampled and blended, model-space pass): "
              "%.4f us per joint (processor time; range %.4f-%.4f, median of %d runs of %d frames), "
              "%.2f us per frame, %ld allocations in all; load %.2f  [%g]\n",
              bones, s.median, s.low, s.high, runs, frames, s.median * bones, allocations, LoadAverage(),
              sink);
  walk->Release();
  run->Release();
  c->Release();
}

// Where posing's time goes, by its three parts run on their own over the
// same clips: sampling (the keys either side of each bone's time gathered
// for both tracks), sampling and blending (the two tracks interpolated and
// blended into local matrices), and the model-space pass over those. The
// parts are timed as whole runs, and blending is the second less the first.
void SplitBench(int bones) {
  KeyframedAnimationSet* clips[2] = {MakeClip("walk", bones, 0), MakeClip("run", bones, 1.3f)};
  std::vector<std::int32_t> binding(bones);
  for (int b = 0; b < bones; ++b) binding[b] = b;
  SamplingPlan plans[2];
  for (int t = 0; t < 2; ++t) clips[t]->PlanSampling(binding.data(), binding.size(), &plans[t]);
  std::vector<Matrix> local(bones), model(bones);
  std::vector<int> parent(bones);
  for (int b = 0; b < bones; ++b) parent[b] = b == 0 ? -1 : (b - 1) / 2;
  anim::TrackBlend blend;
  double position = 0;
  auto sample = [&](bool andBlend) {
    position += 1.0 / 60;
    blend.Begin(bones);
    for (int t = 0; t < 2; ++t) {
      KeyframedAnimationSet* set = clips[t];
      const float tick = static_cast<float>(set->GetPeriodicPosition(position) * set->GetSourceTicksPerSecond());
      blend.BeginTrack();
      set->GatherKeys(tick, plans[t], 0.5f, &blend);
      if (andBlend) blend.EndTrack();
    }
    if (!andBlend) return;
    blend.Finish();
    for (int b = 0; b < bones; ++b) blend.LocalMatrix(b, &local[b]);
  };
  auto modelPass = [&] {
    for (int b = 0; b < bones; ++b) {
      if (parent[b] < 0) model[b] = local[b];
      else MatrixMultiply(&model[b], &local[b], &model[parent[b]]);
    }
  };
  const int frames = bench::Smoke() ? 64 : 256000 / bones;
  const int runs = bench::Runs(11);
  auto perJoint = [&](auto&& frame) {
    for (int i = 0; i < frames / 4; ++i) frame();
    std::vector<double> us;
    for (int r = 0; r < runs; ++r) {
      const double start = ThreadMicroseconds();
      for (int i = 0; i < frames; ++i) frame();
      us.push_back((ThreadMicroseconds() - start) / (static_cast<double>(frames) * bones));
    }
    return SpreadOf(us).median;
  };
  const double sampling = perJoint([&] { sample(false); });
  const double blended = perJoint([&] { sample(true); });
  const double pass = perJoint(modelPass);
  const double total = blended + pass;
  std::printf("posing %3d joints by part: sampling %.4f us per joint (%.0f %%), blending %.4f (%.0f %%), "
              "model-space pass %.4f (%.0f %%); medians of %d runs; load %.2f  [%g]\n",
              bones, sampling, 100 * sampling / total, blended - sampling, 100 * (blended - sampling) / total,
              pass, 100 * pass / total, runs, LoadAverage(), model[bones - 1]._42);
  clips[0]->Release();
  clips[1]->Release();
}

void LoadBench() {
  std::string x = "xof 0303txt 0032\nFrame Root {\n Mesh Big {\n";
  const int side = 200;
  x += "  " + std::to_string(side * side) + ";\n";
  char line[128];
  for (int i = 0; i < side * side; ++i) {
    std::snprintf(line, sizeof(line), "  %.6f;%.6f;%.6f;,\n", (i % side) * 0.01, (i / side) * 0.01,
                  std::sin(i * 0.001));
    x += line;
  }
  const int faces = (side - 1) * (side - 1);
  x += "  " + std::to_string(faces) + ";\n";
  for (int r = 0; r + 1 < side; ++r)
    for (int q = 0; q + 1 < side; ++q) {
      const int v = r * side + q;
      std::snprintf(line, sizeof(line), "  4;%d,%d,%d,%d;,\n", v, v + 1, v + side + 1, v + side);
      x += line;
    }
  x += " }\n}\n";
  Allocator allocator;
  const int runs = 5;
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    Frame* root = nullptr;
    const auto start = Clock::now();
    const HRESULT hr =
        LoadMeshHierarchyFromXInMemory(x.data(), x.size(), 0, &allocator, nullptr, &root, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (Failed(hr)) {
      std::printf("text X load failed\n");
      return;
    }
    best = std::min(best, ms);
    FrameDestroy(root, &allocator);
  }
  std::printf("text X file of %.2f MB (%d vertices, %d quads): %.1f ms to load (best of %d)\n",
              x.size() / 1048576.0, side * side, faces, best, runs);
}

}  // namespace

// With an argument, only that part: "pose", "split" or "load".
int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[pose|split|load]")) return 0;
  const bench::OwnHome home;
  const std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "pose") {
    PoseBench(60);
    PoseBench(128);
  }
  if (only.empty() || only == "split") {
    SplitBench(60);
    SplitBench(128);
  }
  if (only.empty() || only == "load") LoadBench();
  return 0;
}
