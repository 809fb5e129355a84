#pragma once
// The sample dances: their key poses, tempo, catalogue name and category, and
// the pose types they start and end in. gen_motions writes each as a motion
// with its mirrored twin, and the transition motions between the pose types;
// gen_catalog writes a dance item per entry.
#include <string>
#include <vector>

#include "tools/mkdata/motions/motion_poses.h"

namespace mkdata {

// Pose types a dance starts or ends in; their names are those the
// transition motions "<from>_to_<to>.anm" are built from.
enum DancePoseType { kPoseUpright = 0, kPoseLow = 1, kPoseArmsUp = 2, kPoseTypeCount = 3 };
// "intR_01", "intR_02", "intR_03".
const char* DancePoseTypeName(int type);
// The representative pose of a type: what a transition motion starts from and ends in.
Pose DancePoseTypePose(int type);

struct SampleDance {
  const char* name;  // display name (UTF-8)
  int category;      // 1..7 of the dance page
  int bpm;           // the tempo the motion is timed for
  int beats;
  int startType, endType;
  std::vector<KeyPose> keys;  // seconds at the dance's own tempo
  float thumbnailBeat;        // the beat whose pose tells the dance apart
};

// Every sample dance in content-number order (dance_001.anm is the first).
const std::vector<SampleDance>& SampleDances();

// The dance's native length in ticks of 1/120 s.
int DanceTicks(const SampleDance& d);

}  // namespace mkdata
