/*
 * Collects textured rectangles as ready-transformed triangles in memory and hands them to the
 * device in runs that share a texture. Begin records the device state and sets its own, Draw
 * appends vertices and extends or starts a run, and Flush submits the runs and empties the batch.
 * End flushes first and then puts the recorded state back, so the drawing still happens under the
 * batch's settings. A run holds a reference on its texture until the batch is dropped. Losing the
 * device discards an open batch and blocks Begin until the reset is reported.
 */
#include "platform/d3dx/sprite.h"

#include "platform/gfx/device.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/texture.h"

namespace d3dx {

namespace {

// Quads a new batcher has room for before its arrays grow (the engine's sprite
// table size, so a full table draws without allocating).
constexpr std::size_t kReservedQuads = 2048;
// Must match the field order of Vertex: four position floats, the colour, then one pair of texture
// coordinates.
constexpr std::uint32_t kVertexFormat = gfx::fvf::kXyzRhw | gfx::fvf::kDiffuse | gfx::fvf::kTex1;

}  // namespace

// Reserves one run per quad, the worst case where the texture changes every time. Sixteen saved
// entries cover the 12 render states and 10 stage states Begin records.
Sprite::Sprite(gfx::Device* device) : m_device(device) {
  MatrixIdentity(&m_transform);
  m_vertices.reserve(kReservedQuads * 6);
  m_runs.reserve(kReservedQuads);
  m_savedRender.reserve(16);
  m_savedStage.reserve(16);
}

Sprite::~Sprite() { DropBatch(); }

HRESULT CreateSprite(gfx::Device* device, Sprite** out) {
  if (!device || !out) return D3DERR_INVALIDCALL;
  *out = new Sprite(device);
  return S_OK;
}

HRESULT Sprite::SetTransform(const Matrix* transform) {
  if (!transform) return D3DERR_INVALIDCALL;
  m_transform = *transform;
  return S_OK;
}

HRESULT Sprite::GetTransform(Matrix* out) const {
  if (!out) return D3DERR_INVALIDCALL;
  *out = m_transform;
  return S_OK;
}

// The old value has to be read before the new one is set, or End would restore the batch's own
// setting.
void Sprite::SaveAndSet(std::uint32_t state, std::uint32_t value) {
  std::uint32_t old = 0;
  m_device->GetRenderState(state, &old);
  m_savedRender.push_back({state, old});
  m_device->SetRenderState(state, value);
}

void Sprite::SaveAndSetStage(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
  std::uint32_t old = 0;
  m_device->GetTextureStageState(stage, type, &old);
  // Packs both numbers into one field for End to split: stage 1 with type 4 becomes 0x10004. The
  // type must therefore fit in 16 bits.
  m_savedStage.push_back({stage << 16 | type, old});
  m_device->SetTextureStageState(stage, type, value);
}

HRESULT Sprite::Begin(std::uint32_t flags) {
  // A nested Begin would overwrite the saved states with the batch's own, and the caller's would
  // be gone.
  if (m_open || m_lost) return D3DERR_INVALIDCALL;
  m_open = true;
  m_flags = flags;
  m_savedRender.clear();
  m_savedStage.clear();
  m_device->GetFVF(&m_savedFvf);
  m_device->GetVertexShader(m_savedVertexShader.Out());
  m_device->GetPixelShader(m_savedPixelShader.Out());
  m_device->GetTexture(0, m_savedTexture.Out());

  // Without the flag, blending and alpha test are switched off explicitly, whatever the caller had
  // set.
  const bool blend = (flags & SPRITE_ALPHABLEND) != 0;
  SaveAndSet(gfx::rs::kAlphaBlendEnable, blend ? 1 : 0);
  SaveAndSet(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
  SaveAndSet(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
  SaveAndSet(gfx::rs::kBlendOp, gfx::blendop::kAdd);
  SaveAndSet(gfx::rs::kAlphaTestEnable, blend ? 1 : 0);
  SaveAndSet(gfx::rs::kAlphaFunc, gfx::cmp::kGreater);
  SaveAndSet(gfx::rs::kAlphaRef, 0);
  SaveAndSet(gfx::rs::kCullMode, gfx::cull::kNone);
  SaveAndSet(gfx::rs::kLighting, 0);
  SaveAndSet(gfx::rs::kFillMode, gfx::fill::kSolid);
  SaveAndSet(gfx::rs::kFogEnable, 0);
  SaveAndSet(gfx::rs::kStencilEnable, 0);

  // Texture times vertex colour, for both colour and alpha: opaque white leaves the texels as they
  // are.
  SaveAndSetStage(0, gfx::tss::kColorOp, gfx::top::kModulate);
  SaveAndSetStage(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  SaveAndSetStage(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
  SaveAndSetStage(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
  SaveAndSetStage(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  SaveAndSetStage(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
  SaveAndSetStage(0, gfx::tss::kTexCoordIndex, 0);
  SaveAndSetStage(0, gfx::tss::kTextureTransformFlags, 0);
  // Ends the texture cascade after stage 0, so a caller's second texture does not mix in.
  SaveAndSetStage(1, gfx::tss::kColorOp, gfx::top::kDisable);
  SaveAndSetStage(1, gfx::tss::kAlphaOp, gfx::top::kDisable);

  // With no shaders bound, the fixed-function stage set up above does the drawing.
  m_device->SetVertexShader(nullptr);
  m_device->SetPixelShader(nullptr);
  m_device->SetFVF(kVertexFormat);
  return S_OK;
}

HRESULT Sprite::Draw(gfx::Texture* texture, const gfx::Rect* source, const Vector3* centre, const Vector3* position,
                     gfx::Color32 colour) {
  if (!m_open || !texture) return D3DERR_INVALIDCALL;
  const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
  if (tw <= 0 || th <= 0) return D3DERR_INVALIDCALL;
  // The rectangle is not clamped to the texture. One that reaches outside gives coordinates
  // outside 0 to 1, which the caller's addressing mode then resolves.
  gfx::Rect r = source ? *source : gfx::Rect{0, 0, static_cast<int32_t>(tw), static_cast<int32_t>(th)};
  const Vector3 c = centre ? *centre : Vector3{};
  const Vector3 p = position ? *position : Vector3{};

  // Corners in the sprite's own space, then through the transform; the half
  // pixel puts texel centres on pixel centres.
  const float w = static_cast<float>(r.right - r.left), h = static_cast<float>(r.bottom - r.top);
  // The centre is taken off before the transform: position (100, 50) with centre (16, 16) puts the
  // first corner at (84, 34).
  const float x0 = p.x - c.x, y0 = p.y - c.y, z = p.z - c.z;
  const float xs[4] = {x0, x0 + w, x0 + w, x0};
  const float ys[4] = {y0, y0, y0 + h, y0 + h};
  const float u0 = static_cast<float>(r.left) / tw, u1 = static_cast<float>(r.right) / tw;
  const float v0 = static_cast<float>(r.top) / th, v1 = static_cast<float>(r.bottom) / th;
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  Vertex corner[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 local{xs[i], ys[i], z};
    Vector3 out;
    Vec3TransformCoord(&out, &local, &m_transform);
    // With an identity transform, a 32 wide quad at x = 100 spans 99.5 to 131.5 and so covers
    // pixels 100 to 131.
    corner[i] = {out.x - 0.5f, out.y - 0.5f, out.z, 1.0f, colour, us[i], vs[i]};
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2. Six vertices per quad, without
  // indices, let a quad's number give its place in the array.
  for (int i : {0, 1, 2, 0, 2, 3}) m_vertices.push_back(corner[i]);

  // The number of the quad just added: 18 vertices in the array make it quad 2.
  const auto quad = static_cast<std::uint32_t>(m_vertices.size() / 6 - 1);
  // Only the last run may grow, which keeps the drawing order: textures A, A, B, A make three
  // runs, not two.
  if (!m_runs.empty() && m_runs.back().texture == texture) {
    ++m_runs.back().count;
  } else {
    texture->AddRef();
    m_runs.push_back({texture, quad, 1});
  }
  return S_OK;
}

HRESULT Sprite::Flush() {
  if (!m_open) return D3DERR_INVALIDCALL;
  HRESULT result = S_OK;
  // A failed run does not stop the later ones; the failure is reported at the end. Run first 3,
  // count 2 starts at vertex 18 and draws 4 triangles.
  for (const Run& run : m_runs) {
    m_device->SetTexture(0, run.texture);
    const gfx::Result r = m_device->DrawPrimitiveUP(gfx::prim::kTriangleList, run.count * 2,
                                                    &m_vertices[static_cast<std::size_t>(run.first) * 6],
                                                    sizeof(Vertex));
    if (!gfx::Succeeded(r)) result = E_FAIL;
  }
  DropBatch();
  return result;
}

void Sprite::DropBatch() {
  for (Run& run : m_runs) run.texture->Release();
  // Clearing keeps the arrays' capacity, so the next batch can fill them without allocating.
  m_runs.clear();
  m_vertices.clear();
}

HRESULT Sprite::End() {
  if (!m_open) return D3DERR_INVALIDCALL;
  const HRESULT result = Flush();
  // Undone in reverse order, and also when the flush failed, so a drawing error does not leave the
  // batch's states on the device.
  for (auto it = m_savedStage.rbegin(); it != m_savedStage.rend(); ++it)
    m_device->SetTextureStageState(it->state >> 16, it->state & 0xFFFF, it->value);
  for (auto it = m_savedRender.rbegin(); it != m_savedRender.rend(); ++it)
    m_device->SetRenderState(it->state, it->value);
  m_device->SetTexture(0, m_savedTexture.Get());
  m_device->SetVertexShader(m_savedVertexShader.Get());
  m_device->SetPixelShader(m_savedPixelShader.Get());
  m_device->SetFVF(m_savedFvf);
  m_savedTexture.Reset();
  m_savedVertexShader.Reset();
  m_savedPixelShader.Reset();
  m_open = false;
  return result;
}

// The saved states are dropped rather than restored, so an End that follows finds no open batch
// and returns D3DERR_INVALIDCALL.
HRESULT Sprite::OnLostDevice() {
  if (m_open) {
    DropBatch();
    m_open = false;
    m_savedTexture.Reset();
    m_savedVertexShader.Reset();
    m_savedPixelShader.Reset();
  }
  m_lost = true;
  return S_OK;
}

HRESULT Sprite::OnResetDevice() {
  m_lost = false;
  return S_OK;
}

}  // namespace d3dx
