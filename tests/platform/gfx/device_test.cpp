// Device life: swap chains and Present, the loss protocol with its test hooks,
// allocation failures, the video-memory probe and the state shadow.
#include <gtest/gtest.h>

#include <malloc.h>

#include <vector>

#include "platform/gfx/adapter.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/present_target.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/vertex_declaration.h"
#include "tests/support/gfx_device.h"
#include "tests/support/image_compare.h"

using testsupport::GfxTest;
using testsupport::RegionIs;

namespace {

class FakeWindow : public gfx::PresentTarget {
 public:
  FakeWindow(uint32_t w, uint32_t h) : m_w(w), m_h(h) {}
  void ShowFrame(const gfx::Image& frame) override {
    last = frame;
    ++frames;
  }
  uint32_t ClientWidth() const override { return m_w; }
  uint32_t ClientHeight() const override { return m_h; }
  gfx::Image last;
  int frames = 0;

 private:
  uint32_t m_w, m_h;
};

class GfxDevice : public GfxTest {};

TEST_F(GfxDevice, additional_chains_have_their_own_size_and_present_to_their_window) {
  FakeWindow window(40, 30);
  gfx::PresentParameters p;
  p.deviceWindow = &window;  // 0 x 0: the window's client size
  gfx::Ref<gfx::SwapChain> chain;
  ASSERT_EQ(m_device->CreateAdditionalSwapChain(&p, chain.Out()), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> back;
  chain->GetBackBuffer(0, back.Out());
  EXPECT_EQ(back->Width(), 40u);
  EXPECT_EQ(back->Height(), 30u);

  m_device->SetRenderTarget(0, back.Get());
  m_device->SetDepthStencilSurface(nullptr);
  m_device->Clear(0, nullptr, gfx::clear::kTarget, 0xFF00FFFF, 1.0f, 0);
  EXPECT_TRUE(chain->PresentedImage().Empty());
  ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), gfx::Result::Ok);
  EXPECT_EQ(window.frames, 1);
  EXPECT_TRUE(RegionIs(window.last, 0, 0, 40, 30, 0xFF00FFFF));
  EXPECT_TRUE(RegionIs(chain->PresentedImage(), 0, 0, 40, 30, 0xFF00FFFF));
  // Each later frame is the one presented (the chain reads into the buffer of
  // the frame before last), opaque whatever alpha the back buffer was given.
  for (const uint32_t colour : {0x0012AB34u, 0x80FF0000u, 0x00000000u}) {
    m_device->Clear(0, nullptr, gfx::clear::kTarget, colour, 1.0f, 0);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), gfx::Result::Ok);
    EXPECT_TRUE(RegionIs(window.last, 0, 0, 40, 30, colour | 0xFF000000u)) << std::hex << colour;
    EXPECT_TRUE(RegionIs(chain->PresentedImage(), 0, 0, 40, 30, colour | 0xFF000000u)) << std::hex << colour;
  }

  // Chain 1 is the additional one; the implicit chain keeps its 64 x 64.
  gfx::Ref<gfx::SwapChain> again, implicit;
  ASSERT_EQ(m_device->GetSwapChain(1, again.Out()), gfx::Result::Ok);
  EXPECT_EQ(again.Get(), chain.Get());
  ASSERT_EQ(m_device->GetSwapChain(0, implicit.Out()), gfx::Result::Ok);
  EXPECT_EQ(implicit->BackBuffer()->Width(), 64u);
  EXPECT_EQ(m_device->GetSwapChain(2, again.Out()), gfx::Result::InvalidCall);

  // A chain without a size and without a window cannot be made.
  gfx::PresentParameters none;
  gfx::Ref<gfx::SwapChain> bad;
  EXPECT_EQ(m_device->CreateAdditionalSwapChain(&none, bad.Out()), gfx::Result::InvalidCall);
}

TEST_F(GfxDevice, a_back_buffer_reference_keeps_its_chain_alive) {
  gfx::PresentParameters p;
  p.backBufferWidth = 8;
  p.backBufferHeight = 8;
  gfx::Ref<gfx::SwapChain> chain;
  m_device->CreateAdditionalSwapChain(&p, chain.Out());
  gfx::Ref<gfx::Surface> back;
  chain->GetBackBuffer(0, back.Out());
  chain.Reset();
  EXPECT_EQ(m_device->ColorFill(back.Get(), nullptr, 0xFF010203), gfx::Result::Ok);
  EXPECT_EQ(m_device.Read(back.Get()).Pixel(1, 1), 0xFF010203u);
}

