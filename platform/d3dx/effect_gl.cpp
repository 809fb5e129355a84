// The effect over the gfx device: stages compiled once per named shader (and
// once more for each set of switch values a stage meets), one std140
// parameter block shared by every stage, textures on fixed stages.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3dx/effect.h"
#include "platform/d3dx/effect_format.h"
#include "platform/d3dx/effect_layout.h"
#include "platform/d3dx/limits.h"
#include "platform/gfx/device.h"
#include "platform/gfx/program_cache.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/uniform_block.h"

namespace d3dx {
namespace {

// Handles are small numbers, never pointers, so a stale or foreign handle can be
// recognised: parameters 1..n, techniques from kTechniqueBase + 1.
constexpr std::uintptr_t kTechniqueBase = 0x100000;

// One pass ready for use, with names already turned into indices so that applying it needs no text
// search.
struct PassProgram {
  int vertex = -1, pixel = -1;  // indices into the effect's shaders, -1 = fixed-function stage
  std::vector<int> textures;    // parameter indices of the textures the pass samples
};

// One stage as built for one set of values of the switches it reads.
struct SwitchBuild {
  // In the order of Stage::switches, so two builds can be compared value by value.
  std::vector<std::int32_t> values;
  gfx::Ref<gfx::Shader> shader;
};

// A named shader: the build that reads every switch from the block, the
// switches its text names, and its builds for switch values met so far.
struct Stage {
  // Made in Build for every stage, so StageFor has something to fall back on whatever the switches
  // say.
  gfx::Ref<gfx::Shader> general;
  // Parameter indices, in ascending order.
  std::vector<int> switches;
  std::vector<SwitchBuild> builds;
};

class GlEffect final : public Effect {
 public:
  // The members are initialised in the order they are declared: m_values needs the size from
  // m_layout and m_textures the count from m_desc, so both must stay declared after those two. The
  // arguments have been moved from by then, which is why the members are read instead.
  GlEffect(gfx::Device* device, EffectDesc desc, EffectLayout layout)
      : m_device(device), m_desc(std::move(desc)), m_layout(std::move(layout)),
        m_values(m_layout.blockBytes, 0), m_textures(m_desc.params.size()) {
    for (size_t i = 0; i < m_desc.params.size(); ++i) {
      const auto& p = m_desc.params[i];
      // Defaults may be shorter than the parameter; what they do not cover stays at the zero the
      // block was filled with.
      if (!p.defaults.empty()) StorePacked(static_cast<int>(i), p.defaults.data(), p.defaults.size(), true);
    }
  }

  // Compiles the stages and checks that every pass links.
  bool Build(std::string* errors) {
    m_block = gfx::UniformBlock::Create(m_device.Get(), m_layout.blockBytes);
    if (!m_block) return Error(errors, "the parameter block cannot be made");
    m_stages.resize(m_desc.shaders.size());
    for (size_t i = 0; i < m_desc.shaders.size(); ++i) {
      const auto& s = m_desc.shaders[i];
      Stage& stage = m_stages[i];
      const std::string text = m_desc.common + s.source;
      // The search covers the common text as well, so a switch named there counts for every stage.
      // Libraries are already part of the source at this point.
      for (size_t k = 0; k < m_desc.params.size(); ++k)
        if (m_desc.params[k].isSwitch && SourceUsesIdentifier(text, m_desc.params[k].name))
          stage.switches.push_back(static_cast<int>(k));
      // With no constants given, this is the build for the general slot.
      const std::string body = StageText(i, {}, {});
      if (!Compile(i, body, &stage.general)) {
        std::string log;
        // The device call hands back only a result, so a failed stage is compiled once more to get
        // the log for the message.
        gfx::ProgramCache::Compile(s.vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, body, &log);
        return Error(errors, "shader '" + s.name + "' does not compile: " + log);
      }
    }
    for (const auto& t : m_desc.techniques) {
      std::vector<PassProgram> passes;
      for (const auto& p : t.passes) {
        PassProgram prog;
        prog.vertex = p.vertexShader;
        prog.pixel = p.pixelShader;
        std::string source = m_desc.common;
        if (p.vertexShader >= 0) source += m_desc.shaders[p.vertexShader].source;
        if (p.pixelShader >= 0) source += m_desc.shaders[p.pixelShader].source;
        // Linking is tried only when the pass names both stages; with "-" on one side there is no
        // pair to check. The general builds stand in for the switch builds, which do not exist
        // yet.
        if (prog.vertex >= 0 && prog.pixel >= 0 &&
            !m_device->Programs().Link(m_stages[prog.vertex].general->GlShader(),
                                       m_stages[prog.pixel].general->GlShader()))
          return Error(errors, "pass '" + t.name + "." + p.name + "' does not link");
        // Found from the text of both stages and the common part. A texture named in common is
        // therefore bound by every pass.
        for (size_t i = 0; i < m_desc.params.size(); ++i)
          if (m_desc.params[i].type == EffectValueType::Texture && SourceUsesIdentifier(source, m_desc.params[i].name))
            prog.textures.push_back(static_cast<int>(i));
        passes.push_back(std::move(prog));
      }
      // Keeps m_passes parallel to the techniques, so a technique index serves both.
      m_passes.push_back(std::move(passes));
    }
    return true;
  }

