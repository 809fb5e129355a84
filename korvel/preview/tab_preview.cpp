// [SECTION] Contents: state; slot helpers and the neutral model; loaders;
// camera step; render callback and the compose to the window.
#include "korvel/preview/view_lights.h"
#include "korvel/preview/tab_preview.h"

// The catalogue before the engine camera: the camera's record accessor shares
// its name with the catalogue's camera record.
#include "korvel/catalog/content_catalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"

#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/main_effect.h"
#include "engine/graphics/render_states.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/screen_targets.h"
#include "engine/graphics/view_slots.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_draw.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/slots/mesh_slot_loading.h"
#include "engine/model/parts/mesh_slot_merge.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/parts/part_mesh_loading.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/parts/vertex_morph.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/util/math_functions.h"
#include "engine/package/data_file.h"
#include "engine/scene/content_tables.h"
#include "engine/scene/scene_objects.h"
#include "engine/view/camera.h"
#include "engine/render/frame_scene.h"
#include "engine/render/frame_steps.h"
#include "engine/view/lights.h"
#include "engine/view/mirror_flag.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/preview_host.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/scene/scene_slot_map.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/device.h"
#include "platform/gfx/swap_chain.h"
#include "platform/os/crit_sec.h"

namespace korvel {

namespace {

// [SECTION] State

constexpr int kItemSlot = kTabPreviewFirstSlot;   // 138
constexpr int kModelSlot = kTabPreviewFirstSlot + 1;  // 139
constexpr int kStageModelSlot = kTabPreviewFirstSlot + 2;  // 140
constexpr int kSecondEyeSlot = kTabPreviewLastSlot;        // 141
constexpr int kThumbnailView = 1;
constexpr int16_t kObjectFlags = 12;
constexpr int16_t kCameraObjectFlags = 1;
constexpr int kLoopPlayback = 0;
constexpr char kUiFolder[] = "data/ui/";
constexpr char kNeutralModel[] = "Thumbnail/step_003.XB";
constexpr char kIdleMotion[] = "data/mot/taiki_mo.anm";
constexpr char kHeadFrame[] = "DanceBiped_HeadEnd";
// The controller a neutral model without one gets: room for every bone of a
// dancer and for the idle motion beside a dance.
constexpr uint32_t kNeutralModelOutputs = 256;
constexpr uint32_t kNeutralModelSets = 4;
constexpr uint32_t kQuadFvf = 0x144;

struct QuadVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 28);

TabPreviewView g_view;
int g_slot = 1;
MorphTable* g_faceTable = nullptr;
CharacterRecord* g_faceRecord = nullptr;
// The face's eye look record (the editor's), while its look part is merged in.
const PartRecord* g_faceLook = nullptr;
gfx::Light g_lights[2];
gfx::VertexBuffer* g_quadBuffer = nullptr;
uint32_t g_quadWidth = 0, g_quadHeight = 0;

const ContentCatalog* Catalog() { return GetPreviewHost().Catalog(); }

// [SECTION] Slot helpers and the neutral model

void FreeSlot(int slot) {
  DeleteMeshInstance(slot);
  FreeSkinMeshSlot(slot);
}

void FreeSlots(int first, int last) {
  for (int s = first; s <= last; ++s) FreeSlot(s);
}

void ShowSlots(int32_t visible) {
  for (int s = kItemSlot; s <= kStageModelSlot; ++s) SetInstanceVisible(s, visible);
}

// A loaded model as a hidden scene object of meshSlot in slot, bound to the
// thumbnail view.
void PlaceObject(int slot, int meshSlot, int16_t flags, int16_t secondMode) {
  SetSceneObject(slot, 0, flags, 0, 0, 0, 0, 0, 0, kSceneObjectInstance, meshSlot);
  SetSceneObjectModes(slot, 2, secondMode);
  SetInstanceView(slot, kThumbnailView);
}

// A neutral model whose file brings no animation of its own gets a
// controller made for the idle motion before its instance is made: the
// instance then has an output for every bone the motions move, and the idle
// pose and the dances play on it.
void GiveModelAController(int slot, const char* image, uint32_t size) {
  CSkinMesh9* mesh = GetSkinMeshSlot(slot);
  if (!mesh || mesh->GetAnimationController()) return;
  if (d3dx::Failed(CreateMeshAnimationController(slot, kNeutralModelOutputs, kNeutralModelSets, 2, 0))) return;
  float displacement[9] = {}, length = 0;
  d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(slot, image, size, kIdleMotion, displacement, &length);
  if (!set) return;
  MeshSetupAnimationSets(slot, 1, &set);
  set->Release();
}

// The neutral model standing in its idle pose in slot 138 + n; nothing while
// the neutral model already stands in 138.
void LoadIdleModel(int n) {
  if (g_view.state == kTabPreviewNeutralModel) return;
  const int slot = kItemSlot + n;
  UnregisterInstanceAnimationSets(slot);
  FreeSlot(slot);
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", kUiFolder, kNeutralModel);
  LoadSkinMesh(path, slot, 0);
  char* image = nullptr;
  uint32_t size = 0;
  const bool idle = LoadDataFile(kIdleMotion, &image, &size) == 0;
  if (idle) GiveModelAController(slot, image, size);
  PlaceObject(slot, slot, kObjectFlags, 2);
  SetInstanceVisible(slot, 0);
  SetInstanceBaseSpeed(slot, kEffectBaseSpeed);
  if (idle) {
    float displacement[9] = {}, length = 0;
    InstanceRegisterAnimationSetByNameInMemory(slot, kIdleMotion, image, size, displacement, &length, nullptr,
                                               kLoopPlayback);
    FreeDataFile(&image);
  }
  SetInstanceAnimationSet(slot, 0);
  InstanceFrameFixed(slot, 0.0);
  UnregisterInstanceAnimationSets(slot);
  SetInstanceView(slot, kThumbnailView);
  g_view.state = kTabPreviewNeutralModel;
}

// The project's stage as a scene object in slot 140, shown.
void LoadStageModel() {
  FreeSlot(kStageModelSlot);
  const ContentCatalog* catalog = Catalog();
  if (!catalog) return;
  const int32_t number = GetPreviewHost().StageNumber();
  for (const StageRecord& s : catalog->stages) {
    if (s.number != number) continue;
    LoadSkinMesh(s.meshPath, kStageModelSlot, 0);
    PlaceObject(kStageModelSlot, kStageModelSlot, kObjectFlags, 2);
    SetInstanceVisible(kStageModelSlot, 1);
    SetInstanceBaseSpeed(kStageModelSlot, kEffectBaseSpeed);
    return;
  }
}

// One animation set from a motion file, for the model in slot; null when the
// file cannot be read.
d3dx::KeyframedAnimationSet* ReadMotionSet(int slot, const char* path) {
  char* image = nullptr;
  uint32_t size = 0;
  if (LoadDataFile(path, &image, &size) != 0) return nullptr;
  float displacement[9] = {}, length = 0;
  d3dx::KeyframedAnimationSet* set = MeshLoadAnimetionSetInMemory(slot, image, size, path, displacement, &length);
  FreeDataFile(&image);
  return set;
}

// The camera set's animation names registered on the camera model in 138,
// in the order they were registered (which is the order of their indexes).
std::vector<std::string> g_cameraSetNames;

}  // namespace

