#include "tools/mkdata/dancers/dancer_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/character/part_category.h"
#include "tools/mkdata/dancers/dancer_accessories.h"
#include "tools/mkdata/dancers/dancer_face.h"
#include "tools/mkdata/dancers/dancer_hair.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Color;
using d3dx::Vector3;

// [SECTION] Shape profiles of the body
//
// Each profile row is (position along the limb, half-width, half-depth, and a
// forward shift of the centre); rows are interpolated with Catmull-Rom
// splines so that the outline has no kinks between rows.

struct ProfileRow {
  float at, ru, rv, shift;
};

const std::vector<ProfileRow> kTorso = {
    {8.05f, 1.05f, 0.80f, 0.00f}, {8.50f, 1.38f, 0.92f, 0.00f}, {9.10f, 1.40f, 0.90f, 0.00f},
    {9.80f, 1.12f, 0.78f, 0.02f}, {10.50f, 1.04f, 0.76f, 0.04f}, {11.20f, 1.20f, 0.84f, 0.06f},
    {11.80f, 1.30f, 0.88f, 0.06f}, {12.30f, 1.26f, 0.80f, 0.03f}, {12.70f, 0.95f, 0.66f, 0.00f},
    {12.95f, 0.45f, 0.42f, 0.00f}, {13.80f, 0.40f, 0.40f, 0.00f},
};
const std::vector<ProfileRow> kArm = {
    {-0.80f, 0.46f, 0.46f, 0}, {0.00f, 0.50f, 0.47f, 0}, {0.70f, 0.45f, 0.43f, 0},
    {1.50f, 0.40f, 0.38f, 0},  {2.30f, 0.33f, 0.31f, 0}, {2.90f, 0.35f, 0.33f, 0},
    {3.70f, 0.29f, 0.26f, 0},  {4.30f, 0.23f, 0.19f, 0}, {4.45f, 0.20f, 0.16f, 0},
};
// Legs run downwards: `at` is the height. The top of the thigh starts inside
// the hips, so its rounded end never shows through the waist.
const std::vector<ProfileRow> kLeg = {
    {9.10f, 0.52f, 0.60f, 0.00f}, {8.60f, 0.74f, 0.76f, 0.02f}, {7.60f, 0.72f, 0.71f, 0.04f},
    {6.30f, 0.60f, 0.60f, 0.04f}, {4.70f, 0.44f, 0.46f, 0.06f}, {4.00f, 0.45f, 0.50f, 0.00f},
    {3.20f, 0.44f, 0.48f, -0.05f}, {2.20f, 0.35f, 0.36f, -0.02f}, {1.30f, 0.27f, 0.29f, 0.00f},
    {0.85f, 0.25f, 0.27f, 0.00f},
};
// Feet run forwards: `at` is z, `shift` the height of the centre.
const std::vector<ProfileRow> kFoot = {
    {-0.35f, 0.24f, 0.30f, 0.45f}, {0.10f, 0.29f, 0.38f, 0.42f}, {0.70f, 0.32f, 0.27f, 0.30f},
    {1.20f, 0.31f, 0.19f, 0.22f},  {1.55f, 0.26f, 0.14f, 0.18f},
};

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                 (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

ProfileRow Sample(const std::vector<ProfileRow>& rows, float at) {
  const bool down = rows.front().at > rows.back().at;
  auto before = [&](float a, float b) { return down ? a > b : a < b; };
  size_t i = 0;
  while (i + 2 < rows.size() && !before(at, rows[i + 1].at)) ++i;
  const ProfileRow& a = rows[i == 0 ? 0 : i - 1];
  const ProfileRow& b = rows[i];
  const ProfileRow& c = rows[i + 1];
  const ProfileRow& d = rows[std::min(i + 2, rows.size() - 1)];
  const float t = std::clamp((at - b.at) / (c.at - b.at), 0.0f, 1.0f);
  return {at, CatmullRom(a.ru, b.ru, c.ru, d.ru, t), CatmullRom(a.rv, b.rv, c.rv, d.rv, t),
          CatmullRom(a.shift, b.shift, c.shift, d.shift, t)};
}

// Evenly spaced samples from `from` to `to` (either direction), about `step` apart.
std::vector<float> Steps(float from, float to, float step) {
  const int n = std::max(1, int(std::ceil(std::fabs(to - from) / step)));
  std::vector<float> out;
  for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * float(i) / float(n));
  return out;
}

