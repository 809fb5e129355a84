// Figures for the gfx layer: frames per second of a 720 x 406 4x multisampled
// target drawing 20,000 textured triangles (resolved into the back buffer each
// frame), and the time to read one frame back.
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/own_home.h"
#include "platform/gfx/adapter.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/egl_context.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/swap_chain.h"
#include "platform/gfx/texture.h"

namespace {

constexpr uint32_t kWidth = 720, kHeight = 406, kTriangles = 20000, kFrames = 60;

// One vertex as it lies in the buffer: 24 bytes without padding, which is also the stream's
// stride. The order of the fields has to agree with the vertex format given to CreateVertexBuffer
// and SetFVF.
struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  gfx::PresentParameters p;
  p.backBufferWidth = kWidth;
  p.backBufferHeight = kHeight;
  p.enableAutoDepthStencil = true;
  // Declared before the surfaces, texture, buffers and swap chain, so that it is destroyed after
  // them.
  gfx::Ref<gfx::Device> device;
  if (gfx::Failed(gfx::CreateDevice(p, nullptr, device.Out()))) {
    std::printf("no device: %s\n", gfx::LastContextError().c_str());
    return 1;
  }
  std::printf("renderer: %s\n", gfx::ContextDescription().c_str());

  gfx::Ref<gfx::Surface> msaa, depth, back;
  device->CreateRenderTarget(kWidth, kHeight, gfx::fmt::kA8R8G8B8, 4, 0, false, msaa.Out());
  // Size and sample count match the colour target above, as a depth surface used together with it
  // must.
  device->CreateDepthStencilSurface(kWidth, kHeight, gfx::fmt::kD24X8, 4, 0, false, depth.Out());
  device->GetBackBuffer(0, 0, back.Out());

  gfx::Ref<gfx::Texture> tex;
  device->CreateTexture(256, 256, 1, 0, gfx::fmt::kA8R8G8B8, gfx::pool::kManaged, tex.Out());
  gfx::LockedRect lr;
  tex->LockRect(0, &lr, nullptr, 0);
  // Each texel holds x in red, y in green and x ^ y in blue: texel (3, 5) becomes 0xFF030506.
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      static_cast<uint32_t*>(lr.bits)[y * 256 + x] = 0xFF000000u | (x << 16) | (y << 8) | ((x ^ y) & 0xFF);
  tex->UnlockRect(0);

  // Small triangles scattered over a grid in clip space, at varied depths.
  std::vector<Vertex> verts;
  verts.reserve(kTriangles * 3);
  for (uint32_t i = 0; i < kTriangles; ++i) {
    // The fractional part of i times a constant scatters the centres evenly without a random
    // generator, so every run draws the same picture. For i = 1 cx is 0.618 * 1.9 - 0.95, about
    // 0.224; for i = 2 the product wraps to 0.236 and cx is about -0.501.
    const float cx = std::fmod(i * 0.6180339f, 1.0f) * 1.9f - 0.95f;
    const float cy = std::fmod(i * 0.4142135f, 1.0f) * 1.9f - 0.95f;
    const float z = std::fmod(i * 0.2360679f, 1.0f);
    // Centres stay within 0.95 of the middle, so with this reach corners end at 0.99 at most and
    // nothing is clipped at the sides. A triangle is 0.08 wide and high in clip space, about 29 x
    // 16 pixels here.
    const float s = 0.04f;
    verts.push_back({cx - s, cy - s, z, 0xFFFFFFFF, 0, 1});
    verts.push_back({cx, cy + s, z, 0xFFFFFFFF, 0.5f, 0});
    verts.push_back({cx + s, cy - s, z, 0xFFFFFFFF, 1, 1});
  }
  gfx::Ref<gfx::VertexBuffer> vb;
  device->CreateVertexBuffer(static_cast<uint32_t>(verts.size() * sizeof(Vertex)), gfx::usage::kWriteOnly,
                             0x142, gfx::pool::kManaged, vb.Out());
  void* data = nullptr;
  vb->Lock(0, 0, &data, 0);
  std::memcpy(data, verts.data(), verts.size() * sizeof(Vertex));
  vb->Unlock();

