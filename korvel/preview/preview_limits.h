// Compile-time values of Korvel's scene operations and preview, in one place.
#pragma once

#include <cstdint>

namespace korvel {

// Base speeds: the content's own clock runs at 0.631578947368421 of the
// editor's seconds; characters and effects are a further 1 / 0.8 faster.
inline constexpr double kStageBaseSpeed = 0.631578947368421;
inline constexpr double kCharacterBaseSpeed = 0.631578947368421 / 0.8;
inline constexpr double kEffectBaseSpeed = kCharacterBaseSpeed;

// Body mesh slot offsets of the costume pieces that carry a vertex morph:
// inner top, inner set, outer top, outer set.
inline constexpr int kCostumeMorphSlotOffset[4] = {9, 10, 11, 12};
// Costume categories with a vertex morph, and the distance to the category
// that holds their morph targets.
inline constexpr int kCostumeMorphCategory[4] = {12, 13, 14, 15};
inline constexpr int kCostumeMorphTargetDistance = 4;
// Body base records of the parts database between which the body morphs.
inline constexpr int kBodyMorphFromCategory = 1;
inline constexpr int kBodyMorphToCategory = 2;

// Catalogue faces whose expression every character carries (numbers below this).
inline constexpr int kCarriedFaceCount = 20;
// The frame-scale entry that is the character's global scale.
inline constexpr char kGlobalScaleFrame[] = "DanceBiped_GlobalSRT";

// Effect instances of the timeline, 0..9, and the stage's preloaded effect
// meshes 1..3 (slot 167 + n).
inline constexpr int kEffectInstanceCount = 10;
inline constexpr int kStageEffectMeshBase = 167;
inline constexpr int kFirstStageEffectMesh = 1;
inline constexpr int kLastStageEffectMesh = 3;
inline constexpr int kEngineSlotCount = 256;

// Stage numbers of the effects' stage kinds: any stage, and the run that
// shares one kind.
inline constexpr int32_t kNoStage = 999;
inline constexpr int32_t kSharedStageKindFirst = 6;
inline constexpr int32_t kSharedStageKindLast = 9;
// Stages whose depth of field starts from 1.4 rather than 2.
inline constexpr int32_t kNearFocusStages[2] = {3, 4};
inline constexpr double kNearFocusBase = 1.4;
inline constexpr double kDefaultFocusBase = 2.0;
// The draw group of stages and effects as scene objects.
inline constexpr int16_t kSceneObjectDrawGroup = 12;

// Camera files of the stage camera sets, "data/camera/Camera_StNN.x" and
// the "_AC" variant.
inline constexpr char kCameraFolder[] = "data/camera/";
inline constexpr char kCameraFilePrefix[] = "Camera_St";

// The custom camera editor's home, where its camera goes back to.
inline constexpr double kHomeEye[3] = {0.0, 16.0, 30.0};
inline constexpr double kHomeTarget[3] = {0.0, 10.0, 0.0};
inline constexpr double kHomeFov = 40.0;
// The plain view: what the fixed camera shows with no camera item (a new
// project's view), and where Space takes the mouse camera back to. It stands
// back from the editor's home along the same line of sight, so that three dancers at the first initial-position preset of the
// sample content, a wedge 44 units wide, dance whole inside a 16:9 picture
// (the preview's, and the movie's unless 4:3 is chosen); from the home the
// side dancers stand half outside it and a raised hand leaves it at the top.
inline constexpr double kPlainViewEye[3] = {0.0, 17.0, 48.0};
inline constexpr double kPlainViewTarget[3] = {0.0, 9.0, 0.0};
inline constexpr double kPlainViewFov = kHomeFov;

// Tracking flags of a camera item.
inline constexpr uint32_t kTrackCharacter0 = 0x10000;
inline constexpr uint32_t kTrackCharacter1 = 0x20000;
inline constexpr uint32_t kTrackCharacter2 = 0x40000;
inline constexpr uint32_t kTrackEyeFollows = 0x80000;
inline constexpr uint32_t kLockAxisX = 0x400000;
inline constexpr uint32_t kLockAxisY = 0x800000;
inline constexpr uint32_t kLockAxisZ = 0x1000000;
// Bones a tracking camera follows, by bone kind; kind 5 tracks at floor height.
inline constexpr const char* kTrackedBones[6] = {
    "DanceBiped_HeadEnd", "DanceBiped_Lumbar4",  "DanceBiped_COG",
    "DanceBiped_LeftHand", "DanceBiped_RightHand", "DanceBiped_Hip",
};
inline constexpr int kFloorTrackedBone = 5;

// The stage screen's render texture is this size on each side; a projected
// picture loads into the first free texture slot from kStageScreenFirstTextureSlot.
inline constexpr int kStageScreenTextureSize = 1024;
inline constexpr int kStageScreenFirstTextureSlot = 65;
// Event videos are numbered from project data; the list holds at most this many.
inline constexpr int kMaxEventMovies = 256;

}  // namespace korvel
