// The selection rules of the thumbnail cells: dependent accessories and their
// requirement message, the five accessory places of a category, the costume
// pieces that push others off, and the question before parts come off.
#include "editors/wearing/part_selection.h"

#include <array>

#include "editors/edit_screen/edit_screen.h"
#include "editors/edit_screen/part_list.h"
#include "editors/wearing/wearing_limits.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/part_conflicts.h"
#include "engine/character/part_record.h"
#include "engine/character/part_slots.h"
#include "engine/character/parts_database.h"
#include "engine/character/wearing_rules.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"

namespace EditScreen {
namespace {

// Index of the attribute that BuildRequirementMessage reads as the category of the needed part.
constexpr int kAttrDependedCategory = 3;

// Kept in UTF-8; SelectPart converts it to CP932 for the requirement box, whose text is already
// CP932.
std::string g_title = "Tevora -ピンドル-";

bool IsAccessory(int category) { return category >= kFirstAccessoryCategory && category <= kLastAccessoryCategory; }
bool IsHair(int category) { return category >= kFirstHairCategory && category <= kLastHairCategory; }

// The list on screen, or null.
PartList* ListOnScreen() {
  EditScreenState& s = State();
  if (s.currentList < 0 || s.currentList >= kListCategoryCount) return nullptr;
  return &s.lists[s.currentList];
}

// A dependent accessory none of whose group's variants is satisfied.
bool IsRequirementUnmet(const PartList& list, const PartListEntry& e) {
  // A group of 0, or one outside the table, counts as no requirement, so such a part can be put
  // on. A negative satisfied value means that no variant fits.
  return e.group >= 1 && e.group < kRequirementGroups && list.groups[e.group].satisfied < 0;
}

// Accessory places of a category as they are now.
struct AccessoryPlaces {
  int count = 0;
  std::array<int32_t, kMaxAccessoriesPerCategory> parts{};
  std::array<int32_t, kMaxAccessoriesPerCategory> colours{};
};

// Copies all five places, but only the first count entries are put back by WearAccessory and
// NewCostume.
AccessoryPlaces ReadPlaces(int slot, int category) {
  AccessoryPlaces p;
  p.count = GetAccessoryCount(slot, category);
  for (int i = 0; i < kMaxAccessoriesPerCategory; ++i) {
    p.parts[i] = GetAccessory(slot, category, i);
    p.colours[i] = GetAccessoryVariation(slot, category, i);
  }
  return p;
}

// Removes place 0 five times, which relies on the later places moving down after each removal. It
// runs the full five times however many are worn.
void RemoveAllAccessories(int slot, int category) {
  for (int i = 0; i < kMaxAccessoriesPerCategory; ++i) RemoveAccessory(slot, category, 0);
}

// Puts an accessory on: into a free place, or over the oldest of five. When
// the new part's rules take others off, the oldest comes back in front.
void WearAccessory(int slot, int category, int32_t part, int32_t colour) {
  if (GetAccessoryCount(slot, category) < kMaxAccessoriesPerCategory) {
    AddAccessory(slot, category, part, colour);
    ResolveConflicts(slot, category, part, 1);
    ReleaseTransparency(slot);
    return;
  }
  // Taken before place 0 is cleared, because the oldest accessory may have to return below.
  const AccessoryPlaces before = ReadPlaces(slot, category);
  RemoveAccessory(slot, category, 0);
  AddAccessory(slot, category, part, colour);
  ResolveConflicts(slot, category, part, 1);
  ReleaseTransparency(slot);
  // Still five places in use means the rules took nothing off, so the oldest stays replaced.
  // Example: A B C D E plus F gives B C D E F. If the rules then drop C, only four are left, and
  // the code below rebuilds the row as A B D E F.
  if (GetAccessoryCount(slot, category) >= kMaxAccessoriesPerCategory) return;
  const AccessoryPlaces now = ReadPlaces(slot, category);
  RemoveAllAccessories(slot, category);
  AddAccessory(slot, category, before.parts[0], before.colours[0]);
  for (int i = 0; i < now.count; ++i) AddAccessory(slot, category, now.parts[i], now.colours[i]);
  // The rules run a second time because the oldest accessory, now back, was not there during the
  // first run and may itself clash with the new part.
  ResolveConflicts(slot, category, part, 1);
  ReleaseTransparency(slot);
}

// Takes off the pieces that the chosen costume piece replaces.
void TakeOffReplacedPieces(int slot, int category) {
  // A set and its separate pieces exclude each other, so choosing one clears the other. An inner
  // set has no case here: it takes nothing off at this step, and only ResolveConflicts, called
  // later by SelectPart, can do so.
  switch (category) {
    case kOuterTopCategory:
    case kOuterBottomCategory:
      SetSlotPart(slot, kOuterSetCategory, 0, kNoPart);
      break;
    case kOuterSetCategory:
      SetSlotPart(slot, kOuterTopCategory, 0, kNoPart);
      SetSlotPart(slot, kOuterBottomCategory, 0, kNoPart);
      break;
    case kInnerTopCategory:
    case kInnerBottomCategory:
      SetSlotPart(slot, kInnerSetCategory, 0, kNoPart);
      break;
    default:
      break;
  }
}

// When fewer items are worn than before, asks whether that is wanted; any
// answer but Yes puts the backup back. True when the change stands.
bool ConfirmRemovals(int slot, int wornBefore, const CharacterRecord& backup) {
  // Only a net drop asks. With 6 items counted before, 6 or more afterwards passes silently, while
  // 5 brings up the question.
  if (CountWornCostumeItems(slot) >= wornBefore) return true;
  const int answer =
      os::ShowMessageBoxUtf8("同じ場所に付けられる複数のアクセサリや衣装などが自動で外されますがかまいませんか？",
                             g_title, os::MB_YESNO | os::MB_ICONWARNING);
  if (answer == os::IDYES) return true;
  // The backup dates from before the new part went on, so copying it back removes that part as
  // well as restoring the ones that came off.
  if (CharacterRecord* r = GetCharacterSlot(slot)) *r = backup;
  ReleaseTransparency(slot);
  return false;
}

}  // namespace

// Copies the text, so the caller's string need not outlive the call.
void SetEditorTitle(std::string_view titleUtf8) { g_title.assign(titleUtf8); }
const std::string& EditorTitle() { return g_title; }

// Walks the group's variants. Each variant's own record gives the category of the part it needs,
// and ResolvePartReference gives the part number; the name of that part becomes one line. An empty
// result makes SelectPart refuse without a message.
std::string BuildRequirementMessage(const PartList& list, int group) {
  if (group < 0 || group >= kRequirementGroups) return {};
  std::string names;
  int count = 0;
  bool hairstyles = true;
  for (const RequirementTriple& t : list.groups[group].triples) {
    const PartRecord* own = GetPartRecord(0, t.category, t.part);
    const int dc = IsPartRecordEmpty(own) ? 0 : GetPartAttribute(own, kAttrDependedCategory);
    // Runs before the empty check on purpose of the wording: a missing record leaves dc at 0,
    // which is no hair category, so the closing sentence then speaks of parts instead of
    // hairstyles.
    if (!IsHair(dc)) hairstyles = false;
    if (IsPartRecordEmpty(own)) continue;  // a missing record names nothing
    const int32_t dp = ResolvePartReference(0, t.category, t.part);
    const PartRecord* needed = GetPartRecord(0, dc, dp);
    if (IsPartRecordEmpty(needed) || GetPartName(needed)[0] == '\0') continue;
    names += GetPartName(needed);
    names += '\n';
    ++count;
  }
  if (count == 0) return {};
  // One named line gets the singular sentence and two or more get the "any of these" sentence. The
  // hairstyle wording needs every variant to depend on a hair category.
  const char* tail = count == 1 ? (hairstyles ? "の髪型のキャラクターである必要があります" : "のパーツのキャラクターである必要があります")
                                : (hairstyles ? "のいずれかの髪型のキャラクターである必要があります"
                                              : "のいずれかのパーツのキャラクターである必要があります");
  // Part names are joined as they come from the record, so the fixed UTF-8 sentences are converted
  // to CP932 to match them.
  return os::Utf8ToCp932("このパーツを選択するには\n") + names + os::Utf8ToCp932(tail);
}

// Three paths: accessories go through the requirement and the five places, entries with
// costumeType 0 are simply swapped, and the other costume pieces follow the replacement and
// conflict rules. Only the first and last can take other parts off, so only they make a backup.
bool SelectPart(int cell) {
  PartList* list = ListOnScreen();
  if (!list) return false;
  const PartListEntry e = GetPagePartEntry(*list, cell);
  if (e.part == kNoListPart) return false;
  const int slot = State().slot;
  CharacterRecord backup;

  if (IsAccessory(e.category)) {
    // Tested before the worn flag, so a click on an accessory with an unmet requirement brings up
    // the message even if it is worn.
    if (IsRequirementUnmet(*list, e)) {
      const std::string text = BuildRequirementMessage(*list, e.group);
      if (!text.empty()) os::ShowMessageBox(text, os::Utf8ToCp932(g_title), os::MB_OK);
      return false;
    }
    if (e.worn) return false;
    // The backup and the count must both be taken before WearAccessory changes the slot, since
    // ConfirmRemovals compares with one and restores the other.
    CopyCharacterRecordOut(&backup, slot);
    const int wornBefore = CountWornCostumeItems(slot);
    WearAccessory(slot, e.category, e.part, e.colour);
    return ConfirmRemovals(slot, wornBefore, backup);
  }
  if (e.costumeType == 0) {
    if (e.worn) return false;
    SetSlotPart(slot, e.category, 0, e.part);
    return true;
  }
  if (e.worn) return false;
  CopyCharacterRecordOut(&backup, slot);
  const int wornBefore = CountWornCostumeItems(slot);
  // Excluded pieces come off first, then the part and its variation go in, and the conflict rules
  // run last so that they see the finished change.
  TakeOffReplacedPieces(slot, e.category);
  SetSlotPart(slot, e.category, 0, e.part);
  SetCostumeVariation(slot, e.category, e.colour);
  ResolveConflicts(slot, e.category, e.part, 1);
  ReleaseTransparency(slot);
  return ConfirmRemovals(slot, wornBefore, backup);
}

bool RemovePart(int cell) {
  PartList* list = ListOnScreen();
  if (!list) return false;
  const PartListEntry e = GetPagePartEntry(*list, cell);
  if (e.part == kNoListPart || !e.worn) return false;
  const int slot = State().slot;
  if (IsAccessory(e.category)) {
    // True even when no place holds the part any more: the lists are rebuilt.
    const int index = FindAccessory(slot, e.category, e.part);
    if (index >= 0) RemoveAccessory(slot, e.category, index);
    ReleaseTransparency(slot);
    return true;
  }
  if (e.costumeType == 1) {
    // Inner top and inner bottom are never taken off.
    if (e.category == kInnerTopCategory || e.category == kInnerBottomCategory) return false;
    SetSlotPart(slot, e.category, 0, kNoPart);
    ReleaseTransparency(slot);
    return true;
  }
  // What remains is neither accessory nor costumeType 1. Of these only kAhogeCategory can be
  // emptied; the others can be swapped through SelectPart but not removed.
  if (e.category != kAhogeCategory) return false;
  SetSlotPart(slot, e.category, 0, kNoPart);
  return true;
}

void NewCostume() {
  EditScreenState& s = State();
  const int slot = s.slot;
  for (int c : kCostumePlaces) SetCostumeVariation(slot, c, 0);
  for (int c = kFirstAccessoryCategory; c <= kLastAccessoryCategory; ++c) {
    const AccessoryPlaces p = ReadPlaces(slot, c);
    for (int i = 0; i < p.count; ++i) AddAccessory(slot, c, p.parts[i], p.colours[i]);
  }
  // The defaults below are read from s.lists, so the lists are rebuilt for this slot first.
  RebuildCostumePartLists(slot);
  for (int c : {12, 13, 14, 15, 20, 21, 22}) SetSlotPart(slot, c, 0, GetDefaultPartEntry(s.lists[c], 0).part);
  for (int c = kFirstAccessoryCategory; c <= kLastAccessoryCategory; ++c) {
    RemoveAllAccessories(slot, c);
    for (int i = 0; i < kMaxAccessoriesPerCategory; ++i) {
      const int32_t part = GetDefaultPartEntry(s.lists[c], i).part;
      // The default accessories end at the first entry without a part; the places after it stay
      // empty.
      if (part == kNoListPart) break;
      AddAccessory(slot, c, part, 0);
    }
    RebuildAccessoryList(slot, c);
  }
  // Comes last: it fills an inner top or bottom that the defaults left without a usable part and
  // rebuilds the lists from the final state.
  EnsureInnerWear(slot);
}

void EnsureInnerWear(int slot) {
  if (!GetCharacterSlot(slot)) return;
  EditScreenState& s = State();
  // When an outer set and separate outer pieces are both present, the set wins.
  if (GetSlotPartDirect(slot, kOuterSetCategory) != kNoPart) {
    SetSlotPart(slot, kOuterTopCategory, 0, kNoPart);
    SetSlotPart(slot, kOuterBottomCategory, 0, kNoPart);
  }
  for (int c : {kInnerTopCategory, kInnerBottomCategory}) {
    const int32_t worn = GetSlotPartDirect(slot, c);
    // A part number missing from the database counts as not worn, and the first entry of the
    // category's list replaces it. The lists must therefore be filled before this call.
    if (worn != kNoPart && PartExists(0, c, worn)) continue;
    SetSlotPart(slot, c, 0, GetPartListEntry(s.lists[c], 0).part);
  }
  for (int c = kFirstAccessoryCategory; c <= kLastAccessoryCategory; ++c) RebuildAccessoryList(slot, c);
  RebuildAllPartLists(slot);
}

bool CheckDatabase(int slot) { return CheckFacePartsBelongTo(slot, GetCharacterDbNumber(slot)); }

bool CheckFacePartsBelongTo(int slot, int32_t database) {
  for (int c : kFaceCategories) {
    const int32_t part = GetSlotPartDirect(slot, c);
    // An unchosen category is no failure, so a slot with none of these parts chosen passes.
    if (part == kNoPart) continue;
    const PartRecord* r = GetPartRecord(0, c, part);
    if (IsPartRecordEmpty(r) || GetPartAttribute(r, 6) != database) return false;
  }
  return true;
}

void ShowDatabaseWarning() {
  // The caption and the text stand the way round the program has always shown them.
  os::ShowMessageBoxUtf8("データベースシステム", "データベースが正常に構築できなかった可能性があります", os::MB_OK);
}

}  // namespace EditScreen

void PrepareCharacterForSave() { PrepareCharacterForSave(EditScreen::State().slot); }

// Slot 0 is brought into order first because slots 1 to 4 copy from it. They take over eye,
// eyebrow and mouth, while the cheek is cleared in slot 0 only. The kFaceSlotNumbers fields
// receive the slot's own index: slot 3 gets 3 at offsets 20, 28, 36 and 44.
void PrepareCharacterForSave(int slot) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  const size_t first = chr::FaceSlot(0);
  r->SetInt32At(first + kFaceSlotInUse, 1);
  r->SetInt32At(first + chr::kFaceCheek, kNoPart);
  for (int off : kFaceSlotNumbers) r->SetInt32At(first + off, 0);
  for (int i = 1; i < kPreparedFaceSlots; ++i) {
    const size_t s = chr::FaceSlot(static_cast<size_t>(i));
    r->SetInt32At(s + kFaceSlotInUse, 1);
    for (size_t off : {chr::kFaceEye, chr::kFaceEyebrow, chr::kFaceMouth}) r->SetInt32At(s + off, r->Int32At(first + off));
    for (int off : kFaceSlotNumbers) r->SetInt32At(s + off, i);
  }
}
