#pragma once
// An effect that keeps the last value set on each parameter name and records
// every pass begun, with the values and device states the drawing code had
// set at that moment. Bound as the main effect, it shows which passes a draw
// chooses and with what.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx/effect.h"

namespace testskin {

class RecordingEffect final : public d3dx::Effect {
 public:
  // One BeginPass: the pass, the parameter values then and what the hook read
  // from the device (named as the hook chose).
  struct Pass {
    std::uint32_t pass = 0;
    std::map<std::string, std::vector<float>> values;
    std::map<std::string, const void*> textures;
    std::map<std::string, std::uint32_t> states;

    float Value(const std::string& name, std::size_t i = 0) const {
      auto it = values.find(name);
      return it != values.end() && i < it->second.size() ? it->second[i] : -12345.0f;
    }
  };

  d3dx::EffectHandle GetParameterByName(d3dx::EffectHandle, const char* name) override { return Intern(name); }
  d3dx::EffectHandle GetTechniqueByName(const char* name) override { return Intern(name); }
  d3dx::HRESULT SetTechnique(d3dx::EffectHandle) override { return 0; }
  d3dx::EffectHandle GetCurrentTechnique() override { return nullptr; }
  d3dx::HRESULT Begin(std::uint32_t* passes, std::uint32_t) override {
    if (passes) *passes = 14;
    return 0;
  }
  d3dx::HRESULT BeginPass(std::uint32_t pass) override {
    Pass p;
    p.pass = pass;
    p.values = m_values;
    p.textures = m_textures;
    if (onPass) onPass(p);
    passes.push_back(std::move(p));
    return 0;
  }
  d3dx::HRESULT CommitChanges() override { return 0; }
  d3dx::HRESULT EndPass() override { return 0; }
  d3dx::HRESULT End() override { return 0; }
  d3dx::HRESULT SetInt(d3dx::EffectHandle h, int v) override { return Store(h, {static_cast<float>(v)}); }
  d3dx::HRESULT SetFloat(d3dx::EffectHandle h, float v) override { return Store(h, {v}); }
  d3dx::HRESULT SetVector(d3dx::EffectHandle h, const d3dx::Vector4* v) override {
    return Store(h, {v->x, v->y, v->z, v->w});
  }
  d3dx::HRESULT SetMatrix(d3dx::EffectHandle h, const d3dx::Matrix* m) override {
    return Store(h, std::vector<float>(m->m[0], m->m[0] + 16));
  }
  d3dx::HRESULT SetTexture(d3dx::EffectHandle h, gfx::Texture* t) override {
    ++setCalls;
    m_textures[NameOf(h)] = t;
    return 0;
  }
  d3dx::HRESULT SetVectorArray(d3dx::EffectHandle h, const d3dx::Vector4* v, std::uint32_t n) override {
    std::vector<float> f;
    for (std::uint32_t i = 0; i < n; ++i) f.insert(f.end(), {v[i].x, v[i].y, v[i].z, v[i].w});
    counts[NameOf(h)] = n;
    return Store(h, std::move(f));
  }
  d3dx::HRESULT SetMatrixArray(d3dx::EffectHandle h, const d3dx::Matrix* m, std::uint32_t n) override {
    std::vector<float> f;
    for (std::uint32_t i = 0; i < n; ++i) f.insert(f.end(), m[i].m[0], m[i].m[0] + 16);
    counts[NameOf(h)] = n;
    return Store(h, std::move(f));
  }
  d3dx::HRESULT SetValue(d3dx::EffectHandle h, const void*, std::uint32_t) override { return Store(h, {}); }
  d3dx::HRESULT GetInt(d3dx::EffectHandle, int*) override { return 0; }
  d3dx::HRESULT GetValue(d3dx::EffectHandle, void*, std::uint32_t) override { return 0; }
  d3dx::HRESULT OnLostDevice() override { return 0; }
  d3dx::HRESULT OnResetDevice() override { return 0; }

  // The last value set on a name (empty when never set).
  const std::vector<float>& Last(const std::string& name) const {
    static const std::vector<float> kNone;
    auto it = m_values.find(name);
    return it == m_values.end() ? kNone : it->second;
  }
  std::vector<std::uint32_t> PassNumbers() const {
    std::vector<std::uint32_t> out;
    for (const Pass& p : passes) out.push_back(p.pass);
    return out;
  }
  void Clear() {
    passes.clear();
    m_values.clear();
    m_textures.clear();
    counts.clear();
    setCalls = 0;
  }

  std::function<void(Pass&)> onPass;
  std::vector<Pass> passes;
  std::map<std::string, std::uint32_t> counts;  // entries of the last array set per name
  int setCalls = 0;                             // every setter call

 private:
  d3dx::EffectHandle Intern(const char* name) {
    auto it = m_handles.find(name);
    if (it == m_handles.end()) it = m_handles.emplace(name, std::make_unique<char>()).first;
    return it->second.get();
  }
  std::string NameOf(d3dx::EffectHandle h) const {
    for (const auto& [name, handle] : m_handles)
      if (handle.get() == h) return name;
    return "";
  }
  d3dx::HRESULT Store(d3dx::EffectHandle h, std::vector<float> v) {
    ++setCalls;
    if (!h) return d3dx::D3DERR_INVALIDCALL;
    m_values[NameOf(h)] = std::move(v);
    return 0;
  }

  std::map<std::string, std::unique_ptr<char>> m_handles;
  std::map<std::string, std::vector<float>> m_values;
  std::map<std::string, const void*> m_textures;
};

}  // namespace testskin