// [SECTION] Tessellation
//
// Station spacing along the tubes (design units) and vertices per ring. In the
// previews the dancer stands some 130 to 260 pixels tall, 8 to 16 pixels a
// unit: a station every third of a unit or so and rings of 12 to 20 vertices
// keep outlines and shading smooth there, where finer cuts only cost
// triangles. A costume's tube takes the ring size of the body part it covers,
// so that it keeps its distance from the skin all round.

constexpr float kTorsoStep = 0.3f, kArmStep = 0.35f, kLegStep = 0.4f, kFootStep = 0.25f;
constexpr int kTorsoRing = 20, kArmRing = 12, kLegRing = 16, kFootRing = 12;

// [SECTION] Body stations with their weights

std::vector<ChainJoint> TorsoChain() {
  return {{7.0f, BoneOf("DanceBiped_Hip")},       {9.7f, BoneOf("DanceBiped_Lumbar1")},
          {10.4f, BoneOf("DanceBiped_Lumbar2")},  {11.1f, BoneOf("DanceBiped_Lumbar3")},
          {11.8f, BoneOf("DanceBiped_Lumbar4")},  {12.9f, BoneOf("DanceBiped_Neck")},
          {13.5f, BoneOf("DanceBiped_HeadEndRoot")}};  // the head (dancer_rig.cpp)
}

std::vector<Station> TorsoStations(float from, float to, float grow) {
  std::vector<Station> st;
  const auto chain = TorsoChain();
  for (float y : Steps(from, to, kTorsoStep)) {
    const ProfileRow r = Sample(kTorso, y);
    st.push_back({{0, y, r.shift}, r.ru + grow, r.rv + grow, ChainWeights(chain, y, 0.35f)});
  }
  return st;
}

std::string Side(float s) { return s > 0 ? "Left" : "Right"; }

Vector3 ArmCentre(float s, float t) {
  const Vector3 root = DancerRig()[size_t(BoneOf("DanceBiped_" + Side(s) + "ArmRoot"))].position;
  if (t >= 0) return root + ArmDirection(s) * t;
  return root + Vector3{-s, 0.04f, 0} * (-t);
}

std::vector<ChainJoint> ArmChain(float s) {
  const std::string b = "DanceBiped_" + Side(s);
  return {{-3.0f, BoneOf("DanceBiped_Lumbar4")}, {-1.1f, BoneOf(b + "Shoulder")}, {0.0f, BoneOf(b + "Arm")},
          {2.3f, BoneOf(b + "ForeArm")},           {4.4f, BoneOf(b + "Hand")}};
}

std::vector<Station> ArmStations(float s, float from, float to, float grow) {
  std::vector<Station> st;
  const auto chain = ArmChain(s);
  for (float t : Steps(from, to, kArmStep)) {
    const ProfileRow r = Sample(kArm, t);
    st.push_back({ArmCentre(s, t), r.ru + grow, r.rv + grow, ChainWeights(chain, t, 0.55f)});
  }
  return st;
}

std::vector<ChainJoint> LegChain(float s) {
  const std::string b = "DanceBiped_" + Side(s);
  const std::string foot = s > 0 ? b + "FootBone" : b + "FootBone1";
  // Along u = 9.6 - height.
  return {{0.0f, BoneOf("DanceBiped_Hip")}, {1.1f, BoneOf(b + "UpLeg")}, {5.0f, BoneOf(b + "Leg1")},
          {8.75f, BoneOf(foot)}};
}

std::vector<Station> LegStations(float s, float from, float to, float grow) {
  std::vector<Station> st;
  const auto chain = LegChain(s);
  for (float y : Steps(from, to, kLegStep)) {
    const ProfileRow r = Sample(kLeg, y);
    st.push_back({{s * 0.85f, y, r.shift}, r.ru + grow, r.rv + grow, ChainWeights(chain, 9.6f - y, 0.5f)});
  }
  return st;
}

