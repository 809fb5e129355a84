// The main effect's handle table and setters over a recording effect, and its
// loader's failures (no device needed).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/main_effect.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/temp_home.h"

namespace {

// An effect that knows a set of names and records the calls made on it.
class RecordingEffect final : public d3dx::Effect {
 public:
  // Names in missing behave as if the effect file lacked them: both lookups answer null for them,
  // which is how the tests produce unbound entries.
  explicit RecordingEffect(std::set<std::string> missing = {}) : m_missing(std::move(missing)) {}
  // Parameters and techniques go through the same Intern, so a name's lookup count sums both kinds
  // of lookup.
  d3dx::EffectHandle GetParameterByName(d3dx::EffectHandle, const char* name) override { return Intern(name); }
  d3dx::EffectHandle GetTechniqueByName(const char* name) override { return Intern(name); }
  d3dx::HRESULT SetTechnique(d3dx::EffectHandle t) override {
    techniques.push_back(t);
    return 0;
  }
  d3dx::EffectHandle GetCurrentTechnique() override { return nullptr; }
  d3dx::HRESULT Begin(uint32_t* passes, uint32_t) override {
    if (passes) *passes = 1;
    return 0;
  }
  d3dx::HRESULT BeginPass(uint32_t) override { return 0; }
  d3dx::HRESULT CommitChanges() override { return 0; }
  d3dx::HRESULT EndPass() override { return 0; }
  d3dx::HRESULT End() override { return 0; }
  d3dx::HRESULT SetInt(d3dx::EffectHandle h, int) override { return Call(h); }
  d3dx::HRESULT SetFloat(d3dx::EffectHandle h, float) override { return Call(h); }
  d3dx::HRESULT SetVector(d3dx::EffectHandle h, const d3dx::Vector4*) override { return Call(h); }
  d3dx::HRESULT SetMatrix(d3dx::EffectHandle h, const d3dx::Matrix*) override { return Call(h); }
  // Counted apart from calls, so a test can tell a set that was skipped before it reached the
  // effect from one that arrived.
  d3dx::HRESULT SetTexture(d3dx::EffectHandle h, gfx::Texture*) override {
    ++textureCalls;
    return Call(h);
  }
  d3dx::HRESULT SetVectorArray(d3dx::EffectHandle h, const d3dx::Vector4*, uint32_t) override { return Call(h); }
  d3dx::HRESULT SetMatrixArray(d3dx::EffectHandle h, const d3dx::Matrix*, uint32_t) override { return Call(h); }
  // The size is recorded before the handle is judged, so valueBytes also grows for a null handle.
  d3dx::HRESULT SetValue(d3dx::EffectHandle h, const void*, uint32_t bytes) override {
    valueBytes.push_back(bytes);
    return Call(h);
  }
  d3dx::HRESULT GetInt(d3dx::EffectHandle, int*) override { return 0; }
  d3dx::HRESULT GetValue(d3dx::EffectHandle, void*, uint32_t) override { return 0; }
  d3dx::HRESULT OnLostDevice() override { return 0; }
  d3dx::HRESULT OnResetDevice() override { return 0; }

  // Searches by value because the map is keyed by name; a handle that was not given out here
  // yields an empty string.
  std::string NameOf(d3dx::EffectHandle h) const {
    for (const auto& [name, handle] : m_handles)
      if (handle == h) return name;
    return "";
  }
  int LookupsOf(const std::string& name) const { return m_lookups.count(name) ? m_lookups.at(name) : 0; }

  std::vector<d3dx::EffectHandle> techniques;
  std::vector<std::string> calls;  // names set, "(null)" for null handles
  std::vector<uint32_t> valueBytes;
  int textureCalls = 0;

