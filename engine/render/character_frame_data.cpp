#include "engine/render/character_frame_data.h"

#include "engine/limits.h"
#include "engine/model/parts/face_part_morphs.h"
#include "engine/model/parts/part_colour_links.h"
#include "engine/render/frame_scene.h"

namespace {

// The character a slot is drawn as this frame: the frame's own, or the slot's
// when the frame names none; -1 for a slot without one.
int CharacterOf(int slot, int character) {
  if (!FrameScene::Exists(slot)) return -1;
  const int c = character >= 0 ? character : FrameScene::Character(slot);
  return c >= 0 && c < kCharacterSlotCount ? c : -1;
}

}  // namespace

void UpdateCharacterFrameData(int first, int end, int character, const int32_t gaze[3]) {
  for (int s = first; s < end; ++s)
    if (const int c = CharacterOf(s, character); c >= 0) UpdateFacePartCrossFades(s, c, gaze && gaze[c] != 0);
  for (int s = first; s < end; ++s)
    if (const int c = CharacterOf(s, character); c >= 0) UpdateBodyAndCostumeMorphs(s, c);
}

void ApplyCharacterColourLinks(int first, int end, int character) {
  for (int s = first; s < end; ++s)
    if (const int c = CharacterOf(s, character); c >= 0 && FrameScene::MeshLoaded(s)) ApplyPartColourLinks(s, c);
}
