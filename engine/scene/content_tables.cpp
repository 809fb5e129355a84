/*
 * Keeps one zero-initialised array per kind of content and sends the setters through Store and the
 * getters through Find, both of which refuse a number outside the table's own size. A successful
 * store or a clear moves the change counter on. Motion paths sit in a parallel vector under the
 * dance entry's number.
 */
#include "engine/scene/content_tables.h"

#include <array>
#include <atomic>
#include <vector>

namespace {

struct ContentTables {
  std::array<DanceTableEntry, kDanceTableEntries> dance{};
  std::array<ShortContentEntry, kFaceTableEntries> face{};
  std::array<ShortContentEntry, kLipTableEntries> lip{};
  std::array<EffectTableEntry, kEffectTableEntries> effect{};
  std::array<CameraBlock, kCameraTableEntries> camera{};
  std::vector<std::string> motionPaths = std::vector<std::string>(kDanceTableEntries);
};

ContentTables& Tables() {
  // Built on the first call, so the tables are ready even when another file's static initialiser
  // is the first to use them.
  static ContentTables tables;
  return tables;
}

std::atomic<uint64_t> g_changes{0};

void Changed() { g_changes.fetch_add(1, std::memory_order_acq_rel); }

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

template <class T, size_t N>
bool Store(std::array<T, N>& table, int number, const T& entry) {
  if (number < 0 || number >= int(N)) return false;
  // The counter moves even when the new entry equals the old one.
  table[size_t(number)] = entry;
  Changed();
  return true;
}

template <class T, size_t N>
const T* Find(const std::array<T, N>& table, int number) {
  // The pointer leads into the table itself, so a later store or clear at that number shows
  // through it.
  if (number < 0 || number >= int(N)) return nullptr;
  return &table[size_t(number)];
}

}  // namespace

bool SetDanceTableEntry(int number, const DanceTableEntry& entry, const std::string& motionPath) {
  ContentTables& t = Tables();
  // The path is written only after Store has accepted the number, which makes the unchecked index
  // below valid.
  if (!Store(t.dance, number, entry)) return false;
  t.motionPaths[size_t(number)] = motionPath;
  return true;
}

bool SetFaceTableEntry(int number, const ShortContentEntry& entry) { return Store(Tables().face, number, entry); }
bool SetLipTableEntry(int number, const ShortContentEntry& entry) { return Store(Tables().lip, number, entry); }
bool SetEffectTableEntry(int number, const EffectTableEntry& entry) { return Store(Tables().effect, number, entry); }
bool SetCameraTableEntry(int number, const CameraBlock& block) { return Store(Tables().camera, number, block); }

const DanceTableEntry* GetDanceTableEntry(int number) { return Find(Tables().dance, number); }
const ShortContentEntry* GetFaceTableEntry(int number) { return Find(Tables().face, number); }
const ShortContentEntry* GetLipTableEntry(int number) { return Find(Tables().lip, number); }
const EffectTableEntry* GetEffectTableEntry(int number) { return Find(Tables().effect, number); }
const CameraBlock* GetCameraTableEntry(int number) { return Find(Tables().camera, number); }

const std::string& GetDanceMotionPath(int number) {
  if (number < 0 || number >= kDanceTableEntries) return EmptyText();
  return Tables().motionPaths[size_t(number)];
}

void FreeDanceMotionPaths() {
  // Swapping with a temporary gives up each string's memory, while the vector keeps its length so
  // GetDanceMotionPath can still index it.
  for (std::string& path : Tables().motionPaths) std::string().swap(path);
}

void ClearContentTables() {
  ContentTables& t = Tables();
  t.dance.fill({});
  t.face.fill({});
  t.lip.fill({});
  t.effect.fill({});
  t.camera.fill({});
  FreeDanceMotionPaths();
  Changed();
}

uint64_t ContentTablesChanges() { return g_changes.load(std::memory_order_acquire); }
