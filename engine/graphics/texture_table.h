// The texture table: image files loaded into small slot numbers and shared by
// path with reference counts, textures parked by their owners (caption glyphs),
// and two fixed slots that show the screen targets MAIN_FRAME_MAIN and
// MAIN_FRAME_SUB. Also the two creation helpers every off-screen target of the
// engine goes through. User-interface thread only.
//
// General slots are 0..1023; the fixed slots 1024 and 1025 follow them. Name
// lookups, free-slot searches and GetTexture cover only the general slots; slot
// numbers outside the table are ignored everywhere.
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
inline constexpr int kTextureTableSize = 1026;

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

// First general slot from start (values <= 0 mean 0) with no texture that is not
// reserved; -1 when there is none.
int FindFreeTextureSlot(int start);
// Shares a slot from start on already loaded from path (one more reference), or
// loads the file into a free slot from start on. *created (when given) is set to 1
// for a new load. Returns the slot, or -1 (no free slot, empty path, file not an
// image).
int LoadTextureFile(const char* path, int start, int* created, uint32_t format, uint32_t filter);
// Loads a data file (packaged copies first) into the given general slot, releasing
// what the slot held. The slot ends reserved with one reference and the given size
// whatever the outcome; the path is stored only on success, so a failed load is
// never shared by LoadTextureFile. True on success.
bool LoadTextureToSlot(const char* path, short slot, uint32_t format, short width, short height);
// Direct3D's 24-bit R8G8B8 format number. gfx has no 24-bit textures: a texture
// asked for in it is made as X8R8G8B8, which shows the same colours.
inline constexpr uint32_t kTextureFormatR8G8B8 = 20;
// Makes the texture of a general slot from an image file held in memory (the
// editors' sheets and canvases are complete BMP file images), releasing what
// the slot held. The texture is width x height in format (A8R8G8B8 or
// R8G8B8), the slot records that size and is marked loaded with one reference
// and no path. False when the bytes are not a readable image or the texture
// cannot be made: the slot then holds no texture.
bool CreateTextureFromMemory(int slot, const void* bytes, uint32_t size, uint32_t format, int width, int height);
// Parks a texture someone else owns: the table never releases it.
void SetBorrowedTexture(gfx::Texture* texture, short slot, short width, short height);
// The texture of a general slot; null for numbers outside 0..1023.
gfx::Texture* GetTexture(int slot);
// Drops one reference; at zero releases the texture (unless borrowed) and empties
// the slot. Nothing for a slot that is not loaded or outside 0..1025.
void ReleaseTextureSlot(int slot);

// The record of slot 0..1025; null outside.
TextureSlot* GetTextureSlotRecord(int slot);
// Reserves the fixed slots 1024 and 1025 (nominal 256 x 256, reserved) without a texture.
void PrepareFixedTextureSlots();
// Shows texture and surface in fixed slot 1024 or 1025 (not owned: the screen
// targets keep their own references).
void SetFixedTextureSlot(int slot, gfx::Texture* texture, gfx::Surface* surface);
// Forgets what the two fixed slots show.
void ClearFixedTextureSlots();

// A one-level default-pool texture of width x height and its level-0 surface,
// cleared to 0 once; both out pointers are left null on failure.
gfx::Result CreateRenderTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t usage,
                                gfx::Texture** texture, gfx::Surface** surface);
// A depth-stencil surface of width x height with the device's present
// multisample type, cleared once to Z 0.
gfx::Result CreateDepthSurface(uint32_t width, uint32_t height, uint32_t format, gfx::Surface** surface);
