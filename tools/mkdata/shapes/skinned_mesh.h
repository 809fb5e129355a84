#pragma once
// A skinned triangle mesh in the dancer's bind pose, with the shape builders
// the part generators use: tubes swept along a polyline of stations (limbs,
// torso, clothes) and ellipsoids (head, hands, eyes). Vertices are shared
// around every ring, so normals accumulated from the faces come out smooth.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/math.h"

namespace mkdata {

// Bone influences of a vertex: (bone index in the rig, weight), weights summing to 1.
using Weights = std::vector<std::pair<int, float>>;

struct MeshMaterial {
  d3dx::Color diffuse{1, 1, 1, 1};
  float power = 20;
  d3dx::Color specular{0.2f, 0.2f, 0.2f, 1};
  d3dx::Color emissive{0, 0, 0, 1};
  std::string texture;  // file name relative to the model's folder, or empty
  // How the material list draws it: takes the character's colour of the
  // part's colour category (the skin colour for skin), with an outline.
  bool colourLink = false;
  // The character's chosen colour is the whole of its colour (hair, irises,
  // eyebrows): its tone is white, so the colour link shows the chosen colour
  // as chosen. The diffuse still gives the outline's shade.
  bool chosenColour = false;
  bool skin = false;
  bool outline = false;
  // Drawn with the two-tone (toon) shading.
  bool toon = false;
  d3dx::Color outlineColour{0, 0, 0, 1};
  // Darkened where the model shades itself. Lit surfaces self-shadow; a decal
  // lying a hair above another surface does not, or it would catch that
  // surface's shadow as speckles.
  bool selfShadow = false;
  // Above 0: the material glows, with this power in the glare's glow draw
  // (it is drawn in the ordinary passes as well).
  float glowPower = 0;
  // Drawn in the translucent phase, blended by its texture's alpha.
  bool translucent = false;
  // Above 0: the texture is a flip-book of this many equal cells, read left
  // to right and top to bottom in rows of flipColumns, over flipSeconds from
  // the start of the model's clock (a looping model's repeats it).
  int flipFrames = 0;
  int flipColumns = 1;
  float flipSeconds = 0;
};

struct SkinnedMesh {
  std::string name;  // mesh container (and frame) name
  std::vector<d3dx::Vector3> positions;
  std::vector<d3dx::Vector3> normals;  // filled by ComputeNormals
  std::vector<d3dx::Vector2> uvs;      // empty, or one per vertex
  std::vector<Weights> weights;        // one per vertex
  std::vector<std::array<std::uint32_t, 3>> triangles;
  std::vector<std::uint32_t> faceMaterial;  // one per triangle
  std::vector<MeshMaterial> materials;
};

// One cross-section of a tube: centre, the two half-widths (u along the
// tube's side direction, v across), and the bone weights of its vertices.
struct Station {
  d3dx::Vector3 centre;
  float ru;
  float rv;
  Weights weights;
};

// A joint of a bone chain at position t along a tube: from t on, `bone`
// carries the tube, blended with the previous bone over +-blend around t.
struct ChainJoint {
  float t;
  int bone;
};

// Weights at t along a chain: the bone of the segment, smoothly blended with
// its neighbour inside the blend zone of the nearest joint.
Weights ChainWeights(const std::vector<ChainJoint>& chain, float t, float blend);
// A single bone with weight 1.
Weights Rigid(int bone);

// Adds a tube through the stations (at least two) with `segments` vertices per
// ring; `side` is the direction that ru measures (made perpendicular to the
// tube at each station). Ends are closed with a rounded cap when asked.
void AddTube(SkinnedMesh& mesh, const std::vector<Station>& stations, d3dx::Vector3 side,
             int segments, std::uint32_t material, bool capStart, bool capEnd);

// Adds an ellipsoid with `rings` latitude rings and `segments` per ring, whose
// axes are the rows of `axes` (unit vectors) scaled by `radii`.
void AddEllipsoid(SkinnedMesh& mesh, d3dx::Vector3 centre, d3dx::Vector3 radii,
                  const std::array<d3dx::Vector3, 3>& axes, int rings, int segments,
                  std::uint32_t material, const Weights& weights);
// The model-space axes.
std::array<d3dx::Vector3, 3> WorldAxes();

// Adds a flat strip along a polyline (for brows and the mouth): width w
// across, lying in the plane facing `normal`.
void AddStrip(SkinnedMesh& mesh, const std::vector<d3dx::Vector3>& line, d3dx::Vector3 normal,
              float width, float thickness, std::uint32_t material, const Weights& weights);

// Face-area weighted vertex normals.
void ComputeNormals(SkinnedMesh& mesh);

// Adds a material and returns its index.
std::uint32_t AddMaterial(SkinnedMesh& mesh, d3dx::Color diffuse, float power = 20,
                          float specular = 0.15f);

}  // namespace mkdata