// [SECTION] Set-up and resets

int InitThumbnailWindow(int slot) {
  g_slot = slot;
  g_view.background[0] = g_view.background[1] = g_view.background[2] = 128;
  g_lights[0] = SmallViewLight(1, 1, 2);
  g_lights[1] = SmallViewLight(-1, -1, 2);
  gfx::SwapChain* chain = GetViewSwapChain(slot);
  gfx::Surface* back = nullptr;
  if (!chain || gfx::Failed(chain->GetBackBuffer(0, &back)) || !back) return 0;
  back->Release();
  return 1;
}

void SetTabPreviewReady() {
  GetPreviewHost().FreeMotionBuffers();
  g_view.ready = 1;
}

void LoadTabPreview(int32_t index, int32_t visible) {
  g_view.item = index;
  switch (GetPreviewHost().SidePanelPage()) {
    case kPageDance: LoadDancePreview(index, visible); break;
    case kPageEffect: LoadEffectPreview(index, visible); break;
    case kPageCamera: LoadCameraPreview(index, visible); break;
    default: break;
  }
}

// The slots are empty once freed, so the neutral model must load whatever the
// state said; afterwards the scene holds what the camera loader leaves beside
// a camera (the model in 139, the stage in 140), and the state says so: a
// dance or an effect then rebuilds its slots instead of trusting 138.
void LoadIdlePreview(int32_t visible) {
  FreeSlots(kItemSlot, kStageModelSlot);
  g_view.state = kTabPreviewEmpty;
  LoadIdleModel(1);
  LoadStageModel();
  ShowSlots(visible);
  g_view.state = kTabPreviewCamera;
}

// A face preview whose eye model could not take a part leaves that part in
// its slot, 141 included, so the slots of every loader go.
void ClearTabPreview() {
  SetViewRenderCallback(g_slot, GetViewWindow(g_slot), nullptr);
  g_faceLook = nullptr;
  for (int s = kItemSlot; s <= kSecondEyeSlot; ++s) {
    SetInstanceVisible(s, 0);
    FreeSlot(s);
  }
  g_view.state = kTabPreviewEmpty;
}

void ResetTabPreview() {
  g_view.item = 0;
  g_faceLook = nullptr;
  FreeSlots(kItemSlot, kSecondEyeSlot);
  g_view.state = kTabPreviewEmpty;
}

void ResetTabPreviewState() { g_view.state = kTabPreviewEmpty; }

void SetThumbnailBackground(int32_t r, int32_t g, int32_t b) {
  g_view.background[0] = r & 0xFF;
  g_view.background[1] = g & 0xFF;
  g_view.background[2] = b & 0xFF;
}

