#include "engine/model/parts/face_part_morphs.h"

#include <cmath>

#include "engine/character/character_slots.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/renderer_state.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/parts/character_assembly.h"
#include "engine/model/parts/face_part_state.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/parts/vertex_morph.h"
#include "engine/util/trace.h"
#include "engine/view/camera.h"

namespace {

constexpr int kEye = 3, kMouth = 6;
constexpr int kCrossFadeOrder[] = {29, 3, 5, 6, 4, 30};
constexpr float kWeightStep = 0.2f;
// Sub-targets of an eye shape's group: its own shape, then gaze up, down,
// right (positive yaw) and left.
constexpr int kOwnShape = 0, kUp = 1, kDown = 2, kRight = 3, kLeft = 4;
// The speed a gaze starts with towards a new target.
constexpr float kGazeStartSpeed = 0.1f;

bool Present(const PartRecord* r) { return r && r->VertexData() && r->VertexDataSize() > 0; }

// Morph target `morph` of the category's range (morph numbers come from
// character files: outside 0..255 there is none).
PartRecord* Target(MorphTable* table, int category, int morph) {
  const int start = MorphRangeStart(category);
  if (!table || start < 0 || morph < 0 || morph >= kMorphTargetsPerPart) return nullptr;
  return table->Slot(start + morph);
}

PartRecord* TargetOrFirst(MorphTable* table, int category, int morph) {
  PartRecord* r = Target(table, category, morph);
  return Present(r) ? r : Target(table, category, 0);
}

PartRecord* EyeSub(MorphTable* table, int morph, int sub) {
  if (!table || morph < 0 || morph >= kMorphTargetsPerPart) return nullptr;
  return table->Slot(kEyeGazeSlotStart + kEyeGazeSubTargets * morph + sub);
}

// The sub-target of the shape's group, or of target 0's group when the shape has none.
PartRecord* EyeSubOrFirst(MorphTable* table, int morph, int sub) {
  PartRecord* r = EyeSub(table, morph, sub);
  return Present(r) ? r : EyeSub(table, 0, sub);
}

const SkinFrame* HeadFrame(int slot) {
  SkinFrame* root = GetInstanceFrameRoot(slot);
  for (const char* name : kGazeHeadFrames)
    if (d3dx::Frame* f = d3dx::FrameFind(root, name)) return static_cast<const SkinFrame*>(f);
  return nullptr;
}

// A value moved towards its target is held there: a zero target snaps it to
// zero, and it never passes a positive or a negative target.
float HoldAtTarget(float value, float target) {
  if (target == 0.0f) return 0.0f;
  if (target > 0.0f) return std::fmin(value, target);
  return std::fmax(value, target);
}

}  // namespace

