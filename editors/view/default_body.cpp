/*
 * Tests a slot's character record for three zero skin-tone bytes and overwrites its body with
 * fixed values; the store leaves two of those bytes nonzero, so the test then gives false.
 */
#include "editors/view/default_body.h"

#include "engine/character/body_shape.h"
#include "engine/character/character_layout.h"
#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"

namespace pindle {

void StoreDefaultBody(int slot) {
  CharacterRecord* r = GetCharacterSlot(slot);
  if (!r) return;
  struct Value {
    int slider, value;
    bool setter;
  };
  // Slider 6 has no entry. An entry marked false goes straight into the record: slider 3 puts 33
  // at kSliders + 12.
  constexpr Value kBody[] = {{0, 50, true},  {1, 50, false},  {2, 50, true},  {3, 33, false}, {4, 60, true},
                             {5, 60, true},  {7, 50, true},   {8, 50, true},  {9, 50, true},  {10, 33, true},
                             {11, 20, true}, {12, 50, true},  {13, 50, false}, {14, 50, false}, {15, 50, false}};
  for (const Value& v : kBody) {
    if (v.setter)
      ::SetSliderValue(slot, v.slider, v.value);
    else
      r->SetInt32At(chr::kSliders + 4 * static_cast<size_t>(v.slider), v.value);
  }
  // Read after the slider loop, so factors not replaced below keep what they held once the setters
  // had run.
  BodyShapeFactors f = GetBodyShapeFactors();
  f.height = 1.0;
  f.size = 1.0;
  f.neck = 0.00989;
  SetBodyShapeFactors(f);
  r->SetFloatAt(chr::kSkinColour, 1.0f);
  r->SetFloatAt(chr::kSkinColour + 4, 232.0f / 255.0f);
  r->SetFloatAt(chr::kSkinColour + 8, 224.0f / 255.0f);
  r->SetByteAt(chr::kSkinToneBytes, 0);
  r->SetByteAt(chr::kSkinToneBytes + 1, '0');
  r->SetByteAt(chr::kSkinToneBytes + 2, '?');
}

// A slot without a record gives false, like a character that needs no repair.
bool WrittenBeforeSliders(int slot) {
  const CharacterRecord* r = GetCharacterSlot(slot);
  return r && r->ByteAt(chr::kSkinToneBytes) == 0 && r->ByteAt(chr::kSkinToneBytes + 1) == 0 &&
         r->ByteAt(chr::kSkinToneBytes + 2) == 0;
}

}  // namespace pindle