std::vector<Station> FootStations(float s, float grow, float heelExtra) {
  const std::string b = "DanceBiped_" + Side(s);
  const std::string foot = s > 0 ? b + "FootBone" : b + "FootBone1";
  const std::vector<ChainJoint> chain = {{-1.0f, BoneOf(foot)}, {1.2f, BoneOf(b + "Toe")}};
  std::vector<Station> st;
  for (float z : Steps(-0.35f - heelExtra, 1.55f + grow * 0.6f, kFootStep)) {
    const ProfileRow r = Sample(kFoot, std::clamp(z, -0.35f, 1.55f));
    st.push_back({{s * 0.85f, r.shift + grow * 0.2f, z}, r.ru + grow, r.rv + grow, ChainWeights(chain, z, 0.25f)});
  }
  return st;
}

// [SECTION] Colours

constexpr Color kSkin{1.0f, 0.84f, 0.74f, 1};

void Finish(SkinnedMesh& m) { ComputeNormals(m); }

// [SECTION] Part builders

SkinnedMesh BuildBody() {
  SkinnedMesh m;
  m.name = "body_000_skin";
  const std::uint32_t skin = AddMaterial(m, kSkin, 12, 0.08f);
  m.materials[skin].colourLink = m.materials[skin].skin = m.materials[skin].outline = true;
  m.materials[skin].selfShadow = true;
  // The hands without outline: in the creases between palm, fingers and
  // thumb the outline shell would show through.
  const std::uint32_t hands = AddMaterial(m, kSkin, 12, 0.08f);
  m.materials[hands].colourLink = m.materials[hands].skin = m.materials[hands].selfShadow = true;
  AddTube(m, TorsoStations(8.05f, 13.8f, 0), {1, 0, 0}, kTorsoRing, skin, true, true);
  AddHead(m, skin);
  for (float s : {1.0f, -1.0f}) {
    AddTube(m, ArmStations(s, -0.8f, 4.45f, 0), {0, 0, 1}, kArmRing, skin, true, true);
    AddTube(m, LegStations(s, 9.1f, 0.85f, 0), {1, 0, 0}, kLegRing, skin, true, true);
    AddTube(m, FootStations(s, 0, 0), {1, 0, 0}, kFootRing, skin, true, true);
    // The hand: palm, the four fingers as one paddle, and the thumb (some 10
    // by 25 pixels in the previews, cut to match).
    const std::string b = "DanceBiped_" + Side(s);
    const Vector3 d = ArmDirection(s);
    const Vector3 wrist = DancerRig()[size_t(BoneOf(b + "Hand"))].position;
    const Vector3 palmNormal = Normalized(Cross(d, {0, 0, 1}));
    AddEllipsoid(m, wrist + d * 0.4f, {0.36f, 0.42f, 0.15f}, {Vector3{0, 0, 1}, d, palmNormal}, 6, 10, hands,
                 Rigid(BoneOf(b + "Hand")));
    const std::vector<ChainJoint> fingers = {{-1, BoneOf(b + "Hand")}, {0.75f, BoneOf(b + "Middle1")},
                                             {1.15f, BoneOf(b + "Middle2")}};
    std::vector<Station> paddle;
    for (float t : Steps(0.55f, 1.55f, 0.2f))
      paddle.push_back({wrist + d * t, 0.33f - 0.06f * (t - 0.55f), 0.12f, ChainWeights(fingers, t, 0.12f)});
    AddTube(m, paddle, {0, 0, 1}, 8, hands, true, true);
    const Vector3 t1 = DancerRig()[size_t(BoneOf(b + "Thumb1"))].position;
    const Vector3 t2 = DancerRig()[size_t(BoneOf(b + "Thumb2"))].position;
    const Vector3 td = Normalized(t2 - t1);
    const std::vector<ChainJoint> thumb = {{-1, BoneOf(b + "Hand")}, {0.0f, BoneOf(b + "Thumb1")},
                                           {0.38f, BoneOf(b + "Thumb2")}};
    std::vector<Station> th;
    for (float t : Steps(-0.1f, 0.7f, 0.16f)) th.push_back({t1 + td * t, 0.11f, 0.1f, ChainWeights(thumb, t, 0.1f)});
    AddTube(m, th, palmNormal, 6, hands, true, true);
  }
  Finish(m);
  return m;
}

// A costume material: it takes the character's colour of its category, with
// an outline, and shades itself.
std::uint32_t CostumeMaterial(SkinnedMesh& m, Color colour, float power, float specular) {
  const std::uint32_t material = AddMaterial(m, colour, power, specular);
  m.materials[material].colourLink = m.materials[material].outline = m.materials[material].selfShadow = true;
  return material;
}

