#pragma once
// The part texture table: the textures that character part materials name,
// shared by file name with reference counts across the mesh slots (1,024
// entries). An entry is named by the file name alone (no folder), compared
// without regard to ASCII case. A colour variation n > 0 names the file with
// "__nn" before its extension; a variation file that does not exist falls back
// to the bytes of the plain file, still stored under the variation name.
// User-interface thread only.
#include <string>

namespace gfx {
class Texture;
}

// The path of a texture for a colour variation: the path itself for variation
// 0, else folder + name + "__" + two digits + extension ("a/x.png", 3 ->
// "a/x__03.png").
std::string MakeVariationTextureName(const char* path, int variation);

// Loads folder + the variation name of fileName into a free entry (reference
// count 0) unless an entry of that name exists; folder is a data path ending in
// a separator, or empty. Returns the entry index, or -1 when the table is full
// (traced with a dump of the table), neither file can be read or the bytes are
// not an image.
int LoadPartTexture(const char* folder, const char* fileName, int variation);

// Looks the texture up by the variation name of the path's file name, loading
// it from the path's folder when it is not there yet. On success one reference
// is added and *texture set; otherwise *texture stays null (trace
// "テクスチャ登録処理に失敗した？\n").
void RegisterPartTexture(const char* path, gfx::Texture** texture, int variation);

// Drops one reference of a texture from the table and sets *texture to null; at
// zero the texture is released and its entry freed. A texture that is not in
// the table, or whose entry holds no reference (loaded ahead of use only), is
// neither released nor cleared.
void ReleasePartTexture(gfx::Texture** texture);

// References of the entry named name (-1 when none), for diagnostics and tests.
int PartTextureReferences(const char* name);

// Releases every texture of the table and empties it (engine data reset and
// shutdown); references still held elsewhere become dangling, so the mesh code
// frees its models first.
void ReleaseAllPartTextures();
