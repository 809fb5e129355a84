/*
 * Keeps textures in a fixed array of numbered slots and creates the engine's off-screen surfaces.
 * The loaders fill a slot and give it one reference, LoadTextureFile adds one for each further
 * request of the same path, and ReleaseTextureSlot takes one away and frees the slot when none are
 * left. Slots marked borrowed go through the same steps, but their textures are never released
 * here. CreateRenderTexture and CreateDepthSurface don't touch the table: they hand ownership to
 * the caller and put the device's previous surfaces back.
 */
#include "engine/graphics/texture_table.h"

#include <array>
#include <cstdint>

#include "engine/graphics/device_holder.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/device.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture.h"

namespace {

std::array<TextureSlot, kTextureTableSize> g_slots;

bool IsGeneral(int slot) { return slot >= 0 && slot < kTextureSlotCount; }
bool IsInTable(int slot) { return slot >= 0 && slot < kTextureTableSize; }

// Makes a slot free again but releases nothing, so a texture the table owns has to be released
// before this call or its last pointer is lost.
void EmptySlot(TextureSlot& s) {
  s.texture = nullptr;
  s.path.clear();
  s.loaded = 0;
  s.borrowed = 0;
  s.references = 0;
}

}  // namespace

// Drops the pointers without releasing them; ReleaseAllTextures is the call that gives owned
// textures back.
void ClearTextureTable() {
  for (int i = 0; i < kTextureSlotCount; ++i) {
    TextureSlot& s = g_slots[i];
    s.texture = nullptr;
    s.loaded = 0;
    s.references = 0;
    s.borrowed = 0;
    s.path.clear();
  }
}

// Checks the loaded mark as well as the texture, because a slot can be reserved without one, as
// after an image that LoadTextureToSlot could not decode.
int FindFreeTextureSlot(int start) {
  for (int i = start > 0 ? start : 0; i < kTextureSlotCount; ++i)
    if (!g_slots[i].texture && g_slots[i].loaded != 1) return i;
  return -1;
}

int LoadTextureFile(const char* path, int start, int* created, uint32_t format, uint32_t filter) {
  // An empty path would match every empty slot's path: nothing to share or load.
  if (!path || !*path) return -1;
  // Sharing looks only from start upwards: a file already in slot 5 is loaded a second time when
  // start is 100. Paths are compared character by character, so another spelling of the same file
  // counts as a different one.
  const int from = start > 0 ? start : 0;
  for (int i = from; i < kTextureSlotCount; ++i)
    if (g_slots[i].loaded && g_slots[i].path == path) {
      ++g_slots[i].references;
      return i;
    }
  const int slot = FindFreeTextureSlot(from);
  if (slot < 0) return -1;
  d3dx::ImageInfo info;
  gfx::Texture* texture = nullptr;
  const d3dx::HRESULT hr = d3dx::CreateTextureFromFileEx(CD3DDeviceHolder::GetDevice(), path, 0, 0, 0, 0, format,
                                                         gfx::pool::kManaged, filter, d3dx::FILTER_NONE, 0, &info,
                                                         &texture);
  if (d3dx::Failed(hr)) {
    EngineTrace("D3DXCreateTextureFromFileEx失敗\n");
    return -1;
  }
  // Written only for a new load; a caller that wants to tell sharing apart has to set it to 0
  // beforehand.
  if (created) *created = 1;
  TextureSlot& s = g_slots[slot];
  s.texture = texture;
  s.path = path;
  s.width = static_cast<int16_t>(info.width);
  s.height = static_cast<int16_t>(info.height);
  s.loaded = 1;
  s.references = 1;
  s.borrowed = 0;
  return slot;
}

