// Turning a character record into one drawable model: the body and every
// worn part are loaded into consecutive slots, the costume rules decide
// which garments are worn, and every part's frame tree is merged into the
// body's, so that the character ends as one mesh and one instance.
#pragma once

#include <cstdint>

class PartRecord;

// Loads character x's body and parts into slots first, first + 1, ... (mesh
// and instance slot alike), merges them into the body at `first` and frees
// the part slots. Returns the slot after the last part loaded; afterwards
// only `first` is occupied, with the parts' part-type and flag bits, kind 0
// and owner x; when a merge fails every slot of the character is freed.
int LoadCharacterParts(int view, int first, int character);

// The OR of attribute 7 (garments that hide inner wear: bit 0 inner top,
// bit 1 inner set, bit 2 inner bottom) over the character's accessories and
// outer top, set and bottom.
std::int32_t CollectCostumeExclusionBits(int character);

// Set while LoadCharacterParts loads parts (the physics set-up reads it).
bool IsLoadingCharacterParts();

// The character's eye look record (the eye part's "_V" companion) and the
// slot it was loaded into (-1 before any load); null for another character.
PartRecord* GetEyeLookRecord(int character);
int GetEyeLookSlot(int character);
