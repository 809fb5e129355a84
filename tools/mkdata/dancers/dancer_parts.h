#pragma once
// The dancer's parts, each a separate skinned mesh over the one skeleton:
// body, eyes, eyebrows, mouth, front and rear hair, inner top and bottom,
// outer top and shoes. Every builder takes a variant number, so a category
// can ship several parts (shapes and colours differ per variant). Clothes are
// built from the body's own profiles pushed outwards, with the body's weights
// at the same place, so they follow every pose the body takes.
#include <string>
#include <utility>
#include <vector>

#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

// One shipped part model: its category letter and number (file name
// "<letter>_<nnn>", with a suffix for an eye's look companion), the folder
// below data/, its meshes and, for face parts, its morph targets.
struct DancerPart {
  char letter = 0;
  int number = 0;
  std::string folder;  // "body", "eye", "eyebrow", "mouth", "cos"
  std::vector<SkinnedMesh> meshes;
  std::string suffix;  // "_V" for the look companion of an eye part
  // Morph target i: the part's meshes in expression i (the same vertices as
  // `meshes`, moved); target 0 is the shape of `meshes` itself.
  std::vector<std::vector<SkinnedMesh>> morphs;
  // Morph targets beyond the expressions, by target number (the mouth's
  // lip-sync shapes).
  std::vector<std::pair<int, std::vector<SkinnedMesh>>> extraMorphs;
  // The look companion's gaze shapes: [morph target][own, +Y, -Y, +X, -X].
  std::vector<std::vector<std::vector<SkinnedMesh>>> gazeMorphs;
  std::string FileTitle() const;  // e.g. "M_001", "D_000_V"
};

// The container name an eye look part's mesh takes once merged onto a body
// that has the eye part's container of the same name.
inline constexpr const char* kEyeLookContainer = "m_ey_kuro";

// Every part the sample content ships, in a fixed order.
std::vector<DancerPart> BuildDancerParts();

// The parts a complete default dancer wears (number 0 of body, eye, eyebrow,
// mouth, hair, inner and outer wear and shoes; no accessory).
std::vector<SkinnedMesh> DefaultDancerMeshes(const std::vector<DancerPart>& parts);

// The end shape of the body-shape morph for a body or costume mesh: the
// chest, back, shoulders and arms fuller, pushed along the vertex normals by
// an amount that follows the bone weights (nothing below the waist, where
// bottoms and shoes, which have no morph of their own, are worn).
SkinnedMesh FullerFigure(const SkinnedMesh& mesh);

// The head frames the engine looks up, kept in every part model.
std::vector<int> HeadFrameBones();

}  // namespace mkdata