// [SECTION] Loaders

void LoadDancePreview(int32_t index, int32_t visible) {
  const ContentCatalog* catalog = Catalog();
  if (!catalog || index < 0 || index >= static_cast<int32_t>(catalog->danceItems.size())) return;
  const char* motion = catalog->danceItems[static_cast<size_t>(index)].motionPath;
  if (motion[0] == 0) return;
  if (g_view.state == kTabPreviewCamera || g_view.state == kTabPreviewEffect) FreeSlots(kModelSlot, kStageModelSlot);
  LoadIdleModel(0);
  if (d3dx::KeyframedAnimationSet* set = ReadMotionSet(kItemSlot, motion)) {
    InstanceSetupAnimetionSets(kItemSlot, 1, &set);
    set->Release();
  }
  SetInstanceAnimationSet(kItemSlot, 0);
  SetInstanceVisible(kItemSlot, visible);
  PlayInstanceAnimation(kItemSlot);
  RewindInstanceAnimation(kItemSlot);
  g_view.SetEyeAndTarget(0, 10, 30, 0, 10, 10);
  SetThumbnailBackground(0, 0, 0);
  ResetViewFrameTime(kThumbnailView);
}

void LoadEffectPreview(int32_t index, int32_t visible) {
  const ContentCatalog* catalog = Catalog();
  if (!catalog || index < 0 || index >= static_cast<int32_t>(catalog->effects.size())) return;
  const EffectRecord& effect = catalog->effects[static_cast<size_t>(index)];
  if (effect.meshPath[0] == 0) return;
  const int32_t previous = g_view.state;
  if (previous != kTabPreviewEffect) FreeSlots(kModelSlot, kStageModelSlot);
  FreeSlot(kItemSlot);

  // Only the three stage-effect meshes can be shared; any other number is a
  // file value that names no mesh of the stage.
  const bool preloaded = effect.preloadedMesh >= kFirstStageEffectMesh && effect.preloadedMesh <= kLastStageEffectMesh;
  int meshSlot = kItemSlot;
  if (preloaded) {
    meshSlot = kStageEffectMeshBase + effect.preloadedMesh;
  } else {
    LoadSkinMesh(effect.meshPath, kItemSlot, 0);
    SetMeshAnimationPlayback(kItemSlot, kLoopPlayback);
  }
  PlaceObject(kItemSlot, meshSlot, kObjectFlags, 2);
  SetInstanceTrackEnable(kItemSlot, 0, 1);
  SetInstanceTrackEnable(kItemSlot, 1, 0);
  SetSceneObjectScale(kItemSlot, 1, 1, 1);
  SetInstanceBaseSpeed(kItemSlot, kEffectBaseSpeed);
  // The effect loops here, and its flip-books with it.
  SetInstanceLoopClock(kItemSlot, 1);
  PlayInstanceAnimation(kItemSlot);
  RewindInstanceAnimation(kItemSlot);
  SetInstanceVisible(kItemSlot, visible);

  switch (effect.stageKind) {
    case -1: g_view.SetEyeAndTarget(0, 10, 40, 0, 0, 0); break;
    case 1: g_view.SetEyeAndTarget(0, 73, 177, 0, 23, 57); break;
    case 3: g_view.SetEyeAndTarget(0, 30, 55, 0, 10, 0); break;
    case 4: g_view.SetEyeAndTarget(0, 26, 46, 0, 10, 10); break;
    default: g_view.SetEyeAndTarget(0, 50, 120, 0, 0, 0); break;
  }

  if (previous == kTabPreviewEffect) {
    ShowSlots(visible);
  } else {
    g_view.state = kTabPreviewCamera;
    LoadIdleModel(1);
    SetInstanceVisible(kModelSlot, visible);
    LoadStageModel();
    ShowSlots(1);
  }
  SetThumbnailBackground(0, 0, 0);
  g_view.state = kTabPreviewEffect;
  ResetViewFrameTime(kThumbnailView);
}