  EffectHandle GetParameterByName(EffectHandle parent, const char* name) override {
    if (parent || !name) return nullptr;
    // Index plus one, so the first parameter does not get the null handle.
    for (size_t i = 0; i < m_desc.params.size(); ++i)
      if (m_desc.params[i].name == name) return MakeHandle(i + 1);
    return nullptr;
  }

  EffectHandle GetTechniqueByName(const char* name) override {
    if (!name) return nullptr;
    for (size_t i = 0; i < m_desc.techniques.size(); ++i)
      if (m_desc.techniques[i].name == name) return MakeHandle(kTechniqueBase + i + 1);
    return nullptr;
  }

  HRESULT SetTechnique(EffectHandle technique) override {
    if (!technique) {
      m_technique = -1;
      return S_OK;
    }
    // A bad handle leaves the current selection as it was.
    const int t = TechniqueIndex(technique);
    if (t < 0) return D3DERR_INVALIDCALL;
    m_technique = t;
    return S_OK;
  }

  EffectHandle GetCurrentTechnique() override {
    return m_technique < 0 ? nullptr : MakeHandle(kTechniqueBase + static_cast<std::uintptr_t>(m_technique) + 1);
  }

  HRESULT Begin(std::uint32_t* passes, std::uint32_t flags) override {
    if (passes) *passes = 0;
    if (m_technique < 0) return D3DERR_INVALIDCALL;
    if (passes) *passes = static_cast<std::uint32_t>(m_passes[m_technique].size());
    // The technique is noted separately from m_technique, so a SetTechnique between Begin and End
    // takes effect at the next Begin and does not change the passes in use.
    m_begun = m_technique;
    // Either flag alone turns the restore off. The choice is kept for End, which gets no flags.
    m_restoreShaders = (flags & (FX_DONOTSAVESTATE | FX_DONOTSAVESHADERSTATE)) == 0;
    if (m_restoreShaders) {
      m_device->GetVertexShader(m_savedVertex.Out());
      m_device->GetPixelShader(m_savedPixel.Out());
    }
    return S_OK;
  }

  HRESULT BeginPass(std::uint32_t pass) override {
    // Checks m_begun first: it is the index into m_passes and is -1 outside Begin and End.
    if (m_begun < 0 || pass >= m_passes[m_begun].size()) return D3DERR_INVALIDCALL;
    m_pass = static_cast<int>(pass);
    Apply(m_passes[m_begun][pass]);
    return S_OK;
  }

  HRESULT CommitChanges() override {
    if (m_begun < 0 || m_pass < 0) return D3DERR_INVALIDCALL;
    // Goes through the full Apply and not just an upload, because a changed switch value may call
    // for another build of the stages.
    Apply(m_passes[m_begun][m_pass]);
    return S_OK;
  }

  HRESULT EndPass() override {
    if (m_pass < 0) return D3DERR_INVALIDCALL;
    // Leaves the device as it is: the stages stay set until the next pass or the restore in End.
    m_pass = -1;
    return S_OK;
  }

