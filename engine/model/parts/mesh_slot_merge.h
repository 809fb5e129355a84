// Merging one slot's model into another's as a whole: a check that the two
// frame trees can be merged, the merge of the frames (with their containers
// and material entries) and of the animation sets, and the rebuild that the
// merged model needs before it is drawn. The character assembly merges its
// parts the same way; small multi-part views (the tab preview's face) go
// through these entry points by slot number.
#pragma once

#include "platform/d3dx/result.h"

// Whether the model in srcSlot can be merged into the model in dstSlot: both
// slots hold a model whose tree has "Scene_Root", the source's has frames
// below it, every one of those frames has a name, and every bone of the
// source's skinned containers names a frame of one of the two trees.
bool FrameHierarchiesFit(int dstSlot, int srcSlot);

// The source tree merged into the destination's at "Scene_Root"
// (MergeSceneRoot): 1, or 0 when either slot is empty or the merge failed.
int MergeMeshFrames(int dstSlot, int srcSlot);

// The source model's animation sets join the destination's: a destination
// set of the same name gains the source's animations of frames it does not
// animate yet, every other source set is added after the destination's, and
// the destination's controller is bound to its (merged) tree again. 1 (also
// when the source has no sets); 0 when a slot is empty or a controller or set
// cannot be made (the destination keeps its controller then).
int MergeMeshAnimation(int dstSlot, int srcSlot);

// After merging into the slot's model: its draw tables are collected again,
// and the slot's instance, when there is one, takes the model's controller
// afresh. S_OK, E_FAIL for an empty slot, or the failure of the rebuild.
d3dx::HRESULT RebuildSkinMesh(int slot);