void LoadCameraPreview(int32_t index, int32_t visible) {
  const ContentCatalog* catalog = Catalog();
  if (!catalog) return;
  const bool custom = index >= kCustomCameraItemBase;
  if (visible == 1 && g_view.state != kTabPreviewCamera) {
    FreeSlots(kItemSlot, kStageModelSlot);
    int32_t set = 0;
    const int32_t stage = GetPreviewHost().StageNumber();
    for (const StageRecord& s : catalog->stages)
      if (s.number == stage) {
        set = s.cameraSet;
        break;
      }
    char path[128];
    FormatCameraFilePath(path, sizeof path, set, "_AC.x");
    if (d3dx::Failed(LoadSkinMesh(path, kItemSlot, 0))) {
      FreeSlot(kItemSlot);
      // The slots went with the old scene: the next loader builds afresh.
      g_view.state = kTabPreviewEmpty;
      return;
    }
    PlaceObject(kItemSlot, kItemSlot, kCameraObjectFlags, 0);
    std::vector<d3dx::KeyframedAnimationSet*> sets;
    g_cameraSetNames.clear();
    for (const CameraItemRecord& item : catalog->cameraItems) {
      if (item.cameraSet != set) continue;
      if (d3dx::KeyframedAnimationSet* s = ReadMotionSet(kItemSlot, item.animationSet)) {
        sets.push_back(s);
        g_cameraSetNames.emplace_back(item.animationSet);
      }
    }
    if (!sets.empty()) InstanceSetupAnimetionSets(kItemSlot, static_cast<uint32_t>(sets.size()), sets.data());
    for (d3dx::KeyframedAnimationSet* s : sets) s->Release();
    SetInstanceVisible(kItemSlot, 1);
    SetInstanceBaseSpeed(kItemSlot, kStageBaseSpeed);
    g_view.state = kTabPreviewCamera;
    LoadIdleModel(1);
    SetInstanceVisible(kModelSlot, visible);
    LoadStageModel();
  }
  if (custom) {
    g_view.customStep = 0;
  } else if (index >= 0 && index < static_cast<int32_t>(catalog->cameras.size())) {
    // The camera's item names the set it moves by: its index among the
    // registered names is the set's index on the model.
    const int32_t key = catalog->cameras[static_cast<size_t>(index)].block.itemKey;
    for (const CameraItemRecord& item : catalog->cameraItems) {
      if (item.key != key) continue;
      for (size_t i = 0; i < g_cameraSetNames.size(); ++i)
        if (g_cameraSetNames[i] == item.animationSet) SetInstanceAnimationSet(kItemSlot, static_cast<uint32_t>(i));
      break;
    }
    ShowSlots(visible);
    PlayInstanceAnimation(kItemSlot);
    RewindInstanceAnimation(kItemSlot);
  }
  SetThumbnailBackground(0, 0, 0);
  ResetViewFrameTime(kThumbnailView);
}

// [SECTION] The face

namespace {

constexpr int kEyeCategory = 3, kEyebrowCategory = 5, kMouthCategory = 6;
constexpr int kFaceCategories[] = {kEyeCategory, kEyebrowCategory, kMouthCategory};
constexpr char kEyeFolder[] = "data/eye/";
constexpr char kEyebrowFolder[] = "data/eyebrow/";
constexpr char kMouthFolder[] = "data/mouth/";
constexpr uint32_t kSkinColour = 0xFFFFE8E6u;
constexpr uint32_t kFaceSkinColour = 0xFFFFDDCCu;
constexpr uint32_t kEyeColour = 0xFFFF0000u;
constexpr uint32_t kEyebrowColour = 0xFF64577Bu;
constexpr uint8_t kSkinBit = 1;
// The blend's ease: these samples at equal steps over the blend's one second.
constexpr double kFaceEase[] = {0.0, 0.05, 0.2, 0.8, 0.95, 1.0};
constexpr int kFaceEaseSamples = 6;
constexpr double kFaceBlendSeconds = 1.0;

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// An ARGB colour as the material's four colour floats (red, green, blue,
// alpha, each byte / 255).
void SetEntryColour(MaterialEntry& entry, uint32_t argb) {
  auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
  entry.SetColourAt(mtl::kTexColourAdjust, channel(16), channel(8), channel(0), channel(24));
}

// Skin materials take the skin colour; colour-linked ones the colour of
// their part kind (body and mouth, eye, eyebrow); the rest keep theirs.
void ColourFaceMaterials(int slot) {
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block || !GetSkinMeshSlot(slot)) return;
  for (int i = 0; i < block->EntryCount(); ++i) {
    MaterialEntry& entry = block->entries[i];
    if (entry.ByteAt(mtl::kSkinFlags) & kSkinBit) {
      SetEntryColour(entry, kSkinColour);
      continue;
    }
    if (!entry.ByteAt(mtl::kColourLink)) continue;
    switch (entry.Int32At(mtl::kColourCategory)) {
      case 0:
      case kMouthCategory: SetEntryColour(entry, kFaceSkinColour); break;
      case kEyeCategory: SetEntryColour(entry, kEyeColour); break;
      case kEyebrowCategory: SetEntryColour(entry, kEyebrowColour); break;
      default: break;
    }
  }
}

void ColourNamedMaterials(int slot, const char* meshName, uint32_t argb) {
  MeshMaterialBlock* block = GetMeshMaterialBlock(slot);
  if (!block) return;
  for (int i = 0; i < block->EntryCount(); ++i)
    if (SameName(block->entries[i].MeshName(), meshName)) SetEntryColour(block->entries[i], argb);
}

// Morph target `morph` of the face editor's table for the category (numbers
// outside a category's range name none).
PartRecord* FaceTarget(int category, int32_t morph) {
  const int start = MorphRangeStart(category);
  if (!g_faceTable || start < 0 || morph < 0 || morph >= kMorphTargetsPerPart) return nullptr;
  return g_faceTable->Slot(start + morph);
}