// A costume mesh with its main material: the colour of its variant.
SkinnedMesh CostumeMesh(const char* prefix, int v, std::initializer_list<Color> colours, float power, float specular,
                        std::uint32_t* material) {
  SkinnedMesh m;
  m.name = ContainerName(prefix, v);
  const size_t i = std::min(size_t(v), colours.size() - 1);
  *material = CostumeMaterial(m, colours.begin()[i], power, specular);
  return m;
}

SkinnedMesh BuildInnerTop(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_M", v, {{0.95f, 0.95f, 0.97f, 1}, {0.95f, 0.55f, 0.66f, 1}, {0.5f, 0.78f, 0.95f, 1}},
                              8, 0.05f, &cloth);
  // 0 short sleeves, 1 long sleeves, 2 a camisole: no sleeves, a lower neckline.
  AddTube(m, TorsoStations(8.85f, v == 2 ? 12.45f : 12.85f, 0.07f), {1, 0, 0}, kTorsoRing, cloth, false, false);
  const float sleeve = v == 0 ? 1.1f : 4.1f;
  if (v != 2)
    for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, sleeve, 0.07f), {0, 0, 1}, kArmRing, cloth, false, false);
  Finish(m);
  return m;
}

SkinnedMesh BuildInnerBottom(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_U", v, {{0.16f, 0.22f, 0.48f, 1}, {0.22f, 0.22f, 0.25f, 1}, {0.72f, 0.64f, 0.46f, 1}},
                              8, 0.05f, &cloth);
  AddTube(m, TorsoStations(8.0f, 9.75f, 0.08f), {1, 0, 0}, kTorsoRing, cloth, true, false);
  // 0 shorts, 1 long trousers, 2 cropped trousers to the calf.
  const float hem = v == 0 ? 7.0f : v == 1 ? 1.2f : 3.4f;
  for (float s : {1.0f, -1.0f}) AddTube(m, LegStations(s, 9.0f, hem, 0.08f), {1, 0, 0}, kLegRing, cloth, false, false);
  Finish(m);
  return m;
}

SkinnedMesh BuildOuterTop(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_O", v, {{0.86f, 0.2f, 0.26f, 1}, {0.1f, 0.55f, 0.6f, 1}, {0.3f, 0.3f, 0.36f, 1}},
                              14, 0.1f, &cloth);
  if (v == 0) {
    AddTube(m, TorsoStations(9.3f, 12.75f, 0.15f), {1, 0, 0}, kTorsoRing, cloth, false, false);
  } else if (v == 2) {
    // A bolero: cropped above the waist, with short sleeves.
    AddTube(m, TorsoStations(10.9f, 12.8f, 0.17f), {1, 0, 0}, kTorsoRing, cloth, false, false);
    for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, 1.7f, 0.15f), {0, 0, 1}, kArmRing, cloth, false, false);
  } else {
    AddTube(m, TorsoStations(8.9f, 12.8f, 0.16f), {1, 0, 0}, kTorsoRing, cloth, false, false);
    for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, 4.0f, 0.14f), {0, 0, 1}, kArmRing, cloth, false, false);
  }
  Finish(m);
  return m;
}

SkinnedMesh BuildShoes(int v) {
  std::uint32_t leather;
  SkinnedMesh m = CostumeMesh("cos_W", v,
                              {{0.92f, 0.26f, 0.2f, 1}, {0.42f, 0.26f, 0.15f, 1}, {0.1f, 0.1f, 0.12f, 1}, {0.96f, 0.7f, 0.78f, 1}},
                              30, 0.25f, &leather);
  // 0 sneakers, 1 ankle boots, 2 knee boots, 3 flat ballet shoes.
  for (float s : {1.0f, -1.0f}) {
    AddTube(m, FootStations(s, v == 3 ? 0.05f : 0.09f, v == 3 ? 0.0f : 0.05f), {1, 0, 0}, kFootRing, leather, true, true);
    if (v == 1 || v == 2)
      AddTube(m, LegStations(s, v == 1 ? 2.6f : 5.3f, 0.55f, 0.1f), {1, 0, 0}, kLegRing, leather, false, true);
  }
  Finish(m);
  return m;
}

