/*
 * Assembles a character in stages that share one range of slots, m_first up to m_next. Loading
 * fills the range without gaps, the eye look coming last; then morphs are loaded, meshes are
 * prepared slot by slot, and the merge folds the later slots into the first. The stages depend on
 * this order, because the merge empties the slots that the earlier ones work on. Outside the
 * class, a loading flag and one eye look per character are kept in file-level state, which the
 * small query functions at the end expose.
 */
#include "engine/model/parts/character_assembly.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/part_category.h"
#include "engine/character/part_record.h"
#include "engine/character/parts_database.h"
#include "engine/limits.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/mesh/skin/skin_mesh.h"
#include "engine/model/mesh/slots/mesh_slots.h"
#include "engine/model/parts/frame_merge.h"
#include "engine/model/parts/morph_table.h"
#include "engine/model/parts/part_mesh_loading.h"
#include "engine/package/data_file.h"
#include "engine/util/trace.h"

namespace {

constexpr int kAttributeExclusion = 7;
constexpr std::int32_t kHidesInnerTop = 1, kHidesInnerSet = 2, kHidesInnerBottom = 4;
// Extra block: kind 1 means the morph and eye look files are another part's.
constexpr int kExtraKind = 0, kExtraOtherNumber = 8;

bool g_loadingParts = false;

// Kept after the assembly is done. The merge empties the slot named here without resetting the
// number, so it tells where the eye look was loaded, not where a mesh still is.
struct EyeLook {
  PartRecord record;
  int slot = -1;
};
EyeLook g_eyeLooks[kCharacterSlotCount];

// The number of the character's category 0 part serves as the database index for the lookups of
// its other parts.
int Database(int character) { return GetCharacterPartNumber(character, 0, 0, false); }

// The part number whose files a part's record points at (its own, or the
// other part's of the extra block).
int FilesNumber(const PartRecord* record, int number) {
  // The block is raw bytes, so both values are copied out instead of being read through a cast
  // pointer. With kind 1 and other number 12, part 40 yields 12; with any other kind it yields 40.
  const std::uint8_t* extra = GetPartExtraBlock(record);
  std::int32_t kind = 0, other = 0;
  std::memcpy(&kind, extra + kExtraKind, 4);
  std::memcpy(&other, extra + kExtraOtherNumber, 4);
  return kind == 1 ? other : number;
}

class Assembly {
 public:
  Assembly(int view, int first, int character)
      : m_view(view), m_first(first), m_next(first), m_character(character), m_database(Database(character)) {}

  int Run() {
    g_loadingParts = true;
    // The body has to be loaded first, because Merge takes slot m_first as the tree that receives
    // the others.
    Load(0, 0, 0, 1);
    for (int c : {3, 5, 6}) Load(c, GetCharacterPartNumber(m_character, c, 0, false), 0, 0);
    for (int c : {7, 8, 9, 10, 11}) Load(c, GetCharacterPartNumber(m_character, c, 0, false), 0, 0);
    Costume();
    Accessories();
    EyeLookPart();
    g_loadingParts = false;
    for (int c : {3, 5, 6}) LoadPartMorphs(m_character, c, Worn(c));
    // Prepare goes by each slot's own part type, so it must run while the parts still have
    // separate slots.
    Prepare();
    Merge();
    return m_next;
  }

 private:
  // A part that is not worn, has an empty record or fails to load is skipped without an error.
  // m_next moves only on success, so the slot is used again: with the body in 10 and a failed
  // category 3, category 5 goes into 11.
  void Load(int category, int number, int variation, std::uint8_t flag) {
    if (number == kNoPart) return;
    const PartRecord* record = GetPartRecord(m_database, category, number);
    if (IsPartRecordEmpty(record)) return;
    const char* folder = GetPartFolder(m_database, category, GetPartExtraBlock(record));
    if (!LoadPartMeshEx(m_view, m_next, record, folder, flag, variation)) return;
    SetInstancePartType(m_next, category);
    ++m_next;
  }

  int Worn(int category) { return GetCharacterPartNumber(m_character, category, 0, false); }
  int Variation(int category) { return GetCharacterPartVariation(m_character, category); }

