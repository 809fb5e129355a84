/*
 * Shares the textures of part materials by file name. RegisterPartTexture finds an entry or has
 * LoadPartTexture fill one, then counts a reference; ReleasePartTexture finds the entry again by
 * its pointer and frees it when the count reaches zero. Callers get the plain pointer with no
 * extra reference on the texture itself, so the count kept in g_parts decides how long it lives.
 * Entries never move, which keeps a returned index good until its entry is freed.
 */
#include "engine/graphics/part_texture_table.h"

#include <array>
#include <cstdio>

#include "engine/graphics/device_holder.h"
#include "engine/limits.h"
#include "engine/package/data_file.h"
#include "engine/util/path_names.h"
#include "engine/util/trace.h"
#include "platform/d3dx/texture_io.h"
#include "platform/gfx/texture.h"

namespace {

struct PartTextureEntry {
  gfx::Texture* texture = nullptr;  // null = free
  std::string name;                 // file name only
  int references = 0;
};

std::array<PartTextureEntry, kPartTextureSlotCount> g_parts;

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StrEqualNoCase(a.c_str(), b.c_str()) != 0;
}

// Free entries are skipped by their null texture; their empty name would otherwise match an empty
// search name.
int Find(const std::string& name) {
  for (int i = 0; i < kPartTextureSlotCount; ++i)
    if (g_parts[i].texture && SameName(g_parts[i].name, name)) return i;
  return -1;
}

void TraceFullTable() {
  EngineTrace("テクスチャ領域に空きがありません\n");
  EngineTrace("---- part textures ----\n");
  for (int i = 0; i < kPartTextureSlotCount; ++i) {
    const PartTextureEntry& e = g_parts[i];
    EngineTrace("%03d:%p:%05d:%s\n", i, static_cast<void*>(e.texture), e.references, e.name.c_str());
  }
  EngineTrace("---- end ----\n");
}

// Direct3D 9 restores managed-pool textures after a device reset, so the table needs no reload
// then. The caller keeps ownership of data.
gfx::Texture* CreatePartTexture(const char* data, uint32_t size) {
  gfx::Texture* texture = nullptr;
  const d3dx::HRESULT hr = d3dx::CreateTextureFromFileInMemoryEx(
      CD3DDeviceHolder::GetDevice(), data, size, d3dx::DEFAULT, d3dx::DEFAULT, d3dx::DEFAULT, 0, 0,
      gfx::pool::kManaged, d3dx::DEFAULT, d3dx::DEFAULT, 0, nullptr, &texture);
  return d3dx::Failed(hr) ? nullptr : texture;
}

}  // namespace

std::string MakeVariationTextureName(const char* path, int variation) {
  const std::string p = path ? path : "";
  if (variation == 0) return p;
  char base[1024];
  if (ReplaceExtension(p.c_str(), base, sizeof base, "") < 0) return p;
  const std::string stem = base;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "__%02d", variation);
  // The stem is a prefix of p, so the rest of p is the extension. For "a/x.png" and 3 the stem is
  // "a/x", the suffix "__03" and the rest ".png". Two digits are a minimum: 100 gives "__100".
  return stem + suffix + p.substr(stem.size());
}

int LoadPartTexture(const char* folder, const char* fileName, int variation) {
  if (!fileName || !*fileName) return -1;
  const std::string name = GetFileNameFromPath(MakeVariationTextureName(fileName, variation));
  int slot = -1;
  for (int i = 0; i < kPartTextureSlotCount; ++i) {
    if (!g_parts[i].texture) {
      // The first free slot is only remembered, because an entry of the same name may still follow
      // it. This also lets a full table return a texture it already holds.
      if (slot < 0) slot = i;
    } else if (SameName(g_parts[i].name, name)) {
      return i;
    }
  }
  if (slot < 0) {
    TraceFullTable();
    return -1;
  }
  const std::string dir = folder ? folder : "";
  char* data = nullptr;
  uint32_t size = 0;
  if (LoadDataFile((dir + name).c_str(), &data, &size) != S_OK) {
    const std::string base = dir + GetFileNameFromPath(fileName);
    if (LoadDataFile(base.c_str(), &data, &size) != S_OK) {
      EngineTrace("not base texfile[%s]\n", base.c_str());
      return -1;
    }
  }
  gfx::Texture* texture = CreatePartTexture(data, size);
  FreeDataFile(&data);
  if (!texture) return -1;
  // The variation name is stored even when the plain file supplied the bytes, so the next request
  // for that variation finds this entry without touching the files.
  g_parts[slot] = {texture, name, 0};
  return slot;
}

void RegisterPartTexture(const char* path, gfx::Texture** texture, int variation) {
  if (!texture || !path) return;
  const std::string file = GetFileNameFromPath(path);
  // The folder takes no part in the search: "a/x.png" and "b/x.png" share whichever was loaded
  // first.
  int slot = Find(GetFileNameFromPath(MakeVariationTextureName(file.c_str(), variation)));
  if (slot < 0) slot = LoadPartTexture(GetPathFolder(path).c_str(), file.c_str(), variation);
  if (slot < 0) {
    EngineTrace("テクスチャ登録処理に失敗した？\n");
    return;
  }
  ++g_parts[slot].references;
  *texture = g_parts[slot].texture;
}

void ReleasePartTexture(gfx::Texture** texture) {
  if (!texture || !*texture) return;
  for (auto& e : g_parts) {
    if (e.texture != *texture) continue;
    if (e.references <= 0) return;
    *texture = nullptr;
    if (--e.references == 0) {
      // Release comes before the reset, which wipes the entry's pointer and so marks the slot
      // free.
      e.texture->Release();
      e = PartTextureEntry{};
    }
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
