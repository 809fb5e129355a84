// Recording a device's links and draws, and replaying them on worker contexts:
// a replayed draw must meet the driver with the program and the state of the
// recorded one, or what the worker compiles is not what the real draw needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/draw_replay.h"
#include "platform/gfx/draw_state.h"
#include "platform/gfx/draw_warm_up.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/start_draw_recorder.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/start_draws.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "tests/platform/gfx/draw_helpers.h"
#include "tests/support/gfx_device.h"
#include "tests/support/temp_home.h"

using testsupport::GfxTest;

namespace {

// Runs work on a thread of its own with a worker context current there.
void OnWorkerContext(const std::function<void()>& work) {
  // A context is current for one thread at a time, so the worker's gets a thread of its own and
  // the device's context stays current on the test's thread. Joining before the return keeps valid
  // whatever work captured by reference.
  std::thread([&work] {
    gfx::WorkerContext context = gfx::CreateWorkerContext();
    // A failed assertion leaves the lambda only: work does not run, and the calling test goes on
    // with the failure recorded.
    ASSERT_TRUE(gfx::MakeWorkerContextCurrent(context));
    work();
    gfx::DestroyWorkerContext(context);
  }).join();
}

// The current program's vertex and pixel shader texts.
std::pair<std::string, std::string> CurrentProgramTexts() {
  // Reads from whichever context is current on the calling thread, so for a replayed draw it must
  // run inside OnWorkerContext, after the replayer has bound its program.
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  GLuint shaders[2] = {};
  GLsizei count = 0;
  // Asks for at most two shaders, one for each half of the pair. A half whose shader is not
  // attached stays an empty string.
  glGetAttachedShaders(static_cast<GLuint>(program), 2, &count, shaders);
  std::pair<std::string, std::string> texts;
  for (GLsizei i = 0; i < count; ++i) {
    GLint type = 0, length = 0;
    glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
    glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetShaderSource(shaders[i], length, &written, text.data());
    // GL counts the closing null in the source length but not in the written count: a text of 10
    // characters gives 11 and 10. Without the cut the extra null would make the string differ from
    // the recorded source.
    text.resize(static_cast<size_t>(written));
    (type == GL_VERTEX_SHADER ? texts.first : texts.second) = text;
  }
  return texts;
}

// The fields (in file order) where two states differ, with both values.
std::string Differences(const gfx::DrawState& a, const gfx::DrawState& b) {
  // Both states are flattened by the same visitor, so index i names the same field in each. A
  // state differing only in its eighth field, 1 against 0, gives " field 7: 1 / 0", and equal
  // states give an empty text.
  std::vector<uint32_t> av, bv;
  gfx::ForEachDrawStateField(a, [&av](const uint32_t& v) { av.push_back(v); });
  gfx::ForEachDrawStateField(b, [&bv](const uint32_t& v) { bv.push_back(v); });
  std::string text;
  for (size_t i = 0; i < av.size(); ++i)
    if (av[i] != bv[i]) text += " field " + std::to_string(i) + ": " + std::to_string(av[i]) + " / " + std::to_string(bv[i]);
  return text;
}

// Holds the path from recording to replay. Record writes what the device did to m_list and reads
// it back, so the file format is tested along the way, and ExpectReplaysMatch then takes the list
// to a worker context. The warm-up tests hand the path m_list to the warm-up instead.
class StartDrawReplay : public GfxTest {
 protected:
  // The base class goes first, because the render states below are set on its device.
  void SetUp() override {
    GfxTest::SetUp();
    m_list = m_folder.Path() / "test.start-draws";
    // The variable belongs to the whole process. The final 1 overwrites a value already there,
    // such as the other folder that the warm-up test switches to.
    setenv("MESA_SHADER_CACHE_DIR", m_home.Path().c_str(), 1);
    // These are set before any recording starts and stay in force for the draws inside it. A test
    // that wants depth testing turns it on again in its own lambda.
    m_device->SetRenderState(gfx::rs::kLighting, 0);
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
  }

