// The billboards' scene pass: collect, sort by texture and filter, build all
// vertices into one array, draw each run with one call.
#include <algorithm>
#include <cmath>

#include "engine/graphics/device_holder.h"
#include "engine/graphics/texture_table.h"
#include "engine/scene/billboards.h"
#include "engine/scene/sprite_table.h"
#include "engine/view/camera.h"
#include "engine/view/camera_projection.h"
#include "engine/view/lights.h"
#include "platform/gfx/device.h"

namespace {

using H = CD3DDeviceHolder;

// Rebuilds the frame's billboards from the table on every RenderScene call: it collects the
// drawable records, sorts them, computes their corners in world space on the CPU and issues one
// draw call per run of equal texture slot and flags. Because the vertices already carry position,
// rotation and light, billboards that differ in all of these can share a call. The arrays below
// hold both the work in progress and the result that the two GetLast getters expose until the next
// pass. Depth is tested but not written, so overlapping billboards blend in sort order, not by
// distance.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr uint32_t kVertexFormat = gfx::fvf::kXyz | gfx::fvf::kDiffuse | gfx::fvf::kTex1;  // 0x142

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
// The draw call passes this size as the stride, and the members must stay in the order that
// kVertexFormat declares: position, colour, one texture coordinate pair.
static_assert(sizeof(Vertex) == 24);

struct Entry {
  uint16_t billboard;
  uint16_t order;  // place in the draw order (its six vertices start at order * 6)
  int16_t textureSlot;
  uint32_t flags;
};

Vertex g_vertices[kBillboardCount * 6];
// Also the next free place in g_order; it is multiplied by 6 to find the next free vertex.
uint16_t g_vertexCount = 0;  // billboards in the array
Entry g_entries[kBillboardCount];
BillboardRun g_runs[kBillboardCount];
int g_runCount = 0;
uint16_t g_order[kBillboardCount];

// The slot the entry draws with: -1 for an image without a texture.
int16_t EntrySlot(const SpriteImageRecord* image) {
  // A slot whose texture is missing also counts as -1, so code that gets a slot of 0 or more from
  // here can use its texture without a null check.
  if (!image || image->textureSlot < 0) return -1;
  const TextureSlot* slot = GetTextureSlotRecord(image->textureSlot);
  return slot && slot->texture ? image->textureSlot : int16_t{-1};
}

// Gives the rotation applied to the quad before its own rotation. It uses the camera's direction
// of view, not the line from the camera to the billboard, so all billboards of one mode turn
// alike.
d3dx::Matrix TurnMatrix(int32_t mode, const CameraState& camera) {
  d3dx::Matrix b;
  d3dx::MatrixIdentity(&b);
  const d3dx::Vector3 d{static_cast<float>(camera.lookAt[0]) - static_cast<float>(camera.position[0]),
                        static_cast<float>(camera.lookAt[1]) - static_cast<float>(camera.position[1]),
                        static_cast<float>(camera.lookAt[2]) - static_cast<float>(camera.position[2])};
  if (mode == 1) {
    // Turns local +z onto the horizontal view direction: d = (1, 0, 1) gives pi/2 - pi/4 = pi/4,
    // and d = (-1, 0, 0) gives -pi/2. When d.x is 0 neither branch runs, which avoids the division
    // and leaves the identity.
    if (d.x > 0) d3dx::MatrixRotationY(&b, kHalfPi - std::atan(d.z / d.x));
    else if (d.x < 0) d3dx::MatrixRotationY(&b, -std::atan(d.z / d.x) - kHalfPi);
  } else if (mode == 2) {
    // With the eye at the origin the look-at matrix is a pure rotation from world to view axes.
    // Its inverse therefore carries the quad's x and y onto the screen's right and up.
    const d3dx::Vector3 eye{0, 0, 0};
    const d3dx::Vector3 up{camera.up[0], camera.up[1], camera.up[2]};
    d3dx::Matrix look;
    d3dx::MatrixLookAtRH(&look, &eye, &d, &up);
    look._41 = look._42 = look._43 = 0;
    d3dx::MatrixInverse(&b, nullptr, &look);
  } else {
    return b;
  }
  // The quad's corners all have z = 0, so this row adds nothing to their positions.
  b._31 = b._32 = b._33 = b._34 = 0;
  return b;
}

// In double precision, so that white light turns 100 into exactly 156.
uint8_t LitChannel(float diffuse, uint8_t value) {
  // The product is cut to a whole number and then clamped: under white light 163 gives 254, and
  // every value from 164 up gives 255. With no light at all, 56 percent of the colour remains.
  const int lit = static_cast<int>((static_cast<double>(diffuse) + 0.56) * value);
  return static_cast<uint8_t>(std::clamp(lit, 0, 255));
}

void BuildVertices(const BillboardRecord& b, int16_t textureSlot, const CameraState& camera, float light[3],
                   Vertex* out) {
  // Without an image the size is zero, so both x values and both y values coincide and the quad
  // covers no area.
  const SpriteImageRecord* image = GetSpriteImageRecord(static_cast<int>(b.image & 0xFFFF));
  const double ix = image ? image->x : 0, iy = image ? image->y : 0;
  const double w = image ? image->width : 0, h = image ? image->height : 0;

  d3dx::Matrix r;
  d3dx::MatrixRotationYawPitchRoll(&r, b.rotation[1] * kPi / 180.0f, b.rotation[0] * kPi / 180.0f,
                                   b.rotation[2] * kPi / 180.0f);
  const d3dx::Matrix turn = TurnMatrix(b.mode, camera);
  d3dx::Matrix world;
  // Row vectors are multiplied from the left, so the turn acts first and the billboard's own
  // rotation second. The translation row is written afterwards because the product would otherwise
  // overwrite it.
  d3dx::MatrixMultiply(&world, &turn, &r);
  world._41 = static_cast<float>(b.position[0]);
  world._42 = static_cast<float>(b.position[1]);
  world._43 = static_cast<float>(b.position[2]);

  // The pivot is subtracted before scaling, so it stays on the billboard's position at any scale:
  // width 32, pivotX 16 and scaleX 2 give -32 to 32. With pivot (0, 0) the position is the corner
  // at the smaller local x and y.
  const float x1 = static_cast<float>(-b.pivotX * b.scaleX), x2 = static_cast<float>((w - b.pivotX) * b.scaleX);
  const float y1 = static_cast<float>(-b.pivotY * b.scaleY), y2 = static_cast<float>((h - b.pivotY) * b.scaleY);
  // Choice: a billboard without a texture gets coordinates over a 1 x 1
  // texture; nothing is sampled from them.
  double tw = 1, th = 1;
  if (const TextureSlot* slot = textureSlot >= 0 ? GetTextureSlotRecord(textureSlot) : nullptr) {
    // A recorded size above zero takes precedence over the texture's own size, so image
    // coordinates are divided by the recorded one.
    tw = slot->width > 0 ? static_cast<double>(slot->width) : static_cast<double>(slot->texture->Width());
    th = slot->height > 0 ? static_cast<double>(slot->height) : static_cast<double>(slot->texture->Height());
  }
  const float u1 = static_cast<float>(ix / tw), u2 = static_cast<float>((ix + w) / tw);
  const float vTop = static_cast<float>(iy / th), vBottom = static_cast<float>((iy + h) / th);
  // Packs to 0xAARRGGBB. The record stores blue first while the light stores red first, hence the
  // reversed light indices; alpha is passed through unlit.
  const uint32_t colour = static_cast<uint32_t>(LitChannel(light[2], b.colour[0])) |
                          static_cast<uint32_t>(LitChannel(light[1], b.colour[1])) << 8 |
                          static_cast<uint32_t>(LitChannel(light[0], b.colour[2])) << 16 |
                          static_cast<uint32_t>(b.colour[3]) << 24;

  // Two triangles; the image's top row lies at the larger local y (y up).
  const float xs[6] = {x1, x2, x2, x2, x1, x1};
  const float ys[6] = {y2, y2, y1, y1, y1, y2};
  for (int i = 0; i < 6; ++i) {
    const d3dx::Vector3 local{xs[i], ys[i], 0};
    d3dx::Vector3 p;
    d3dx::Vec3TransformCoord(&p, &local, &world);
    // The comparisons are exact because xs and ys hold copies of x1 and y2.
    out[i] = {p.x, p.y, p.z, colour, xs[i] == x1 ? u1 : u2, ys[i] == y2 ? vTop : vBottom};
  }
}

void SetPassState(gfx::Device* device) {
  SetCameraTransforms(device, ProjectionHand::kRight);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  H::SetFVF(kVertexFormat);
  // Fixed-function lighting stays off because LitChannel has already put the light into the vertex
  // colour; leaving it on would light the quads a second time.
  H::SetRenderState(gfx::rs::kLighting, 0);
  device->LightEnable(0, false);
  // A quad can present either side to the camera, depending on its mode and rotation.
  H::SetRenderState(gfx::rs::kCullMode, gfx::cull::kNone);
  H::SetRenderState(gfx::rs::kZEnable, 1);
  H::SetRenderState(gfx::rs::kZWriteEnable, 0);
  H::SetTextureStageState(0, gfx::tss::kColorOp, gfx::top::kModulate);
  H::SetTextureStageState(0, gfx::tss::kColorArg1, gfx::ta::kTexture);
  H::SetTextureStageState(0, gfx::tss::kColorArg2, gfx::ta::kDiffuse);
  H::SetTextureStageState(0, gfx::tss::kAlphaOp, gfx::top::kModulate);
  H::SetTextureStageState(0, gfx::tss::kAlphaArg1, gfx::ta::kTexture);
  H::SetTextureStageState(0, gfx::tss::kAlphaArg2, gfx::ta::kDiffuse);
  H::SetTextureStageState(0, gfx::tss::kTexCoordIndex, 0);
  H::SetTextureStageState(0, gfx::tss::kTextureTransformFlags, 0);
  H::SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
  H::SetTextureStageState(1, gfx::tss::kAlphaOp, gfx::top::kDisable);
  d3dx::Matrix identity;
  d3dx::MatrixIdentity(&identity);
  // The vertices are in world space already, so any other world matrix would move them twice.
  device->SetTransform(gfx::ts::kWorld, &identity);
}

// A billboard the scene pass draws: in use, shown and marked to be drawn.
bool Drawn(const BillboardRecord& b) { return b.inUse && b.shown && (b.flags & kBillboardDrawn); }

}  // namespace