  // The vertices carry no normals to light. With culling off as well, no triangle is dropped for
  // its winding.
  device->SetRenderState(gfx::rs::kLighting, 0);
  device->SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  device->SetSamplerState(0, gfx::ss::kMagFilter, gfx::filter::kLinear);
  device->SetSamplerState(0, gfx::ss::kMinFilter, gfx::filter::kLinear);
  device->SetTexture(0, tex.Get());
  device->SetFVF(0x142);
  device->SetStreamSource(0, vb.Get(), 0, sizeof(Vertex));

  gfx::Ref<gfx::Surface> plainDepth;
  // The multisampled depth surface cannot serve a target without multisampling, so the plain
  // frames get their own.
  device->CreateDepthStencilSurface(kWidth, kHeight, gfx::fmt::kD24X8, 0, 0, false, plainDepth.Out());
  auto plainFrame = [&] {
    device->SetRenderTarget(0, back.Get());
    device->SetDepthStencilSurface(plainDepth.Get());
    device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF202040, 1.0f, 0);
    device->DrawPrimitive(gfx::prim::kTriangleList, 0, kTriangles);
  };
  // One untimed frame takes the costs of first use, and glFinish empties the queue before the
  // clock starts.
  plainFrame();
  glFinish();
  const auto p0 = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kFrames; ++i) plainFrame();
  // GL calls may return before their drawing is done, so the clock is read only after the queue
  // has drained.
  glFinish();
  const double plainSeconds = Seconds(p0, std::chrono::steady_clock::now());

  auto frame = [&] {
    device->SetRenderTarget(0, msaa.Get());
    device->SetDepthStencilSurface(depth.Get());
    device->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, 0xFF202040, 1.0f, 0);
    device->DrawPrimitive(gfx::prim::kTriangleList, 0, kTriangles);
    // The resolve belongs to the timed frame, so the gap between the two printed rates holds its
    // cost as well as that of the extra samples.
    device->StretchRect(msaa.Get(), nullptr, back.Get(), nullptr, gfx::filter::kNone);
  };
  frame();
  glFinish();
  const auto t0 = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kFrames; ++i) frame();
  glFinish();
  const auto t1 = std::chrono::steady_clock::now();
  const double renderSeconds = Seconds(t0, t1);

  gfx::Image image;
  const uint32_t kReads = 50;
  const auto r0 = std::chrono::steady_clock::now();
  // Nothing is drawn between the reads and the queue was drained above, so this times the
  // read-back and no rendering.
  for (uint32_t i = 0; i < kReads; ++i) device->ReadSurface(back.Get(), &image);
  const auto r1 = std::chrono::steady_clock::now();

  gfx::Ref<gfx::SwapChain> chain;
  device->GetSwapChain(0, chain.Out());
  const auto q0 = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kReads; ++i) chain->Present(nullptr, nullptr, nullptr, nullptr, 0);
  const auto q1 = std::chrono::steady_clock::now();

  // Both figures come from the same total: 60 frames in 0.5 s print as 120.0 frames/s and 8.33
  // ms/frame.
  std::printf("720x406 4xMSAA, %u textured triangles: %.1f frames/s (%.2f ms/frame over %u frames)\n", kTriangles,
              kFrames / renderSeconds, 1000.0 * renderSeconds / kFrames, kFrames);
  std::printf("the same without multisampling: %.1f frames/s\n", kFrames / plainSeconds);
  std::printf("read-back of one 720x406 frame: %.3f ms\n", 1000.0 * Seconds(r0, r1) / kReads);
  std::printf("Present (read-back into the presented image): %.3f ms\n", 1000.0 * Seconds(q0, q1) / kReads);
  return 0;
}