  HRESULT End() override {
    if (m_begun < 0) return D3DERR_INVALIDCALL;
    // Drops the saved references after putting the stages back, so the effect does not keep the
    // caller's shaders alive between uses.
    if (m_restoreShaders) {
      m_device->SetVertexShader(m_savedVertex.Get());
      m_device->SetPixelShader(m_savedPixel.Get());
      m_savedVertex.Reset();
      m_savedPixel.Reset();
    }
    m_begun = -1;
    m_pass = -1;
    return S_OK;
  }

  HRESULT SetInt(EffectHandle h, int value) override {
    const float f = static_cast<float>(value);
    // Both forms are passed on so that an int parameter gets the exact value. By way of a float,
    // 16777217 would arrive as 16777216.
    return SetScalar(h, f, value);
  }
  // An int parameter gets the value cut towards zero, so 2.7 is stored as 2.
  HRESULT SetFloat(EffectHandle h, float value) override { return SetScalar(h, value, static_cast<int>(value)); }

  HRESULT SetVector(EffectHandle h, const Vector4* v) override {
    const int i = ValueIndex(h);
    if (i < 0 || !v) return D3DERR_INVALIDCALL;
    const float f[4] = {v->x, v->y, v->z, v->w};
    // A float3 takes x, y and z and a float takes x alone. A matrix takes its first four
    // components, and an array only has its first element written.
    const std::uint32_t n = m_layout.slots[i].components;
    return StorePacked(i, f, n < 4 ? n : 4, true);
  }

  HRESULT SetMatrix(EffectHandle h, const Matrix* m) override {
    const int i = ValueIndex(h);
    if (i < 0 || !m || m_desc.params[i].type != EffectValueType::Float4x4) return D3DERR_INVALIDCALL;
    // The 16 floats go in memory order, without a transpose. For an array this sets the first
    // matrix.
    return StorePacked(i, &m->m[0][0], 16, true);
  }

  HRESULT SetVectorArray(EffectHandle h, const Vector4* values, std::uint32_t count) override {
    const int i = ValueIndex(h);
    if (i < 0 || !values) return D3DERR_INVALIDCALL;
    const EffectParamSlot& s = m_layout.slots[i];
    // Must come before the loop, which copies s.components floats out of an array of four.
    if (s.components > 4) return D3DERR_INVALIDCALL;
    std::vector<float> packed;
    // Extra elements are ignored. The components are packed without gaps, 6 floats for two float3
    // values, and StorePacked spreads them over the stride.
    for (std::uint32_t e = 0; e < count && e < s.elements; ++e) {
      const float f[4] = {values[e].x, values[e].y, values[e].z, values[e].w};
      packed.insert(packed.end(), f, f + s.components);
    }
    return StorePacked(i, packed.data(), packed.size(), true);
  }

  HRESULT SetMatrixArray(EffectHandle h, const Matrix* values, std::uint32_t count) override {
    const int i = ValueIndex(h);
    if (i < 0 || !values || m_desc.params[i].type != EffectValueType::Float4x4) return D3DERR_INVALIDCALL;
    // Clipping the count here keeps the float count within the parameter. The matrices are read as
    // one run of floats, so Matrix must hold nothing but its 16 values.
    const std::uint32_t n = count < m_layout.slots[i].elements ? count : m_layout.slots[i].elements;
    return StorePacked(i, &values[0].m[0][0], static_cast<size_t>(n) * 16, true);
  }

  HRESULT SetValue(EffectHandle h, const void* data, std::uint32_t bytes) override {
    const int i = ValueIndex(h);
    if (i < 0 || !data) return D3DERR_INVALIDCALL;
    const EffectParamSlot& s = m_layout.slots[i];
    // A trailing part of a component is dropped. For a float2[16] the limit is 2 * 16 = 32
    // components, the 128 bytes of a full set.
    size_t n = bytes / 4;
    const size_t limit = static_cast<size_t>(s.components) * s.elements;
    if (n > limit) n = limit;
    // Ints are copied as they are and not through StorePacked, which would take them by way of
    // floats. An int has one component, so k is also the element number.
    if (m_desc.params[i].type == EffectValueType::Int) {
      std::vector<std::int32_t> ints(n);
      std::memcpy(ints.data(), data, n * 4);
      for (size_t k = 0; k < n; ++k) WriteInt(s.offset + static_cast<std::uint32_t>(k) * s.stride, ints[k]);
      m_dirty = true;
      return S_OK;
    }
    // The copy allows data at any alignment.
    std::vector<float> floats(n);
    std::memcpy(floats.data(), data, n * 4);
    return StorePacked(i, floats.data(), n, true);
  }