  // What the device recorded while draw ran.
  gfx::StartDraws Record(const std::function<void()>& draw) {
    // The recording must be finished before the file is read. The checks are EXPECTs because an
    // ASSERT cannot return from a function that has a value; a failed recording therefore still
    // returns a list, and callers assert its counts before they use its entries. Recording a
    // second time in one test replaces the list at the same path.
    gfx::RecordStartDrawsTo(m_list);
    draw();
    EXPECT_TRUE(gfx::FinishStartDrawRecording());
    gfx::StartDraws list;
    std::string error;
    EXPECT_TRUE(gfx::ReadStartDrawsFile(m_list, &list, &error)) << error;
    return list;
  }

  // Every draw of the list, set up on a worker context, shows the driver the
  // recorded program and state, and then draws without an error.
  void ExpectReplaysMatch(const gfx::StartDraws& list) {
    OnWorkerContext([&list] {
      // One replayer serves the whole list and takes the entries in recorded order, so a program's
      // link comes before the draws that use it.
      gfx::DrawReplayer replayer(list);
      for (const gfx::StartDraws::Entry& e : list.entries) {
        // Entries that are not draws are links and clears. For these only the success of the
        // replay is checked, not the state they leave.
        if (!e.draw) {
          EXPECT_TRUE(replayer.Replay(e));
          continue;
        }
        // Prepare sets up the draw without issuing it, which leaves a point where the driver's
        // state and current program can be read back. Replay then goes through the same entry and
        // draws.
        ASSERT_TRUE(replayer.Prepare(e));
        const gfx::DrawState replayed = gfx::ReadDrawState();
        // The replayed value comes first in each pair of the message, the recorded one second.
        EXPECT_TRUE(replayed == e.state) << Differences(replayed, e.state);
        const auto [vertex, pixel] = CurrentProgramTexts();
        // An entry names its shaders by index into the list's shared table. Comparing whole texts
        // shows that the worker linked the same sources, which comparing program numbers of two
        // contexts could not.
        EXPECT_EQ(vertex, list.shaders[e.vertexShader].source);
        EXPECT_EQ(pixel, list.shaders[e.pixelShader].source);
        EXPECT_TRUE(replayer.Replay(e));
      }
    });
  }

  // Links and clears stand in the same list, so the number of entries is not the number of draws.
  static size_t Draws(const gfx::StartDraws& list) {
    size_t n = 0;
    for (const auto& e : list.entries) n += e.draw ? 1 : 0;
    return n;
  }

  // The notes of finished warm-ups go below the home; the shader cache
  // folder they name is the home's.
  testsupport::TempHome m_home;
  // Holds the list file, apart from the home that the shader cache uses.
  testsupport::TempDir m_folder;
  std::filesystem::path m_list;
};

TEST_F(StartDrawReplay, a_textured_blended_fixed_function_draw_replays_with_its_program_and_state) {
  // A texture whose width is no power of two, with its full chain of levels.
  gfx::Ref<gfx::Texture> texture;
  ASSERT_EQ(m_device->CreateTexture(12, 16, 0, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, texture.Out()),
            gfx::Result::Ok);
  const gfx::StartDraws list = Record([&] {
    m_device->SetTexture(0, texture.Get());
    m_device->SetSamplerState(0, gfx::ss::kAddressU, gfx::address::kClamp);
    m_device->SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kLinear);
    m_device->SetSamplerState(0, gfx::ss::kMipFilter, gfx::filter::kLinear);
    m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
    m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
    m_device->SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
    m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
    m_device->SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
    m_device->SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
    m_device->SetRenderState(gfx::rs::kZEnable, 0);
    ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFFFFFFFF), gfx::Result::Ok);
  });
  // The list also holds the link of the program. The draw comes after it, which is why back() is
  // the draw's entry.
  ASSERT_EQ(Draws(list), 1u);
  const gfx::DrawState& s = list.entries.back().state;
  EXPECT_EQ(s.textures[0].target, static_cast<uint32_t>(GL_TEXTURE_2D));
  // 12 is no power of two and 16 is, so the two flags must differ; a state that mixed up the axes
  // would fail here. The levels run 12 x 16, 6 x 8, 3 x 4, 1 x 2, 1 x 1, hence manyLevels.
  EXPECT_EQ(s.textures[0].widthPowerOfTwo, 0u);
  EXPECT_EQ(s.textures[0].heightPowerOfTwo, 1u);
  EXPECT_EQ(s.textures[0].manyLevels, 1u);
  EXPECT_EQ(s.blend, 1u);
  ExpectReplaysMatch(list);
}

