// The per-frame work on a character's body and costume meshes: the body
// shape morph of the body and of the worn tops and sets, and the colour
// links that give every linked material the character's colour.
#pragma once

// The body (part type 0) between the parts database's two body-shape records,
// and each worn inner or outer top or set (part types 12..15) between its
// record and the record of the same number in category + 4, by the
// character's body-shape weight.
void UpdateBodyAndCostumeMorphs(int slot, int character);

// Every material entry of the instance's mesh: a skin material takes the
// character's skin-tone bytes, and a colour-linked one the character's colour
// for its colour category (the skin colour for a skin material; categories
// 12..15 share their colour with 16..19; some categories have none).
void ApplyPartColourLinks(int slot, int character);

// The record offset of the character colour a material of the category takes,
// or -1 when the category has none.
long CharacterColourOffset(int category);