bool LoadTextureToSlot(const char* path, short slot, uint32_t format, short width, short height) {
  if (!path || !IsGeneral(slot)) return false;
  char* data = nullptr;
  uint32_t size = 0;
  // A file that cannot be read returns before the slot is touched, so whatever the slot held stays
  // in place.
  if (LoadDataFile(path, &data, &size) != 0) {
    EngineTrace("texファイル読み込み失敗[%s]\n", path);
    return false;
  }
  TextureSlot& s = g_slots[slot];
  if (s.texture) ReleaseTextureSlot(slot);
  gfx::Texture* texture = nullptr;
  const d3dx::HRESULT hr = d3dx::CreateTextureFromFileInMemoryEx(CD3DDeviceHolder::GetDevice(), data, size, 0, 0, 0,
                                                                 0, format, gfx::pool::kManaged, d3dx::FILTER_LINEAR,
                                                                 d3dx::FILTER_NONE, 0, nullptr, &texture);
  // The file bytes are needed only for decoding and are freed before the result is checked, so
  // both outcomes pass through here.
  FreeDataFile(&data);
  s.texture = texture;
  // The caller's size is recorded, not the image's, which is not asked for above.
  s.width = width;
  s.height = height;
  s.loaded = 1;
  s.references = 1;
  s.borrowed = 0;
  if (d3dx::Failed(hr)) {
    // The slot stays reserved for its caller, but without a path: a later
    // LoadTextureFile of the same file must not share an empty slot.
    s.path.clear();
    EngineTrace("D3DXCreateTextureFromFileInMemoryEx失敗[%08x]\n", static_cast<unsigned>(hr));
    return false;
  }
  s.path = path;
  return true;
}

bool CreateTextureFromMemory(int slot, const void* bytes, uint32_t size, uint32_t format, int width, int height) {
  if (!IsGeneral(slot)) return false;
  TextureSlot& s = g_slots[slot];
  // The slot's owner replaces its texture whatever its count (a list canvas is
  // uploaded again after every change).
  if (s.texture && !s.borrowed) s.texture->Release();
  // The slot is emptied before the arguments are checked, so a call with no bytes or a bad size
  // still clears it. After a failure the slot is free for others, not reserved as in
  // LoadTextureToSlot.
  EmptySlot(s);
  // The slot keeps its size in int16_t, so 32767 is the largest width or height accepted.
  if (!bytes || size == 0 || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return false;
  const uint32_t made = format == kTextureFormatR8G8B8 ? gfx::fmt::kX8R8G8B8 : format;
  gfx::Texture* texture = nullptr;
  const d3dx::HRESULT hr = d3dx::CreateTextureFromFileInMemoryEx(
      CD3DDeviceHolder::GetDevice(), bytes, size, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
      made, gfx::pool::kManaged, d3dx::FILTER_NONE, d3dx::FILTER_NONE, 0, nullptr, &texture);
  if (d3dx::Failed(hr) || !texture) {
    EngineTrace("CreateTextureFromMemory失敗[%d:%08x]\n", slot, static_cast<unsigned>(hr));
    return false;
  }
  s.texture = texture;
  s.width = static_cast<int16_t>(width);
  s.height = static_cast<int16_t>(height);
  s.loaded = 1;
  s.references = 1;
  return true;
}

void SetBorrowedTexture(gfx::Texture* texture, short slot, short width, short height) {
  if (!IsGeneral(slot)) return;
  TextureSlot& s = g_slots[slot];
  if (s.texture) ReleaseTextureSlot(slot);
  s.texture = texture;
  s.width = width;
  s.height = height;
  s.loaded = 1;
  // No reference is counted here. In a slot that was empty the count stays 0, so the first
  // ReleaseTextureSlot takes it to -1 and empties the slot.
  s.borrowed = 1;
}

gfx::Texture* GetTexture(int slot) { return IsGeneral(slot) ? g_slots[slot].texture : nullptr; }

TextureSlot* GetTextureSlotRecord(int slot) { return IsInTable(slot) ? &g_slots[slot] : nullptr; }

void ReleaseTextureSlot(int slot) {
  if (!IsInTable(slot)) return;
  TextureSlot& s = g_slots[slot];
  // Without this check, releasing an empty slot would push its count below zero.
  if (s.loaded == 0) return;
  // With two users the count goes from 2 to 1 and the texture stays; the next release reaches 0
  // and continues.
  if (--s.references > 0) return;
  if (s.texture && !s.borrowed) s.texture->Release();
  EmptySlot(s);
}

void ReleaseAllTextures() {
  for (int i = 0; i < kTextureSlotCount; ++i)
    if (g_slots[i].texture) {
      // Setting the count to 1 makes the single release below reach zero however many users
      // remain. Borrowed textures are only forgotten, and slots reserved without a texture are
      // passed over.
      g_slots[i].references = 1;
      ReleaseTextureSlot(i);
    }
}

void PrepareFixedTextureSlots() {
  for (int slot : {kFixedTextureSlotMain, kFixedTextureSlotSub}) {
    TextureSlot& s = g_slots[slot];
    s.width = kFixedTextureSize;
    s.height = kFixedTextureSize;
    s.loaded = 1;
  }
}

// Stores plain pointers without taking a reference, so ClearFixedTextureSlots has to run before
// the screen targets are released.
void SetFixedTextureSlot(int slot, gfx::Texture* texture, gfx::Surface* surface) {
  if (slot != kFixedTextureSlotMain && slot != kFixedTextureSlotSub) return;
  TextureSlot& s = g_slots[slot];
  s.texture = texture;
  s.surface = surface;
  s.width = kFixedTextureSize;
  s.height = kFixedTextureSize;
  s.loaded = 1;
  s.borrowed = 1;  // the screen targets own them
}

// Leaves the size and loaded mark alone, so both slots stay reserved until the next
// SetFixedTextureSlot.
void ClearFixedTextureSlots() {
  for (int slot : {kFixedTextureSlotMain, kFixedTextureSlotSub}) {
    g_slots[slot].texture = nullptr;
    g_slots[slot].surface = nullptr;
  }
}

gfx::Result CreateRenderTexture(uint32_t width, uint32_t height, uint32_t format, uint32_t usage,
                                gfx::Texture** texture, gfx::Surface** surface) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device || !texture || !surface) return gfx::Result::InvalidCall;
  *texture = nullptr;
  *surface = nullptr;
  gfx::Result r = device->CreateTexture(width, height, 1, usage, format, gfx::pool::kDefault, texture);
  if (gfx::Failed(r)) {
    *texture = nullptr;
    return r;
  }
  // The surface carries a reference of its own: on success the caller has both it and the texture
  // to release.
  r = (*texture)->GetSurfaceLevel(0, surface);
  if (gfx::Failed(r)) {
    (*texture)->Release();
    *texture = nullptr;
    *surface = nullptr;
    return r;
  }
  // The current target is remembered because clearing the new one means binding it; the previous
  // one goes back afterwards.
  gfx::Ref<gfx::Surface> previous;
  device->GetRenderTarget(0, previous.Out());
  if (gfx::Succeeded(device->SetRenderTarget(0, *surface))) {
    // Choice: without a depth surface on the device only the target is cleared
    // (a depth clear with none would refuse the whole clear).
    gfx::Ref<gfx::Surface> depth;
    device->GetDepthStencilSurface(depth.Out());
    const uint32_t flags = gfx::clear::kTarget | (depth ? gfx::clear::kZBuffer : 0u);
    // When a depth surface is bound, its contents are cleared to 0 along with the target, so
    // nothing drawn later can count on the old depth.
    device->Clear(0, nullptr, flags, 0, 0.0f, 0);
    device->SetRenderTarget(0, previous.Get());
  }
  EngineTrace("CreateTextureEx hr = [%x]\n", static_cast<unsigned>(r));
  return r;
}