// A skirt from the waist (`top`) down to `hem`, flaring by `flare` per unit
// of length, in two shells; `pleats` folds (0: smooth). Its hem follows the
// thighs a little, so that a lifted knee lifts the skirt in front of it.
void AddSkirt(SkinnedMesh& m, std::uint32_t cloth, float top, float hem, float flare, int pleats) {
  constexpr int kSegments = 48;
  const int left = BoneOf("DanceBiped_LeftUpLeg"), right = BoneOf("DanceBiped_RightUpLeg");
  const auto chain = TorsoChain();
  const std::vector<float> heights = Steps(top, hem, 0.375f);
  const float length = top - hem;
  for (int shell = 0; shell < 2; ++shell) {
    const float inset = shell == 0 ? 0.0f : -0.04f;
    const std::uint32_t first = std::uint32_t(m.positions.size());
    for (float y : heights) {
      const float h = (top - y) / length;  // 0 at the waist, 1 at the hem
      const ProfileRow r = Sample(kTorso, std::max(y, 9.1f));
      for (int k = 0; k < kSegments; ++k) {
        const float a = 2 * d3dx::kPi * float(k) / float(kSegments);
        const float pleat =
            pleats == 0 ? 0.0f : 0.06f * h * ((k % (kSegments / pleats)) < kSegments / pleats / 2 ? 1.0f : -0.3f);
        // Clear of the hips and the tops of the thighs, with what is worn under it.
        const float clearance = 0.12f + 0.14f * SmoothStep(h / 0.25f);
        // The front stands a little further out below the waist, where a
        // lifted thigh comes forward under it.
        const float front = std::clamp(0.6f + 1.2f * std::sin(a), 0.0f, 1.0f);
        const float ease = 0.4f * front * SmoothStep(h / 0.3f) * std::min(1.0f, length / 3.0f);
        const float rx = r.ru + clearance + flare * (top - y) + pleat + inset;
        const float rz = r.rv + clearance + ease + flare * (top - y) + pleat + inset;
        const Vector3 p{rx * std::cos(a), y, r.shift + rz * std::sin(a)};
        Weights w = ChainWeights(chain, y, 0.35f);
        if (h > 0) {
          // The thighs carry less of a long skirt's hem, so that it does not
          // tear at a kick; its front rides a lifted thigh from just below the
          // waist, so that the knee lifts the cloth instead of going through it.
          const float thigh = std::max(0.45f * std::pow(h, 1.5f) * std::min(1.0f, 3.0f / length),
                                       0.7f * front * SmoothStep(h / 0.3f));
          const float share = std::clamp((p.x + 0.4f) / 0.8f, 0.0f, 1.0f);
          for (auto& e : w) e.second *= 1 - thigh;
          w.push_back({left, thigh * share});
          w.push_back({right, thigh * (1 - share)});
          w.erase(std::remove_if(w.begin(), w.end(), [](const auto& e) { return e.second < 1e-4f; }), w.end());
        }
        m.positions.push_back(p);
        m.weights.push_back(w);
      }
    }
    for (size_t i = 0; i + 1 < heights.size(); ++i)
      for (int k = 0; k < kSegments; ++k) {
        const std::uint32_t a = first + std::uint32_t(i * kSegments + k);
        const std::uint32_t b = first + std::uint32_t(i * kSegments + (k + 1) % kSegments);
        const std::uint32_t c = a + kSegments, d = b + kSegments;
        // Rings run counter-clockwise seen from above: the outer shell faces
        // outwards with (a, b, d), the inner one inwards.
        if (shell == 0) {
          m.triangles.push_back({a, b, d});
          m.triangles.push_back({a, d, c});
        } else {
          m.triangles.push_back({a, d, b});
          m.triangles.push_back({a, c, d});
        }
        m.faceMaterial.push_back(cloth);
        m.faceMaterial.push_back(cloth);
      }
  }
}

