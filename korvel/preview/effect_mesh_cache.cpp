/*
 * Holds effect meshes in engine slots and records their paths in g_paths, where entry e stands for
 * mesh slot kCachedMeshSlotFirst + e. KeepEffectMeshes frees what is no longer wanted, then loads
 * what is missing, and LoadEffectInstance looks up a looping effect's mesh through
 * CachedEffectMeshSlot. Both functions that change the array take the scene lock; the lookup takes
 * none itself, and LoadEffectInstance calls it with that lock held.
 */
#include "korvel/preview/effect_mesh_cache.h"

#include <algorithm>
#include <array>

#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/skin_mesh_instance.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/scene_slot_map.h"
#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

constexpr int kLoopPlayback = 0;

// The mesh path each cached slot holds; empty for a free slot.
std::array<std::string, kCachedMeshSlotCount> g_paths;

int SlotOf(std::size_t entry) { return kCachedMeshSlotFirst + static_cast<int>(entry); }

// Every effect instance over the mesh slot goes before the mesh does.
void FreeCachedSlot(std::size_t entry) {
  const int meshSlot = SlotOf(entry);
  // An instance sits in a slot of its own and names its mesh in MeshSlot, so finding the users of
  // one mesh takes a pass over the effect slots.
  for (int slot = kTimelineEffectFirstSlot; slot < kEngineSlotCount; ++slot) {
    const CSkinMeshInstance* instance = GetMeshInstance(slot);
    if (instance && instance->MeshSlot == meshSlot) DeleteMeshInstance(slot);
  }
  FreeSkinMeshSlot(meshSlot);
  g_paths[entry].clear();
}

bool Listed(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

int KeepEffectMeshes(const std::vector<std::string>& meshPaths) {
  CCritSecLock scene(GetPreviewHost().SceneLock());
  // Freeing comes first so that the entries given up here can take new paths in the same call.
  for (std::size_t e = 0; e < g_paths.size(); ++e)
    if (!g_paths[e].empty() && !Listed(meshPaths, g_paths[e])) FreeCachedSlot(e);
  int cached = 0;
  for (std::size_t i = 0; i < meshPaths.size(); ++i) {
    const std::string& path = meshPaths[i];
    const auto earlier = meshPaths.begin() + static_cast<long>(i);
    // For the list a, b, a the search at the third path stops at index 0 instead of at earlier, so
    // the repeat is neither loaded nor counted again.
    if (path.empty() || std::find(meshPaths.begin(), earlier, path) != earlier) continue;
    if (CachedEffectMeshSlot(path.c_str()) >= 0) {
      ++cached;
      continue;
    }
    const auto free = std::find_if(g_paths.begin(), g_paths.end(), [](const std::string& p) { return p.empty(); });
    // With no free entry the path is passed over, but the loop goes on: a later path may already
    // be cached and still counts.
    if (free == g_paths.end()) continue;
    const std::size_t entry = static_cast<std::size_t>(free - g_paths.begin());
    const int slot = SlotOf(entry);
    // The path is recorded only after a successful load, so a failed one leaves the entry free for
    // the next path.
    if (LoadSkinMesh(path.c_str(), slot, 0) != d3dx::S_OK) {
      FreeSkinMeshSlot(slot);
      continue;
    }
    SetMeshAnimationPlayback(slot, kLoopPlayback);
    g_paths[entry] = path;
    ++cached;
  }
  return cached;
}

int CachedEffectMeshSlot(const char* meshPath) {
  if (!meshPath || !*meshPath) return -1;
  for (std::size_t e = 0; e < g_paths.size(); ++e)
    if (g_paths[e] == meshPath) return SlotOf(e);
  return -1;
}

void ClearEffectMeshCache() {
  CCritSecLock scene(GetPreviewHost().SceneLock());
  for (std::size_t e = 0; e < g_paths.size(); ++e)
    if (!g_paths[e].empty()) FreeCachedSlot(e);
}

}  // namespace korvel