gfx::Result CreateDepthSurface(uint32_t width, uint32_t height, uint32_t format, gfx::Surface** surface) {
  gfx::Device* device = CD3DDeviceHolder::GetDevice();
  if (!device || !surface) return gfx::Result::InvalidCall;
  *surface = nullptr;
  const gfx::PresentParameters& pp = device->PresentParams();
  // Direct3D requires a depth surface and the render target used with it to have the same
  // multisample type, hence the values from the present parameters. The false keeps the contents
  // when another depth surface is bound.
  const gfx::Result r = device->CreateDepthStencilSurface(width, height, format, pp.multiSampleType,
                                                          pp.multiSampleQuality, false, surface);
  if (gfx::Succeeded(r)) {
    gfx::Ref<gfx::Surface> previous;
    device->GetDepthStencilSurface(previous.Out());
    device->SetDepthStencilSurface(*surface);
    device->Clear(0, nullptr, gfx::clear::kZBuffer, 0, 0.0f, 0);
    // With no earlier depth surface this passes null, which leaves the device without one, as
    // before.
    device->SetDepthStencilSurface(previous.Get());
  }
  EngineTrace("CreateDepthStencilSurfaceEx hr = [%x]\n", static_cast<unsigned>(r));
  if (gfx::Failed(r)) *surface = nullptr;
  return r;
}
