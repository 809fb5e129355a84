// Merging a part model's frame tree into a body model: the part's frames
// below its "Scene_Root" join the body's "Scene_Root" subtree by name, mesh
// containers move onto body frames that have none, the mesh material entries
// follow, and every skinned container's bone matrix pointers are pointed at
// the merged tree's frames again.
#pragma once

#include "engine/model/mesh/frames/skin_frame.h"
#include "engine/model/mesh/frames/skin_mesh_container.h"
#include "platform/d3dx/result.h"

// The frame both trees must have; the part's frames below it are merged.
inline constexpr char kSceneRootFrameName[] = "Scene_Root";

// Merges the source tree (part, mesh slot srcSlot) into the destination
// (body, mesh slot dstSlot). 1 on success; 0 when a root is null, either
// tree lacks "Scene_Root" or the source's has no child (nothing changed), when
// a source frame's parent cannot be found (frames merged until then stay), or
// when a bone of a container has no frame in the merged tree.
//
// A source frame whose name starts with "m_ey" and that brings a mesh
// container onto a body frame of the same name is renamed "m_ey_kuro" (its
// first container too) and joins as a frame of its own beside the body's; when
// the body already has "m_ey_kuro", the source frame's containers stay out
// like those of any frame whose body frame has containers (traced).
// A source frame whose physics block is enabled gives it to a body frame of
// the same name whose block is not.
// Material entries beyond the 256 a slot's list holds are left out (traced);
// the frames merge all the same. The meshes in the two slots (when they hold
// these trees) get new tree generations once both roots are found.
int MergeSceneRoot(SkinFrame* dstRoot, SkinFrame* srcRoot, int dstSlot, int srcSlot);

// Merges the source frame f (whose parent in the source tree is p), its
// children and its later siblings into the destination subtree (names are
// looked up in that subtree only). 1, or 0 when a parent is missing.
int MergeFrameInto(SkinFrame* dstSubtree, SkinFrame* f, SkinFrame* p);

// For every mesh container of the tree at `frame` (its siblings and children
// too): RebindContainerBoneMatrixPointers against `root`. S_OK or the first failure.
d3dx::HRESULT RebindBoneMatrixPointers(SkinFrame* frame, SkinFrame* root);
// A new bone matrix pointer array: per bone of the skin, the combined matrix
// of the frame of the bone's name in `root`. S_OK (also without skin),
// E_OUTOFMEMORY, or E_FAIL for a bone without a frame (the array is emptied).
d3dx::HRESULT RebindContainerBoneMatrixPointers(SkinMeshContainer* container, SkinFrame* root);