int GetLastBillboardRuns(const BillboardRun** runs) {
  if (runs) *runs = g_runs;
  return g_runCount;
}

int GetLastBillboardOrder(const uint16_t** order) {
  if (order) *order = g_order;
  return g_vertexCount;
}

// Uses the same test as RenderScene, so the two agree on whether there is something to draw.
bool AnyBillboardDrawn() {
  for (int n = 0; n < kBillboardCount; ++n)
    if (Drawn(*GetBillboardRecord(n))) return true;
  return false;
}

int RenderScene() {
  // Reset before the device check, so that after a pass without a device the getters report
  // nothing instead of the previous pass.
  g_runCount = 0;
  g_vertexCount = 0;
  gfx::Device* device = H::GetDevice();
  if (!device) return 1;
  const CameraState& camera = CameraRecord();
  // Runs before the count is known, so the device state changes even when no billboard is drawn.
  SetPassState(device);

  int count = 0;
  for (int n = 0; n < kBillboardCount; ++n) {
    const BillboardRecord& b = *GetBillboardRecord(n);
    if (!Drawn(b)) continue;
    const SpriteImageRecord* image = GetSpriteImageRecord(static_cast<int>(b.image & 0xFFFF));
    // The place in the draw order is only known after sorting; the 0 is overwritten below.
    g_entries[count++] = {static_cast<uint16_t>(n), 0, EntrySlot(image), b.flags};
  }
  if (count == 0) return 1;

  // By flags, then (stably) by texture slot: slot first, flags next, number last.
  std::stable_sort(g_entries, g_entries + count, [](const Entry& a, const Entry& b) { return a.flags < b.flags; });
  // For (slot, flags) entries (3, 48), (5, 16), (3, 16), the first sort gives (5, 16), (3, 16),
  // (3, 48) and this one (3, 16), (3, 48), (5, 16). An unstable sort here would break up the flag
  // order and split runs.
  std::stable_sort(g_entries, g_entries + count,
                   [](const Entry& a, const Entry& b) { return a.textureSlot < b.textureSlot; });

  gfx::Light light0;
  GetLightRecord(0, &light0);
  // Only the diffuse colour of light 0 tints the billboards; its direction or position plays no
  // part.
  float light[3] = {light0.diffuse.r, light0.diffuse.g, light0.diffuse.b};
  for (int i = 0; i < count; ++i) {
    Entry& e = g_entries[i];
    // Vertices are written in sorted order without gaps, so each run is one contiguous slice of
    // the array.
    e.order = g_vertexCount;
    g_order[g_vertexCount] = e.billboard;
    BuildVertices(*GetBillboardRecord(e.billboard), e.textureSlot, camera, light, &g_vertices[g_vertexCount * 6]);
    ++g_vertexCount;
  }

  H::SetRenderState(gfx::rs::kAlphaBlendEnable, 1);
  H::SetRenderState(gfx::rs::kSrcBlend, gfx::blend::kSrcAlpha);
  H::SetRenderState(gfx::rs::kDestBlend, gfx::blend::kInvSrcAlpha);
  // With slots 3, 3, 5 and equal flags, the first round draws two billboards as 4 triangles from
  // vertex 0, and the second draws one as 2 triangles from vertex 12.
  for (int first = 0; first < count;) {
    int last = first + 1;
    while (last < count && g_entries[last].textureSlot == g_entries[first].textureSlot &&
           g_entries[last].flags == g_entries[first].flags)
      ++last;
    const Entry& e = g_entries[first];
    const TextureSlot* slot = e.textureSlot >= 0 ? GetTextureSlotRecord(e.textureSlot) : nullptr;
    H::SetTexture(0, slot ? slot->texture : nullptr);
    const uint32_t filter = (e.flags & kBillboardLinear) ? gfx::filter::kLinear : gfx::filter::kPoint;
    H::SetSamplerState(0, gfx::ss::kMagFilter, filter);
    H::SetSamplerState(0, gfx::ss::kMinFilter, filter);
    const int n = last - first;
    device->DrawPrimitiveUP(gfx::prim::kTriangleList, static_cast<uint32_t>(n * 2),
                            &g_vertices[static_cast<size_t>(e.order) * 6], sizeof(Vertex));
    g_runs[g_runCount++] = {e.textureSlot, e.flags, n};
    first = last;
  }
  return 1;
}