TEST_F(GfxDevice, loss_protocol_follows_the_injected_cooperative_level) {
  m_device->SetCooperativeLevelForTesting(gfx::CooperativeLevel::Lost);
  EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::Result::DeviceLost);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), gfx::Result::DeviceLost);
  gfx::PresentParameters p = m_device->PresentParams();
  EXPECT_EQ(m_device->Reset(&p), gfx::Result::DeviceLost);

  m_device->SetCooperativeLevelForTesting(gfx::CooperativeLevel::NotReset);
  EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), gfx::Result::DeviceLost);

  // Reset refuses while a default-pool object is still held ...
  gfx::Ref<gfx::Surface> target;
  m_device->CreateRenderTarget(16, 16, gfx::fmt::kA8R8G8B8, 0, 0, false, target.Out());
  gfx::Ref<gfx::Texture> managed;
  m_device->CreateTexture(4, 4, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, managed.Out());
  EXPECT_EQ(m_device->LiveDefaultPoolObjects(), 1u);
  EXPECT_EQ(m_device->Reset(&p), gfx::Result::InvalidCall);
  // ... and succeeds once it is released (managed objects survive), at the new size.
  target.Reset();
  p.backBufferWidth = 100;
  p.backBufferHeight = 50;
  ASSERT_EQ(m_device->Reset(&p), gfx::Result::Ok);
  EXPECT_EQ(m_device->TestCooperativeLevel(), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> back, depth;
  m_device->GetBackBuffer(0, 0, back.Out());
  EXPECT_EQ(back->Width(), 100u);
  EXPECT_EQ(back->Height(), 50u);
  ASSERT_EQ(m_device->GetDepthStencilSurface(depth.Out()), gfx::Result::Ok);
  EXPECT_EQ(depth->Width(), 100u);
  gfx::Viewport vp;
  m_device->GetViewport(&vp);
  EXPECT_EQ(vp.width, 100u);
  EXPECT_EQ(vp.height, 50u);
  EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), gfx::Result::Ok);
  gfx::Ref<gfx::SwapChain> chain;
  m_device->GetSwapChain(0, chain.Out());
  EXPECT_EQ(chain->PresentedImage().width, 100u);
}

// The storage of the targets a reset releases leaves the heap, however the
// driver held them: rendered in a burst, each in a scene of its own (the
// software rasteriser keeps those that finished with what they drew to),
// released and reset away, round after round.
TEST_F(GfxDevice, the_targets_a_reset_releases_leave_the_heap_round_after_round) {
  constexpr int kTargets = 64;  // 1 MB each
  auto round = [&](uint32_t colour) {
    gfx::Ref<gfx::Surface> back;
    ASSERT_EQ(m_device->GetRenderTarget(0, back.Out()), gfx::Result::Ok);
    std::vector<gfx::Ref<gfx::Texture>> targets;
    for (int i = 0; i < kTargets; ++i) {
      gfx::Ref<gfx::Surface> level;
      targets.push_back(m_device.MakeRenderTexture(512, 512, &level));
      ASSERT_TRUE(targets.back());
      ASSERT_EQ(m_device->SetRenderTarget(0, level.Get()), gfx::Result::Ok);
      ASSERT_EQ(m_device->Clear(0, nullptr, gfx::clear::kTarget, colour + uint32_t(i), 1.0f, 0), gfx::Result::Ok);
    }
    ASSERT_EQ(m_device->SetRenderTarget(0, back.Get()), gfx::Result::Ok);
    back.Reset();
    targets.clear();
    gfx::PresentParameters p = m_device->PresentParams();
    ASSERT_EQ(m_device->Reset(&p), gfx::Result::Ok);
  };
  auto heapInUse = [] { return mallinfo2().uordblks; };
  round(0xFF000000);  // the first makes what the driver keeps for good
  const size_t before = heapInUse();
  for (uint32_t r = 1; r <= 4; ++r) round(0xFF000000 + (r << 8));
  // Four rounds drew into 256 MB of targets; what stays is well below a
  // round's 64 MB (the driver's own scenes may still grow by a few).
  EXPECT_LT(heapInUse(), before + (12u << 20));
}

TEST_F(GfxDevice, reset_returns_every_state_to_its_default) {
  m_device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  m_device->SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kSelectArg1);
  gfx::Ref<gfx::Texture> managed;
  m_device->CreateTexture(4, 4, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, managed.Out());
  m_device->SetTexture(0, managed.Get());
  gfx::PresentParameters p = m_device->PresentParams();
  ASSERT_EQ(m_device->Reset(&p), gfx::Result::Ok);
  uint32_t v = 0;
  m_device->GetRenderState(gfx::rs::kCullMode, &v);
  EXPECT_EQ(v, gfx::cull::kCcw);
  m_device->GetTextureStageState(0, gfx::tss::kColorOp, &v);
  EXPECT_EQ(v, gfx::top::kModulate);
  gfx::Ref<gfx::Texture> bound;
  m_device->GetTexture(0, bound.Out());
  EXPECT_FALSE(bound);
}

