#pragma once
// The sample stages as the catalogue lists them: stage n uses camera set n
// (the files "Camera_StNN", NN = n + 1) and the effects of group n.
namespace mkdata {

struct SampleStage {
  const char* meshPath;  // the model, under data/stage/
  const char* name;      // display name (UTF-8)
};

inline constexpr SampleStage kSampleStages[] = {
    {"data/stage/stage_000.x", "木のステージ"},
    {"data/stage/stage_001.x", "街の広場"},
    {"data/stage/stage_002.x", "夜の通り"},
};
inline constexpr int kCameraSetCount = 3;
static_assert(sizeof kSampleStages / sizeof kSampleStages[0] == kCameraSetCount, "one camera set per stage");

}  // namespace mkdata
