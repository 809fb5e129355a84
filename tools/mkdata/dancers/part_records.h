#pragma once
// The part files that let the character editors list the sample parts and
// the engine assemble characters from them, all written with the engine's
// own part record code:
// - one header ("<L>_<nnn>.XOJ") per listed part, in its category's folder;
//   the parts database registers it from the package. Parts with meshes name
//   their model and carry the layout of their mesh containers (names and
//   element starts), which the morphs of that part walk;
// - face morph targets "<L>_<nnn>_<iii>.vtx" (eye, eyebrow, mouth), and for
//   each eye the look companion "D_<nnn>_V.XOJ" with its gaze targets
//   "D_<nnn>_<iii>_<j>.vtx";
// - the face catalogue's expression sets "D_010_<iii>.vtx", "F_010_<iii>.vtx"
//   and "G_005_<iii>.vtx", taken from the expressions of part 0 of each, and
//   the face editor's parts: headers "D_010.XOJ", "F_010.XOJ" and "G_010.XOJ"
//   on the models of part 0, the sets "G_010_<iii>.vtx" and the look record
//   "D_010_V.XOJ" with its gaze targets;
// - own vertex files "<L>_<nnn>.vtx" of the body bases and the costume tops
//   and sets: the body-shape morph runs from the start record (body base 1,
//   a costume of 12..15) to the end record (body base 2, the costume's
//   partner of 16..19), as modelled to a fuller figure.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/dancers/dancer_parts.h"

namespace mkdata {

bool WritePartRecords(const std::filesystem::path& dataFolder, const std::vector<DancerPart>& parts,
                      std::string* error);

// A listed part: category letter and number, its display name (UTF-8 here,
// CP932 in the record), and whether it is a default: of every character
// (owner 0) or, for a costume part, of the preset character `owner`, whose
// default costume it belongs to.
struct PartListing {
  char letter;
  int number;
  const char* name;
  bool isDefault;
  int owner = 0;
};
const std::vector<PartListing>& SamplePartListing();

// The colour variations a listed part ships: those of its main material for a
// modelled costume part or accessory (costume_variations.h), else 1.
size_t PartVariationCount(int category, int number, const DancerPart* part);

}  // namespace mkdata
