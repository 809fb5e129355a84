#include "tools/mkdata/dancers/dancer_hair.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Color;
using d3dx::Vector3;

const Color kHair[] = {{0.36f, 0.2f, 0.12f, 1}, {0.13f, 0.13f, 0.22f, 1}, {0.9f, 0.72f, 0.4f, 1}};


// The hair's material: it takes the character's hair colour, with an outline,
// and shades itself.
std::uint32_t HairMaterial(SkinnedMesh& m, int variant) {
  const std::uint32_t hair = AddMaterial(m, kHair[variant % 3], 40, 0.35f);
  m.materials[hair].colourLink = m.materials[hair].chosenColour = true;
  m.materials[hair].outline = true;
  m.materials[hair].selfShadow = true;
  return hair;
}

// [SECTION] The cap of the front hair

// The cap is an ellipsoid shell around the head; below its equator the hair
// falls straight down (flaring a little), so it hangs beside the face.
const Vector3 kCapCentre{0, 14.62f, 0.0f};
const Vector3 kCapRadii{1.28f, 1.38f, 1.32f};

// The fringe ends in pointed strands, this many around the head (those over
// the forehead show).
constexpr int kFringeStrands = 28;
static_assert(kFringeStrands % 4 == 0, "a quarter of the way round ends on a strand's tip");
constexpr int kStrandsPerQuarter = kFringeStrands / 4;
// The cap's columns per strand, so that the lower edge runs through every tip
// and every notch exactly. The front half, which the face previews see up
// close, takes one on each flank as well: the strands keep their curved
// flanks there, and the facets stay fine enough that the outline shell does
// not show through the cap near its silhouette. The back half, seen only
// from afar, takes the tips and notches alone.
constexpr int kFrontColumnsPerStrand = 4, kBackColumnsPerStrand = 2;
constexpr int kCapColumns = 2 * kStrandsPerQuarter * (kFrontColumnsPerStrand + kBackColumnsPerStrand);
// Rows from the crown to the lower edge. The inner shell shows only as a thin
// band under the edge (the head fills the rest), so it takes fewer; both end
// on the edge itself, where the rim joins them column for column.
constexpr int kCapOuterRows = 18, kCapInnerRows = 4;

// Longitude of cap column k (0 at the front, the first quarter towards +X).
float CapColumnAngle(int k) {
  constexpr int front = kStrandsPerQuarter * kFrontColumnsPerStrand;  // front to side
  constexpr int back = 2 * kStrandsPerQuarter * kBackColumnsPerStrand;  // across the back
  float strands;
  if (k <= front)
    strands = float(k) / kFrontColumnsPerStrand;
  else if (k <= front + back)
    strands = kStrandsPerQuarter + float(k - front) / kBackColumnsPerStrand;
  else
    strands = 3 * kStrandsPerQuarter + float(k - front - back) / kFrontColumnsPerStrand;
  return 2 * d3dx::kPi * strands / kFringeStrands;
}

// Height of the hair's lower edge at longitude phi (0 at the front, positive
// towards +X): the fringe over the forehead, the bob at the sides, lower at
// the back.
float HairEdge(int variant, float phi) {
  phi = std::remainder(phi, 2 * d3dx::kPi);  // -pi..pi
  const float a = std::fabs(phi);
  const float front = SmoothStep((1.05f - a) / 0.4f);
  // Pointed strands: t runs 0..1 across each strand, the tip at 0.5 (the
  // front, phi = 0, is a tip).
  const float t = phi / (2 * d3dx::kPi) * kFringeStrands + 0.5f;
  const float tooth = std::pow(1 - std::fabs(2 * (t - std::floor(t)) - 1), 1.5f);
  float fringe, side, back;
  // The fringes end above the brows, so that the eyes show from the stage
  // cameras, the rising ones too (lower fringes hid them in many frames).
  if (variant % 3 == 0) {
    fringe = 15.14f - 0.14f * tooth;
    side = 13.55f;
    back = 13.35f;
  } else if (variant % 3 == 2) {
    // Cut straight across the brow, long and straight at the sides and back.
    fringe = 15.1f - 0.03f * tooth;
    side = 12.85f;
    back = 12.55f;
  } else {
    // Swept towards the left, longer on that side.
    fringe = 15.2f - 0.3f * SmoothStep((phi + 0.7f) / 1.4f) - 0.07f * tooth;
    side = 13.9f;
    back = 13.55f;
  }
  const float lower = side + (back - side) * SmoothStep((a - 1.6f) / 0.8f);
  return front * fringe + (1 - front) * lower;
}

