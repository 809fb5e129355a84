#pragma once
// The wearing rules of a character slot: accessories added by their rules,
// category defaults, the default costume, and the pass that takes off clashing
// pieces and replaces parts the parts database lacks. All attributes come from
// the part records of parts database 0. Slots are 0..2; any other slot (or a
// category without the field) gives 999 or 0 and changes nothing.
#include <cstdint>

// Attribute 0 of a part that is a category default.
inline constexpr int32_t kDefaultPartMarker = 1000;

// Adds an accessory of category 23..28. A part that needs a part of another
// category (attribute 2, ResolvePartReference in category attribute 3) which
// the slot does not wear is replaced by the first sibling of its family
// (attribute 23) whose needed part is worn. A variation out of range becomes 0;
// an already listed part only takes the variation; a full list refuses; listed
// accessories sharing layer bits (attribute 5) are taken off first. 1 when the
// part (or its sibling) is listed afterwards, 0 when it cannot be added.
int AddAccessory(int slot, int category, int32_t part, int32_t variation);
// Takes every entry of the list off and adds those that are not 999 again
// with AddAccessory, so the add rules apply anew.
void RebuildAccessoryList(int slot, int category);

// Puts on the category's default part (attribute 0 = 1000, attribute 6 = the
// character number); an accessory category is emptied first and then takes up
// to five defaults. Inner top and bottom without a default take the first part
// of the character. Returns the part worn, or 999.
int32_t SetDefaultPart(int slot, int category, int32_t character);
// Puts on the first existing part whose attribute 6 is the character number,
// without needing the default marker; accessory categories as SetDefaultPart.
// Returns the part, or 999 (and the field 999) when there is none.
int32_t SetFirstPartOf(int slot, int category, int32_t character);
// Dresses the slot in the default costume of `character` (or of the slot's
// costume character), unless the record keeps its costume, then applies the
// wearing rules. 0.
int LoadDefaultCostume(int slot, int32_t character);

// The editors' name for LoadDefaultCostume: the costume block back to the
// record defaults, the preset's costume set worn (the default set for 0), the
// outer top and bottom taken off under an outer set, the slot's costume file
// forgotten and the wearing rules applied.
inline int LoadPresetCostume(int slot, int32_t preset) { return LoadDefaultCostume(slot, preset); }

// Replaces every worn part missing from the parts database by the category's
// default for character 0 and sets the replaced flag. 1 only when the slot's
// parts-database index is 999.
int HasNullData(int slot);
// Makes the slot's combination valid: missing parts replaced, clashing pieces
// taken off, empty inner wear filled, outer pieces cleared under an outer set.
// 1 when the slot is valid afterwards, 0 when it is not (a parts-database
// index of 999 or no inner wear in the database at all).
int ApplyWearingRules(int slot);
// Makes transparent inner top and bottom visible again where they no longer clash.
void ReleaseTransparency(int slot);
