// Names of catalogue files inside the package archives:
//   "data/database/" + prefix + four digits + ".dat"       package content
//   "user" + 32 hex digits + "/" + the same                a user's dance item
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kDatabaseFolder[] = "data/database/";

// The kind (0..13) of a catalogue entry name, or -1. Letter case is ignored.
// The name must be 25, 26 or 27 characters long, end in "_" + four digits +
// ".dat" and begin with "data/database/", and the prefix must belong to the
// name's length. The four digits go to *number (may be null) whenever the
// ending is valid, even when the kind is then refused.
int ParseDatabaseEntryName(const char* name, int* number);

// When the name begins with "user", 32 lower-case hexadecimal digits and "/",
// writes the digits as 16 bytes to owner and returns the rest of the name
// (after the "/"); else returns null.
const char* ParseUserEntryName(const char* name, uint8_t owner[16]);

// "data/database/" + the kind's prefix + the number in four digits + ".dat".
std::string FormatCatalogEntryName(int kind, int number);

// "user<32 digits>/data/database/dtl_NNNN.dat" for a user's dance item.
std::string FormatUserDanceEntryName(const uint8_t owner[16], int fileNumber);

// "user<32 digits>/" (the prefix of every path inside a user's package).
std::string UserFolderPrefix(const uint8_t owner[16]);