TEST_F(StartDrawReplay, programmable_indexed_draws_of_blended_vertices_into_targets_of_other_formats_replay_alike) {
  gfx::Ref<gfx::Shader> vs, ps;
  // The output depends on colour, indices and normal, and the position on a_position, so all four
  // inputs are in use and a driver cannot drop one as dead.
  ASSERT_EQ(m_device->CreateVertexShader("layout(location = 0) in vec4 a_position;\n"
                                         "layout(location = 3) in vec4 a_normal;\n"
                                         "layout(location = 4) in vec4 a_colour;\n"
                                         "layout(location = 2) in vec4 a_indices;\n"
                                         "layout(location = 0) out vec4 v_diffuse;\n"
                                         "void main() {\n"
                                         "  v_diffuse = a_colour * a_indices / 255.0 + a_normal;\n"
                                         "  gl_Position = gfx_ToWindow(vec4(a_position.xyz, 1.0));\n"
                                         "}\n",
                                         vs.Out()),
            gfx::Result::Ok);
  // Samples stage 1 and leaves stage 0 alone, so the recording has to keep the texture under its
  // own stage number.
  ASSERT_EQ(m_device->CreatePixelShader("layout(location = 0) in vec4 v_diffuse;\n"
                                        "uniform sampler2D gfx_S1;\n"
                                        "void main() { gfx_Color = v_diffuse * texture(gfx_S1, v_diffuse.xy); }\n",
                                        ps.Out()),
            gfx::Result::Ok);
  // Position, the four index bytes, normal and colour: 32 bytes a vertex.
  const uint32_t fvf = gfx::fvf::kXyzB1 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::kDiffuse;
  gfx::Ref<gfx::VertexBuffer> vb;
  gfx::Ref<gfx::IndexBuffer> ib;
  // Room for the draw's vertices: they start at byte 512 and three of 32 bytes end at 608.
  ASSERT_EQ(m_device->CreateVertexBuffer(1024, 0, 0, gfx::pool::kManaged, vb.Out()), gfx::Result::Ok);
  // The size is in bytes: three indices of 4 bytes each.
  ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, gfx::fmt::kIndex32, gfx::pool::kManaged, ib.Out()), gfx::Result::Ok);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), gfx::Result::Ok);
  // With all vertices zero the triangle has no area and colours no pixel. That is enough here,
  // since the test looks at the state and program of the draw and not at its picture.
  std::memset(p, 0, 1024);
  vb->Unlock();
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), gfx::Result::Ok);
  const uint32_t indices[3] = {0, 1, 2};
  std::memcpy(p, indices, sizeof indices);
  ib->Unlock();
  // A half-float target and a 16-bit depth surface; a power-of-two texture of one level.
  gfx::Ref<gfx::Surface> target, depth;
  gfx::Ref<gfx::Texture> colourTexture = m_device.MakeRenderTexture(32, 32, &target, gfx::fmt::kA16B16G16R16F);
  ASSERT_TRUE(colourTexture);
  ASSERT_EQ(m_device->CreateDepthStencilSurface(32, 32, gfx::fmt::kD16, 0, 0, false, depth.Out()), gfx::Result::Ok);
  gfx::Ref<gfx::Texture> sampled;
  ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, sampled.Out()),
            gfx::Result::Ok);

  // The objects are made before the recording, and everything that binds them happens inside it,
  // up to the single indexed draw.
  const gfx::StartDraws list = Record([&] {
    m_device->SetRenderTarget(0, target.Get());
    m_device->SetDepthStencilSurface(depth.Get());
    m_device->SetRenderState(gfx::rs::kZEnable, 1);
    m_device->SetRenderState(gfx::rs::kZFunc, gfx::cmp::kLessEqual);
    m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kCw);
    m_device->SetFVF(fvf);
    // The stride is 12 bytes of position, 4 of indices, 12 of normal and 4 of colour. The offset
    // of 512 is not zero so that a replay that lost it would show in the comparison.
    m_device->SetStreamSource(0, vb.Get(), 512, 32);
    m_device->SetIndices(ib.Get());
    m_device->SetTexture(1, sampled.Get());
    m_device->SetSamplerState(1, gfx::ss::kMagFilter, gfx::filter::kPoint);
    m_device->SetVertexShader(vs.Get());
    m_device->SetPixelShader(ps.Get());
    ASSERT_EQ(m_device->DrawIndexedPrimitive(gfx::prim::kTriangleList, 0, 0, 3, 0, 1), gfx::Result::Ok);
  });
  ASSERT_EQ(Draws(list), 1u);
  const gfx::DrawState& s = list.entries.back().state;
  // The index type is kept in the entry beside the state, so comparing states alone would not
  // cover it.
  EXPECT_EQ(list.entries.back().indexType, static_cast<uint32_t>(GL_UNSIGNED_INT));
  // The vertices are read from further on in their buffer, which holds no indices.
  EXPECT_NE(s.indexBuffer, s.bindings[0].buffer);
  EXPECT_EQ(s.bindings[0].offset, 512u);
  EXPECT_EQ(s.bindings[0].stride, 32u);
  // The formats must be recorded as the driver sees them, in GL's terms, because the worker has to
  // draw into targets of the same formats for its state to match.
  EXPECT_EQ(s.colors[0].internalFormat, static_cast<uint32_t>(GL_RGBA16F));
  EXPECT_EQ(s.depth.internalFormat, static_cast<uint32_t>(GL_DEPTH_COMPONENT16));
  // The sampled texture was made with one level, the opposite case to the full chain of the
  // fixed-function test.
  EXPECT_EQ(s.textures[1].manyLevels, 0u);
  ExpectReplaysMatch(list);
}

