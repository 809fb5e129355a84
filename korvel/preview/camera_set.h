// The stage's camera set: the camera motion model in slot 147 with one
// animation set per camera item of the stage's set, whose frames carry the
// eyes and targets of the catalogue cameras.
#pragma once

#include <cstdint>
#include <string>

namespace korvel {

// Loads the camera files of the project's stage into slot 147: first the
// ".x" model with the items of set 1000 + n (the camera tab builds its tables
// from it), then the "_AC.x" model with the items of set n, which stays. Sets
// the scene-camera flag once the "_AC" model is loaded.
void LoadStageCameraSet();
// When the scene-camera flag is set: deletes instance 147 and frees mesh 147,
// clears the flag. Only slot 147 is touched, however many camera items the
// catalogue has.
void UnloadCameraSet();
int32_t IsSceneCameraActive();

void PauseCameraMotion();
// When a camera item is selected: plays 147 on track 0.
void PlayCameraMotion();

// Puts the motion of camera number n on track 0 of the camera model: the
// animation set of the camera's item among the items of the stage's moving
// model. Its name, or empty (the model's tracks untouched) when that model
// holds no set of the camera: a custom camera, a camera of the plain model,
// no camera set loaded.
std::string PutCameraMotionOnTrack(int32_t cameraNumber);

// The camera file "data/camera/Camera_StNN.x" (suffix ".x" or "_AC.x") of set n.
void FormatCameraFilePath(char* out, int size, int32_t cameraSet, const char* suffix);

}  // namespace korvel