  HRESULT SetTexture(EffectHandle h, gfx::Texture* texture) override {
    const int i = ParamIndex(h);
    if (i < 0 || m_desc.params[i].type != EffectValueType::Texture) return D3DERR_INVALIDCALL;
    // Only noted here; the texture is set on the device at the next Apply of a pass that names it.
    m_textures[i] = gfx::Ref<gfx::Texture>(texture);
    m_texturesDirty = true;
    return S_OK;
  }

  HRESULT GetInt(EffectHandle h, int* value) override {
    float f = 0;
    // The float form is thrown away. A float parameter can be read too and is cut towards zero.
    const HRESULT hr = GetScalar(h, &f, value);
    return hr;
  }
  HRESULT GetValue(EffectHandle h, void* data, std::uint32_t bytes) override {
    const int i = ValueIndex(h);
    if (i < 0 || !data) return D3DERR_INVALIDCALL;
    const EffectParamSlot& s = m_layout.slots[i];
    const size_t limit = static_cast<size_t>(s.components) * s.elements;
    auto* out = static_cast<std::uint8_t*>(data);
    // Copies whole components while they fit: with 10 bytes two are written and the last 2 bytes
    // are left alone. Reading through ComponentOffset leaves out the padding between elements.
    for (size_t k = 0; k < limit && (k + 1) * 4 <= bytes; ++k)
      std::memcpy(out + k * 4, &m_values[ComponentOffset(s, k)], 4);
    return S_OK;
  }

  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }

 private:
  static EffectHandle MakeHandle(std::uintptr_t v) { return reinterpret_cast<EffectHandle>(v); }
  static bool Error(std::string* errors, const std::string& text) {
    if (errors) *errors = text;
    return false;
  }

  int ParamIndex(EffectHandle h) const {
    const auto v = reinterpret_cast<std::uintptr_t>(h);
    // The range check is what recognises a handle. Technique handles fall outside it as long as
    // the parameter count stays below kTechniqueBase.
    if (v == 0 || v > m_desc.params.size()) return -1;
    return static_cast<int>(v - 1);
  }
  // As ParamIndex, but refuses textures too, since they have no components to read or write in the
  // block.
  int ValueIndex(EffectHandle h) const {
    const int i = ParamIndex(h);
    return i >= 0 && m_desc.params[i].type != EffectValueType::Texture ? i : -1;
  }
  int TechniqueIndex(EffectHandle h) const {
    const auto v = reinterpret_cast<std::uintptr_t>(h);
    if (v <= kTechniqueBase || v > kTechniqueBase + m_desc.techniques.size()) return -1;
    return static_cast<int>(v - kTechniqueBase - 1);
  }

  // Byte offset of packed component k of a parameter.
  static std::uint32_t ComponentOffset(const EffectParamSlot& s, size_t k) {
    // For a float2 array at offset 32 with a stride of 16, component 5 is element 2, component 1:
    // 32 + 2 * 16 + 1 * 4 = 68. With no components this would divide by zero, so textures must not
    // get here.
    const std::uint32_t e = static_cast<std::uint32_t>(k / s.components);
    const std::uint32_t c = static_cast<std::uint32_t>(k % s.components);
    return s.offset + e * s.stride + c * 4;
  }

  // The block is a byte array, so values go in and out by memcpy and not through cast pointers.
  void WriteInt(std::uint32_t offset, std::int32_t v) { std::memcpy(&m_values[offset], &v, 4); }