TEST_F(StartDrawReplay, a_multisampled_target_with_stencil_and_a_write_mask_replays_alike) {
  gfx::Ref<gfx::Surface> target, depth;
  ASSERT_EQ(m_device->CreateRenderTarget(16, 16, gfx::fmt::kA8R8G8B8, 4, 0, false, target.Out()), gfx::Result::Ok);
  // Four samples again, as in the colour target it is bound with; the format adds stencil bits to
  // the depth.
  ASSERT_EQ(m_device->CreateDepthStencilSurface(16, 16, gfx::fmt::kD24S8, 4, 0, false, depth.Out()), gfx::Result::Ok);
  const gfx::StartDraws list = Record([&] {
    m_device->SetRenderTarget(0, target.Get());
    m_device->SetDepthStencilSurface(depth.Get());
    m_device->SetRenderState(gfx::rs::kMultisampleAntialias, 1);
    // The mask has one bit each for red, green, blue and alpha from the lowest up, so 0x7 writes
    // the colours and holds back alpha. That is why colorMask[3] is expected to be 0.
    m_device->SetRenderState(gfx::rs::kColorWriteEnable, 0x7);
    m_device->SetRenderState(gfx::rs::kFillMode, gfx::fill::kWireframe);
    m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
    m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
    ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFF00FF00), gfx::Result::Ok);
  });
  ASSERT_EQ(Draws(list), 1u);
  const gfx::DrawState& s = list.entries.back().state;
  EXPECT_EQ(s.colors[0].kind, 2u);
  EXPECT_EQ(s.colors[0].samples, 4u);
  EXPECT_EQ(s.depth.internalFormat, static_cast<uint32_t>(GL_DEPTH24_STENCIL8));
  EXPECT_EQ(s.colorMask[3], 0u);
  ExpectReplaysMatch(list);
}

