// Frame copies for moving frames from one tree to another (the binary model
// reader's and the part merge's): the copy gets its own name buffer and the
// source's name, local matrix, loaded-local copies, alternative combined
// matrix, physics block and frame state; the source's mesh container chain
// moves to the copy (the source keeps none). The combined matrix starts as
// the identity (posing sets it) and the frame parameter block at its
// initial values.
#pragma once

#include "engine/model/mesh/frames/skin_frame.h"
#include "platform/d3dx/result.h"

// *out = a copy of the source with copies of all its children (and theirs),
// no sibling. E_OUTOFMEMORY when memory runs out part-way (what was copied
// hangs below *out); E_INVALIDARG for a null argument.
d3dx::HRESULT CopyFrameSubtree(SkinFrame** out, SkinFrame* source);
// As CopyFrameSubtree, and the copy's next sibling is a CopyFrameSubtree of
// the source's next sibling; siblings after that one are not copied.
d3dx::HRESULT CopyFrameWithNextSibling(SkinFrame** out, SkinFrame* source);