// The eye look part's own shape for eye expression `morph` (its gaze group's
// first sub-target), or none.
PartRecord* FaceLookTarget(int32_t morph) {
  if (!g_faceTable || morph < 0 || morph >= kMorphTargetsPerPart) return nullptr;
  return g_faceTable->Slot(kEyeGazeSlotStart + kEyeGazeSubTargets * morph);
}

// The face's parts at the record's weights, then the weights one frame on
// along the ease. The weight is taken after the frame's time is, so that it
// is exactly 1 on the frame the time runs out and stays there.
void StepFaceBlend() {
  if (!g_faceTable || !g_faceRecord) return;
  FacePartState state(g_faceRecord);
  for (int category : kFaceCategories)
    ApplyVertexMorph(GetPartRecord(0, category, state.Worn(category)), FaceTarget(category, state.Previous(category)),
                     FaceTarget(category, state.Current(category)), state.Weight(category), kItemSlot);
  // The irises and highlights follow the eye's shape, as on a character.
  if (g_faceLook)
    ApplyVertexMorph(g_faceLook, FaceLookTarget(state.Previous(kEyeCategory)),
                     FaceLookTarget(state.Current(kEyeCategory)), state.Weight(kEyeCategory), kItemSlot);
  double& remaining = g_view.faceBlendTime;
  remaining = std::max(remaining - GetViewFrameTime(kThumbnailView), 0.0);
  double weight = 1.0;
  if (remaining > 0.0) {
    const double position = (1.0 - remaining / kFaceBlendSeconds) * (kFaceEaseSamples - 1);
    weight = std::clamp(CubicSplineAt(kFaceEase, kFaceEaseSamples, position), 0.0, 1.0);
  }
  for (int category : kFaceCategories) state.SetWeight(category, static_cast<float>(weight));
}

}  // namespace

void LoadFacePreview(int32_t index, int32_t unused, PartRecord* parts) {
  (void)unused;
  g_view.item = index;
  g_faceLook = nullptr;
  FreeSlots(kItemSlot, kSecondEyeSlot);
  // Whatever the slots held is gone, whether or not a face comes in.
  g_view.state = kTabPreviewEmpty;
  if (!parts) return;

  LoadPartMesh(kThumbnailView, kItemSlot, &parts[0], kEyeFolder, 0);
  LoadPartMesh(kThumbnailView, kModelSlot, &parts[1], kEyebrowFolder, 0);
  LoadPartMesh(kThumbnailView, kStageModelSlot, &parts[2], kMouthFolder, 0);
  if (LoadPartMesh(kThumbnailView, kSecondEyeSlot, &parts[3], kEyeFolder, 0)) {
    SetInstancePartType(kSecondEyeSlot, kEyeCategory);
    // The merge renames the look part's mesh beside the eye's own of the
    // same name; its materials and its morph layout follow the new name.
    if (MeshMaterialBlock* block = GetMeshMaterialBlock(kSecondEyeSlot))
      for (int i = 0; i < block->EntryCount(); ++i) block->entries[i].SetMeshName(kEyeLookFrameName);
    parts[3].SetTextAt(part::kMaterialName, kMorphLayoutNameBytes, kEyeLookFrameName);
  }
  for (int s = kItemSlot; s <= kSecondEyeSlot; ++s) ColourFaceMaterials(s);

  bool lookMerged = false;
  for (int s = kModelSlot; s <= kSecondEyeSlot; ++s) {
    if (!GetSkinMeshSlot(s) || !GetSkinMeshSlot(kItemSlot)) continue;
    // A merge that fails part-way has changed the eye's tree already: it
    // goes with the part.
    if (FrameHierarchiesFit(kItemSlot, s) && MergeMeshFrames(kItemSlot, s)) {
      MergeMeshAnimation(kItemSlot, s);
      MergeInstancePartInfo(kItemSlot, s);
      FreeSlot(s);
      lookMerged = lookMerged || s == kSecondEyeSlot;
    } else {
      FreeSlot(s);
      FreeSlot(kItemSlot);
    }
  }
  if (!GetSkinMeshSlot(kItemSlot)) return;
  if (lookMerged) g_faceLook = &parts[3];
  RebuildSkinMesh(kItemSlot);
  g_view.SetEyeAndTarget(0, 17.5, 5.5, 0, 17.5, 0);
  SetThumbnailBackground(255, 255, 255);
  g_view.state = kTabPreviewFace;
}

void SetFacePreviewData(MorphTable* table, CharacterRecord* face) {
  g_faceTable = table;
  g_faceRecord = face;
}

void SetFacePreviewBlendTime(double seconds) { g_view.faceBlendTime = seconds; }

// [SECTION] Camera step

