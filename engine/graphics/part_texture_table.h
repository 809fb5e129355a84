#pragma once
// The part texture table: the textures that character part materials name,
// shared by name with reference counts across the mesh slots (1,024 entries).
// A colour variation n > 0 names the file with "__nn" before its extension; a
// variation file that does not exist falls back to the plain file, stored under
// the variation name. User-interface thread only.
#include <string>

namespace gfx {
class Texture;
}

// The table name of a texture path for a colour variation ("x.png", 3 -> "x__03.png").
std::string PartTextureName(const char* path, int variation);

// Looks the texture up by its table name, loading it (through the data-file
// loader, packaged copies first) into a free entry when it is not there yet. On
// success one reference is added and *texture set; otherwise *texture stays null
// (trace "テクスチャ登録処理に失敗した？\n").
void RegisterPartTexture(const char* path, gfx::Texture** texture, int variation);

// Loads the texture into the table as RegisterPartTexture names it, without
// taking a reference (the material list loader does this ahead of drawing).
// True when the table holds it afterwards.
bool PreloadPartTexture(const char* path, int variation);

// Drops one reference of a texture from the table, releasing it and freeing its
// entry at zero, and sets *texture to null. A texture that is not in the table
// is neither released nor cleared: it is not the table's.
void ReleasePartTexture(gfx::Texture** texture);

// References of the entry holding name (-1 when none), for diagnostics and tests.
int PartTextureReferences(const char* name);

// Releases every texture of the table (engine shutdown).
void ReleaseAllPartTextures();
