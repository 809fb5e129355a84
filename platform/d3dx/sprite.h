#pragma once
// A screen-space sprite batcher: textured rectangles collected between Begin and
// End and drawn as pre-transformed quads through the device's fixed-function
// stage, the way the engine's 2D layers expect a sprite object to behave.
//
// - The transform applies to the whole quad including its position: a rectangle
//   drawn at (x, y) under a scaling (sx, sy) lands at (x * sx, y * sy).
// - A rectangle of w x h texels at (x, y) with an identity transform covers
//   exactly the pixels x .. x + w - 1 and y .. y + h - 1.
// - ALPHABLEND turns blending on with source alpha / inverse source alpha (and
//   an alpha test that drops fully transparent texels). Separate-alpha blending
//   (its enable, operation and factors) is left as the caller set it, so a caller
//   may keep the larger alpha in the target.
// - Filtering and texture addressing are the caller's: the batcher leaves the
//   sampler states alone (the engine sets point filtering before it draws).
// - Depth states are the caller's too; the engine draws its sprites with the
//   depth test off.
// - Quads are drawn in the order they were given, consecutive quads of one
//   texture in one call. End puts back every state Begin changed.
#include <cstdint>
#include <vector>

#include "platform/d3dx/ref_counted.h"
#include "platform/d3dx/result.h"
#include "platform/gfx/resource.h"
#include "platform/gfx/types.h"
#include "platform/math/math.h"

namespace gfx {
class Device;
class Shader;
class Texture;
}  // namespace gfx

namespace d3dx {

// Begin flags.
inline constexpr std::uint32_t SPRITE_ALPHABLEND = 0x10;

class Sprite : public RefCounted {
 public:
  // Starts a batch. D3DERR_INVALIDCALL when a batch is already open or the
  // device is lost.
  HRESULT Begin(std::uint32_t flags);
  // The transform applied to the rectangles drawn from now on (identity after creation).
  HRESULT SetTransform(const Matrix* transform);
  HRESULT GetTransform(Matrix* out) const;
  // Adds source (the whole texture when null) of texture, with its corner
  // `centre` (origin when null) placed at position ((0, 0, 0) when null), tinted
  // by colour (ARGB). D3DERR_INVALIDCALL outside Begin/End or without a texture.
  HRESULT Draw(gfx::Texture* texture, const gfx::Rect* source, const Vector3* centre, const Vector3* position,
               gfx::Color32 colour);
  // Draws what was collected so far.
  HRESULT Flush();
  // Draws the rest and restores the states Begin changed.
  HRESULT End();
  // The batcher holds no device memory of its own: before a reset an open batch
  // is dropped; after it drawing works again.
  HRESULT OnLostDevice();
  HRESULT OnResetDevice();
  gfx::Device* GetDevice() const { return m_device; }

 private:
  friend HRESULT CreateSprite(gfx::Device* device, Sprite** out);
  explicit Sprite(gfx::Device* device);
  ~Sprite() override;

  struct Vertex {
    float x, y, z, rhw;
    gfx::Color32 colour;
    float u, v;
  };
  struct Run {
    gfx::Texture* texture;  // one reference held until drawn
    std::uint32_t first, count;  // quads
  };
  struct SavedState {
    std::uint32_t state, value;
  };

  void SaveAndSet(std::uint32_t state, std::uint32_t value);
  void SaveAndSetStage(std::uint32_t stage, std::uint32_t type, std::uint32_t value);
  void DropBatch();

  gfx::Device* m_device;  // not owned: the sprite lives inside the device's lifetime
  Matrix m_transform;
  bool m_open = false;
  bool m_lost = false;
  std::uint32_t m_flags = 0;
  std::vector<Vertex> m_vertices;  // six a quad
  std::vector<Run> m_runs;
  std::vector<SavedState> m_savedRender;
  std::vector<SavedState> m_savedStage;  // state = stage << 16 | type
  std::uint32_t m_savedFvf = 0;
  gfx::Ref<gfx::Shader> m_savedVertexShader, m_savedPixelShader;
  gfx::Ref<gfx::Texture> m_savedTexture;
};

// A new batcher for device (one reference for the caller).
HRESULT CreateSprite(gfx::Device* device, Sprite** out);

}  // namespace d3dx
