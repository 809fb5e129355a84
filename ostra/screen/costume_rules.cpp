// The costume editor's wear rules around the character editor's selection:
// the worn entry of a list, colour variations, the wear-palette slot clicks,
// the reset for a new costume, the hidden sliders and the database check.
#include <algorithm>

#include "editors/edit_screen/edit_screen.h"
#include "editors/wearing/part_selection.h"
#include "editors/wearing/wearing_limits.h"
#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/new_character_colours.h"
#include "engine/character/part_slots.h"
#include "engine/character/wearing_rules.h"
#include "ostra/screen/costume_screen.h"
#include "ostra/screen/costume_screen_internal.h"

namespace {

// Record offsets the costume editor carries through its hidden sliders.
constexpr size_t kCostumeSetNumber = 81;  // int32: checked instead of the database number when not 0
constexpr size_t kColourGroups[6] = {88773, 88805, 88837, 88853, 88869, 88885};  // 3 floats each
constexpr int kBodySlider = 0;            // slider 225: the body value x 100
constexpr int kBodyMax = 100, kColourMax = 255;
constexpr chr::Rgb8 kDefaultColours[6] = {chr::kNewEyeColour,  chr::kNewHairColour, chr::kNewHairColour,
                                          chr::kNewHairColour, chr::kNewHairColour, chr::kNewHairColour};
// Colour types of SetPartColor for groups 0..5, and the first skin colour.
constexpr int kColourTypes[6] = {3, 5, 8, 9, 10, 11};
constexpr int kSkinColourType = 0;
constexpr int kHairAhoge = 11;

bool IsAccessory(int category) { return category >= kFirstAccessory && category <= kLastAccessory; }

int ScreenSlot() { return EditScreen::State().slot; }

int SliderOf(int group, int channel) { return 1 + 3 * group + channel; }

// float(v) x scale, truncated and clamped: whole hundredths or 255ths.
int Quantise(float v, float scale, int max) {
  const float scaled = v * scale;
  if (!(scaled > 0.0f)) return 0;  // also NaN
  return scaled >= static_cast<float>(max) ? max : static_cast<int>(scaled);
}

}  // namespace

namespace costume_internal {

void ResetHiddenSliders() {
  auto& sliders = CostumeScreen::State().sliders;
  sliders[kBodySlider] = 0;
  for (int g = 0; g < 6; ++g) {
    sliders[SliderOf(g, 0)] = kDefaultColours[g].r;
    sliders[SliderOf(g, 1)] = kDefaultColours[g].g;
    sliders[SliderOf(g, 2)] = kDefaultColours[g].b;
  }
}

}  // namespace costume_internal