TEST_F(GfxDevice, injected_allocation_failures_and_budget_refuse_new_objects) {
  m_device->FailAllocationsForTesting(1, 2);
  gfx::Ref<gfx::Texture> a, b, c, d;
  EXPECT_EQ(m_device->CreateTexture(16, 16, 1, gfx::usage::kRenderTarget, gfx::fmt::kA8R8G8B8, 0, a.Out()), gfx::Result::Ok);
  EXPECT_EQ(m_device->CreateTexture(16, 16, 1, gfx::usage::kRenderTarget, gfx::fmt::kA8R8G8B8, 0, b.Out()),
            gfx::Result::OutOfVideoMemory);
  EXPECT_FALSE(b);
  gfx::Ref<gfx::Surface> z;
  EXPECT_EQ(m_device->CreateDepthStencilSurface(16, 16, gfx::fmt::kD16, 0, 0, false, z.Out()),
            gfx::Result::OutOfVideoMemory);
  EXPECT_EQ(m_device->CreateTexture(16, 16, 1, gfx::usage::kRenderTarget, gfx::fmt::kA8R8G8B8, 0, c.Out()), gfx::Result::Ok);

  // A budget just above what is in use admits a small object but not a large one.
  m_device->SetVideoMemoryBudgetForTesting(m_device->VideoBytesInUse() + 4096);
  EXPECT_EQ(m_device->CreateTexture(32, 32, 1, gfx::usage::kRenderTarget, gfx::fmt::kA8R8G8B8, 0, d.Out()), gfx::Result::Ok);
  gfx::Ref<gfx::Surface> big;
  EXPECT_EQ(m_device->CreateRenderTarget(720, 406, gfx::fmt::kA8R8G8B8, 4, 0, false, big.Out()),
            gfx::Result::OutOfVideoMemory);
  // Releasing gives the memory back.
  const uint64_t before = m_device->VideoBytesInUse();
  d.Reset();
  EXPECT_EQ(m_device->VideoBytesInUse(), before - 32 * 32 * 4);
}

TEST(GfxCreation, injected_creation_failures_refuse_devices_then_stop) {
  gfx::PresentParameters p;
  p.backBufferWidth = 16;
  p.backBufferHeight = 16;
  gfx::FailDeviceCreationForTesting(2);
  gfx::Ref<gfx::Device> d;
  EXPECT_EQ(gfx::CreateDevice(p, nullptr, 0x40, d.Out()), gfx::Result::NotAvailable);
  EXPECT_EQ(gfx::CreateDevice(p, nullptr, 0x20, d.Out()), gfx::Result::NotAvailable);
  EXPECT_FALSE(d);
  EXPECT_EQ(gfx::CreateDevice(p, nullptr, 0x20, d.Out()), gfx::Result::Ok);
  EXPECT_TRUE(d);
  // A chain needs a size: none given and no window to take it from.
  gfx::PresentParameters none;
  gfx::Ref<gfx::Device> bad;
  EXPECT_EQ(gfx::CreateDevice(none, nullptr, bad.Out()), gfx::Result::InvalidCall);
}

TEST(GfxAdapter, video_memory_probe_assumes_512_mib_when_the_driver_cannot_tell) {
  // Mesa's software rasterizer reports neither extension.
  gfx::SetVideoMemoryForTesting(std::nullopt);
  EXPECT_EQ(gfx::ProbeVideoMemory(), uint64_t{512} * 1024 * 1024);
  gfx::SetVideoMemoryForTesting(uint64_t{12345});
  EXPECT_EQ(gfx::ProbeVideoMemory(), 12345u);
  gfx::SetVideoMemoryForTesting(std::nullopt);
}

TEST(GfxAdapter, caps_and_multisample_support) {
  gfx::Caps caps;
  ASSERT_EQ(gfx::GetAdapterCaps(&caps), gfx::Result::Ok);
  EXPECT_GE(caps.pixelShaderVersion, 0x0300u);
  EXPECT_GE(caps.vertexShaderVersion, 0x0300u);
  uint32_t q = 0;
  for (uint32_t type : {0u, 2u, 4u}) {
    EXPECT_EQ(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, type, &q), gfx::Result::Ok) << type;
    EXPECT_EQ(q, 1u);
  }
  EXPECT_EQ(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, 16, &q), gfx::Result::NotAvailable);
  EXPECT_EQ(q, 0u);
  EXPECT_EQ(gfx::CheckMultiSampleType(gfx::fmt::kA8R8G8B8, true, 17, &q), gfx::Result::InvalidCall);
}