// A point of the cap's outer surface on column phi at path fraction f from
// the crown (0) to the lower edge (1).
Vector3 CapPoint(int variant, float phi, float f) {
  const float edge = HairEdge(variant, phi);
  const float c = kCapCentre.y;
  const float endAngle = edge >= c ? std::acos(std::min(1.0f, (edge - c) / kCapRadii.y)) : d3dx::kPi / 2;
  const float drop = edge >= c ? 0 : c - edge;
  constexpr float kArcRadius = 1.35f;  // turns the cap's angle into a path length
  const float total = endAngle * kArcRadius + drop;
  const float along = f * total;
  // Over the forehead the fringe draws in towards the brow as it nears its
  // edge, so that it lies on the forehead rather than standing out over the
  // eyes when the head tips forward or a camera looks down on it.
  const float front = SmoothStep((1.05f - std::fabs(std::remainder(phi, 2 * d3dx::kPi))) / 0.4f);
  const float hug = 1 - 0.07f * front * f * f;
  const float sx = std::sin(phi) * hug, cz = std::cos(phi) * hug;
  if (along <= endAngle * kArcRadius) {
    const float alpha = along / kArcRadius;
    return kCapCentre + Vector3{kCapRadii.x * std::sin(alpha) * sx, kCapRadii.y * std::cos(alpha),
                                kCapRadii.z * std::sin(alpha) * cz};
  }
  const float d = along - endAngle * kArcRadius;
  const float flare = 1 + 0.05f * d;
  return kCapCentre + Vector3{kCapRadii.x * flare * sx, -d, kCapRadii.z * flare * cz};
}

// The cap as a shell with thickness: outer surface, inner surface facing in,
// and the rim joining their lower edges.
void AddHairCap(SkinnedMesh& m, int variant, std::uint32_t material) {
  constexpr int kColumns = kCapColumns;
  constexpr int kRows[2] = {kCapOuterRows, kCapInnerRows};
  const Weights w = Rigid(HeadBone());
  const auto add = [&](Vector3 p) {
    m.positions.push_back(p);
    m.weights.push_back(w);
    return std::uint32_t(m.positions.size() - 1);
  };
  const auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.triangles.push_back({a, b, c});
    m.faceMaterial.push_back(material);
  };
  const auto inner = [](Vector3 p) {
    return Vector3{kCapCentre.x + (p.x - kCapCentre.x) * 0.93f, p.y, kCapCentre.z + (p.z - kCapCentre.z) * 0.93f};
  };
  std::uint32_t rows[2];
  std::uint32_t poles[2];
  for (int shell = 0; shell < 2; ++shell) {
    poles[shell] = add(kCapCentre + Vector3{0, kCapRadii.y, 0});
    rows[shell] = std::uint32_t(m.positions.size());
    for (int r = 1; r <= kRows[shell]; ++r)
      for (int k = 0; k < kColumns; ++k) {
        const Vector3 p = CapPoint(variant, CapColumnAngle(k), float(r) / float(kRows[shell]));
        add(shell == 0 ? p : inner(p));
      }
  }
  const auto at = [&](int shell, int r, int k) {
    return rows[shell] + std::uint32_t((r - 1) * kColumns + (k % kColumns));
  };
  // Columns run from +Z towards +X and rows downwards: seen from outside,
  // (upper k, lower k, lower k + 1) turns counter-clockwise, the front of a
  // face; the inner shell takes the opposite order.
  for (int shell = 0; shell < 2; ++shell)
    for (int k = 0; k < kColumns; ++k) {
      const bool out = shell == 0;
      const std::uint32_t a = at(shell, 1, k), b = at(shell, 1, k + 1);
      if (out) tri(poles[shell], a, b); else tri(poles[shell], b, a);
      for (int r = 1; r < kRows[shell]; ++r) {
        const std::uint32_t u0 = at(shell, r, k), u1 = at(shell, r, k + 1), l0 = at(shell, r + 1, k),
                            l1 = at(shell, r + 1, k + 1);
        if (out) {
          tri(u0, l0, l1);
          tri(u0, l1, u1);
        } else {
          tri(u0, l1, l0);
          tri(u0, u1, l1);
        }
      }
    }
  // The rim, with vertices of its own so the shells keep their smooth normals.
  const std::uint32_t rim = std::uint32_t(m.positions.size());
  for (int k = 0; k < kColumns; ++k) {
    add(m.positions[at(0, kRows[0], k)]);
    add(m.positions[at(1, kRows[1], k)]);
  }
  for (int k = 0; k < kColumns; ++k) {
    const std::uint32_t o0 = rim + 2 * std::uint32_t(k), i0 = o0 + 1;
    const std::uint32_t o1 = rim + 2 * std::uint32_t((k + 1) % kColumns), i1 = o1 + 1;
    tri(o0, i1, o1);
    tri(o0, i0, i1);
  }
}