SkinnedMesh BuildInnerSet(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_N", v,
                              {{0.55f, 0.25f, 0.7f, 1}, {0.55f, 0.25f, 0.7f, 1}, {0.12f, 0.12f, 0.15f, 1}, {0.96f, 0.8f, 0.55f, 1}},
                              16, 0.15f, &cloth);
  if (v == 3) {
    // A slip dress: a bodice on thin straps' line and a short smooth skirt.
    AddTube(m, TorsoStations(9.6f, 12.4f, 0.07f), {1, 0, 0}, kTorsoRing, cloth, false, false);
    AddSkirt(m, cloth, 9.9f, 7.3f, 0.2f, 0);
  } else {
    // 1 a leotard, cut high over the thighs; 2 a bodysuit with long legs and sleeves.
    AddTube(m, TorsoStations(8.0f, 12.85f, 0.06f), {1, 0, 0}, kTorsoRing, cloth, true, false);
    for (float s : {1.0f, -1.0f}) {
      AddTube(m, LegStations(s, 9.0f, v == 2 ? 1.0f : 8.3f, 0.06f), {1, 0, 0}, kLegRing, cloth, false, false);
      if (v == 2) AddTube(m, ArmStations(s, -0.6f, 4.0f, 0.06f), {0, 0, 1}, kArmRing, cloth, false, false);
    }
  }
  Finish(m);
  return m;
}

SkinnedMesh BuildOuterSet(int v) {
  std::uint32_t top;
  SkinnedMesh m = CostumeMesh("cos_P", v,
                              {{0.95f, 0.62f, 0.15f, 1}, {0.95f, 0.62f, 0.15f, 1}, {0.2f, 0.3f, 0.72f, 1}, {0.28f, 0.42f, 0.66f, 1}},
                              14, 0.1f, &top);
  if (v == 2) {
    // A long dress: a long-sleeved bodice and a skirt to the ankles.
    AddTube(m, TorsoStations(9.2f, 12.82f, 0.18f), {1, 0, 0}, kTorsoRing, top, false, false);
    for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, 4.0f, 0.16f), {0, 0, 1}, kArmRing, top, false, false);
    AddSkirt(m, top, 9.95f, 2.0f, 0.16f, 0);
  } else if (v == 3) {
    // Dungarees: a bib over the chest and long trousers, no sleeves.
    AddTube(m, TorsoStations(8.0f, 11.9f, 0.16f), {1, 0, 0}, kTorsoRing, top, true, false);
    for (float s : {1.0f, -1.0f}) AddTube(m, LegStations(s, 9.0f, 1.2f, 0.16f), {1, 0, 0}, kLegRing, top, false, false);
  } else {
    // A dance suit: a long-sleeved top and long trousers in one part.
    const std::uint32_t trousers = CostumeMaterial(m, {0.14f, 0.14f, 0.2f, 1}, 10, 0.08f);
    AddTube(m, TorsoStations(9.2f, 12.82f, 0.18f), {1, 0, 0}, kTorsoRing, top, false, false);
    for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, 4.0f, 0.16f), {0, 0, 1}, kArmRing, top, false, false);
    AddTube(m, TorsoStations(8.0f, 9.9f, 0.14f), {1, 0, 0}, kTorsoRing, trousers, true, false);
    for (float s : {1.0f, -1.0f}) AddTube(m, LegStations(s, 9.0f, 1.2f, 0.14f), {1, 0, 0}, kLegRing, trousers, false, false);
  }
  Finish(m);
  return m;
}

SkinnedMesh BuildOuterBottom(int v) {
  // 0 a pleated skirt above the knee, 1 a long smooth skirt, 2 a short flared skirt.
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_V", v, {{0.2f, 0.26f, 0.58f, 1}, {0.5f, 0.18f, 0.3f, 1}, {0.96f, 0.56f, 0.72f, 1}},
                              10, 0.08f, &cloth);
  if (v == 1)
    AddSkirt(m, cloth, 10.0f, 3.4f, 0.1f, 0);
  else if (v == 2)
    AddSkirt(m, cloth, 10.0f, 8.0f, 0.4f, 24);
  else
    AddSkirt(m, cloth, 10.0f, 7.0f, 0.26f, 16);
  Finish(m);
  return m;
}

// [SECTION] Body accessories
//
// Accessories take the character's colour of their category like clothes do.

SkinnedMesh AccessoryMesh(const char* prefix, int v, Color colour, float power, float specular, std::uint32_t* material) {
  return CostumeMesh(prefix, v, {colour}, power, specular, material);
}

// A ring of `radius` (u across, v front to back) around the torso at height y.
void AddTorsoRing(SkinnedMesh& m, float y, float grow, float thickness, std::uint32_t material) {
  const ProfileRow r = Sample(kTorso, y);
  const Weights w = ChainWeights(TorsoChain(), y, 0.35f);
  std::vector<Station> st;
  constexpr int kSteps = 32;
  for (int k = 0; k <= kSteps; ++k) {
    const float a = 2 * d3dx::kPi * float(k) / kSteps;
    st.push_back({{(r.ru + grow) * std::sin(a), y, r.shift + (r.rv + grow) * std::cos(a)}, thickness, thickness, w});
  }
  AddTube(m, st, {0, 1, 0}, 6, material, false, false);
}

