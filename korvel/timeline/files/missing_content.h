#pragma once
// Which items of a loaded timeline block name content this installation does
// not have. The content-missing flag is worked out again from the engine's
// content tables on every load, whatever the file says: a dance without a
// motion file, an effect or camera of length 0, and a custom camera whose
// file name matches none of the user's cameras are flagged; installed
// content is not. Custom cameras get the number of the camera that matches
// their file name (a custom camera saved without a name, as old projects
// store them, is there when its number is). Faces that were not found by name (number -1) are not
// flagged but raise their warning.
#include <string>
#include <vector>

#include "korvel/timeline/files/timeline_block.h"

struct CustomCameraTable;

namespace korvel::timeline {

// Recomputes the flag and the custom camera numbers of the block's dance,
// effect and camera items and returns the warnings to show (UTF-8), at most
// one per kind in the order dance, face, effect, camera. cameras may be null
// (no custom cameras).
std::vector<std::string> MarkMissingContent(TimelineBlock& block, const CustomCameraTable* cameras);

// The flag of one custom camera item worked out again as a load does (its
// number follows its file name); other items keep theirs, since only the
// user's cameras come and go while the program runs. Nothing for null.
void UpdateItemContentFlag(DragItem* item, const CustomCameraTable* cameras);

}  // namespace korvel::timeline
