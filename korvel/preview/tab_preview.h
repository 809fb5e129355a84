// The tab preview: while the user presses on a thumbnail of the dance, effect
// or camera tab, a small window follows the cursor and shows the item moving,
// drawn by window render slot 1 from a mini-scene in slots 138..141 — a dance
// on the neutral model, an effect on the current stage beside the neutral
// model, a camera move around the current stage, or the face editor's face
// (its parts merged into one model in 138) blending into a new expression.
// The view keeps its own camera, lights and clear colour, and leaves the main
// preview's as they were.
//
// User-interface thread only; the loaders run between frames, the render
// callback under the frame lock and the scene lock.
#pragma once

#include <cstdint>

#include "korvel/preview/camera_viewpoint.h"

class CharacterRecord;
class MorphTable;
class PartRecord;

namespace korvel {

// Pages of the side panel the mini-scene tells apart.
enum TabPreviewPage : int32_t {
  kPageOther = 0,
  kPageDance = 1,
  kPageFace = 2,
  kPageEffect = 3,
  kPageCamera = 4,
};

// What the mini-scene holds.
enum TabPreviewState : int32_t {
  kTabPreviewEmpty = 0,
  kTabPreviewNeutralModel = 1,  // the neutral model in slot 138
  kTabPreviewEffect = 2,        // an effect with the neutral model and the stage
  kTabPreviewFace = 3,
  kTabPreviewCamera = 4,        // a camera with the model and stage (also while an effect is built)
};

// Custom cameras are shown as item 10000 + n.
inline constexpr int32_t kCustomCameraItemBase = 10000;

// Stores the slot, the grey background and the view's
// two lights; 0 when the slot's back buffer cannot be fetched, else 1.
int InitThumbnailWindow(int slot);
// Frees the application's motion buffers; from now on the view draws.
void SetTabPreviewReady();
// Loads catalogue item index of the side panel's current page (dance,
// effect or camera; other pages load nothing), shown when visible is 1.
void LoadTabPreview(int32_t index, int32_t visible);
// The neutral model in 139 and the stage in 140 (a custom camera's drag).
void LoadIdlePreview(int32_t visible);
// End of a drag: slot 1's render callback cleared, 138..140 emptied.
void ClearTabPreview();
// New project: item 0, 138..140 emptied.
void ResetTabPreview();
// The state alone back to empty (the slots stay).
void ResetTabPreviewState();
void SetThumbnailBackground(int32_t r, int32_t g, int32_t b);

// The loaders one by one (LoadTabPreview picks one by page).
void LoadDancePreview(int32_t index, int32_t visible);
void LoadEffectPreview(int32_t index, int32_t visible);
void LoadCameraPreview(int32_t index, int32_t visible);

// The face editor's face: parts points at four records in a row — eye,
// eyebrow, mouth and the eye's look part — whose models are loaded into
// 138..141, coloured, and merged into the eye's model in 138 (a part whose
// tree does not fit takes the eye's model with it). The look record's first
// container name becomes "m_ey_kuro", as the merge names its mesh. Null loads
// nothing. The second argument is not used. The look record is kept (until
// the next load or clear): the blend moves the look part with the eye.
void LoadFacePreview(int32_t index, int32_t unused, PartRecord* parts);
// The face editor's morph targets and its face: a record whose first face
// slot holds the worn eye, eyebrow and mouth parts, their previous and current
// expressions and the blend weights, which the view blends and writes back
// every frame. Either null switches the blend off. Neither is owned.
void SetFacePreviewData(MorphTable* table, CharacterRecord* face);
// Starts the face's blend towards its current expressions: over `seconds`
// (the editor gives 1.0), or at once for 0.
void SetFacePreviewBlendTime(double seconds);

// Slot 1's callbacks, and their registration with the window.
void RenderThumbnailWindow();
int RestoreThumbnailWindow();
int LostThumbnailWindow();
void RegisterThumbnailWindowCallbacks(void* window);
// Slot 1 lets go of a window that is closing or going away: when the slot
// still presents into it, its window and callbacks are cleared, so that no
// frame is presented into a window that no longer exists.
void ReleaseThumbnailWindow(void* window);

// The view's camera for this frame, from the page and the shown camera;
// hands the main camera to the idle pump while the preview camera is on.
void UpdateTabPreviewCamera();

// The view's own camera starts at eye (0, 10, 30), target (0, 10, 10), 40 degrees.
struct TabPreviewView : CameraViewpoint {
  TabPreviewView() : CameraViewpoint{{0, 10, 30}, {0, 10, 10}, 40} {}
  int32_t state = 0;
  int32_t item = 0;
  int32_t ready = 0;
  int32_t background[3] = {128, 128, 128};
  int32_t depthFlag = 1;
  int32_t customStep = 0;  // the custom camera path's step counter
  double faceBlendTime = 1.0;  // seconds left of the face's blend
};
TabPreviewView GetTabPreviewView();
// Everything back to the start values (tests).
void ResetTabPreviewView();

}  // namespace korvel