namespace {

const SkinFrame* FindFrame(int slot, const char* name) {
  const SkinFrame* root = GetInstanceFrameRoot(slot);
  return root ? static_cast<const SkinFrame*>(d3dx::FrameFind(root, name)) : nullptr;
}

void CopyLocal(const SkinFrame* f, double out[3]) {
  if (!f) return;
  out[0] = f->TransformationMatrix._41;
  out[1] = f->TransformationMatrix._42;
  out[2] = f->TransformationMatrix._43;
}

void CopyPoint(const d3dx::Vector3& p, double out[3]) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

template <size_t N>
std::string FrameName(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// The eye and target of the shown camera from its block, its model in 138
// and, for a custom camera, its generated paths.
void StepCamera() {
  const ContentCatalog* catalog = Catalog();
  if (!catalog) return;
  const int32_t item = g_view.item;
  const bool custom = item >= kCustomCameraItemBase;
  const CustomCamera* customCamera = nullptr;
  CameraBlock block{};
  if (custom) {
    const size_t n = static_cast<size_t>(item - kCustomCameraItemBase);
    if (n >= catalog->customCameras.cameras.size()) return;
    customCamera = &catalog->customCameras.cameras[n];
    block = customCamera->block;
  } else {
    if (item < 0 || item >= static_cast<int32_t>(catalog->cameras.size())) return;
    const CameraBlock* entry = GetCameraTableEntry(catalog->cameras[static_cast<size_t>(item)].block.number);
    block = entry ? *entry : catalog->cameras[static_cast<size_t>(item)].block;
  }
  const std::vector<d3dx::Vector3>* eyePath = customCamera ? &customCamera->eyeKeys : nullptr;
  const std::vector<d3dx::Vector3>* targetPath = customCamera ? &customCamera->targetKeys : nullptr;
  const bool hasPath = targetPath && !targetPath->empty();
  int32_t& step = g_view.customStep;

  // Target.
  if (block.targetMode == kCameraFixed) {
    for (int i = 0; i < 3; ++i) g_view.target[i] = block.fixedTarget[i];
  } else if (block.targetMode == kCameraCharacterFrame) {
    if (const SkinFrame* head = FindFrame(kModelSlot, kHeadFrame)) {
      g_view.target[0] = head->CombinedTransformationMatrix._41;
      g_view.target[1] = head->CombinedTransformationMatrix._42;
      g_view.target[2] = head->CombinedTransformationMatrix._43;
    }
  } else if (!custom) {
    CopyLocal(FindFrame(kItemSlot, FrameName(block.targetFrame).c_str()), g_view.target);
  } else if (hasPath) {
    const int32_t last = static_cast<int32_t>(targetPath->size()) - 1;
    if (step > last) step = last;
    if (step < 0) step = 0;
    CopyPoint((*targetPath)[static_cast<size_t>(step)], g_view.target);
    if (step < last) ++step;
  }

  // Eye.
  if (block.eyeMode == kCameraFixed) {
    for (int i = 0; i < 3; ++i) g_view.eye[i] = block.fixedEye[i];
  } else if (!custom) {
    CopyLocal(FindFrame(kItemSlot, FrameName(block.eyeFrame).c_str()), g_view.eye);
  } else if (hasPath && !eyePath->empty()) {
    const int32_t lastTarget = static_cast<int32_t>(targetPath->size()) - 1;
    if (step > lastTarget) step = lastTarget;
    const int32_t lastEye = static_cast<int32_t>(eyePath->size()) - 1;
    CopyPoint((*eyePath)[static_cast<size_t>(step < lastEye ? step : lastEye)], g_view.eye);
    if (block.targetMode == kCameraFixed && step < lastEye) ++step;
  }

  g_view.fov = custom && hasPath ? customCamera->file.fieldOfView : 40.0;
}

}  // namespace

void UpdateTabPreviewCamera() {
  if (!g_view.ready) return;
  PreviewHost& host = GetPreviewHost();
  switch (host.SidePanelPage()) {
    case kPageFace:
      StepFaceBlend();
      g_view.depthFlag = 1;
      break;
    case kPageDance: g_view.depthFlag = 1; break;
    case kPageEffect: g_view.depthFlag = 0; break;
    case kPageCamera:
      StepCamera();
      g_view.depthFlag = 1;
      break;
    default: break;
  }
  if (GetSkinMeshSlot(kModelSlot)) {
    ColourNamedMaterials(kModelSlot, "m_ey000_objeye", kEyeColour);
    ColourNamedMaterials(kModelSlot, "DefaultLib3_eyebrow", kEyebrowColour);
  }
  if (host.CameraScenePreviewFlag()) return;
  if (host.PreviewCameraMode() && !host.IsCameraChangePending()) {
    CameraState main;
    GetCameraState(&main);
    host.SetPendingCamera(main);
  }
  AimEngineCamera(g_view);
}

// [SECTION] Render callback

namespace {

// "DepthFLGmake" goes through SetDepthMake, which also sets the engine's
// byte beside it: the mesh draw reads the byte to tell the opaque pass (set)
// from the translucent one, so the effect value alone would draw nothing.
void Draw(int first, uint8_t advance, uint8_t passB) {
  DrawMeshInstances(g_slot, first, first + 1, 0, advance, 0, passB, 0, 0, 1.0f);
}

// The quad buffer of the compose (the window's back buffer size, white, uv
// 0..1), made again when that size changes; false when it cannot be made.
bool MakeQuadBuffer(uint32_t width, uint32_t height) {
  gfx::Device* d = GetD3DDevice();
  if (g_quadBuffer && g_quadWidth == width && g_quadHeight == height) return true;
  if (g_quadBuffer) g_quadBuffer->Release();
  g_quadBuffer = nullptr;
  if (!d || gfx::Failed(d->CreateVertexBuffer(4 * sizeof(QuadVertex), 0, kQuadFvf, gfx::pool::kDefault, &g_quadBuffer)))
    return (g_quadBuffer = nullptr), false;
  g_quadWidth = width;
  g_quadHeight = height;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const QuadVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                              {w, 0, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                              {0, h, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                              {w, h, 0.5f, 1, 0xFFFFFFFFu, 1, 1}};
  void* data = nullptr;
  if (!gfx::Failed(g_quadBuffer->Lock(0, sizeof quad, &data, 0)) && data) {
    std::memcpy(data, quad, sizeof quad);
    g_quadBuffer->Unlock();
  }
  return true;
}

// The quad at the size of the slot's back buffer (the render size without one).
bool MakeQuadBuffer() {
  gfx::SwapChain* chain = GetViewSwapChain(g_slot);
  gfx::Surface* back = nullptr;
  if (chain && !gfx::Failed(chain->GetBackBuffer(0, &back)) && back) {
    const uint32_t w = back->Width(), h = back->Height();
    back->Release();
    return MakeQuadBuffer(w, h);
  }
  return MakeQuadBuffer(static_cast<uint32_t>(GetRenderWidth()), static_cast<uint32_t>(GetRenderHeight()));
}

void ComposeToWindow(const SceneTexture& scene) {
  gfx::Device* d = GetD3DDevice();
  gfx::SwapChain* chain = GetViewSwapChain(g_slot);
  gfx::Surface* back = nullptr;
  if (!chain || gfx::Failed(chain->GetBackBuffer(0, &back)) || !back) return;
  if (MakeQuadBuffer(back->Width(), back->Height())) {
    ClearShaders();
    d->SetFVF(kQuadFvf);
    DisableAlphaBlend();
    SetTextureOnly();
    DisableDepth();
    d->SetRenderTarget(0, back);
    d->SetTexture(0, scene.texture);
    d->SetTextureStageState(1, gfx::tss::kColorOp, gfx::top::kDisable);
    d->SetTextureStageState(1, gfx::tss::kAlphaOp, gfx::top::kDisable);
    // The engine's handedness byte turns the quad's winding over.
    d->SetRenderState(gfx::rs::kCullMode, GetMirrorFlag() ? gfx::cull::kCw : gfx::cull::kCcw);
    d->SetStreamSource(0, g_quadBuffer, 0, sizeof(QuadVertex));
    d->DrawPrimitive(gfx::prim::kTriangleStrip, 0, 2);
    d->SetTexture(0, nullptr);
  }
  LostThumbnailWindow();
  back->Release();
}

// The stage model; in the camera editor's view of the scene with the light
// the preview's frame gives the stage (the stage's own shading, the lights
// steepened), so that both show one stage alike.
void DrawStageModel(uint8_t advance, uint8_t passB, bool asInPreview) {
  if (!asInPreview) {
    Draw(kStageModelSlot, advance, passB);
    return;
  }
  const SavedLights kept{FrameScene::GetLight(0), FrameScene::GetLight(1)};
  FrameScene::ApplyInstanceLighting(kStageSlot);
  SteepenStageLights();
  Draw(kStageModelSlot, advance, passB);
  RestoreLights(kept);
}

void DrawCharactersOver(bool poseOnlyFirst) {
  for (int c = 0; c < 3; ++c) {
    const int body = CharacterBodySlot(c);
    if (!GetSkinMeshSlot(body)) continue;
    if (poseOnlyFirst) {
      const int was = IsInstancePoseOnly(body);
      if (!was) SetInstancePoseOnly(body, 1);
      Draw(body, 1, 0);
      if (!was) SetInstancePoseOnly(body, 0);
    }
  }
}

}  // namespace

void RenderThumbnailWindow() {
  PreviewHost& host = GetPreviewHost();
  gfx::Device* d = GetD3DDevice();
  if (!d) return;
  CCritSecLock frame(host.FrameLock());
  CCritSecLock scene(host.SceneLock());
  const int32_t update = host.IsUpdateEnabled();
  host.SetUpdateEnabled(0);
  // The camera editor looks at the scene itself, lit as the preview lights
  // it; the pages' item views have the small views' light.
  const bool cameraScene = host.CameraScenePreviewFlag() != 0;
  gfx::Light saved[2];
  for (int n = 0; n < 2; ++n) {
    GetLightRecord(n, &saved[n]);
    if (cameraScene) continue;
    SetLightRecord(n, &g_lights[n]);
    ApplyLight(n);
  }
  UpdateTabPreviewCamera();

  const SceneTexture target = ThumbnailSceneTexture();
  MainEffect::SetTechnique(kTechT0);
  SetDepthMake(g_view.depthFlag != 0);
  d->SetRenderTarget(0, target.surface);
  d->SetDepthStencilSurface(GetScreenTargets().lpRenderZ);
  // The whole scene texture, which the compose stretches over the window: the
  // picture fills it at any render size.
  const gfx::Viewport viewport{0, 0, static_cast<uint32_t>(GetRenderWidth()), static_cast<uint32_t>(GetRenderHeight()),
                               0.0f, 1.0f};
  d->SetViewport(&viewport);
  const gfx::Color32 clear = gfx::MakeArgb(255, g_view.background[0], g_view.background[1], g_view.background[2]);
  d->Clear(0, nullptr, gfx::clear::kTarget | gfx::clear::kZBuffer, clear, 1.0f, 0);
  EnableDepth();
  ApplyLight0();

  d->BeginScene();
  MeasureViewFrameTime(kThumbnailView);
  for (int i = 0; i < 6; ++i) {
    MainEffect::SetInt(kFxSelfShadowFLG0 + i, 0);
    MainEffect::SetTexture(kFxShadowMap1 + i, GetPixelTexture());
  }
  if (!GetSkinMeshSlot(kModelSlot)) {
    Draw(kItemSlot, 1, 0);
  } else if (host.SidePanelPage() == kPageEffect) {
    SetDepthMake(true);
    Draw(kStageModelSlot, 1, 0);
    Draw(kModelSlot, 1, 0);
    // The effect's opaque materials, drawn only in this phase (the blended
    // draw below takes only the translucent ones and advances the effect):
    // without them an effect such as the sample's shows nothing in its cell.
    Draw(kItemSlot, 0, 0);
    SetDepthMake(false);
    d->SetRenderState(gfx::rs::kZWriteEnable, 0);
    d->SetRenderState(gfx::rs::kZEnable, 1);
    Draw(kStageModelSlot, 0, 1);
    Draw(kItemSlot, 1, 1);
    EnableDepth();
  } else {
    SetDepthMake(true);
    Draw(kItemSlot, 1, 0);
    if (cameraScene) {
      DrawCharactersOver(true);
      bool any = false;
      for (int c = 0; c < 3; ++c) {
        const int body = CharacterBodySlot(c);
        if (!GetSkinMeshSlot(body) || !IsInstanceVisible(body)) continue;
        Draw(body, 0, 0);
        any = true;
      }
      if (!any) Draw(kModelSlot, 1, 0);
    } else {
      Draw(kModelSlot, 1, 0);
    }
    DrawStageModel(1, 0, cameraScene);
    SetDepthMake(false);
    DrawStageModel(0, 1, cameraScene);
    if (cameraScene)
      for (int c = 0; c < 3; ++c) {
        const int body = CharacterBodySlot(c);
        if (!GetSkinMeshSlot(body) || !IsInstanceVisible(body)) continue;
        // Every instance of the character: its slots run up to the next one's.
        const int end = c + 1 < 3 ? CharacterBodySlot(c + 1) : kTabPreviewFirstSlot;
        DrawMeshInstances(g_slot, body, end, 0, 0, 0, 1, 0, 0, 1.0f);
      }
  }
  ComposeToWindow(target);
  d->EndScene();
  for (int n = 0; n < 2; ++n) {
    SetLightRecord(n, &saved[n]);
    ApplyLight(n);
  }
  host.SetUpdateEnabled(update);
}

int RestoreThumbnailWindow() { return MakeQuadBuffer() ? 0 : 1; }

int LostThumbnailWindow() {
  if (g_quadBuffer) g_quadBuffer->Release();
  g_quadBuffer = nullptr;
  return 0;
}

namespace {
void RestoreThumbnailCallback() { RestoreThumbnailWindow(); }
void LostThumbnailCallback() { LostThumbnailWindow(); }
}  // namespace

void RegisterThumbnailWindowCallbacks(void* window) {
  SetViewCallbacks(g_slot, static_cast<ViewWindow>(window), RenderThumbnailWindow, RestoreThumbnailCallback,
                   LostThumbnailCallback);
}

void ReleaseThumbnailWindow(void* window) {
  if (window && GetViewWindow(g_slot) == static_cast<ViewWindow>(window)) SetViewRenderCallback(g_slot, nullptr, nullptr);
}

TabPreviewView GetTabPreviewView() { return g_view; }

void ResetTabPreviewView() {
  LostThumbnailWindow();
  g_view = TabPreviewView{};
  g_faceTable = nullptr;
  g_faceRecord = nullptr;
  g_faceLook = nullptr;
  g_slot = 1;
  g_cameraSetNames.clear();
}

}  // namespace korvel