  void Costume() {
    std::int32_t bits = CollectCostumeExclusionBits(m_character);
    if (TestCharacterCategoryFlag(m_character, 12)) bits |= kHidesInnerTop;
    if (TestCharacterCategoryFlag(m_character, 20)) bits |= kHidesInnerBottom;
    // A set takes precedence over single pieces, but only if it is really shown. A worn inner set
    // suppresses inner top and bottom; when bit 2 hides that set, innerSet becomes kNoPart and the
    // two may load again, subject to their own bits.
    const int innerSet = (bits & kHidesInnerSet) ? kNoPart : Worn(13);
    const int innerTop = (innerSet != kNoPart || (bits & kHidesInnerTop)) ? kNoPart : Worn(12);
    Load(12, innerTop, Variation(12), 0);
    Load(13, innerSet, Variation(13), 0);
    const int outerSet = Worn(15);
    Load(14, outerSet == kNoPart ? Worn(14) : kNoPart, Variation(14), 0);
    Load(15, outerSet, Variation(15), 0);
    const int innerBottom = (innerSet != kNoPart || (bits & kHidesInnerBottom)) ? kNoPart : Worn(20);
    Load(20, innerBottom, Variation(20), 0);
    Load(21, outerSet == kNoPart ? Worn(21) : kNoPart, Variation(21), 0);
    Load(22, Worn(22), Variation(22), 0);
  }

  void Accessories() {
    const CharacterRecord* record = GetCharacterSlot(m_character);
    if (!record) return;
    // The index is the outer loop, so each category's first accessory is loaded before any second
    // one. Two of category 23 and one of 25 load as 23, 25, 23.
    for (int i = 0; i < 5; ++i)
      for (int c = 23; c <= 28; ++c)
        if (i < AccessoryCountOf(*record, c - 23))
          Load(c, GetCharacterAccessoryPart(m_character, c, i), GetCharacterAccessoryVariation(m_character, c, i), 0);
  }

  void EyeLookPart() {
    if (m_character < 0 || m_character >= kCharacterSlotCount) return;
    EyeLook& look = g_eyeLooks[m_character];
    // Whatever the last assembly left goes first: a character without an eye
    // part, or whose eye look fails to load, has no eye look.
    look.record.Clear();
    look.slot = -1;
    const int number = Worn(3);
    const PartRecord* eye = number == kNoPart ? nullptr : GetPartRecord(m_database, 3, number);
    if (IsPartRecordEmpty(eye)) return;
    const char* folder = GetPartFolder(m_database, 3, GetPartExtraBlock(eye));
    char path[kMaxPathBytes];
    // For files number 7 the name ends in "_007_V.XOJ".
    std::snprintf(path, sizeof path, "%s%c_%03d%s.XOJ", folder, PartCategoryLetter(3), FilesNumber(eye, number), "_V");
    if (d3dx::Failed(ReadDataFileExact(path, look.record.Data(), part::kRecordBytes))) {
      look.record.Clear();
      return;
    }
    // A pointer value read from a file means nothing in this process, so it and the size are
    // zeroed before the record is used for loading.
    look.record.SetInt32At(part::kDataPointerSlot, 0);
    look.record.SetInt32At(part::kDataSize, 0);
    std::memcpy(look.record.Data() + part::kUserBlock, GetPartExtraBlock(eye), part::kUserBlockBytes);
    if (!LoadPartMesh(m_view, m_next, &look.record, folder, 0)) {
      look.record.Clear();
      return;
    }
    look.slot = m_next;
    SetInstancePartType(m_next, 3);
    // The merge renames the eye look's frame and mesh "m_ey_kuro" (beside the
    // eye's own of the same name); its material entries are named so too, so
    // that the renamed mesh still finds them in the body's list.
    if (MeshMaterialBlock* block = GetMeshMaterialBlock(m_next))
      for (int i = 0; i < block->EntryCount(); ++i) block->entries[i].SetMeshName(kEyeLookFrameName);
    ++m_next;
    // Set only after the load, which therefore still sees the material name from the file.
    look.record.SetTextAt(part::kMaterialName, kMorphLayoutNameBytes, kEyeLookFrameName);
  }