namespace CostumeScreen {

PartListEntry GetWornListEntry(const PartList& list) {
  const int c = list.category;
  const int current = IsAccessory(c) ? State().currentAccessory[c - kFirstAccessory] : kNoListPart;
  const PartListEntry* worn = nullptr;
  for (const PartListEntry& e : list.entries)
    if (e.worn && (!IsAccessory(c) || e.part == current)) worn = &e;
  return worn ? *worn : DefaultPartEntry(list.slot, list.category);
}

namespace {

// The entry in cell k of the list on screen, the default entry without one.
PartListEntry EntryOnScreen(int cell) {
  const EditScreenState& s = EditScreen::State();
  if (s.currentList < 0 || s.currentList >= kListCategoryCount) return DefaultPartEntry(s.slot, -1);
  return GetPagePartEntry(s.lists[s.currentList], cell);
}

}  // namespace

bool SelectListPart(int cell) {
  const PartListEntry e = EntryOnScreen(cell);
  bool changed = EditScreen::SelectPart(cell);
  if (e.part != kNoListPart && IsAccessory(e.category) && FindAccessory(e.slot, e.category, e.part) != -1) {
    int& current = State().currentAccessory[e.category - kFirstAccessory];
    changed = changed || current != e.part;
    current = e.part;
  }
  return changed;
}

bool RemoveListPart(int cell) {
  const PartListEntry e = EntryOnScreen(cell);
  const bool changed = EditScreen::RemovePart(cell);
  if (changed && IsAccessory(e.category)) {
    int& current = State().currentAccessory[e.category - kFirstAccessory];
    if (current == e.part) current = kNoListPart;
  }
  return changed;
}

int SelectColourVariation(int k, bool apply) {
  const int c = State().currentCategory;
  if (c < 0 || c >= kListCategoryCount) return 0;
  const PartListEntry e = GetWornListEntry(EditScreen::State().lists[c]);
  if (k < 0 || k >= e.colourCount || e.part == kNoListPart) return 0;
  const int slot = e.slot;
  if (IsAccessory(c)) {
    const int i = FindAccessory(slot, c, e.part);
    if (i == -1 || k == GetAccessoryVariation(slot, c, i)) return 0;
    if (apply) AddAccessory(slot, c, e.part, k);  // a worn accessory only takes the variation
    return 1;
  }
  // Costume pieces only: the face extras 29..32 carry no colour variation.
  if (e.costumeType != 1 || c > 22 || k == GetCostumeVariation(slot, c)) return 0;
  if (apply) SetCostumeVariation(slot, c, k);
  return 1;
}

int ShowSlotCategory(int id) {
  const int s = SlotOfThumbElement(id);
  if (s < 0) return 0;
  const auto& slots = State().wearSlots;
  int page = 2, tab = 0;
  if (s == 0) {
    page = 0;
    tab = slots[0].category == 13 ? 2 : 0;
  } else if (s == 1) {
    if (slots[0].category == 13) return 0;
    page = 0;
    tab = 1;
  } else if (s == 2) {
    page = 1;
    tab = slots[2].category == 15 ? 2 : 0;
  } else if (s == 3) {
    if (slots[2].category == 15) return 0;
    page = 1;
    tab = 1;
  } else if (s == 4) {
    page = 1;
    tab = 3;
  } else {
    // Accessory slots, five per category 23..28, shown on the accessory page's tabs.
    constexpr int kAccessoryTab[kAccessoryCategoryCount] = {1, 3, 4, 5, 0, 2};
    tab = kAccessoryTab[(s - 5) / kMaxPaletteCells];
  }
  State().tabs[page] = tab;
  ShowPage(page);
  return 1;
}

int OnPaletteSlotClick(int id, bool left) {
  const int s = SlotOfThumbElement(id);
  if (s < 0) return 0;
  const WearSlot& w = State().wearSlots[s];
  const int slot = ScreenSlot();
  ShowSlotCategory(id);
  if (left) {
    if (w.occupied && IsAccessory(w.category))
      State().currentAccessory[w.category - kFirstAccessory] = GetAccessory(slot, w.category, w.index);
    return 1;
  }
  if (!w.occupied) return 0;
  if (IsAccessory(w.category)) {
    RemoveAccessory(slot, w.category, w.index);
  } else {
    SetSlotPartDirect(slot, w.category, kNoPart);
  }
  ReleaseTransparency(slot);
  return 1;
}

void ResetCharacter() {
  const int a = ScreenSlot();
  CharacterRecord* r = GetCharacterSlot(a);
  if (!r) return;
  SetCharacterDbNumber(a, 0);
  RebuildFacePartLists(a);
  r->SetFloatAt(chr::kBoneMorphWeight, 0.0f);
  for (int g = 0; g < 6; ++g)
    SetPartColor(a, kColourTypes[g], kDefaultColours[g].r, kDefaultColours[g].g, kDefaultColours[g].b);
  LoadSliders(a);
  SetPartColor(a, kSkinColourType, chr::kNewSkinColour.r, chr::kNewSkinColour.g, chr::kNewSkinColour.b);
  // The second skin colour, stored as 255 - channel; the fourth byte is the flag byte.
  r->CopyIn(chr::kSkinToneBytes, chr::kNewSkinTone, 3);
  ClearSlotFile(a, 1);
  const EditScreenState& s = EditScreen::State();
  for (int c : kFaceCategories) {
    const PartList& list = s.lists[c];
    int32_t part = GetDefaultPartEntry(list, 0).part;
    if (part == kNoListPart) part = c != kHairAhoge && !list.entries.empty() ? list.entries.front().part : kNoPart;
    SetSlotPartDirect(a, c, part);
  }
  // Reported only; the new costume goes on.
  if (!CheckDatabase(a)) EditScreen::ShowDatabaseWarning();
}

void LoadSliders(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  auto& sliders = State().sliders;
  sliders[kBodySlider] = Quantise(r->FloatAt(chr::kBoneMorphWeight), 100.0f, kBodyMax);
  for (int g = 0; g < 6; ++g)
    for (int ch = 0; ch < 3; ++ch)
      sliders[SliderOf(g, ch)] = Quantise(r->FloatAt(kColourGroups[g] + 4 * ch), 255.0f, kColourMax);
  ApplySliders(slot);
}

void ApplySliders(int slot) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  const auto& sliders = State().sliders;
  r->SetFloatAt(chr::kBoneMorphWeight, static_cast<float>(std::clamp(sliders[kBodySlider], 0, kBodyMax)) / 100.0f);
  for (int g = 0; g < 6; ++g)
    for (int ch = 0; ch < 3; ++ch)
      r->SetFloatAt(kColourGroups[g] + 4 * ch,
                    static_cast<float>(std::clamp(sliders[SliderOf(g, ch)], 0, kColourMax)) / 255.0f);
}

int CheckDatabase(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return 0;
  int32_t database = GetCharacterDbNumber(slot);
  const int32_t costumeSet = r->Int32At(kCostumeSetNumber);
  if (costumeSet != 0) database = costumeSet;
  return EditScreen::CheckFacePartsBelongTo(slot, database) ? 1 : 0;
}

}  // namespace CostumeScreen
