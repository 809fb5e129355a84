#pragma once
// The binary part models (".XB") the engine assembles characters from, and
// the vertex order they share with every other file of a part.
//
// The engine's conversion to indexed skinning reorders a skinned mesh's
// vertices (in the order its bone-palette groups first use them, a vertex
// shared by two groups duplicated) and its faces (group by group). Morph
// targets address the vertices of the mesh as drawn, so the parts are first
// put into that order themselves: the text model, the binary model and every
// vertex file then index one and the same vertex list.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/dancers/dancer_parts.h"
#include "tools/mkdata/files/xtext_writer.h"

namespace mkdata {

// The text model of a part as the generator writes it (materials untoned:
// toning changes neither vertices nor faces).
XModel PartModel(const DancerPart& part, const std::vector<SkinnedMesh>& meshes);

// Reorders every part's meshes, morph targets and gaze targets into the
// order the conversion gives them, so that converting them again changes
// nothing; false with a message when the order does not settle.
bool OrderPartsForSkinning(std::vector<DancerPart>& parts, std::string* error);

// The binary model image of a text model, converted as a model load
// converts it (for a device with vertex shaders).
bool BinaryModelImage(const std::string& xText, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace mkdata
