#pragma once
// The engine data tables 0..13: fixed-size static tables that are cleared,
// reset, loaded and saved as a whole. This module owns table 0 (the
// parts-database root entry, "data/database/_TV_BODY.tvt"), table 1 (the parts
// database, built from the packages; its two blocks in "_TV_PDBS.tvt") and
// table 2 (the character slots, "data/database/_TV_CHRDB.000"). Tables 3..13
// belong to modules this engine does not have: clearing or resetting one of
// them does nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/package/hresult.h"

// Zeroes table n (0..13). Table 1 first frees every vertex data buffer of the
// parts database and of the characters' part records, and also empties the
// character-database list.
void ClearDataTable(int table);
void ClearAllDataTables();

// Zeroes table n (0..13); table 2 then holds three default records; table 1
// also empties the character-database list.
void ResetDataTable(int table);
// Resets every table and empties the part texture table.
void ResetAllDataTables();

// Table 1 builds the parts database; tables 0 and 2 read their files, which
// must have the table's exact size, and are reset when that fails. S_OK or
// E_FAIL (always E_FAIL for other tables, which have no file here).
HRESULT LoadDataTable(int table);
// LoadDataTable of table 0 or 2 on its file's image already in memory (the
// same exact size, the same reset on failure); E_FAIL for other tables.
HRESULT LoadDataTableImage(int table, const uint8_t* image, size_t size);
// Loads tables 0, 1 and 2, each reset on failure; S_OK when all three loaded.
HRESULT LoadEngineDataTables();

// Writes table 0 or 2 to its file, and for table 1 "_TV_PDBS.tvt" (the two
// blocks, 38,460 bytes). The old file is kept when a save fails. S_OK or E_FAIL.
HRESULT SaveDataTable(int table);
// Saves tables 0, 1 and 2; S_OK when all three were written.
HRESULT SaveEngineDataTables();

// The bytes SaveDataTable writes for table 0, 1 or 2 (empty for others), and
// the data path it writes them to; the writer the content tools use.
std::vector<uint8_t> DataTableFileImage(int table);
std::string DataTableFilePath(int table);
