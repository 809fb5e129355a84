/*
 * Copies a loaded catalogue into the engine's numbered tables and brings the scene to its starting
 * state. InstallCatalog loads the engine's own tables, stores the content, builds the character
 * list, then places characters and loads the default stage through the functions in g_steps.
 * SetCatalogSceneSteps must therefore be called first, since a step left null is skipped. Records
 * that a table refuses are traced and counted, and installation goes on.
 */
#include "korvel/catalog/catalog_install.h"

#include <cstring>

#include "engine/character/character_database.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device_holder.h"
#include "engine/scene/content_tables.h"
#include "engine/scene/debug_text.h"
#include "engine/util/trace.h"
#include "platform/os/cp932.h"

namespace {

CatalogSceneSteps g_steps;
bool g_installed = false;
bool g_stageReady = false;

constexpr int kDefaultStageNumber = 0;
// The face of the debug text (the frame-rate line).
constexpr const char* kDebugFontFaceUtf8 = "ＭＳ ゴシック";

// Copies the record's first bytes as the table entry, so Entry must match the beginning of Record
// field for field; the assertion only keeps the copy from reading past the record.
template <class Entry, class Record>
Entry HeadOf(const Record& record) {
  static_assert(sizeof(Entry) <= sizeof(Record));
  Entry entry;
  std::memcpy(&entry, &record, sizeof entry);
  return entry;
}

void Count(bool stored, int number, CatalogInstallResult& result) {
  if (stored) return;
  EngineTrace("content number %d outside its table\n", number);
  ++result.skippedRecords;
}

void InstallContent(const ContentCatalog& c, CatalogInstallResult& result) {
  for (const DanceItemRecord& d : c.danceItems) {
    DanceTableEntry head = d.head;
    head.motionPathField = 0;  // the path is kept beside the entry
    Count(SetDanceTableEntry(d.head.number, head, d.motionPath), d.head.number, result);
  }
  for (const FaceRecord& f : c.faces) Count(SetFaceTableEntry(f.number, HeadOf<ShortContentEntry>(f)), f.number, result);
  for (const LipItemRecord& l : c.lipItems)
    Count(SetLipTableEntry(l.number, HeadOf<ShortContentEntry>(l)), l.number, result);
  for (const EffectRecord& e : c.effects)
    Count(SetEffectTableEntry(e.number, HeadOf<EffectTableEntry>(e)), e.number, result);
  for (const CameraRecord& r : c.cameras) {
    // Works on a copy, so the catalogue keeps its stored modes and scale. A camera kind other than
    // the two tested below keeps the targetMode of its record.
    CameraBlock block = r.block;
    block.eyeMode = kCameraMotionFrame;
    if (r.cameraKind == kOrdinaryCamera) block.targetMode = kCameraMotionFrame;
    if (r.cameraKind == kCharacterCamera) block.targetMode = kCameraCharacterFrame;
    block.scale = 1.0f;
    // Catalogue cameras must stay below the custom camera numbers.
    const bool fits = block.number < kFirstCustomCameraNumber && SetCameraTableEntry(block.number, block);
    Count(fits, block.number, result);
  }
  const auto& custom = c.customCameras.cameras;
  // Custom cameras are numbered by position: index 0 takes kFirstCustomCameraNumber, index 1 the
  // next. Entries past kMaxCustomCameras are left out and do not count as skipped.
  for (size_t i = 0; i < custom.size() && i < size_t(kMaxCustomCameras); ++i)
    SetCameraTableEntry(kFirstCustomCameraNumber + int(i), custom[i].block);
}

void BuildCharacterList(ContentCatalog& c) {
  // Cleared first, so that installing the same catalogue again does not list characters twice.
  // Entry 0 of the database is never listed.
  c.characterList.clear();
  for (int n = 1; n < kCharacterDbEntryCount; ++n) {
    if (!IsCharacterDbEntryUsed(n)) continue;
    CharacterListEntry entry{};
    entry.number = n;
    GetCharacterDbName(n, entry.name, sizeof entry.name);
    c.characterList.push_back(entry);
  }
}

}  // namespace

void SetCatalogSceneSteps(const CatalogSceneSteps& steps) { g_steps = steps; }

CatalogInstallResult InstallCatalog(ContentCatalog& catalog) {
  CatalogInstallResult result;
  // The debug text's font first: the frame-rate line draws with it.
  if (gfx::Device* device = CD3DDeviceHolder::GetDevice())
    CreateDebugFont(device, os::Utf8ToCp932(kDebugFontFaceUtf8).c_str());
  // A table that fails to load is reset inside; installation goes on.
  LoadEngineDataTables();
  InstallContent(catalog, result);
  BuildCharacterList(catalog);
  if (!catalog.initialPositions.empty() && g_steps.setInitialPosition != nullptr) {
    const float* p = catalog.initialPositions.front().positions;
    // The first record holds x, y, z for three characters in a row: character 2 takes floats 6, 7
    // and 8.
    for (int ch = 0; ch < 3; ++ch) g_steps.setInitialPosition(ch, p[ch * 3], p[ch * 3 + 1], p[ch * 3 + 2]);
  }
  // Set before the steps, so IsStageReady already answers true while loadStage and resetCharacters
  // run; IsCatalogInstalled turns true only after them.
  g_stageReady = true;
  for (const StageRecord& s : catalog.stages) result.defaultStageFound |= s.number == kDefaultStageNumber;
  // Called even when the catalogue has no stage 0; defaultStageFound tells the caller which case
  // it was.
  if (g_steps.loadStage != nullptr) g_steps.loadStage(catalog, kDefaultStageNumber);
  if (g_steps.resetCharacters != nullptr) g_steps.resetCharacters();
  g_installed = true;
  return result;
}

bool IsCatalogInstalled() { return g_installed; }
bool IsStageReady() { return g_stageReady; }