  // Stores n packed floats from the start of parameter i (ints are converted).
  HRESULT StorePacked(int i, const float* f, size_t n, bool markDirty) {
    const EffectParamSlot& s = m_layout.slots[i];
    const bool isInt = m_desc.params[i].type == EffectValueType::Int;
    const size_t limit = static_cast<size_t>(s.components) * s.elements;
    // Stops at the end of the parameter whatever n says, so a write cannot run into the next one.
    for (size_t k = 0; k < n && k < limit; ++k) {
      const std::uint32_t at = ComponentOffset(s, k);
      if (isInt) WriteInt(at, static_cast<std::int32_t>(f[k]));
      else std::memcpy(&m_values[at], &f[k], 4);
    }
    if (markDirty) m_dirty = true;
    return S_OK;
  }

  // Takes the value in both forms and stores the one that fits the declared type.
  HRESULT SetScalar(EffectHandle h, float f, int iv) {
    const int i = ValueIndex(h);
    if (i < 0) return D3DERR_INVALIDCALL;
    if (m_desc.params[i].type == EffectValueType::Int) {
      WriteInt(m_layout.slots[i].offset, iv);
      m_dirty = true;
      return S_OK;
    }
    // One component only: for a vector, matrix or array the others keep their values.
    return StorePacked(i, &f, 1, true);
  }

  HRESULT GetScalar(EffectHandle h, float* f, int* iv) {
    const int i = ValueIndex(h);
    if (i < 0 || !f || !iv) return D3DERR_INVALIDCALL;
    const std::uint32_t at = m_layout.slots[i].offset;
    if (m_desc.params[i].type == EffectValueType::Int) {
      std::memcpy(iv, &m_values[at], 4);
      *f = static_cast<float>(*iv);
    } else {
      std::memcpy(f, &m_values[at], 4);
      *iv = static_cast<int>(*f);
    }
    return S_OK;
  }

  // The text of stage i: declarations, the switches (those in `constants` as
  // the given values), the common text and the stage's own.
  std::string StageText(size_t i, const std::vector<int>& constants, const std::vector<std::int32_t>& values) const {
    // The order matters, as GLSL needs names declared before use: the block and switches first,
    // then the common text that may use them, then the stage.
    return m_layout.glslDeclarations + SwitchDefinitions(m_desc, constants, values) + m_desc.common +
           m_desc.shaders[i].source;
  }

  bool Compile(size_t i, const std::string& body, gfx::Ref<gfx::Shader>* out) {
    const gfx::Result r = m_desc.shaders[i].vertex ? m_device->CreateVertexShader(body.c_str(), out->Out())
                                                   : m_device->CreatePixelShader(body.c_str(), out->Out());
    return gfx::Succeeded(r);
  }

  // Stage i built for the switch values the block holds now: found among the
  // builds met so far, else built; the general build when the stage reads no
  // switch, when it has met too many combinations, or when a build fails.
  gfx::Shader* StageFor(int i) {
    if (i < 0) return nullptr;
    Stage& stage = m_stages[static_cast<size_t>(i)];
    if (stage.switches.empty()) return stage.general.Get();
    std::vector<std::int32_t>& values = m_switchValues;  // kept, so that a pass allocates nothing
    // One value for each switch, in the order of stage.switches; StageText gets the two lists as
    // pairs.
    values.resize(stage.switches.size());
    for (size_t k = 0; k < values.size(); ++k)
      std::memcpy(&values[k], &m_values[m_layout.slots[static_cast<size_t>(stage.switches[k])].offset], 4);
    // For two switches with values 1 and 0, only a build made for exactly {1, 0} matches.
    for (const SwitchBuild& b : stage.builds)
      if (b.values == values) return b.shader.Get();
    // Past the limit new combinations use the general build, which takes its switches from the
    // block and so needs no build of its own. Builds already made are still found above.
    if (stage.builds.size() >= kMaxEffectSwitchBuilds) return stage.general.Get();
    SwitchBuild build{values, {}};
    // A failed build is stored with the general shader in its place, so the same values do not
    // lead to another compile at every pass.
    if (!Compile(static_cast<size_t>(i), StageText(static_cast<size_t>(i), stage.switches, values), &build.shader))
      build.shader = stage.general;
    stage.builds.push_back(std::move(build));
    // The list keeps the reference and the caller gets a plain pointer. Growth of the list moves
    // the references, not the shaders, so earlier pointers stay good.
    return stage.builds.back().shader.Get();
  }

