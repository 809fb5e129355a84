#include "engine/graphics/part_texture_table.h"

#include <array>
#include <cstdio>

#include "engine/graphics/device_holder.h"
#include "engine/limits.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/texture.h"

namespace {

struct PartTextureEntry {
  std::string name;
  gfx::Texture* texture = nullptr;
  int references = 0;
};

std::array<PartTextureEntry, kPartTextureSlotCount> g_parts;

int Find(const std::string& name) {
  for (int i = 0; i < kPartTextureSlotCount; ++i)
    if (g_parts[i].texture && g_parts[i].name == name) return i;
  return -1;
}

// The entry holding the texture for path/variation, loading it when needed; -1
// when the file cannot be read or made into a texture, or the table is full.
int FindOrLoad(const char* path, int variation) {
  if (!path || !*path) return -1;
  const std::string name = PartTextureName(path, variation);
  int slot = Find(name);
  if (slot >= 0) return slot;
  for (int i = 0; i < kPartTextureSlotCount && slot < 0; ++i)
    if (!g_parts[i].texture) slot = i;
  if (slot < 0) return -1;
  const std::string file = DataFileExists(name.c_str()) ? name : std::string(path);
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(file.c_str(), &data, &size) != 0) return -1;
  gfx::Texture* texture = nullptr;
  const d3dx::HRESULT hr = d3dx::CreateTextureFromFileInMemoryEx(
      CD3DDeviceHolder::GetDevice(), data, size, d3dx::DEFAULT, d3dx::DEFAULT, d3dx::DEFAULT, 0, 0,
      gfx::pool::kManaged, d3dx::DEFAULT, d3dx::DEFAULT, 0, nullptr, &texture);
  FreeDataFile(&data);
  if (d3dx::Failed(hr) || !texture) return -1;
  g_parts[slot] = {name, texture, 0};
  return slot;
}

}  // namespace

std::string PartTextureName(const char* path, int variation) {
  std::string p = path ? path : "";
  if (variation == 0) return p;
  const size_t lastSeparator = p.find_last_of("/\\");
  const size_t dot = p.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (lastSeparator == std::string::npos || dot > lastSeparator);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "__%02d", variation);
  return hasExtension ? p.substr(0, dot) + suffix + p.substr(dot) : p + suffix;
}

void RegisterPartTexture(const char* path, gfx::Texture** texture, int variation) {
  if (!texture) return;
  const int slot = FindOrLoad(path, variation);
  if (slot < 0) {
    EngineTrace("テクスチャ登録処理に失敗した？\n");
    return;
  }
  ++g_parts[slot].references;
  *texture = g_parts[slot].texture;
}

bool PreloadPartTexture(const char* path, int variation) { return FindOrLoad(path, variation) >= 0; }

void ReleasePartTexture(gfx::Texture** texture) {
  if (!texture || !*texture) return;
  for (auto& e : g_parts) {
    if (e.texture != *texture) continue;
    if (--e.references <= 0) {
      e.texture->Release();
      e = PartTextureEntry{};
    }
    *texture = nullptr;
    return;
  }
}

int PartTextureReferences(const char* name) {
  const int slot = name ? Find(name) : -1;
  return slot < 0 ? -1 : g_parts[slot].references;
}

void ReleaseAllPartTextures() {
  for (auto& e : g_parts) {
    if (e.texture) e.texture->Release();
    e = PartTextureEntry{};
  }
}