TEST_F(GfxDevice, state_shadow_starts_at_the_defaults_and_reads_back_what_was_set) {
  struct Row {
    uint32_t state, expected;
  } defaults[] = {{gfx::rs::kZEnable, 1},           {gfx::rs::kZWriteEnable, 1},
                  {gfx::rs::kZFunc, gfx::cmp::kLessEqual}, {gfx::rs::kCullMode, gfx::cull::kCcw},
                  {gfx::rs::kFillMode, gfx::fill::kSolid}, {gfx::rs::kAlphaBlendEnable, 0},
                  {gfx::rs::kSrcBlend, gfx::blend::kOne},  {gfx::rs::kDestBlend, gfx::blend::kZero},
                  {gfx::rs::kLighting, 1},                 {gfx::rs::kAlphaFunc, gfx::cmp::kAlways},
                  {gfx::rs::kBlendOpAlpha, gfx::blendop::kAdd}, {gfx::rs::kColorWriteEnable, 0xF}};
  for (const Row& r : defaults) {
    uint32_t v = 0xDEAD;
    ASSERT_EQ(m_device->GetRenderState(r.state, &v), gfx::Result::Ok);
    EXPECT_EQ(v, r.expected) << "render state " << r.state;
  }
  uint32_t v = 0;
  m_device->GetTextureStageState(3, gfx::tss::kTexCoordIndex, &v);
  EXPECT_EQ(v, 3u);
  m_device->GetSamplerState(0, gfx::ss::kAddressU, &v);
  EXPECT_EQ(v, gfx::address::kWrap);

  m_device->SetRenderState(gfx::rs::kTextureFactor, 0x80402010);
  m_device->GetRenderState(gfx::rs::kTextureFactor, &v);
  EXPECT_EQ(v, 0x80402010u);
  EXPECT_EQ(m_device->SetRenderState(5000, 1), gfx::Result::InvalidCall);
  EXPECT_EQ(m_device->SetTextureStageState(8, gfx::tss::kColorOp, 1), gfx::Result::InvalidCall);

  // An FVF reads back; one with a bit nothing defines is refused and the last stays.
  ASSERT_EQ(m_device->SetFVF(0x1D2), gfx::Result::Ok);
  m_device->GetFVF(&v);
  EXPECT_EQ(v, 0x1D2u);
  EXPECT_EQ(m_device->SetFVF(0x2002), gfx::Result::InvalidCall);
  m_device->GetFVF(&v);
  EXPECT_EQ(v, 0x1D2u);

  d3dx::Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), back;
  m_device->SetTransform(gfx::ts::kView, &m);
  m_device->GetTransform(gfx::ts::kView, &back);
  EXPECT_EQ(back._32, 10.0f);
  EXPECT_EQ(back._41, 13.0f);
}

TEST(GfxFvf, layouts_of_the_formats_the_engine_draws) {
  struct Row {
    uint32_t fvf;
    uint32_t stride;
    size_t elements;
  } rows[] = {
      {0x144, 28, 3},  // XYZRHW | DIFFUSE | TEX1
      {0x104, 24, 2},  // XYZRHW | TEX1
      {0x244, 36, 4},  // XYZRHW | DIFFUSE | TEX2
      {0x404, 48, 5},  // XYZRHW | TEX4
      {0x142, 24, 3},  // XYZ | DIFFUSE | TEX1
      {0x1D2, 40, 5},  // XYZ | NORMAL | DIFFUSE | SPECULAR | TEX1
      // Blended: n betas after x, y, z, the last one the four index bytes.
      {gfx::fvf::kXyzB1 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::kTex1, 36, 4},
      {gfx::fvf::kXyzB2 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::kTex1, 40, 5},
      {gfx::fvf::kXyzB4 | gfx::fvf::kLastBetaUByte4 | gfx::fvf::kNormal | gfx::fvf::kTex1, 48, 5},
      {gfx::fvf::kXyzB3, 24, 2},
      {gfx::fvf::kXyz | gfx::fvf::kTex1 | gfx::fvf::TexCoordSize3(0), 24, 2},
  };
  for (const Row& r : rows) {
    std::vector<gfx::VertexElement> e;
    uint32_t stride = 0;
    ASSERT_TRUE(gfx::ElementsFromFvf(r.fvf, e, &stride)) << std::hex << r.fvf;
    EXPECT_EQ(stride, r.stride) << std::hex << r.fvf;
    EXPECT_EQ(e.size(), r.elements) << std::hex << r.fvf;
  }
}

}  // namespace