void UpdateHeadAndEyeLookAt(int character, int slot, int database, FacePartState& state, bool gazeRequest) {
  (void)database;  // the eye look record names the containers the gaze moves
  MorphTable* table = GetCharacterMorphTable(character);
  const PartRecord* look = GetEyeLookRecord(character);
  if (!table || !look || !state.Valid()) return;
  const int previous = state.Previous(kEye), current = state.Current(kEye);
  const float weight = state.Weight(kEye);
  PartRecord* previousShape = EyeSubOrFirst(table, previous, kOwnShape);
  PartRecord* currentShape = EyeSubOrFirst(table, current, kOwnShape);
  if (!gazeRequest) {
    ApplyVertexMorph(look, previousShape, currentShape, weight, slot);
    return;
  }
  const SkinFrame* head = HeadFrame(slot);
  if (!head) {
    EngineTrace("姿勢制御フレームが無い\n");
    return;
  }
  const d3dx::Matrix& m = head->CombinedTransformationMatrix;
  const d3dx::Vector3 position{m._41, m._42, m._43}, facing{m._31, m._32, m._33};
  float target[2] = {0, 0};
  // The editors turn the character, not the camera, when the user turns the
  // view: there the gaze is measured from the head's own heading.
  if (IsEditorFrameMode()) GetCameraGazeWeightsFromHeading(&position, &facing, target);
  else GetCameraGazeWeights(&position, &facing, target);

  float speed = state.Speed();
  float yaw = state.Yaw(), pitch = state.Pitch();
  if (speed > 0.0f && speed < 1.0f) {
    speed *= 2.0f;
  } else {
    speed = 1.0f;
    if (yaw != target[0] || pitch != target[1]) speed = kGazeStartSpeed;
  }
  yaw = HoldAtTarget(yaw + target[0] * speed, target[0]);
  pitch = HoldAtTarget(pitch + target[1] * speed, target[1]);
  state.SetSpeed(speed);
  state.SetYaw(yaw);
  state.SetPitch(pitch);

  const int across = yaw > 0.0f ? kRight : kLeft, upDown = pitch > 0.0f ? kUp : kDown;
  PartRecord* previousX = EyeSubOrFirst(table, previous, across);
  PartRecord* previousY = EyeSubOrFirst(table, previous, upDown);
  PartRecord* currentX = EyeSubOrFirst(table, current, across);
  PartRecord* currentY = EyeSubOrFirst(table, current, upDown);
  EngineTrace("eye %sX morph[%f,%f,%f,%f]\n", yaw > 0.0f ? "+" : "-", yaw, pitch, speed, weight);
  ApplyVertexMorph6(look, previousShape, previousX, previousY, currentShape, currentX, currentY, std::fabs(yaw),
                    std::fabs(pitch), weight, slot);
}

bool GazeOnItsWay(int character) {
  const FacePartState state(GetCharacterSlot(character));
  if (!state.Valid()) return false;
  // A step leaves the speed below 1 while the next one still moves the gaze;
  // the speed is 0 before the first step and 1 (or above, after the step that
  // reached the target) once there.
  const float speed = state.Speed();
  return speed > 0.0f && speed < 1.0f;
}

void UpdateFacePartCrossFades(int slot, int character, bool gazeRequest) {
  CharacterRecord* record = GetCharacterSlot(character);
  MorphTable* table = GetCharacterMorphTable(character);
  if (!record || !table) return;
  FacePartState state(record);
  const int database = GetCharacterPartNumber(character, 0, 0, false);
  const bool gaze = gazeRequest && (IsEditorFrameMode() || GetRenderModeFlag() != 0);
  for (int category : kCrossFadeOrder) {
    if (!TestInstanceFlag(slot, category)) continue;
    const float weight = state.Weight(category);
    ApplyVertexMorph(GetPartRecord(database, category, state.Worn(category)),
                     Target(table, category, state.Previous(category)), Target(table, category, state.Current(category)),
                     weight, slot);
    // The eye look part (irises and pupils) takes the eye's expression on
    // every frame, so closed eyes show none whether or not the dance editor
    // plays. The gaze follows the camera on every frame of the character and
    // costume editors, and in the dance editor only while it plays.
    if (category == kEye) UpdateHeadAndEyeLookAt(character, slot, database, state, gaze);
    if (weight < 1.0f) state.SetWeight(category, weight + kWeightStep);
    else state.SetPrevious(category, state.Current(category));
  }
}

void UpdateLipSyncMouth(int character, int slot, int database, int mouthPart, int shape1, int shape2, int shape3,
                        int shape4, double w1, double w2, double w3) {
  MorphTable* table = GetCharacterMorphTable(character);
  if (!table) return;
  ApplyVertexMorph4(GetPartRecord(database, kMouth, mouthPart), TargetOrFirst(table, kMouth, shape1),
                    TargetOrFirst(table, kMouth, shape2), TargetOrFirst(table, kMouth, shape3),
                    TargetOrFirst(table, kMouth, shape4), static_cast<float>(w1), static_cast<float>(w2),
                    static_cast<float>(w3), slot);
}
