#pragma once
// Where the sample stages' cameras look from and at over their motion: the
// moving model's cameras 1 to 3 (a swing round the front, a ride in closer
// and higher, a crane rising) and the plain model's front view (camera 0).
// gen_cameras keys the camera motions from these, and the catalogue's
// camera pictures are drawn through them.
#include "platform/math/math.h"

namespace mkdata {

struct CameraPose {
  d3dx::Vector3 eye, target;
};

// Camera `camera` (0 the plain front view, 1..3 the moving ones) of stage set
// `set` at u from 0 to 1 over its motion.
CameraPose SampleCameraAt(int set, int camera, float u);

}  // namespace mkdata
