/*
 * Turns a character record into meshes and instances in a run of engine slots, and keeps a table
 * entry per character with position, global scale and end slot. Loading applies the wearing rules,
 * builds the parts, then registers frame scales and morphs on the result; unloading frees the
 * slots up to the stored end. Positions are written to the table first and reach the body instance
 * in a separate step, so a place survives unloading and is applied again by the next load. Loading
 * and unloading hold the frame lock, then the scene lock; the position functions take neither.
 */
#include "korvel/preview/character_scene.h"

#include <cstring>
#include <string>

#include "engine/character/body_shape.h"
#include "engine/character/character_slots.h"
#include "engine/character/parts_database.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/parts/vertex_morph.h"
#include "engine/render/frame_steps.h"
#include "engine/util/trace.h"
#include "korvel/catalog/catalog_messages.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/expression_blend.h"
#include "korvel/scene/scene_slot_map.h"
#include "korvel/scene/scene_state.h"
#include "platform/os/cp932.h"
#include "platform/os/crit_sec.h"
#include "platform/os/message_box.h"

namespace korvel {

namespace {

constexpr int kCharacters = 3;
constexpr int kView = 0;

struct CharacterPlace {
  float position[3] = {0, 0, 0};
  d3dx::Vector3 globalScale{1, 1, 1};
  // A value not above the body slot means no model: GetCharacterEndSlot then answers the body
  // slot, and UnloadCharacter still clears that one slot.
  int endSlot = 0;
};
CharacterPlace g_places[kCharacters];

bool Valid(int c) { return c >= 0 && c < kCharacters; }
int Body(int c) { return CharacterBodySlot(c); }

// The reports of parts the character lacked carry the window title; the
// other boxes the application title.
void ShowMessage(const char* textUtf8) { os::ShowMessageBoxUtf8(textUtf8, kKorvelAppTitle, os::MB_OK); }
void ShowPartsReport(const char* textUtf8) { os::ShowMessageBoxUtf8(textUtf8, kKorvelTitle, os::MB_OK); }

// The default body of a record that carries no body data: the sliders in
// the order they depend on each other's shape factors, and the skin colour.
void ApplyDefaultBody(int c) {
  SetBodyShape01(c, 50);
  SetBodyShape00(c, 50);
  SetBodyShape03(c, 33);
  SetBodyShape02(c, 50);
  SetBodyShape04(c, 60);
  SetBodyShape05(c, 60);
  SetBodyShape07(c, 50);
  SetBodyShape08(c, 50);
  SetBodyShape09(c, 50);
  SetBodyShape10(c, 33);
  SetBodyShape11(c, 20);
  SetBodyShape12(c, 50);
  SetBodyShape13(c, 50);
  SetBodyShape14(c, 50);
  SetBodyShape15(c, 50);
  SetPartColor(c, 0, 255, 232, 224);
  CharacterRecord* record = GetCharacterSlot(c);
  // With 48 and 63 stored, the three bytes are no longer all zero, so CarriesNoBodyData turns
  // false and a later load of this record keeps its sliders instead of applying the defaults
  // again.
  record->SetByteAt(chr::kSkinToneBytes, 0);
  record->SetByteAt(chr::kSkinToneBytes + 1, 48);
  record->SetByteAt(chr::kSkinToneBytes + 2, 63);
}

// Body data counts as missing only when all three skin tone bytes are zero; a single non-zero byte
// keeps the record's own shape.
bool CarriesNoBodyData(int c) {
  const CharacterRecord* record = GetCharacterSlot(c);
  return record->ByteAt(chr::kSkinToneBytes) == 0 && record->ByteAt(chr::kSkinToneBytes + 1) == 0 &&
         record->ByteAt(chr::kSkinToneBytes + 2) == 0;
}

void CopyCatalogueExpressions(int c) {
  const ContentCatalog* catalog = GetPreviewHost().Catalog();
  if (!catalog) return;
  for (const FaceRecord& face : catalog->faces) {
    // The number comes from the catalogue and selects the slot, so one outside the carried range
    // is skipped. When two faces share a number, the later one wins.
    if (face.number < 0 || face.number >= kCarriedFaceCount) continue;
    ExpressionSlot slot = GetExpressionSlot(c, face.number);
    for (int i = 0; i < kExpressionParameters; ++i) slot.SetParameter(i, face.expression[i]);
  }
}

void RegisterFrameScales(int c) {
  const int body = Body(c);
  // A record whose table names no global frame has no global scale of its
  // own; it must not keep the scale of the character the slot held before.
  g_places[c].globalScale = {1, 1, 1};
  for (int i = 0; i < static_cast<int>(chr::kFrameScaleEntries); ++i) {
    float x = 0, y = 0, z = 0;
    GetFrameScale(c, i, &x, &y, &z);
    const char* name = GetFrameScaleBone(c, i);
    // The entry number doubles as the attach point number, so an unnamed entry leaves a gap rather
    // than moving the later ones down.
    if (!name) continue;
    RegisterMeshAttachPoint(body, i, name, x, y, z);
    if (std::strcmp(name, kGlobalScaleFrame) == 0) g_places[c].globalScale = {x, y, z};
  }
}

// The body's bone-offset morphs, its vertex morph, and the vertex morph of
// each worn costume piece that has one, by the character's morph weight.
void ApplyBodyMorphs(int c) {
  const int body = Body(c);
  const uint8_t* block = GetBoneMorphBlock();
  for (size_t i = 0; block && i < pdb::kBoneMorphEntries; ++i) {
    BoneMorphEntry entry;
    // Copied out of the byte block so that the terminator below is written to the local entry and
    // the shared block stays as it was.
    std::memcpy(&entry, block + i * pdb::kBoneMorphEntryBytes, sizeof entry);
    entry.boneName[sizeof entry.boneName - 1] = 0;  // file data: never read past the name
    ApplyBoneOffsetMorph(entry, body, c);
  }
  ApplyCharacterVertexMorph(GetPartRecord(0, kBodyMorphFromCategory, 0), GetPartRecord(0, kBodyMorphToCategory, 0),
                            body, c);
  for (int k = 0; k < 4; ++k) {
    const int category = kCostumeMorphCategory[k];
    const int32_t part = GetSlotPartDirect(c, category);
    // The same part number is looked up in two categories a fixed distance apart: the first record
    // is the shape at one end of the morph, the second the shape at the other. A piece lacking
    // either is left unmorphed.
    const PartRecord* from = GetPartRecord(0, category, part, true);
    const PartRecord* to = GetPartRecord(0, category + kCostumeMorphTargetDistance, part, true);
    if (!from || !to) continue;
    const int own = body + kCostumeMorphSlotOffset[k];
    // A piece with a mesh in its own slot is morphed there; otherwise the morph goes to the body
    // mesh.
    ApplyCharacterVertexMorph(from, to, GetSkinMeshSlot(own) ? own : body, c);
  }
}

}  // namespace

bool LoadCharacterEditData(int c) {
  if (!Valid(c)) return false;
  PreviewHost& host = GetPreviewHost();
  const char* report = nullptr;
  const char* secondReport = nullptr;
  {
    // The playback thread poses the characters under the frame lock: hold it
    // (and the scene lock) while the meshes are rebuilt.
    CCritSecLock frame(host.FrameLock());
    CCritSecLock scene(host.SceneLock());

    // The wearing rules work on the record in the slot itself, so both the copy and the count of
    // worn pieces must be taken before they run: one to undo a refusal, the other to notice
    // removed pieces.
    CharacterRecord saved;
    CopyCharacterRecordOut(&saved, c);
    const int wornBefore = CountWornCostumeItems(c);
    if (!ApplyWearingRules(c)) {
      EngineTrace("指定キャラクタDBへ不正データがある\n");
      CopyCharacterRecordIn(c, &saved);
      // Released by hand, inner lock first, because the message box opens inside this scope and
      // playback would otherwise wait until it is closed.
      scene.Unlock();
      frame.Unlock();
      ShowMessage("データ不正です。データのロードに失敗しました");
      return false;
    }
    if (CarriesNoBodyData(c)) ApplyDefaultBody(c);
    const bool removed = CountWornCostumeItems(c) != wornBefore;

    const int body = Body(c);
    // The returned end slot is the only note of how far this model reaches; UnloadCharacter frees
    // by it. The steps below address the body slot's mesh and instance, so they must follow this
    // call.
    g_places[c].endSlot = LoadCharacterParts(kView, body, c);
    CreateMeshLock(body);
    SetInstanceBaseSpeed(body, kCharacterBaseSpeed);
    // The table entry is the character's place; like every other setter here
    // it goes to the body instance as its offset.
    ApplyCharacterPosition(c);

    host.SetTabImage(c, 1);
    if (const int32_t db = GetCharacterDbNumber(c); db != 0) EngineTrace("カテゴリデータはロードできません[%d]", db);
    ClearSlotFile(c, 2);

    CopyCatalogueExpressions(c);
    RegisterFrameScales(c);
    ApplyBodyMorphs(c);

    const bool characterReplaced = GetSlotReplacedFlag(c, 0) != 0;
    const bool costumeReplaced = GetSlotReplacedFlag(c, 1) != 0;
    if (characterReplaced)
      report = "キャラクターエディットデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました";
    if (costumeReplaced) {
      const char* text = "衣装エディットデータで使用されているパーツに不足があります。\n不足分にデフォルトのパーツが適応されました";
      (report ? secondReport : report) = text;
    }
    // Shown only when neither replacement report is due. With both replacement flags set, the
    // character's text comes first and the costume's second, so at most two boxes appear.
    if (!report && removed) report = "いくつかの衣装データがこのキャラクターには装着できないため取り外されました";
  }
  // The reports wait until the locks are free: a modal box must not hold up playback.
  if (report) ShowPartsReport(report);
  if (secondReport) ShowPartsReport(secondReport);
  return true;
}

void UnloadCharacter(int c) {
  if (!Valid(c)) return;
  PreviewHost& host = GetPreviewHost();
  {
    CCritSecLock frame(host.FrameLock());
    CCritSecLock scene(host.SceneLock());
    const int first = Body(c);
    // Without a stored end the range is still one slot long, so the body slot is cleared even for
    // a character that was never loaded.
    const int end = g_places[c].endSlot > first ? g_places[c].endSlot : first + 1;
    for (int s = first; s < end && s < kEngineSlotCount; ++s) {
      DeleteMeshInstance(s);
      FreeSkinMeshSlot(s);
    }
    // Folds the range back to empty, so GetCharacterEndSlot and the physics reset no longer reach
    // the freed slots.
    g_places[c].endSlot = first;
  }
  host.SetCharacterSlotUsed(c, 0);
  host.SetTabImage(c, 0);
}

int GetCharacterEndSlot(int c) {
  if (!Valid(c)) return 0;
  return g_places[c].endSlot > Body(c) ? g_places[c].endSlot : Body(c);
}

void PauseCharacterAnimation(int c, int32_t flag) {
  if (!Valid(c)) return;
  if (flag) PauseInstanceAnimation(Body(c));
  else PlayInstanceAnimation(Body(c));
}

void ResetCharacterAnimation(int c) {
  if (!Valid(c)) return;
  const int body = Body(c);
  ApplyCharacterPosition(c);
  InstanceSetAnimetionOffs(body, 0.0);
  // Playback may stop halfway through a blend. Track 1 is switched off and the weights go back to
  // 1 and 0, so the pose at time 0 comes from track 0 alone.
  SetInstanceTrackEnable(body, 1, 0);
  SetInstanceTrackWeight(body, 0, 1.0);
  SetInstanceTrackWeight(body, 1, 0.0);
  SetLipClock(0.0);
}

void ReturnCharacterPhysicsToRest(int c) {
  // With no model loaded both bounds are the body slot, which makes the range empty.
  if (Valid(c)) ReturnInstancePhysicsToRest(Body(c), GetCharacterEndSlot(c));
}

void ApplyCharacterPosition(int c) {
  if (!Valid(c)) return;
  const float* p = g_places[c].position;
  SetInstanceOffsetClearPosition(Body(c), p[0], p[1], p[2]);
}

void ApplyCharacterOffset(int c) {
  if (!Valid(c)) return;
  const float* p = g_places[c].position;
  SetInstanceOffset(Body(c), p[0], p[1], p[2]);
}

void StoreCharacterPosition(int c, float x, float y, float z) {
  if (!Valid(c)) return;
  g_places[c].position[0] = x;
  g_places[c].position[1] = y;
  g_places[c].position[2] = z;
}

void SetCharacterOffset(int c, double x, double y, double z) {
  StoreCharacterPosition(c, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  ApplyCharacterOffset(c);
}

void SetCharacterPosition(int c, double x, double y, double z) {
  StoreCharacterPosition(c, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  ApplyCharacterPosition(c);
}

void SetCharacterPositionRaw(int c, uint32_t x, uint32_t y, uint32_t z) {
  if (!Valid(c)) return;
  // The patterns are copied, not converted: 0x3F800000 becomes 1.0, whereas a cast would give
  // 1065353216.0. Negative zero and NaN patterns survive too.
  const uint32_t bits[3] = {x, y, z};
  std::memcpy(g_places[c].position, bits, sizeof bits);
  ApplyCharacterPosition(c);
}

void GetCharacterPosition(d3dx::Vector3* out, int c) {
  if (!out) return;
  if (!Valid(c)) {
    *out = {0, 0, 0};
    return;
  }
  std::memcpy(&out->x, &g_places[c].position[0], sizeof(float));
  std::memcpy(&out->y, &g_places[c].position[1], sizeof(float));
  std::memcpy(&out->z, &g_places[c].position[2], sizeof(float));
}

void ApplyInitialPositionPreset(int preset) {
  const ContentCatalog* catalog = GetPreviewHost().Catalog();
  if (!catalog || preset < 0 || preset >= static_cast<int>(catalog->initialPositions.size())) return;
  const float* p = catalog->initialPositions[preset].positions;
  // The floats lie as x, y, z per character, so character 2 takes p[6], p[7] and p[8]. All three
  // places are stored before the first is applied.
  for (int c = 0; c < kCharacters; ++c) StoreCharacterPosition(c, p[c * 3], p[c * 3 + 1], p[c * 3 + 2]);
  for (int c = 0; c < kCharacters; ++c) ApplyCharacterPosition(c);
}

void ResetCharacterPositions() {
  const ContentCatalog* catalog = GetPreviewHost().Catalog();
  // A catalogue without presets leaves the current places standing instead of zeroing them.
  if (!catalog || catalog->initialPositions.empty()) return;
  const float* p = catalog->initialPositions.front().positions;
  for (int c = 0; c < kCharacters; ++c) StoreCharacterPosition(c, p[c * 3], p[c * 3 + 1], p[c * 3 + 2]);
}

void RestoreCharacterPosition(int c, float x, float y, float z) { StoreCharacterPosition(c, x, y, z); }

void SetCharacterGlobalScale(int c, const d3dx::Vector3& scale) {
  if (Valid(c)) g_places[c].globalScale = scale;
}

void GetCharacterGlobalScale(d3dx::Vector3* out, int c) {
  // An invalid character gives zeros, not the neutral scale of 1 that a fresh entry has.
  if (out) *out = Valid(c) ? g_places[c].globalScale : d3dx::Vector3{0, 0, 0};
}

// Resets the table only; instances and meshes stay in their slots. Unload characters before
// calling this, since afterwards the end slot is forgotten and UnloadCharacter would clear just
// the first slot.
void ResetCharacterScene() {
  for (int c = 0; c < kCharacters; ++c) {
    g_places[c] = CharacterPlace{};
    g_places[c].endSlot = Body(c);
  }
}

}  // namespace korvel
