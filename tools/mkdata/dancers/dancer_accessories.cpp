#include "tools/mkdata/dancers/dancer_accessories.h"

#include <cmath>
#include <vector>

#include "tools/mkdata/dancers/dancer_face.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Color;
using d3dx::Vector3;

// The hair cap's ellipsoid (dancer_hair.cpp): the head accessories sit on it.
const Vector3 kCapCentre{0, 14.62f, 0.0f};
const Vector3 kCapRadii{1.28f, 1.38f, 1.32f};

// A point on the hair's surface at longitude phi (0 the front, positive
// towards +X) and latitude theta (0 the crown), `out` times the cap's size.
Vector3 OnCap(float phi, float theta, float out) {
  return kCapCentre + Vector3{kCapRadii.x * out * std::sin(theta) * std::sin(phi), kCapRadii.y * out * std::cos(theta),
                              kCapRadii.z * out * std::sin(theta) * std::cos(phi)};
}

SkinnedMesh Accessory(const char* prefix, int v, Color colour, float power, float specular, std::uint32_t* material) {
  SkinnedMesh m;
  m.name = ContainerName(prefix, v);
  *material = AddMaterial(m, colour, power, specular);
  m.materials[*material].colourLink = m.materials[*material].outline = m.materials[*material].selfShadow = true;
  return m;
}

// A closed ring of tube through the points (the last joins the first).
void AddLoop(SkinnedMesh& m, const std::vector<Vector3>& points, float radius, std::uint32_t material) {
  std::vector<Station> st;
  for (size_t i = 0; i <= points.size(); ++i) st.push_back({points[i % points.size()], radius, radius, Rigid(HeadBone())});
  AddTube(m, st, {0, 0, 1}, 6, material, false, false);
}

void AddBar(SkinnedMesh& m, Vector3 from, Vector3 to, float radius, std::uint32_t material) {
  AddTube(m, {{from, radius, radius, Rigid(HeadBone())}, {to, radius, radius, Rigid(HeadBone())}}, {0, 1, 0}, 6,
          material, true, true);
}

// The axes of a small piece lying on the cap at (phi, theta): along the
// surface across, along it downwards, and out of it.
std::array<Vector3, 3> CapAxes(float phi, float theta) {
  const Vector3 out = Normalized(OnCap(phi, theta, 1.0f) - kCapCentre);
  const Vector3 across = Normalized(Cross({0, 1, 0}, out));
  return {across, Normalized(Cross(out, across)), out};
}