  // The pass's stages for the current switch values, then its values and textures.
  void Apply(const PassProgram& prog) {
    // StageFor reads the switches from m_values, not from the GPU copy, so the stages can be
    // chosen before the upload.
    m_device->SetVertexShader(StageFor(prog.vertex));
    m_device->SetPixelShader(StageFor(prog.pixel));
    Upload(prog);
  }

  void Upload(const PassProgram& prog) {
    // The block is written whole: it is small, and one write keeps the GPU copy
    // exactly what the values say whichever pass reads it.
    if (m_dirty || !m_uploadedOnce) {
      // Skipped while nothing has changed, so passes that follow each other with the same values
      // share one upload.
      m_block->Update(m_values.data(), static_cast<std::uint32_t>(m_values.size()));
      m_dirty = false;
      m_uploadedOnce = true;
    }
    // Bound even when nothing was uploaded, since another effect has its own block on the same
    // binding.
    m_block->Bind(kEffectBlockBinding);
    // Set again at every Apply, changed or not, because drawing code or another effect may have
    // used these stages in between.
    for (int i : prog.textures) {
      const auto stage = static_cast<std::uint32_t>(m_layout.slots[i].textureStage);
      const EffectParamDesc& p = m_desc.params[i];
      m_device->SetTexture(stage, m_textures[i].Get());
      m_device->SetSamplerState(stage, gfx::ss::kMinFilter, p.filter);
      m_device->SetSamplerState(stage, gfx::ss::kMagFilter, p.filter);
      // The file format names one filter for shrinking and enlarging and none for mip levels, so
      // that filter is off.
      m_device->SetSamplerState(stage, gfx::ss::kMipFilter, gfx::filter::kNone);
      m_device->SetSamplerState(stage, gfx::ss::kAddressU, p.address);
      m_device->SetSamplerState(stage, gfx::ss::kAddressV, p.address);
    }
    m_texturesDirty = false;
  }

  gfx::Ref<gfx::Device> m_device;
  EffectDesc m_desc;
  EffectLayout m_layout;
  // The block's bytes as the GPU will see them, padding included. Setters write here and Upload
  // sends it.
  std::vector<std::uint8_t> m_values;
  // Indexed by parameter, so entries of value parameters stay empty.
  std::vector<gfx::Ref<gfx::Texture>> m_textures;
  std::vector<Stage> m_stages;  // one per EffectDesc::shaders entry
  // Scratch space for StageFor; its content means nothing between calls.
  std::vector<std::int32_t> m_switchValues;
  // By technique, then by pass.
  std::vector<std::vector<PassProgram>> m_passes;
  std::unique_ptr<gfx::UniformBlock> m_block;
  gfx::Ref<gfx::Shader> m_savedVertex, m_savedPixel;
  // The selected technique, the one Begin started and the active pass, each -1 when there is none.
  int m_technique = -1;
  int m_begun = -1;
  int m_pass = -1;
  bool m_restoreShaders = false;
  // Starts out true so that the defaults reach the GPU at the first pass even if no setter is
  // called.
  bool m_dirty = true;
  bool m_texturesDirty = true;
  bool m_uploadedOnce = false;
};

}  // namespace

HRESULT CreateEffect(gfx::Device* device, const void* data, std::uint32_t size, Effect** out, std::string* errors) {
  // out is checked first and cleared, so every later failure leaves the caller with a null
  // pointer.
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!device || !data) return D3DERR_INVALIDCALL;
  EffectDesc desc;
  if (!ParseEffectText(static_cast<const char*>(data), size, &desc, errors)) return E_FAIL;
  EffectLayout layout;
  // Must come before desc is moved into the effect. The slots are indexed like desc.params, so the
  // two have to go in together and unchanged.
  if (!LayoutEffectParams(desc, &layout, errors)) return E_FAIL;
  auto* effect = new GlEffect(device, std::move(desc), std::move(layout));
  if (!effect->Build(errors)) {
    // The effect is counted from the start, so a failed build is given up through Release, which
    // also lets go of the device and the stages made so far.
    effect->Release();
    return E_FAIL;
  }
  *out = effect;
  return S_OK;
}

}  // namespace d3dx
