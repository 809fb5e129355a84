#pragma once
// The character database: the ready-made characters that the content ships as
// raw records "data/database/_TV_CHRDB.NNN" (001..999), listed by number while
// the parts database is built, and the built-in default character (number 0).
// Only records whose listing level is 0 or 1 are listed or loaded.
#include <cstddef>
#include <cstdint>

#include "engine/package/hresult.h"

class CharacterRecord;

inline constexpr int kCharacterDbEntryCount = 1000;  // 0 is never used
inline constexpr size_t kCharacterDbNameBytes = 65;

// The data path of database character n ("data/database/_TV_CHRDB.%03d").
void FormatCharacterDbPath(char* out, size_t outSize, int number);

// Reads database character n (1..999; exactly 89,429 bytes) and, when it is
// listed, fills its list entry: name, flags A and B and the keep-costume byte.
void RegisterCharacterDbEntry(int number);
// The listing step of RegisterCharacterDbEntry on a record already read.
void RegisterCharacterDbRecord(int number, const CharacterRecord& record);
// Empties the list.
void ClearCharacterDbList();

// True for 1..999 when the entry is used.
bool IsCharacterDbEntryUsed(int number);
// Copies the name of a used entry (at most outSize - 1 bytes, terminated) and
// returns 0; E_FAIL for a number that is not used.
HRESULT GetCharacterDbName(int number, char* out, size_t outSize = kCharacterDbNameBytes);
// Flag A (bit 0 of the record's flags: take the character's default costume) of
// a used entry, else 0.
int GetCharacterDbFlag(int number);
// True when an entry 1..999, used or not, carries exactly this name; an empty
// name never matches.
bool IsCharacterDbName(const char* name);

// Loads database character n into the slot 0..2: the whole record when it
// keeps its costume, else all but the costume; the slot then forgets its
// character file. n = 0 builds the default character. The read result (0 for
// the default character); a failed read, a record that is not listed (which
// still returns the read's success), a bad slot or number leave the slot as it was.
HRESULT LoadCharacterDatabase(int slot, int number);

// The editors' name for LoadCharacterDatabase: a preset character (1..999) or
// the default character (0) into the slot.
inline HRESULT LoadPresetCharacter(int slot, int number) { return LoadCharacterDatabase(slot, number); }

// The step of LoadCharacterDatabase after the read, on a record already read
// (it may be sanitized in place): S_OK, also for a record that is not listed
// (the slot is then left as it was); E_FAIL for a bad slot or null record.
HRESULT LoadCharacterDatabaseRecord(int slot, CharacterRecord* record);

// Writes the slot's record as the database file of its database number
// (1..999, else E_FAIL); the previous file stays when the write fails.
HRESULT SaveCharacterDatabaseEntry(int slot);
