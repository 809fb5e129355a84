// The instance slot table: view, visibility, lighting override and the small
// attributes (part types, flags, part ids, kind and owner) the mesh slot table
// and character assembly reach.
#include "engine/model/instance/instance_slots.h"
#include "engine/model/instance/physics_job_maker.h"

namespace {

// A part type's group index is its distance from this value, so type 25 uses group 2.
constexpr int kFirstGroupedPartType = 23;  // part types 23..28 keep part ids
constexpr double kDefaultFov = 40.0;

// The mask keeps the shift within 0..31, where it is defined for a 32-bit value. Numbers outside
// wrap around: 33 gives bit 1 and -1 gives bit 31.
std::uint32_t Bit(int n) { return 1u << (static_cast<unsigned>(n) & 31u); }

}  // namespace

// ---------------------------------------------------------------- view, visibility, shading

void SetInstanceView(int slot, int view) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetViewId(view);
}

void SetInstanceVisible(int slot, int flag) {
  // Just the value 1 shows the instance; 0, 2 or -1 hide it.
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->Visible = flag == 1;
}

int IsInstanceVisible(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && i->Visible ? 1 : 0;
}

double GetInstanceFov(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // DrawMeshInstances relies on the default when no stage exists and it asks for slot -1.
  return i ? i->GetFieldOfView() : kDefaultFov;
}

int HasInstanceShading(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && i->ShadingOverride ? 1 : 0;
}

// ---------------------------------------------------------------- part types, flags and ids

int InstanceHasPartType(int slot, int type) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && (i->PartTypeBits & Bit(type)) ? 1 : 0;
}

void SetInstancePartType(int slot, int type) {
  // Part type bits accumulate: earlier types stay set when another is added.
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->PartTypeBits |= Bit(type);
}

int TestInstanceFlag(int slot, int bit) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i && (i->FlagBits & Bit(bit)) ? 1 : 0;
}

void SetInstanceFlag(int slot, int bit) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->FlagBits |= Bit(bit);
}

void ClearInstanceFlag(int slot, int bit) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->FlagBits &= ~Bit(bit);
}

void AddInstancePartId(int slot, int type, int id) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  if (!i) return;
  // The type bit is set before the group check, so types without a group are still recorded and
  // found by InstanceHasPartType, just without an id.
  i->PartTypeBits |= Bit(type);
  const int group = type - kFirstGroupedPartType;
  if (group < 0 || group >= kInstancePartGroups) return;
  std::int32_t& count = i->PartCounts[group];
  // The count is checked at both ends because it indexes the id array. When the group is full the
  // id is dropped without notice, though the type bit is already set. Equal ids are stored again,
  // not merged.
  if (count >= 0 && count < kInstancePartIdsPerGroup) i->PartIds[group][count++] = id;
}

void MergeInstancePartInfo(int slot, int otherSlot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  CSkinMeshInstance* other = GetMeshInstance(otherSlot);
  if (!i || !other) return;
  // Bits are united, so nothing the instance already had is lost.
  i->PartTypeBits |= other->PartTypeBits;
  i->FlagBits |= other->FlagBits;
  for (int g = 0; g < kInstancePartGroups; ++g) {
    // Copied first: merging an instance into itself must not read ids it appends.
    const std::int32_t n = other->PartCounts[g];
    // The count is taken before appending as well, which ends the loop for a self-merge: a group
    // holding 5 and 9 becomes 5, 9, 5, 9 if there is room. Ids that no longer fit are dropped by
    // AddInstancePartId.
    std::int32_t ids[kInstancePartIdsPerGroup];
    for (int k = 0; k < kInstancePartIdsPerGroup; ++k) ids[k] = other->PartIds[g][k];
    for (int k = 0; k < n && k < kInstancePartIdsPerGroup; ++k)
      AddInstancePartId(slot, kFirstGroupedPartType + g, ids[k]);
  }
}

// ---------------------------------------------------------------- kind and owner

void SetInstanceCharacterOwner(int slot, int owner) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  if (!i) return;
  // Kind and owner together decide which group an instance is drawn and posed with, so both are
  // set here in one call.
  i->Kind = 0;
  i->OwnerIndex = owner;
}

int GetInstanceCharacterIndex(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // An owner index counts as a character number just for kind 0. For other kinds this gives -1,
  // while GetInstanceOwnerIndex returns the stored owner whatever the kind.
  return i && i->Kind == 0 ? i->OwnerIndex : -1;
}

void SetInstanceKind(int slot, int kind) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->Kind = kind;
}

int GetInstanceKind(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // An empty slot gives -1 and not 0, since 0 is the kind of a character.
  return i ? i->Kind : -1;
}

void SetInstanceOwnerIndex(int slot, int owner) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->OwnerIndex = owner;
}

int GetInstanceOwnerIndex(int slot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->OwnerIndex : -1;
}

// ---------------------------------------------------------------- sets, focus, tracks, physics

d3dx::HRESULT InstanceSetupAnimetionSets(int slot, std::uint32_t count,
                                         d3dx::KeyframedAnimationSet* const* sets) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  // An empty slot gives 0, the same value as S_OK, so the result does not tell a caller whether an
  // instance was there.
  return i ? i->SetupAnimetionSets(count, sets) : 0;
}

void SetInstanceFocusHeightOffset(int slot, double height) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetFocusHeightOffset(height);
}

void SetInstanceGroundOffset(int slot, double height) {
  if (CSkinMeshInstance* i = GetMeshInstance(slot)) i->SetGroundOffset(height);
}

double GetInstanceTrackPosition(int slot, std::uint32_t track) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  return i ? i->GetTrackPosition(track) : 0.0;
}

int ShareInstancePhysics(int slot, int otherSlot) {
  CSkinMeshInstance* i = GetMeshInstance(slot);
  CSkinMeshInstance* other = GetMeshInstance(otherSlot);
  if (!i || !other) return 0;
  // Physics is passed on in one direction, from otherSlot to slot, and is not taken away here. An
  // instance that already has it keeps its present job. The new job is made for the receiving
  // slot, not for the one it was shared from.
  if (!i->HasPhysics && other->HasPhysics) {
    i->HasPhysics = true;
    i->SetPhysicsJob(MakePhysicsJob(slot));
  }
  // The result is 0 on each path and does not say whether a job was made.
  return 0;
}
