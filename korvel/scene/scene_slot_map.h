// Where the preview scene keeps its models in the engine's slot tables. The
// mesh slot, the instance slot and the scene-object number of a model are the
// same number.
#pragma once

namespace korvel {

// First slot of each character; the first is the character's body instance.
inline constexpr int kCharacterFirstSlot[3] = {0, 46, 92};
// The tab preview's mini-scene.
inline constexpr int kTabPreviewFirstSlot = 138;
inline constexpr int kTabPreviewLastSlot = 141;
// The stage and its camera model.
inline constexpr int kStageSlot = 142;
inline constexpr int kStageCameraSlot = 147;
// Effect meshes the stage preloads.
inline constexpr int kStageEffectFirstSlot = 168;
inline constexpr int kStageEffectLastSlot = 170;
// Effect instances of the timeline.
inline constexpr int kTimelineEffectFirstSlot = 171;
inline constexpr int kTimelineEffectLastSlot = 180;

// The body instance of character 0..2.
constexpr int CharacterBodySlot(int character) { return kCharacterFirstSlot[character]; }

}  // namespace korvel
