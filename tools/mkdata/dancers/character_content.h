#pragma once
// The character part of the sample content: the database tables and a package
// of character-database records. (The part files themselves are written with
// the dancer's models, part_records.h, and packed with the data folder.)
#include <filesystem>
#include <string>

// Writes data/database/_TV_PDBS.tvt, _TV_BODY.tvt and _TV_CHRDB.000 below the
// data folder and packs a few character-database records into
// pacdat/characters.pac beside it. False with a message on failure.
bool WriteCharacterContent(const std::filesystem::path& dataFolder, unsigned seed, std::string* error);