// A tapering, flattened strand along a path (rigid on the head unless the
// caller weights it otherwise).
void AddStrand(SkinnedMesh& m, const std::vector<Vector3>& path, float width, float thickness, Vector3 side,
               std::uint32_t material) {
  std::vector<Station> st;
  const int steps = 4;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (int k = 0; k < steps; ++k) {
      const float f = (float(i) + float(k) / steps) / float(path.size() - 1);
      const float taper = 1 - 0.85f * f * f;
      st.push_back({path[i] + (path[i + 1] - path[i]) * (float(k) / steps), width * taper, thickness * taper,
                    Rigid(HeadBone())});
    }
  st.push_back({path.back(), width * 0.15f, thickness * 0.15f, Rigid(HeadBone())});
  AddTube(m, st, side, 10, material, true, true);
}

}  // namespace

d3dx::Color HairColour(int variant) { return kHair[variant % 3]; }

SkinnedMesh BuildHairFront(int v) {
  SkinnedMesh m;
  m.name = ContainerName("hair_I", v);
  const std::uint32_t hair = HairMaterial(m, v);
  AddHairCap(m, v, hair);
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildHairSide(int v) {
  SkinnedMesh m;
  m.name = ContainerName("hair_J", v);
  const std::uint32_t hair = HairMaterial(m, v);
  // Two locks along the front edges of the bob: 0 curling in under the chin
  // line, 1 long and straight down to the chest, 2 short wide tufts.
  for (float s : {1.0f, -1.0f}) {
    const auto at = [s](float degrees, float y, float r) {
      const float phi = d3dx::ToRadian(degrees);
      return kCapCentre + Vector3{s * r * kCapRadii.x * std::sin(phi), y - kCapCentre.y, r * kCapRadii.z * std::cos(phi)};
    };
    std::vector<Vector3> path;
    float width = 0.2f;
    if (v % 3 == 1) {
      path = {at(52, 14.9f, 1.0f), at(52, 14.1f, 1.07f), at(54, 13.2f, 1.1f), at(58, 12.3f, 1.12f), at(60, 11.6f, 1.1f)};
      width = 0.22f;
    } else if (v % 3 == 2) {
      path = {at(55, 14.9f, 1.0f), at(55, 14.45f, 1.07f), at(53, 14.05f, 1.08f)};
      width = 0.3f;
    } else {
      path = {at(50, 14.9f, 1.0f), at(49, 14.3f, 1.06f), at(47, 13.7f, 1.07f), at(42, 13.25f, 1.03f)};
    }
    AddStrand(m, path, width, 0.07f, Vector3{s * 0.7f, 0, -0.7f}, hair);
  }
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildHairStrand(int v) {
  SkinnedMesh m;
  m.name = ContainerName("hair_L", v);
  const std::uint32_t hair = HairMaterial(m, v);
  // 0 one strand arching forwards, 1 two standing up in a V, 2 a curl.
  if (v % 3 == 1) {
    for (float s : {1.0f, -1.0f})
      AddStrand(m, {{s * 0.05f, 15.85f, 0.1f}, {s * 0.2f, 16.35f, 0.16f}, {s * 0.38f, 16.75f, 0.2f}}, 0.09f, 0.035f,
                {0, 0, 1}, hair);
  } else if (v % 3 == 2) {
    std::vector<Vector3> path;
    for (int k = 0; k <= 8; ++k) {
      const float a = 1.6f * d3dx::kPi * float(k) / 8, r = 0.32f - 0.025f * float(k);
      path.push_back({0.05f, 15.95f + r * (1 - std::cos(a)), 0.12f + r * std::sin(a)});
    }
    AddStrand(m, path, 0.1f, 0.04f, {1, 0, 0}, hair);
  } else {
    AddStrand(m, {{0, 15.85f, 0.15f}, {0.04f, 16.3f, 0.28f}, {0.1f, 16.55f, 0.55f}, {0.16f, 16.5f, 0.82f}}, 0.1f, 0.04f,
              {1, 0, 0}, hair);
  }
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildHairRear(int v) {
  SkinnedMesh m;
  m.name = ContainerName("hair_K", v);
  const std::uint32_t hair = HairMaterial(m, v);
  const std::uint32_t tie = AddMaterial(m, v == 0 ? Color{0.95f, 0.3f, 0.4f, 1} : Color{0.95f, 0.8f, 0.2f, 1}, 30);
  m.materials[tie].outline = m.materials[tie].selfShadow = true;
  if (v == 2) {
    // A bun high at the back of the head, wrapped in its tie.
    const Vector3 at{0, 15.55f, -1.15f};
    AddEllipsoid(m, at, {0.5f, 0.46f, 0.44f}, WorldAxes(), 10, 16, hair, Rigid(HeadBone()));
    AddEllipsoid(m, at + Vector3{0, -0.05f, 0.28f}, {0.44f, 0.1f, 0.2f}, WorldAxes(), 6, 14, tie, Rigid(HeadBone()));
    ComputeNormals(m);
    return m;
  }
  const float longer = v == 0 ? 1.0f : 1.45f, thicker = v == 0 ? 1.0f : 1.2f;
  // The tail's path with its radius; the joints of the two hair bones lie on it.
  const std::vector<Vector3> path = {{0, 15.0f, -1.05f}, {0, 14.9f, -1.42f}, {0, 14.3f, -1.56f},
                                     {0, 13.6f, -1.64f}, {0, 13.6f - 0.8f * longer, -1.66f},
                                     {0, 13.6f - 1.6f * longer, -1.59f}, {0, 13.6f - 2.1f * longer, -1.52f}};
  const std::vector<float> radius = {0.34f, 0.36f, 0.33f, 0.30f, 0.24f, 0.14f, 0.06f};
  std::vector<float> arc = {0};
  for (size_t i = 1; i < path.size(); ++i) {
    const Vector3 d = path[i] - path[i - 1];
    arc.push_back(arc.back() + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  }
  const std::vector<ChainJoint> chain = {{-1, HeadBone()}, {arc[1], BoneOf("Hair_Back1")},
                                         {arc[3], BoneOf("Hair_Back2")}};
  std::vector<Station> st;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      const float f = float(k) / 4;
      const float a = arc[i] + (arc[i + 1] - arc[i]) * f;
      const float r = (radius[i] + (radius[i + 1] - radius[i]) * f) * thicker;
      st.push_back({path[i] + (path[i + 1] - path[i]) * f, r, r * 0.85f, ChainWeights(chain, a, 0.25f)});
    }
  st.push_back({path.back(), radius.back() * thicker, radius.back() * thicker, ChainWeights(chain, arc.back(), 0.25f)});
  AddTube(m, st, {1, 0, 0}, 14, hair, true, true);
  const Vector3 along = Normalized(path[2] - path[1]);
  AddEllipsoid(m, path[1] + along * 0.05f, {0.42f * thicker, 0.12f, 0.42f * thicker},
               {Normalized(Cross(along, {0, 0, 1})), along, Cross(Normalized(Cross(along, {0, 0, 1})), along)}, 6,
               14, tie, ChainWeights(chain, arc[1], 0.25f));
  ComputeNormals(m);
  return m;
}

}  // namespace mkdata