 private:
  // Gives a name the same handle on every lookup. Handles are just numbers dressed as pointers,
  // the first name getting 1 and the second 2, so they are never null and must never be
  // dereferenced.
  d3dx::EffectHandle Intern(const char* name) {
    ++m_lookups[name];
    // The lookup is already counted here, so a missing name still shows up in LookupsOf, but it
    // uses up no handle number.
    if (m_missing.count(name)) return nullptr;
    auto it = m_handles.find(name);
    // Entries are never erased, so size() + 1 cannot repeat a handle that is already in use.
    if (it == m_handles.end()) it = m_handles.emplace(name, reinterpret_cast<d3dx::EffectHandle>(m_handles.size() + 1)).first;
    return it->second;
  }
  // Logs the name behind the handle and fails on a null one, so a setter used on an unbound name
  // leaves a visible trace instead of vanishing.
  d3dx::HRESULT Call(d3dx::EffectHandle h) {
    calls.push_back(h ? NameOf(h) : "(null)");
    return h ? 0 : d3dx::D3DERR_INVALIDCALL;
  }
  std::set<std::string> m_missing;
  std::map<std::string, d3dx::EffectHandle> m_handles;
  std::map<std::string, int> m_lookups;
};

// Binds a RecordingEffect into the global MainEffect and holds a second reference to it. TearDown
// releases the global side first; the destructor, which runs after it, drops the reference kept
// here.
class MainEffectUnit : public ::testing::Test {
 protected:
  void TearDown() override { MainEffect::Release(); }
  // m_keep is overwritten without a release, so a test that binds twice has to call DropKept in
  // between or the first effect leaks.
  RecordingEffect* Bind(std::set<std::string> missing = {}) {
    auto* e = new RecordingEffect(std::move(missing));
    e->AddRef();  // the test keeps its own reference to inspect the effect
    BindEffectHandles(e);
    m_keep = e;
    return e;
  }
  void DropKept() { d3dx::SafeRelease(m_keep); }
  RecordingEffect* m_keep = nullptr;
  ~MainEffectUnit() override { DropKept(); }
};

// The lookup counts are read right after binding, when one pass over the name tables has filled
// the handles.
TEST_F(MainEffectUnit, every_name_is_looked_up_once_and_setters_go_through_indices) {
  RecordingEffect* e = Bind();
  for (const char* name : kMainEffectTechniqueNames) EXPECT_EQ(e->LookupsOf(name), 1) << name;
  for (const char* name : kMainEffectIntNames) EXPECT_EQ(e->LookupsOf(name), 1) << name;
  for (const char* name : kMainEffectMatrixArrayNames) EXPECT_EQ(e->LookupsOf(name), 1) << name;
  EXPECT_EQ(e->LookupsOf("isHighlight"), 1);
  MainEffect::SetInt(kFxCurNumBones, 3);
  MainEffect::SetFloat(kFxDepthDivAdd, 1.0f);
  const d3dx::Vector4 v{};
  MainEffect::SetVector(kFxMaskDiffuse, &v);
  const d3dx::Matrix m{};
  MainEffect::SetMatrix(kFxmSB, &m);
  MainEffect::SetMatrixArray(kFxWorldMatrixArrayNoView, &m, 1);
  MainEffect::SetVectorArray(kFxShadowAdd, &v, 1);
  // Comparing the whole list also proves that each setter made exactly one call, in the order
  // issued and on the name its index stands for.
  EXPECT_EQ(e->calls, (std::vector<std::string>{"CurNumBones", "DepthDivAdd", "MaskDiffuse", "mSB",
                                                "mWorldMatrixArrayNoView", "ShadowAdd"}));
}

TEST_F(MainEffectUnit, the_same_texture_twice_calls_the_effect_once) {
  RecordingEffect* e = Bind();
  // Made-up addresses are enough, since the recording effect ignores the texture argument and only
  // counts the call.
  auto* a = reinterpret_cast<gfx::Texture*>(0x1000);
  auto* b = reinterpret_cast<gfx::Texture*>(0x2000);
  MainEffect::SetTexture(kFxTexture0, a);
  EXPECT_EQ(MainEffect::SetTexture(kFxTexture0, a), 0);
  EXPECT_EQ(e->textureCalls, 1);
  // What was last set is remembered for each texture index: kFxTexture1 still needs its own call
  // for a, though kFxTexture0 already holds it. The three changes a, b, a bring the count from 1
  // to 4.
  MainEffect::SetTexture(kFxTexture1, a);
  MainEffect::SetTexture(kFxTexture1, b);
  MainEffect::SetTexture(kFxTexture1, a);
  EXPECT_EQ(e->textureCalls, 4);
  // A null texture is a texture like any other: set once, then skipped.
  MainEffect::SetTexture(kFxShadowMap1, nullptr);
  // Only the first null adds a call, taking the count from 4 to 5; the index must therefore tell
  // "never set" from "set to null".
  MainEffect::SetTexture(kFxShadowMap1, nullptr);
  EXPECT_EQ(e->textureCalls, 5);
}

// Binding has to forget the remembered textures. Otherwise the second effect would never receive
// a, because the same pointer was already set on the first one.
TEST_F(MainEffectUnit, a_new_effect_gets_the_textures_again) {
  auto* a = reinterpret_cast<gfx::Texture*>(0x1000);
  Bind();
  MainEffect::SetTexture(kFxTexture0, a);
  DropKept();
  RecordingEffect* second = Bind();
  MainEffect::SetTexture(kFxTexture0, a);
  EXPECT_EQ(second->textureCalls, 1);
}

// An unbound name is no error at bind time. The null handle is passed on to the effect, which then
// selects no technique or rejects the value.
TEST_F(MainEffectUnit, missing_names_give_null_handles_and_a_missing_technique_selects_none) {
  RecordingEffect* e = Bind({"Monochrome", "ZBias"});
  EXPECT_EQ(MainEffect::Handle(MainEffectTable::Technique, kTechMonochrome), nullptr);
  EXPECT_NE(MainEffect::Handle(MainEffectTable::Technique, kTechMosaic), nullptr);
  MainEffect::SetTechnique(kTechMonochrome);
  MainEffect::SetFloat(kFxZBias, 1.0f);
  ASSERT_EQ(e->techniques.size(), 1u);
  EXPECT_EQ(e->techniques[0], nullptr);
  EXPECT_EQ(e->calls, std::vector<std::string>{"(null)"});
  MainEffect::SetTechnique(kUnboundTechnique);
  EXPECT_EQ(e->techniques.back(), nullptr);
  // The index passed to SetTechnique is what is remembered, not the handle, so it reads back even
  // when nothing is bound to it.
  EXPECT_EQ(MainEffect::GetTechnique(), kUnboundTechnique);
  MainEffect::SetTechnique(kTechStar);
  EXPECT_EQ(e->NameOf(e->techniques.back()), "Star");
}

// The sizes are in bytes: 32 floats of 4 bytes give 128 and 64 give 256. Tables 0 and 1 are the
// valid numbers, and 2 is refused.
TEST_F(MainEffectUnit, sample_tables_are_written_whole_to_the_two_arrays) {
  RecordingEffect* e = Bind();
  float offsets[32] = {}, weights[64] = {};
  MainEffect::SetSampleTable(0, offsets, sizeof offsets);
  MainEffect::SetSampleTable(1, weights, sizeof weights);
  EXPECT_EQ(e->calls, (std::vector<std::string>{"g_avSampleOffsets", "g_avSampleWeights"}));
  EXPECT_EQ(e->valueBytes, (std::vector<uint32_t>{128, 256}));
  EXPECT_EQ(MainEffect::SetSampleTable(2, weights, sizeof weights), d3dx::D3DERR_INVALIDCALL);
}

// Bind is not called here, so every call meets an empty MainEffect. Begin and BeginPass must
// report failure, while EndPass and End count as done because nothing was started.
TEST_F(MainEffectUnit, without_an_effect_begin_fails_and_end_succeeds) {
  uint32_t passes = 0;
  EXPECT_EQ(MainEffect::Begin(&passes, 0), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(MainEffect::BeginPass(0), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(MainEffect::EndPass(), 0);
  EXPECT_EQ(MainEffect::End(), 0);
  EXPECT_EQ(MainEffect::OnLostDevice(), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(MainEffect::OnResetDevice(), d3dx::D3DERR_INVALIDCALL);
  EXPECT_EQ(MainEffect::SetTexture(kFxTexture0, nullptr), d3dx::D3DERR_INVALIDCALL);
  // No result is checked; the call only has to return without touching the absent effect.
  MainEffect::SetVectorArray(kFxLightDiffuse, nullptr, 0);
  MainEffect::SetTechnique(kTechT0);
  EXPECT_EQ(MainEffect::GetTechnique(), kTechT0);
}

// The temporary application folder is empty, so the relative path resolves to a file that does not
// exist. The message box carries the error as its text and the path as its title.
TEST(MainEffectLoad, a_missing_effect_file_shows_the_load_error_with_the_full_path) {
  testsupport::TempDir app;
  testsupport::ScopedAppFolder folder(app.Path());
  testsupport::MessageBoxScript boxes;
  EXPECT_EQ(LoadMainEffectFile("data/fx/none.fx"), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "Effect File Load Error");
  EXPECT_EQ(boxes.Last().TitleUtf8(), (app.Path() / "data/fx/none.fx").string());
  EXPECT_EQ(boxes.Last().flags, os::MB_ICONERROR);
  EXPECT_EQ(MainEffect::GetEffect(), nullptr);
  EXPECT_FALSE(IsMainEffectLoaded());
}

// The file exists here, so reading succeeds and making the effect from its bytes is what fails.
// That error titles the box with the name as passed in, not with the full path.
TEST(MainEffectLoad, an_effect_that_cannot_be_made_shows_the_effect_error_with_the_name) {
  testsupport::TempDir app;
  testsupport::WriteFileBytes(app.Path() / "data/fx/chi2.fx", "not an effect\n");
  testsupport::ScopedAppFolder folder(app.Path());
  testsupport::MessageBoxScript boxes;
  EXPECT_EQ(LoadMainEffectFile("data/fx/chi2.fx"), 1);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().TextUtf8(), "Effect File Error");
  EXPECT_EQ(boxes.Last().TitleUtf8(), "data/fx/chi2.fx");
  // A failed load must not leave handles behind, or later setters would use them with no effect
  // loaded.
  EXPECT_EQ(MainEffect::Handle(MainEffectTable::Int, 0), nullptr);
}

}  // namespace