TEST_F(StartDrawReplay, clears_are_recorded_whole_or_in_part_for_each_target_and_replay) {
  // A depth buffer larger than the color target: a clear of the whole color
  // target clears only part of it, and GL decides that for each.
  gfx::Ref<gfx::Surface> target, depth;
  ASSERT_EQ(m_device->CreateRenderTarget(16, 16, gfx::fmt::kA8R8G8B8, 0, 0, false, target.Out()), gfx::Result::Ok);
  ASSERT_EQ(m_device->CreateDepthStencilSurface(32, 32, gfx::fmt::kD24S8, 0, 0, false, depth.Out()), gfx::Result::Ok);
  const gfx::Rect part{2, 2, 6, 6};
  const gfx::StartDraws list = Record([&] {
    m_device->SetRenderTarget(0, target.Get());
    m_device->SetDepthStencilSurface(depth.Get());
    // One call becomes two entries. The 16 x 16 area is all of the colour target, cleared without
    // a scissor, but a quarter of the 32 x 32 depth buffer, whose depth and stencil are cleared
    // together under a scissor.
    ASSERT_EQ(m_device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer | gfx::clear::kStencil, 0, 1.0f, 0),
              gfx::Result::Ok);
    ASSERT_EQ(m_device->Clear(1, &part, gfx::clear::kTarget, 0, 1.0f, 0), gfx::Result::Ok);
    // The same clear again is kept once.
    ASSERT_EQ(m_device->Clear(1, &part, gfx::clear::kTarget, 0, 1.0f, 0), gfx::Result::Ok);
  });
  // The rows are in recording order: two from the first clear and one from the partial clear. The
  // repeated clear adds none. A part of 1 is compared with the recorded scissor test.
  const struct {
    uint32_t buffers, part;
  } expected[] = {
      {GL_COLOR_BUFFER_BIT, 0},
      {GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, 1},
      {GL_COLOR_BUFFER_BIT, 1},
  };
  // An ASSERT, because the loop below indexes the entries by the length of the expected table.
  ASSERT_EQ(list.entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const gfx::StartDraws::Entry& e = list.entries[i];
    EXPECT_FALSE(e.draw) << i;
    EXPECT_EQ(e.clearBuffers, expected[i].buffers) << i;
    EXPECT_EQ(e.state.scissorTest, expected[i].part) << i;
    EXPECT_EQ(e.state.colors[0].internalFormat, static_cast<uint32_t>(GL_RGBA8)) << i;
    EXPECT_EQ(e.state.depth.internalFormat, static_cast<uint32_t>(GL_DEPTH24_STENCIL8)) << i;
  }
  ExpectReplaysMatch(list);
}

TEST_F(StartDrawReplay, a_draw_met_again_with_the_same_state_is_kept_once_and_its_link_before_it) {
  const gfx::StartDraws list = Record([&] {
    m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
    m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
    // Three equal draws must leave one entry. The fourth quad below differs only in blending and
    // gets an entry of its own.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFF0000FF), gfx::Result::Ok);
    // Another blend is another draw to compile for.
    m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
    ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFF0000FF), gfx::Result::Ok);
  });
  // One link and two draws. Blending is not part of the program, so the second draw brings no
  // second link.
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_FALSE(list.entries[0].draw);
  EXPECT_TRUE(list.entries[1].draw);
  EXPECT_TRUE(list.entries[2].draw);
  // Equal shader indices tie the draw to the link in front of it, so that the link is known to be
  // this program's and not just any.
  EXPECT_EQ(list.entries[1].vertexShader, list.entries[0].vertexShader);
  EXPECT_EQ(list.entries[1].pixelShader, list.entries[0].pixelShader);
  EXPECT_FALSE(list.entries[1].state == list.entries[2].state);
}

