#pragma once
// The dancer's head and the face parts laid on it. The head is an ellipsoid
// whose lower half narrows into a chin; eyes, eyebrows, mouth and mole are
// thin patches that follow the head's surface a hair's breadth above it,
// with the surface's own normals, so they read as drawn-on features rather
// than blobs. Being decals they take no self-shadow (MeshMaterial::selfShadow).
//
// Every face part can be built in each of its expressions with the same
// vertices in the same order (only positions move), so that the expressions
// serve as the part's morph targets:
// - eyes (whites and lashes, "m_ey%03d_objeye"): open, closed, smiling, wide;
// - the eye look part (irises, pupils and highlights, the same container
//   name, renamed "m_ey_kuro" when merged): per eye expression its own shape
//   and the four gaze shapes (up, down, towards +X, towards -X), always kept
//   inside the whites' outline of that expression;
// - eyebrows: neutral, raised, angry, worried;
// - mouth: closed smile, open "a", wide "i", round "o";
// - the mouth's lip-sync shapes, morph targets 250..255 of the mouth part:
//   "a", "i", "u", "e", "o" and the closed mouth they open from.
#include "tools/mkdata/shapes/skinned_mesh.h"

namespace mkdata {

inline constexpr int kEyeExpressions = 4;
inline constexpr int kBrowExpressions = 4;
inline constexpr int kMouthExpressions = 4;
// Lip-sync shapes a, i, u, e, o and closed, and the morph target of the first.
inline constexpr int kLipShapes = 6;
inline constexpr int kFirstLipShapeTarget = 250;
// Gaze shapes of the eye look part: own shape, +Y, -Y, +X, -X.
inline constexpr int kGazeShapes = 5;

// Adds the head (with nose and ears), rigid on the head bone.
void AddHead(SkinnedMesh& mesh, std::uint32_t material);

// A point on the head's front surface at (x, y), lifted along the normal.
d3dx::Vector3 OnHead(float x, float y, float lift);

// The colours the sample characters choose for a variant's irises and
// eyebrows (the parts draw the character's chosen colour, on a white tone).
d3dx::Color IrisColour(int variant);
d3dx::Color BrowColour(int variant);

SkinnedMesh BuildEyes(int variant, int expression);
SkinnedMesh BuildEyeLook(int variant, int expression, int gaze);
SkinnedMesh BuildBrows(int variant, int expression);
SkinnedMesh BuildMouth(int variant, int expression);
// Lip-sync shape 0..5 (a, i, u, e, o, closed) of the mouth.
SkinnedMesh BuildLipShape(int variant, int shape);
// A small beauty mark under the left eye.
SkinnedMesh BuildMole(int variant);
// The face accessory of star stickers on both cheeks (container prefix + variant).
SkinnedMesh BuildCheekStars(const char* prefix, int variant);

}  // namespace mkdata
