// The body a character file gets when it was written before the body sliders
// existed (its three skin-tone bytes all 0): both editors' Open repairs such
// a character the same way.
#pragma once

namespace pindle {

// True when the slot's three skin-tone bytes are all 0.
bool WrittenBeforeSliders(int slot);
// The default body: sliders through their setters where the body shape
// follows them, the others stored as they are, the body factors, the skin
// colour and the tone bytes 0, '0', '?'.
void StoreDefaultBody(int slot);

}  // namespace pindle
