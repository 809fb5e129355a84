// Animation figures: sampling and blending two tracks onto a 60-bone frame
// tree (with the model-space pass), and reading a text X file of about 2 MB.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/anim_controller.h"
#include "platform/d3dx/frame.h"
#include "platform/d3dx/mesh.h"
#include "platform/d3dx/skin_info.h"
#include "platform/d3dx/xfile.h"

using namespace d3dx;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kBones = 60;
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

KeyframedAnimationSet* MakeClip(const char* name, float phase) {
  KeyframedAnimationSet* set = nullptr;
  CreateKeyframedAnimationSet(name, 4800, PLAYBACK_LOOP, kBones, 0, nullptr, &set);
  std::vector<KeyVector3> s(kKeys), t(kKeys);
  std::vector<KeyQuaternion> r(kKeys);
  for (int b = 0; b < kBones; ++b) {
    for (int k = 0; k < kKeys; ++k) {
      const float time = 160.0f * k;
      const float a = 0.05f * k + phase + 0.01f * b;
      s[k] = {time, {1, 1, 1}};
      r[k] = {time, {std::sin(a) * 0.3f, 0, 0, std::cos(a)}};
      t[k] = {time, {0, 0.1f, std::sin(a) * 0.01f}};
    }
    const std::string bone = "bone" + std::to_string(b);
    set->RegisterAnimationSRTKeys(bone.c_str(), kKeys, kKeys, kKeys, s.data(), r.data(), t.data());
  }
  return set;
}

void BlendBench() {
  std::vector<Matrix> local(kBones), model(kBones);
  std::vector<int> parent(kBones);
  for (int b = 0; b < kBones; ++b) parent[b] = b == 0 ? -1 : (b - 1) / 2;
  AnimationController* c = nullptr;
  CreateAnimationController(kBones, 2, 2, 0, &c);
  for (int b = 0; b < kBones; ++b)
    c->RegisterAnimationOutput(("bone" + std::to_string(b)).c_str(), &local[b]);
  KeyframedAnimationSet* walk = MakeClip("walk", 0);
  KeyframedAnimationSet* run = MakeClip("run", 1.3f);
  c->RegisterAnimationSet(walk);
  c->RegisterAnimationSet(run);
  c->SetTrackAnimationSet(0, walk);
  c->SetTrackAnimationSet(1, run);
  for (std::uint32_t t = 0; t < 2; ++t) {
    c->SetTrackEnable(t, true);
    c->SetTrackWeight(t, 0.5f);
  }
  const int frames = 20000;
  float sink = 0;
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    c->AdvanceTime(1.0 / 60, nullptr);
    for (int b = 0; b < kBones; ++b) {
      if (parent[b] < 0) model[b] = local[b];
      else MatrixMultiply(&model[b], &local[b], &model[parent[b]]);
    }
    sink += model[kBones - 1]._42;
  }
  const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
  std::printf("two tracks blended onto %d bones, sampled and put in model space: %.2f us per frame"
              " (%.2f us per 64 joints)  [%g]\n",
              kBones, us, us * 64.0 / kBones, sink);
  walk->Release();
  run->Release();
  c->Release();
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

int main() {
  BlendBench();
  LoadBench();
  return 0;
}
