// The per-frame draw table: for each kind of instance and owner number, the
// lowest instance slot of the frame's range that holds one, so that every pass
// finds what it draws by index instead of scanning the instance slots.
#pragma once

#include <cstdint>

inline constexpr int kDrawTableEntries = 121;

// Entry ranges by instance kind.
inline constexpr int kDrawCharacterFirst = 0;   // kind 0, owners 0..19
inline constexpr int kDrawCharacterCount = 20;
inline constexpr int kDrawStageEntry = 20;      // kind 2, owner 0 only
inline constexpr int kDrawEffectFirst = 21;     // kind 1, owners 0..9
inline constexpr int kDrawEffectCount = 10;
inline constexpr int kDrawKind3First = 31;      // kind 3, owners 0..9
inline constexpr int kDrawKind3Count = 10;
inline constexpr int kDrawCameraModelFirst = 41;  // kind 4, owners 0..19
inline constexpr int kDrawCameraModelCount = 20;

// Instance kinds the renderer tells apart.
inline constexpr int kInstanceKindCharacter = 0;
inline constexpr int kInstanceKindEffect = 1;
inline constexpr int kInstanceKindStage = 2;
inline constexpr int kInstanceKindCameraModel = 4;
inline constexpr int kInstanceKindCount = 8;

using DrawTable = int32_t[kDrawTableEntries];

// Fills table over the instance slots [first, end): every entry -1, then for
// each existing instance in slot order the entry of its kind and owner, when
// the owner lies in the kind's range and the entry is still free.
void BuildDrawTable(int32_t* table, int first, int end);

// The end (exclusive) of the instance group led by slot: one past the last
// slot in (slot, end) with the same kind and owner, or slot + 1.
int FindGroupEnd(int slot, int end);

// The end of the character group of slot for the opening passes: one past the
// last slot in (slot, end) with the same character number; slots without a
// character number use FindGroupEnd.
int FindCharacterGroupEnd(int slot, int end);
