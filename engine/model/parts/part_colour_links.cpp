/*
 * Brings a character's loaded meshes in line with its record: body and costume vertices are
 * blended between pairs of part records, and colours are copied from the character record into
 * material entries. Both updates take a slot and a character, and do nothing when the character
 * has no record. The colour update turns a material's category into a byte offset in the record,
 * where a negative offset means the material keeps its colour.
 */
#include "engine/model/parts/part_colour_links.h"

#include "engine/character/character_layout.h"
#include "engine/character/character_slots.h"
#include "engine/character/mesh_materials.h"
#include "engine/character/parts_database.h"
#include "engine/model/instance/instance_slots.h"
#include "engine/model/parts/vertex_morph.h"

namespace {

constexpr int kBodyShapeFrom = 1, kBodyShapeTo = 2;
constexpr int kFirstCostumePiece = 12, kLastCostumePiece = 15;
// A costume piece's second body-shape record is the same number this many
// categories on.
constexpr int kCostumeShapeOffset = 4;
constexpr std::uint8_t kSkinBit = 1;

}  // namespace

// The slot number serves both as instance slot for the part check and as mesh slot for the morph,
// so the two must match, as they do for parts loaded through LoadPartMeshEx.
void UpdateBodyAndCostumeMorphs(int slot, int character) {
  if (!GetCharacterSlot(character)) return;
  const int database = GetCharacterPartNumber(character, 0, 0, false);
  if (InstanceHasPartType(slot, 0))
    ApplyCharacterVertexMorph(GetPartRecord(database, kBodyShapeFrom, 0), GetPartRecord(database, kBodyShapeTo, 0),
                              slot, character);
  for (int k = kFirstCostumePiece; k <= kLastCostumePiece; ++k) {
    if (!InstanceHasPartType(slot, k)) continue;
    const int number = GetCharacterPartNumber(character, k, 0, false);
    // Piece 13 with number 4 is blended from record 4 of category 13 towards record 4 of category
    // 17.
    ApplyCharacterVertexMorph(GetPartRecord(database, k, number),
                              GetPartRecord(database, k + kCostumeShapeOffset, number), slot, character);
  }
}

long CharacterColourOffset(int category) {
  switch (category) {
    case 0: case 6: return static_cast<long>(chr::kSkinColour);
    case 3: return static_cast<long>(chr::kEyeColour);
    case 5: return static_cast<long>(chr::kEyebrowColour);
    // Four colours lie in a row: category 10 takes the third, two colour sizes past the first.
    case 8: case 9: case 10: case 11:
      return static_cast<long>(chr::kHairColours + chr::kColourBytes * static_cast<std::size_t>(category - 8));
    default: break;
  }
  const std::size_t costume = chr::kCostume + chr::kCostumeColours;
  const int piece = chr::CostumePieceIndex(category);  // 12..22, with 16..19 sharing 12..15
  if (piece >= 0) return static_cast<long>(costume + chr::kColourBytes * static_cast<std::size_t>(piece));
  // These follow the costume piece colours: category 25 has index kCostumePieceCount + 2.
  if (category >= 23 && category <= 28)
    return static_cast<long>(costume + chr::kColourBytes * (chr::kCostumePieceCount + static_cast<std::size_t>(category - 23)));
  return -1;  // 1, 2, 4, 7 and everything above 28 keep their colour
}

void ApplyPartColourLinks(int slot, int character) {
  const CharacterRecord* record = GetCharacterSlot(character);
  const CSkinMeshInstance* instance = GetMeshInstance(slot);
  MeshMaterialBlock* block = instance ? GetMeshMaterialBlock(instance->MeshSlot) : nullptr;
  if (!record || !block) return;
  for (int i = 0; i < block->EntryCount(); ++i) {
    MaterialEntry& entry = block->entries[i];
    const bool skin = (entry.ByteAt(mtl::kSkinFlags) & kSkinBit) != 0;
    // Skin tone is copied before the link test, so a skin material gets it even without a colour
    // link.
    if (skin) entry.CopyIn(mtl::kToonAdjust, record->BytesAt(chr::kSkinToneBytes, mtl::kToonAdjustBytes),
                           mtl::kToonAdjustBytes);
    if (!entry.ByteAt(mtl::kColourLink)) continue;
    const long offset = skin ? static_cast<long>(chr::kSkinColour) : CharacterColourOffset(entry.Int32At(mtl::kColourCategory));
    // Must come before the cast below, which would turn -1 into a huge offset.
    if (offset < 0) continue;
    entry.CopyIn(mtl::kTexColourAdjust, record->BytesAt(static_cast<std::size_t>(offset), mtl::kColourBytes),
                 mtl::kColourBytes);
  }
}