TEST_F(StartDrawReplay, a_warm_up_replays_its_list_once_and_again_when_the_list_or_the_shader_cache_changes) {
  // Draws one opaque quad and then the given number of blended ones: the first with source alpha,
  // later ones with a source factor of one. Blending is turned off at the start so that a second
  // call begins with the same opaque draw as the first. More than two blended quads would repeat a
  // state and add no entry.
  const auto drawQuads = [this](int blends) {
    m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
    m_device->SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kDiffuse);
    m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
    ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFF0000FF), gfx::Result::Ok);
    for (int i = 0; i < blends; ++i) {
      m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
      m_device->SetRenderState(gfx::rs::kSrcBlend, i == 0 ? gfx::blend::kSrcAlpha : gfx::blend::kOne);
      ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFF0000FF), gfx::Result::Ok);
    }
  };
  // The counts are read only after the wait, when the run has ended and they no longer change.
  const auto warmUp = [this](uint32_t workers) {
    gfx::StartDrawWarmUp(m_list, workers);
    gfx::WaitForDrawWarmUp();
    return gfx::LastWarmUpCounts();
  };
  // One link, the opaque draw and one blended draw make three entries.
  ASSERT_EQ(Record([&] { drawQuads(1); }).entries.size(), 3u);
  gfx::WarmUpCounts counts = warmUp(2);
  EXPECT_EQ(counts.entries, 3u);
  EXPECT_EQ(counts.replayed, 3u);
  EXPECT_EQ(counts.failed, 0u);
  // The next start finds the list replayed into this shader cache.
  EXPECT_EQ(warmUp(2).entries, 0u);
  // A list with one more draw is replayed again, and then not (its program
  // was linked before this recording: its draws alone stand in it).
  ASSERT_EQ(Record([&] { drawQuads(2); }).entries.size(), 3u);
  // The number of entries is again three, now three draws and no link, so the warm-up must have
  // noticed the changed content and not a changed count. One worker must do the same work as two.
  EXPECT_EQ(warmUp(1).replayed, 3u);
  EXPECT_EQ(warmUp(1).entries, 0u);
  // So is the list for another shader cache; a warm-up stopped at once
  // replays at most the list.
  setenv("MESA_SHADER_CACHE_DIR", (m_home.Path() / "other").c_str(), 1);
  // The folder is made before the warm-up starts, so the new cache location exists when the
  // workers use it.
  std::filesystem::create_directories(m_home.Path() / "other");
  gfx::StartDrawWarmUp(m_list, 2);
  // The stop can take effect before the first entry, between entries or after the last. Only an
  // upper bound holds for its counts.
  gfx::StopDrawWarmUp();
  counts = gfx::LastWarmUpCounts();
  EXPECT_LE(counts.replayed + counts.failed, 3u);
  // The next start replays it all unless the stopped one came to its end.
  const gfx::WarmUpCounts next = warmUp(2);
  // No entries means the stopped run had finished and counted as done, so it must have replayed
  // all three. Otherwise the whole list is replayed again, including entries the stopped run had
  // already reached.
  if (next.entries == 0)
    EXPECT_EQ(counts.replayed, 3u);
  else
    EXPECT_EQ(next.replayed, 3u);

  // The device's own frame is untouched by the workers: it still draws.
  m_device->SetRenderState(gfx::rs::kAlphaBlendEnable, 0);
  // Clearing to black first means the blue read back at (4, 4), inside the 8 x 8 quad, comes from
  // this draw and not from the quads drawn while recording.
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF000000, 1.0f, 0);
  ASSERT_EQ(gfxtest::DrawScreenQuad(m_device.Get(), 0, 0, 8, 8, 0xFF0000FF), gfx::Result::Ok);
  EXPECT_EQ(m_device.ReadTarget().Pixel(4, 4), 0xFF0000FFu);
}

TEST_F(StartDrawReplay, a_missing_or_broken_list_replays_nothing) {
  // Nothing was ever written under this name. The wait must still return, and the counts must show
  // an empty run.
  gfx::StartDrawWarmUp(m_folder.Path() / "none.start-draws", 2);
  gfx::WaitForDrawWarmUp();
  EXPECT_EQ(gfx::LastWarmUpCounts().entries, 0u);
  {
    // Puts a handwritten text where the recorder would write its list. The file is closed before
    // the warm-up starts, so the buffered text has reached it by the time it is read.
    std::FILE* f = std::fopen(m_list.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("tevora-start-draws 1\nshader 1 99999\nvoid main() {}\n", f);
    std::fclose(f);
  }
  gfx::StartDrawWarmUp(m_list, 2);
  gfx::WaitForDrawWarmUp();
  // A broken list counts as empty: no part of it is replayed.
  EXPECT_EQ(gfx::LastWarmUpCounts().entries, 0u);
}

}  // namespace