SkinnedMesh BuildNecklace(int v) {
  std::uint32_t chain;
  SkinnedMesh m = AccessoryMesh("acc_Y", v, {0.95f, 0.8f, 0.35f, 1}, 60, 0.6f, &chain);
  AddTorsoRing(m, 12.55f, 0.05f, 0.035f, chain);
  const ProfileRow r = Sample(kTorso, 12.25f);
  AddEllipsoid(m, {0, 12.25f, r.shift + r.rv + 0.06f}, {0.11f, 0.14f, 0.05f}, WorldAxes(), 6, 10, chain,
               ChainWeights(TorsoChain(), 12.25f, 0.35f));
  Finish(m);
  return m;
}

SkinnedMesh BuildBelt(int v) {
  std::uint32_t leather;
  SkinnedMesh m = AccessoryMesh("acc_Y", v, {0.35f, 0.2f, 0.12f, 1}, 30, 0.3f, &leather);
  AddTube(m, TorsoStations(9.45f, 9.8f, 0.22f), {1, 0, 0}, kTorsoRing, leather, true, true);
  const ProfileRow r = Sample(kTorso, 9.62f);
  AddEllipsoid(m, {0, 9.62f, r.shift + r.rv + 0.24f}, {0.2f, 0.15f, 0.05f}, WorldAxes(), 6, 10, leather,
               ChainWeights(TorsoChain(), 9.62f, 0.35f));
  Finish(m);
  return m;
}

SkinnedMesh BuildArmAccessory(int v) {
  // 0 arm covers over the forearms, 1 wristbands.
  std::uint32_t band;
  SkinnedMesh m = AccessoryMesh("cos_Z", v, v == 0 ? Color{0.2f, 0.2f, 0.25f, 1} : Color{0.98f, 0.8f, 0.2f, 1}, 20, 0.2f,
                                &band);
  for (float s : {1.0f, -1.0f})
    AddTube(m, v == 0 ? ArmStations(s, 2.4f, 4.05f, 0.1f) : ArmStations(s, 3.55f, 4.05f, 0.09f), {0, 0, 1}, kArmRing,
            band, true, true);
  Finish(m);
  return m;
}

SkinnedMesh BuildLegAccessory(int v) {
  // 0 leg warmers bunched over the calves, 1 knee socks.
  std::uint32_t knit;
  SkinnedMesh m = AccessoryMesh("acc_leg", v, v == 0 ? Color{0.95f, 0.5f, 0.6f, 1} : Color{0.96f, 0.96f, 0.96f, 1}, 8,
                                0.04f, &knit);
  for (float s : {1.0f, -1.0f})
    AddTube(m, v == 0 ? LegStations(s, 4.4f, 1.5f, 0.17f) : LegStations(s, 5.6f, 0.9f, 0.035f), {1, 0, 0}, kLegRing,
            knit, true, true);
  Finish(m);
  return m;
}

}  // namespace

std::string DancerPart::FileTitle() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c_%03d", letter, number);
  return buf + suffix;
}

SkinnedMesh FullerFigure(const SkinnedMesh& mesh) {
  // How far (design units) each bone's skin moves out at the full morph.
  const struct {
    const char* bone;
    float amount;
  } kFuller[] = {{"DanceBiped_Lumbar1", 0.04f},      {"DanceBiped_Lumbar2", 0.1f},
                 {"DanceBiped_Lumbar3", 0.13f},      {"DanceBiped_Lumbar4", 0.13f},
                 {"DanceBiped_Neck", 0.02f},         {"DanceBiped_LeftShoulder", 0.09f},
                 {"DanceBiped_RightShoulder", 0.09f}, {"DanceBiped_LeftArm", 0.07f},
                 {"DanceBiped_RightArm", 0.07f},     {"DanceBiped_LeftForeArm", 0.035f},
                 {"DanceBiped_RightForeArm", 0.035f}};
  std::vector<float> amount(DancerRig().size(), 0);
  for (const auto& f : kFuller) amount[size_t(BoneOf(f.bone))] = f.amount;
  SkinnedMesh out = mesh;
  for (size_t i = 0; i < out.positions.size(); ++i) {
    float push = 0;
    for (const auto& [bone, weight] : out.weights[i]) push += amount[size_t(bone)] * weight;
    out.positions[i] += mesh.normals[i] * push;
  }
  return out;
}

