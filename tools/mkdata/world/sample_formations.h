#pragma once
// Where the sample dancers stand, in the stage's units: the catalogue's three
// initial-position presets (a wedge, a line and a column; x, y, z for the
// middle, the left and the right dancer), the first of which the sample
// projects start from, and the places the side dancers step to for the first
// chorus. The sample dances reach up to nine units to a side and ten to the
// front, so the dancers stand far enough apart that no two meet through each
// other in any of them; the content tests pose every frame of the sample
// projects to hold them to that.
namespace mkdata {

inline constexpr int kFormationCount = 3;
inline constexpr float kSampleFormations[kFormationCount][9] = {
    {0, 0, 0, -22, 0, -6, 22, 0, -6},
    {-20, 0, 0, 0, 0, 0, 20, 0, 0},
    {0, 0, 18, 0, 0, 0, 0, 0, -18},
};
// The wedge the sample projects start from.
inline constexpr int kSampleProjectFormation = 0;
// The side dancers' places over the first chorus, beside the middle one and
// a step further forward (x, z of the left one; the right one mirrors it).
inline constexpr float kChorusSideX = -20, kChorusSideZ = -1;

}  // namespace mkdata
