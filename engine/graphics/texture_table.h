// The texture table as the device needs it: the table reset and release, the
// two fixed slots that show screen targets, and the creation helpers every
// off-screen target of the engine goes through.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"

inline constexpr int kTextureSlotCount = 1024;      // general slots 0..1023
inline constexpr int kFixedTextureSlotMain = 1024;  // shows MAIN_FRAME_MAIN
inline constexpr int kFixedTextureSlotSub = 1025;   // shows MAIN_FRAME_SUB
inline constexpr int kFixedTextureSize = 256;       // nominal size of the fixed slots

struct TextureSlot {
  gfx::Texture* texture = nullptr;
  gfx::Surface* surface = nullptr;  // fixed slots only
  int16_t width = 0, height = 0;
  uint8_t loaded = 0;
  int16_t references = 0;
  std::string path;
  uint8_t borrowed = 0;
};

// Every general slot empty: no texture, not loaded, no references, not borrowed.
void ClearTextureTable();
// Releases every general slot that holds a texture, whatever its count.
void ReleaseAllTextures();

// The record of slot 0..1025; null outside.
TextureSlot* GetTextureSlotRecord(int slot);
// Reserves the fixed slots 1024 and 1025 (nominal 256 x 256, reserved) without a texture.
void PrepareFixedTextureSlots();
// Shows texture and surface in fixed slot 1024 or 1025 (not owned: the screen
// targets keep their own references).
void SetFixedTextureSlot(int slot, gfx::Texture* texture, gfx::Surface* surface);
// Forgets what the two fixed slots show.
void ClearFixedTextureSlots();

// A one-level default-pool texture of width x height and its level-0 surface;
// both out pointers are left null on failure.
gfx::Result CreateRenderTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t usage,
                                gfx::Texture** texture, gfx::Surface** surface);
// A depth-stencil surface of width x height, cleared once to Z 0.
gfx::Result CreateDepthSurface(uint32_t width, uint32_t height, uint32_t format, gfx::Surface** surface);