std::vector<int> HeadFrameBones() {
  return {BoneOf("DanceBiped_HeadEnd"), BoneOf("DanceBiped_kao_spot_Root")};
}

namespace {

DancerPart Part(char letter, int number, const char* folder, SkinnedMesh mesh) {
  DancerPart p;
  p.letter = letter;
  p.number = number;
  p.folder = folder;
  p.meshes.push_back(std::move(mesh));
  return p;
}

// A face part with a morph target per expression.
DancerPart FacePart(char letter, int number, const char* folder, int expressions,
                    SkinnedMesh (*build)(int variant, int expression)) {
  DancerPart p = Part(letter, number, folder, build(number, 0));
  for (int e = 0; e < expressions; ++e) p.morphs.push_back({build(number, e)});
  return p;
}

DancerPart EyeLookPart(int number) {
  DancerPart p = Part('D', number, "eye", BuildEyeLook(number, 0, 0));
  p.suffix = "_V";
  for (int e = 0; e < kEyeExpressions; ++e) {
    std::vector<std::vector<SkinnedMesh>> gazes;
    for (int g = 0; g < kGazeShapes; ++g) gazes.push_back({BuildEyeLook(number, e, g)});
    p.gazeMorphs.push_back(std::move(gazes));
  }
  return p;
}

}  // namespace

std::vector<DancerPart> BuildDancerParts() {
  std::vector<DancerPart> parts;
  parts.push_back(Part('A', 0, "body", BuildBody()));
  for (int v = 0; v < 3; ++v) {
    parts.push_back(FacePart('D', v, "eye", kEyeExpressions, BuildEyes));
    parts.push_back(EyeLookPart(v));
  }
  for (int v = 0; v < 3; ++v) parts.push_back(FacePart('F', v, "eyebrow", kBrowExpressions, BuildBrows));
  for (int v = 0; v < 3; ++v) {
    parts.push_back(FacePart('G', v, "mouth", kMouthExpressions, BuildMouth));
    for (int k = 0; k < kLipShapes; ++k) parts.back().extraMorphs.push_back({kFirstLipShapeTarget + k, {BuildLipShape(v, k)}});
  }
  parts.push_back(Part('H', 0, "mouth", BuildMole(0)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('I', v, "body", BuildHairFront(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('J', v, "body", BuildHairSide(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('K', v, "body", BuildHairRear(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('L', v, "body", BuildHairStrand(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('M', v, "cos", BuildInnerTop(v)));
  for (int v = 1; v < 4; ++v) parts.push_back(Part('N', v, "cos", BuildInnerSet(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('O', v, "cos", BuildOuterTop(v)));
  for (int v = 1; v < 4; ++v) parts.push_back(Part('P', v, "cos", BuildOuterSet(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('U', v, "cos", BuildInnerBottom(v)));
  for (int v = 0; v < 3; ++v) parts.push_back(Part('V', v, "cos", BuildOuterBottom(v)));
  for (int v = 0; v < 4; ++v) parts.push_back(Part('W', v, "cos", BuildShoes(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('Z', v, "cos", BuildArmAccessory(v)));
  parts.push_back(Part('Y', 0, "cos", BuildNecklace(0)));
  parts.push_back(Part('Y', 1, "cos", BuildBelt(1)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('[', v, "cos", BuildLegAccessory(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('X', v, "cos", BuildHairAccessory(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('0', v, "cos", BuildHeadAccessory(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('1', v, "cos", BuildFaceAccessory(v)));
  return parts;
}

std::vector<SkinnedMesh> DefaultDancerMeshes(const std::vector<DancerPart>& parts) {
  std::vector<SkinnedMesh> out;
  for (const DancerPart& p : parts)
    if (p.number == 0 && !IsAccessoryCategory(PartCategoryFromLetter(p.letter)))
      for (SkinnedMesh m : p.meshes) {
        // The dancer in one model is what merging the parts gives.
        if (p.suffix == "_V") m.name = kEyeLookContainer;
        out.push_back(std::move(m));
      }
  return out;
}

}  // namespace mkdata
