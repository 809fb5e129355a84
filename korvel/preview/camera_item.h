// A camera item of the camera row taking the camera: the camera model plays
// the item's motion alone and the fixed camera takes the item's view.
#pragma once

#include <cstdint>

namespace korvel {

// Item `index` of the camera row's list (the host's CameraTrackList) becomes
// the camera: the camera model is shown with track 1 off and the weights 1
// and 0, a catalogue camera's motion goes on track 0 at the given speed, and
// the item is selected with its view at the frame that waits for the camera
// (else the current one) held by the axis locks and given to the fixed
// camera, with fov as its field of view. An index the list does not have
// leaves the camera as it is.
void PrepareCameraItem(int32_t index, double speed, double fov);

}  // namespace korvel