  // Face parts and the body and costume pieces keep their meshes as loaded
  // (their vertex files index them); the rest are optimised for drawing.
  void Prepare() {
    // The first category listed here that a slot has also becomes its instance flag. The eye look
    // was given type 3, so it is kept as loaded just like the eye.
    static const int kKeptAsLoaded[] = {3, 5, 6, 0, 13, 12, 15, 14};
    for (int s = m_first; s < m_next; ++s) {
      CSkinMesh9* mesh = GetSkinMeshSlot(s);
      if (!mesh) continue;
      bool kept = false;
      for (int c : kKeptAsLoaded)
        if (InstanceHasPartType(s, c)) {
          SetInstanceFlag(s, c);
          kept = true;
          break;
        }
      if (!kept) mesh->OptimizeMeshes();
    }
  }

  void Merge() {
    CSkinMesh9* body = GetSkinMeshSlot(m_first);
    for (int q = m_first + 1; q < m_next && body; ++q) {
      CSkinMesh9* part = GetSkinMeshSlot(q);
      if (!part) continue;
      // Parts are merged one at a time in slot order: with m_first 10 and m_next 14, slots 11, 12
      // and 13 go into 10.
      if (!MergeSceneRoot(body->GetFrameRoot(), part->GetFrameRoot(), m_first, q)) {
        EngineTrace("マージ失敗\n");
        // Every slot of the character goes, so that no unmerged part is
        // left behind to be taken for the character.
        for (int s = m_first; s < m_next; ++s) {
          DeleteMeshInstance(s);
          FreeSkinMeshSlot(s);
        }
        // The body has been freed as well, so the steps after the loop must not run.
        return;
      }
      // Part info and physics are taken over before the part's instance is deleted, as they are
      // read from slot q.
      MergeInstancePartInfo(m_first, q);
      ShareInstancePhysics(m_first, q);
      EngineTrace("マージ成功:開放[%d]\n", q);
      DeleteMeshInstance(q);
      FreeSkinMeshSlot(q);
    }
    if (!body) return;
    SetInstanceKind(m_first, 0);
    SetInstanceCharacterOwner(m_first, m_character);
    // The draw tables of the merged tree.
    body->FinishLoad();
  }

  int m_view, m_first, m_next, m_character, m_database;
};

}  // namespace

// A start slot out of range is returned unchanged and nothing is loaded. A failed merge does not
// show in the result, which is still the slot after the last part loaded.
int LoadCharacterParts(int view, int first, int character) {
  if (first < 0 || first >= kMeshSlotCount) return first;
  return Assembly(view, first, character).Run();
}

std::int32_t CollectCostumeExclusionBits(int character) {
  const CharacterRecord* record = GetCharacterSlot(character);
  if (!record) return 0;
  const int database = Database(character);
  std::int32_t bits = 0;
  // Bits only accumulate: one garment with 1 and another with 4 give 5, which hides inner top and
  // bottom but not an inner set.
  auto add = [&](int category, int number) {
    if (number == kNoPart) return;
    bits |= GetPartAttribute(GetPartRecord(database, category, number), kAttributeExclusion);
  };
  for (int c = 23; c <= 28; ++c)
    for (int i = 0; i < AccessoryCountOf(*record, c - 23); ++i) add(c, GetCharacterAccessoryPart(character, c, i));
  for (int c : {14, 15, 21}) add(c, GetCharacterPartNumber(character, c, 0, false));
  return bits;
}

bool IsLoadingCharacterParts() { return g_loadingParts; }

// Points into static storage that the character's next assembly overwrites. Without an eye look
// the pointer is still valid, but the record is cleared.
PartRecord* GetEyeLookRecord(int character) {
  return character >= 0 && character < kCharacterSlotCount ? &g_eyeLooks[character].record : nullptr;
}

int GetEyeLookSlot(int character) {
  return character >= 0 && character < kCharacterSlotCount ? g_eyeLooks[character].slot : -1;
}