SkinnedMesh BuildRibbon(int v) {
  std::uint32_t satin;
  SkinnedMesh m = Accessory("acc_X", v, {0.92f, 0.22f, 0.35f, 1}, 40, 0.4f, &satin);
  // A bow on the crown, a little to the left: two loops and the knot.
  const float phi = 0.55f, theta = 0.55f;
  const Vector3 at = OnCap(phi, theta, 1.06f);
  const auto axes = CapAxes(phi, theta);
  for (float s : {1.0f, -1.0f})
    AddEllipsoid(m, at + axes[0] * (0.32f * s), {0.3f, 0.18f, 0.08f}, axes, 6, 12, satin, Rigid(HeadBone()));
  AddEllipsoid(m, at + axes[2] * 0.03f, {0.1f, 0.12f, 0.09f}, axes, 6, 10, satin, Rigid(HeadBone()));
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildFlowerPin(int v) {
  std::uint32_t petal;
  SkinnedMesh m = Accessory("acc_X", v, {0.98f, 0.85f, 0.3f, 1}, 30, 0.3f, &petal);
  // Five petals round a centre, pinned above the right temple.
  const float phi = -0.75f, theta = 1.02f;
  const Vector3 at = OnCap(phi, theta, 1.05f);
  const auto axes = CapAxes(phi, theta);
  for (int k = 0; k < 5; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / 5;
    const Vector3 d = axes[0] * std::cos(a) + axes[1] * std::sin(a);
    const Vector3 side = Normalized(Cross(d, axes[2]));  // (side, d, out) right-handed
    AddEllipsoid(m, at + d * 0.13f, {0.07f, 0.12f, 0.03f}, {side, d, axes[2]}, 4, 8, petal, Rigid(HeadBone()));
  }
  AddEllipsoid(m, at + axes[2] * 0.03f, {0.06f, 0.06f, 0.04f}, axes, 4, 8, petal, Rigid(HeadBone()));
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildBeret(int v) {
  std::uint32_t felt;
  SkinnedMesh m = Accessory("acc_0", v, {0.62f, 0.12f, 0.18f, 1}, 8, 0.05f, &felt);
  // A soft disc sitting on the crown, tipped towards the left and back, and its stalk.
  const float tilt = 0.18f;
  const Vector3 up = Normalized({std::sin(tilt), std::cos(tilt), -0.08f});
  const Vector3 across = Normalized(Cross(up, {0, 0, 1}));
  const Vector3 front = Cross(across, up);
  const Vector3 centre = kCapCentre + up * (kCapRadii.y * 0.97f);
  AddEllipsoid(m, centre, {1.42f, 0.36f, 1.38f}, {across, up, front}, 10, 24, felt, Rigid(HeadBone()));
  AddEllipsoid(m, centre + up * 0.4f, {0.06f, 0.1f, 0.06f}, {across, up, front}, 4, 8, felt, Rigid(HeadBone()));
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildHairband(int v) {
  std::uint32_t band;
  SkinnedMesh m = Accessory("acc_0", v, {0.2f, 0.75f, 0.85f, 1}, 40, 0.4f, &band);
  // An arch over the head from ear to ear, just behind the fringe.
  std::vector<Station> st;
  for (int k = 0; k <= 24; ++k) {
    const float theta = -1.5f + 3.0f * float(k) / 24;
    const Vector3 p = OnCap(theta >= 0 ? d3dx::kPi / 2 : -d3dx::kPi / 2, std::fabs(theta), 1.03f) + Vector3{0, 0, 0.25f};
    st.push_back({p, 0.09f, 0.035f, Rigid(HeadBone())});
  }
  AddTube(m, st, {0, 0, 1}, 8, band, true, true);
  ComputeNormals(m);
  return m;
}

SkinnedMesh BuildGlasses(int v) {
  std::uint32_t frame;
  SkinnedMesh m = Accessory("acc_1", v, {0.12f, 0.12f, 0.16f, 1}, 60, 0.5f, &frame);
  // Two round rims before the eyes, the bridge between and the temples back to the ears.
  constexpr float kEyeX = 0.43f, kEyeY = 14.2f, kRim = 0.27f;
  for (float s : {1.0f, -1.0f}) {
    const Vector3 centre = OnHead(s * kEyeX, kEyeY, 0.2f);
    std::vector<Vector3> rim;
    for (int k = 0; k < 20; ++k) {
      const float a = 2 * d3dx::kPi * float(k) / 20;
      rim.push_back(centre + Vector3{kRim * std::cos(a), 0.82f * kRim * std::sin(a), 0});
    }
    AddLoop(m, rim, 0.028f, frame);
    const Vector3 outer = centre + Vector3{s * kRim, 0.04f, 0};
    AddBar(m, outer, {s * 1.08f, kEyeY + 0.08f, outer.z - 0.1f}, 0.026f, frame);
    AddBar(m, {s * 1.08f, kEyeY + 0.08f, outer.z - 0.1f}, {s * 1.1f, kEyeY + 0.02f, -0.35f}, 0.026f, frame);
  }
  AddBar(m, OnHead(0.17f, kEyeY + 0.05f, 0.2f), OnHead(-0.17f, kEyeY + 0.05f, 0.2f), 0.025f, frame);
  ComputeNormals(m);
  return m;
}

}  // namespace

SkinnedMesh BuildHairAccessory(int v) { return v == 0 ? BuildRibbon(v) : BuildFlowerPin(v); }
SkinnedMesh BuildHeadAccessory(int v) { return v == 0 ? BuildBeret(v) : BuildHairband(v); }
SkinnedMesh BuildFaceAccessory(int v) { return v == 0 ? BuildGlasses(v) : BuildCheekStars("m_star", v); }

}  // namespace mkdata
