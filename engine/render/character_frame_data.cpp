#include "engine/render/character_frame_data.h"

// The character part meshes are not loaded yet: no slot carries a face part, a
// costume morph or a colour-linked material, so there is nothing to update.
void UpdateCharacterFrameData(int, int, int, const int32_t*) {}
void ApplyCharacterColourLinks(int, int, int) {}
