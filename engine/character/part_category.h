#pragma once
// Part categories 0..32: the letter each uses in part file names, the groups
// the wearing rules ask about, and the folder its files live in.
#include <cstdint>

// The file-name letter of a category: 'A' + n for 0..26 (26 gives '['),
// '0' + (n - 27) for 27..36, '_' otherwise.
char PartCategoryLetter(int category);
// The reverse used when parsing file names: a..z and A..Z give 0..25, '[' 26,
// 0..9 give 27..36, anything else -1.
int PartCategoryFromLetter(char letter);

// True for 0..32.
bool IsPartCategory(int category);
// Face categories 3..11 and 29..32.
bool IsFaceCategory(int category);
// Costume categories 12..15 and 20..28.
bool IsCostumeCategory(int category);
// Accessory categories 23..28; AccessoryIndex gives 0..5 for them, else -1.
bool IsAccessoryCategory(int category);
int AccessoryIndex(int category);
// The two plain range tests of the wearing rules.
inline bool IsAboveFaceAndHair(int category) { return category > 11; }
inline bool IsAboveShoes(int category) { return category > 22; }

// The category's own folder: "data/body/", "data/eye/", "data/eyebrow/",
// "data/mouth/", "data/cos/", or "data/" for any other category.
const char* PartCategoryFolder(int category);

// The folder prefix of a category's part files in a per-thread static buffer:
// "user" + the user id in 32 lower-case hex digits + "/" when the user block's
// flag is set, then the database root (table 0), then the category folder.
// database must be 0 (the only parts database); userBlock may be null.
const char* GetPartFolder(int database, int category, const uint8_t* userBlock);
// GetPartFolder of database 0 without user block.
const char* GetPartFolderForCategory(int category);
// GetPartFolder with the user block of that part's record.
const char* GetPartFolderOf(int database, int category, int number);
