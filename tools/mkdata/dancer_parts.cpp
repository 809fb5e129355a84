/*
 * Builds the sample dancer's body, clothes, face and hair as skinned meshes and gathers them into
 * numbered parts. A limb starts as a table of cross-sections; the station functions sample it at
 * even steps, place each section in space and give it bone weights, and the builders join the
 * stations into tubes. Clothes run through the same station functions as the skin, only grown
 * outwards, so at the same place they bend with the same bones. Bones are looked up by name in the
 * rig, and the tables and joint positions have to agree with its proportions. Normals are computed
 * last, once a mesh holds all its shapes.
 */
#include "dancer_parts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dancer_face.h"
#include "dancer_hair.h"
#include "dancer_rig.h"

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

// Here the position is the height. Heights beyond the ends take the end row, as the 8.0 at which
// the inner bottoms start does.
const std::vector<ProfileRow> kTorso = {
    {8.05f, 1.05f, 0.80f, 0.00f}, {8.50f, 1.38f, 0.92f, 0.00f}, {9.10f, 1.40f, 0.90f, 0.00f},
    {9.80f, 1.12f, 0.78f, 0.02f}, {10.50f, 1.04f, 0.76f, 0.04f}, {11.20f, 1.20f, 0.84f, 0.06f},
    {11.80f, 1.30f, 0.88f, 0.06f}, {12.30f, 1.26f, 0.80f, 0.03f}, {12.70f, 0.95f, 0.66f, 0.00f},
    {12.95f, 0.45f, 0.42f, 0.00f}, {13.80f, 0.40f, 0.40f, 0.00f},
};
// Here the position is the distance from the arm root, and the negative row reaches back into the
// torso.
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

// The curve from p1 (t = 0) to p2 (t = 1); p0 and p3 only steer the slopes at its ends. With 0, 1,
// 2, 3 and t = 0.5 it gives 1.5.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return 0.5f * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                 (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
}

// The cross-section at a position between two rows. The table needs at least two rows, and their
// positions must strictly rise or strictly fall, since the gap between neighbours is divided by.
// In kArm, 1.0 falls between the rows at 0.70 and 1.50, so t = 0.3 / 0.8 = 0.375.
ProfileRow Sample(const std::vector<ProfileRow>& rows, float at) {
  const bool down = rows.front().at > rows.back().at;
  auto before = [&](float a, float b) { return down ? a > b : a < b; };
  // The search stops at the last but one row at the latest, so rows[i + 1] exists even for a
  // position past the end.
  size_t i = 0;
  while (i + 2 < rows.size() && !before(at, rows[i + 1].at)) ++i;
  // At either end of the table there is no outer neighbour, so the end row stands in for it.
  const ProfileRow& a = rows[i == 0 ? 0 : i - 1];
  const ProfileRow& b = rows[i];
  const ProfileRow& c = rows[i + 1];
  const ProfileRow& d = rows[std::min(i + 2, rows.size() - 1)];
  // Without the clamp a position outside the table would run off along the cubic instead of
  // keeping the end row.
  const float t = std::clamp((at - b.at) / (c.at - b.at), 0.0f, 1.0f);
  return {at, CatmullRom(a.ru, b.ru, c.ru, d.ru, t), CatmullRom(a.rv, b.rv, c.rv, d.rv, t),
          CatmullRom(a.shift, b.shift, c.shift, d.shift, t)};
}

// Evenly spaced samples from `from` to `to` (either direction), about `step` apart.
std::vector<float> Steps(float from, float to, float step) {
  // Rounding up keeps the spacing at or below the step asked for while both ends are still hit:
  // 0.55 to 1.55 by 0.12 gives 9 intervals of about 0.111, so 10 samples. At least one interval is
  // made, which also keeps the division below from being by zero.
  const int n = std::max(1, int(std::ceil(std::fabs(to - from) / step)));
  std::vector<float> out;
  for (int i = 0; i <= n; ++i) out.push_back(from + (to - from) * float(i) / float(n));
  return out;
}

// [SECTION] Body stations with their weights

std::vector<ChainJoint> TorsoChain() {
  return {{7.0f, BoneOf("DanceBiped_Hip")},       {9.7f, BoneOf("DanceBiped_Lumbar1")},
          {10.4f, BoneOf("DanceBiped_Lumbar2")},  {11.1f, BoneOf("DanceBiped_Lumbar3")},
          {11.8f, BoneOf("DanceBiped_Lumbar4")},  {12.9f, BoneOf("DanceBiped_Neck")},
          {13.5f, BoneOf("DanceBiped_Head")}};
}

// Growing widens the half-width and half-depth but leaves the centre and the weights alone, so
// cloth and skin at one height move together.
std::vector<Station> TorsoStations(float from, float to, float grow) {
  std::vector<Station> st;
  const auto chain = TorsoChain();
  for (float y : Steps(from, to, 0.22f)) {
    const ProfileRow r = Sample(kTorso, y);
    st.push_back({{0, y, r.shift}, r.ru + grow, r.rv + grow, ChainWeights(chain, y, 0.35f)});
  }
  return st;
}

// Throughout, s is 1 for the left side, at positive x, and -1 for the right.
std::string Side(float s) { return s > 0 ? "Left" : "Right"; }

// From the root outwards the centre follows the arm's direction; for negative t it turns inwards
// to the body and rises slightly. On the left, t = -0.8 lies 0.8 towards the middle and 0.032 up.
Vector3 ArmCentre(float s, float t) {
  const Vector3 root = DancerRig()[size_t(BoneOf("DanceBiped_" + Side(s) + "ArmRoot"))].position;
  if (t >= 0) return root + ArmDirection(s) * t;
  return root + Vector3{-s, 0.04f, 0} * (-t);
}

// Positions use the same t as ArmCentre, so the entries below zero let the shoulder and the upper
// torso take part where the arm enters the body.
std::vector<ChainJoint> ArmChain(float s) {
  const std::string b = "DanceBiped_" + Side(s);
  return {{-3.0f, BoneOf("DanceBiped_Lumbar4")}, {-1.1f, BoneOf(b + "Shoulder")}, {0.0f, BoneOf(b + "Arm")},
          {2.3f, BoneOf(b + "ForeArm")},           {4.4f, BoneOf(b + "Hand")}};
}

std::vector<Station> ArmStations(float s, float from, float to, float grow) {
  std::vector<Station> st;
  const auto chain = ArmChain(s);
  for (float t : Steps(from, to, 0.25f)) {
    const ProfileRow r = Sample(kArm, t);
    st.push_back({ArmCentre(s, t), r.ru + grow, r.rv + grow, ChainWeights(chain, t, 0.55f)});
  }
  return st;
}

std::vector<ChainJoint> LegChain(float s) {
  const std::string b = "DanceBiped_" + Side(s);
  // The rig's two foot bones are not named alike: the right one ends in 1.
  const std::string foot = s > 0 ? b + "FootBone" : b + "FootBone1";
  // Along u = 9.6 - height.
  return {{0.0f, BoneOf("DanceBiped_Hip")}, {1.1f, BoneOf(b + "UpLeg")}, {5.0f, BoneOf(b + "Leg1")},
          {8.75f, BoneOf(foot)}};
}

std::vector<Station> LegStations(float s, float from, float to, float grow) {
  std::vector<Station> st;
  const auto chain = LegChain(s);
  for (float y : Steps(from, to, 0.3f)) {
    const ProfileRow r = Sample(kLeg, y);
    // The chain's positions rise while the height falls, hence the subtraction: the Leg1 entry at
    // 5.0 is the height 4.6.
    st.push_back({{s * 0.85f, y, r.shift}, r.ru + grow, r.rv + grow, ChainWeights(chain, 9.6f - y, 0.5f)});
  }
  return st;
}

// Growing also lengthens the toe end by 0.6 of the amount and lifts the centre by 0.2 of it, and
// heelExtra lengthens the back. For the shoes (0.09 and 0.05) z runs from -0.40 to 1.604; the
// parts beyond the profile keep its end sections.
std::vector<Station> FootStations(float s, float grow, float heelExtra) {
  const std::string b = "DanceBiped_" + Side(s);
  const std::string foot = s > 0 ? b + "FootBone" : b + "FootBone1";
  const std::vector<ChainJoint> chain = {{-1.0f, BoneOf(foot)}, {1.2f, BoneOf(b + "Toe")}};
  std::vector<Station> st;
  for (float z : Steps(-0.35f - heelExtra, 1.55f + grow * 0.6f, 0.2f)) {
    const ProfileRow r = Sample(kFoot, std::clamp(z, -0.35f, 1.55f));
    st.push_back({{s * 0.85f, r.shift + grow * 0.2f, z}, r.ru + grow, r.rv + grow, ChainWeights(chain, z, 0.25f)});
  }
  return st;
}

// The vector must not have zero length.
Vector3 Normalized(Vector3 v) {
  const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return v / l;
}
Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// [SECTION] Colours

constexpr Color kSkin{1.0f, 0.84f, 0.74f, 1};

void Finish(SkinnedMesh& m) { ComputeNormals(m); }

// A container name: the prefix and the variant in three digits ("cos_M001").
std::string PartName(const char* prefix, int variant) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", prefix, variant);
  return buf;
}

// [SECTION] Part builders

SkinnedMesh BuildBody() {
  SkinnedMesh m;
  m.name = "body_000_skin";
  const std::uint32_t skin = AddMaterial(m, kSkin, 12, 0.08f);
  // The body is not one welded skin: torso, limbs and feet are separate tubes that run into each
  // other, so shortening one can open a gap at a joint.
  AddTube(m, TorsoStations(8.05f, 13.8f, 0), {1, 0, 0}, 24, skin, true, true);
  AddHead(m, skin);
  for (float s : {1.0f, -1.0f}) {
    AddTube(m, ArmStations(s, -0.8f, 4.45f, 0), {0, 0, 1}, 16, skin, true, true);
    AddTube(m, LegStations(s, 9.1f, 0.85f, 0), {1, 0, 0}, 20, skin, true, true);
    AddTube(m, FootStations(s, 0, 0), {1, 0, 0}, 14, skin, true, true);
    // The hand: palm, the four fingers as one paddle, and the thumb.
    const std::string b = "DanceBiped_" + Side(s);
    const Vector3 d = ArmDirection(s);
    const Vector3 wrist = DancerRig()[size_t(BoneOf(b + "Hand"))].position;
    // At right angles to both the arm and the z axis; it sets the palm's thin direction and also
    // orients the thumb's tube.
    const Vector3 palmNormal = Normalized(Cross(d, {0, 0, 1}));
    // With its centre 0.4 past the wrist and a half-length of 0.42, the palm reaches from just
    // behind the wrist to 0.82, overlapping the fingers, which start at 0.55.
    AddEllipsoid(m, wrist + d * 0.4f, {0.36f, 0.42f, 0.15f}, {Vector3{0, 0, 1}, d, palmNormal}, 8, 14, skin,
                 Rigid(BoneOf(b + "Hand")));
    // Positions are distances from the wrist. The Hand entry at -1 lies before the first station,
    // so the chain begins with the hand.
    const std::vector<ChainJoint> fingers = {{-1, BoneOf(b + "Hand")}, {0.75f, BoneOf(b + "Middle1")},
                                             {1.15f, BoneOf(b + "Middle2")}};
    // The paddle narrows towards the tips, from a half-width of 0.33 to 0.27.
    std::vector<Station> paddle;
    for (float t : Steps(0.55f, 1.55f, 0.12f))
      paddle.push_back({wrist + d * t, 0.33f - 0.06f * (t - 0.55f), 0.12f, ChainWeights(fingers, t, 0.12f)});
    AddTube(m, paddle, {0, 0, 1}, 12, skin, true, true);
    // The thumb follows the line between its two rig joints, so t = 0 is the first joint and the
    // tube starts 0.1 behind it.
    const Vector3 t1 = DancerRig()[size_t(BoneOf(b + "Thumb1"))].position;
    const Vector3 t2 = DancerRig()[size_t(BoneOf(b + "Thumb2"))].position;
    const Vector3 td = Normalized(t2 - t1);
    const std::vector<ChainJoint> thumb = {{-1, BoneOf(b + "Hand")}, {0.0f, BoneOf(b + "Thumb1")},
                                           {0.38f, BoneOf(b + "Thumb2")}};
    std::vector<Station> th;
    for (float t : Steps(-0.1f, 0.7f, 0.1f)) th.push_back({t1 + td * t, 0.11f, 0.1f, ChainWeights(thumb, t, 0.1f)});
    AddTube(m, th, palmNormal, 10, skin, true, true);
  }
  Finish(m);
  return m;
}

// A costume mesh with its one material: the colour of its variant (0 or 1).
SkinnedMesh CostumeMesh(const char* prefix, int v, Color first, Color second, float power, float specular,
                        std::uint32_t* material) {
  // Variant 0 takes the first colour and any other number the second. The index handed back
  // belongs to this mesh and must be passed to the tubes added to it.
  SkinnedMesh m;
  m.name = PartName(prefix, v);
  *material = AddMaterial(m, v == 0 ? first : second, power, specular);
  return m;
}

SkinnedMesh BuildInnerTop(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_M", v, Color{0.95f, 0.95f, 0.97f, 1}, Color{0.95f, 0.55f, 0.66f, 1}, 8, 0.05f, &cloth);
  // The layers are kept apart by how far they grow: 0.07 here, 0.08 for the bottoms, which
  // therefore cover the top's lower edge, and 0.15 or more for the outer torso.
  AddTube(m, TorsoStations(8.85f, 12.85f, 0.07f), {1, 0, 0}, 24, cloth, false, false);
  // Variant 0 has short sleeves, ending well above the forearm joint at 2.3; variant 1 stops just
  // before the hand joint at 4.4.
  const float sleeve = v == 0 ? 1.1f : 4.1f;
  for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, sleeve, 0.07f), {0, 0, 1}, 16, cloth, false, false);
  Finish(m);
  return m;
}

SkinnedMesh BuildInnerBottom(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_U", v, Color{0.16f, 0.22f, 0.48f, 1}, Color{0.22f, 0.22f, 0.25f, 1}, 8, 0.05f, &cloth);
  AddTube(m, TorsoStations(8.0f, 9.75f, 0.08f), {1, 0, 0}, 24, cloth, true, false);
  // Shorts end at 7.0, above the lower leg joint at 4.6; long trousers go down to 1.2.
  const float hem = v == 0 ? 7.0f : 1.2f;
  for (float s : {1.0f, -1.0f}) AddTube(m, LegStations(s, 9.0f, hem, 0.08f), {1, 0, 0}, 20, cloth, false, false);
  Finish(m);
  return m;
}

SkinnedMesh BuildOuterTop(int v) {
  std::uint32_t cloth;
  SkinnedMesh m = CostumeMesh("cos_O", v, Color{0.86f, 0.2f, 0.26f, 1}, Color{0.1f, 0.55f, 0.6f, 1}, 14, 0.1f, &cloth);
  if (v == 0) {
    AddTube(m, TorsoStations(9.3f, 12.75f, 0.15f), {1, 0, 0}, 24, cloth, false, false);
  } else {
    AddTube(m, TorsoStations(8.9f, 12.8f, 0.16f), {1, 0, 0}, 24, cloth, false, false);
    // Grown by 0.14, these sleeves clear the inner top's, which grow by 0.07. Variant 0 has none
    // and leaves the inner sleeves in view.
    for (float s : {1.0f, -1.0f}) AddTube(m, ArmStations(s, -0.6f, 4.0f, 0.14f), {0, 0, 1}, 16, cloth, false, false);
  }
  Finish(m);
  return m;
}

SkinnedMesh BuildShoes(int v) {
  std::uint32_t leather;
  SkinnedMesh m = CostumeMesh("cos_W", v, Color{0.92f, 0.26f, 0.2f, 1}, Color{0.42f, 0.26f, 0.15f, 1}, 30, 0.25f, &leather);
  for (float s : {1.0f, -1.0f}) {
    AddTube(m, FootStations(s, 0.09f, 0.05f), {1, 0, 0}, 14, leather, true, true);
    // Variant 1 adds a boot shaft, grown by 0.1 so that the long trousers at 0.08 fit inside. Its
    // lower end at 0.55 is below the leg profile, so it keeps the ankle's section down into the
    // shoe.
    if (v == 1) AddTube(m, LegStations(s, 2.6f, 0.55f, 0.1f), {1, 0, 0}, 20, leather, false, true);
  }
  Finish(m);
  return m;
}

}  // namespace

// For example "A_000", or "D_001_V" with a suffix.
std::string DancerPart::FileTitle() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c_%03d", letter, number);
  return buf + suffix;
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
  // Expression 0 is both the base mesh and the first morph, so a morph's index is its expression
  // number.
  DancerPart p = Part(letter, number, folder, build(number, 0));
  for (int e = 0; e < expressions; ++e) p.morphs.push_back({build(number, e)});
  return p;
}

DancerPart EyeLookPart(int number) {
  DancerPart p = Part('D', number, "eye", BuildEyeLook(number, 0, 0));
  // The eye part has the same letter, number and folder; the suffix keeps the file titles apart
  // and marks this part for DefaultDancerMeshes.
  p.suffix = "_V";
  // Indexed by expression first, then by gaze, with a list of one mesh in each place.
  for (int e = 0; e < kEyeExpressions; ++e) {
    std::vector<std::vector<SkinnedMesh>> gazes;
    for (int g = 0; g < kGazeShapes; ++g) gazes.push_back({BuildEyeLook(number, e, g)});
    p.gazeMorphs.push_back(std::move(gazes));
  }
  return p;
}

}  // namespace

// The order here is also the mesh order of the default dancer. Each letter needs a number 0, or
// that dancer lacks the part.
std::vector<DancerPart> BuildDancerParts() {
  std::vector<DancerPart> parts;
  parts.push_back(Part('A', 0, "body", BuildBody()));
  for (int v = 0; v < 2; ++v) {
    parts.push_back(FacePart('D', v, "eye", kEyeExpressions, BuildEyes));
    parts.push_back(EyeLookPart(v));
  }
  for (int v = 0; v < 2; ++v) parts.push_back(FacePart('F', v, "eyebrow", kBrowExpressions, BuildBrows));
  parts.push_back(FacePart('G', 0, "mouth", kMouthExpressions, BuildMouth));
  parts.push_back(Part('H', 0, "mouth", BuildMole(0)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('I', v, "body", BuildHairFront(v)));
  parts.push_back(Part('J', 0, "body", BuildHairSide(0)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('K', v, "body", BuildHairRear(v)));
  parts.push_back(Part('L', 0, "body", BuildHairStrand(0)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('M', v, "cos", BuildInnerTop(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('U', v, "cos", BuildInnerBottom(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('O', v, "cos", BuildOuterTop(v)));
  for (int v = 0; v < 2; ++v) parts.push_back(Part('W', v, "cos", BuildShoes(v)));
  return parts;
}

// Takes the parts numbered 0 without their morphs: one for each of the 13 letters and the second D
// part, 14 meshes in all. The meshes are copies, so renaming one leaves the parts as they were.
std::vector<SkinnedMesh> DefaultDancerMeshes(const std::vector<DancerPart>& parts) {
  std::vector<SkinnedMesh> out;
  for (const DancerPart& p : parts)
    if (p.number == 0)
      for (SkinnedMesh m : p.meshes) {
        // The dancer in one model is what merging the parts gives.
        if (p.suffix == "_V") m.name = kEyeLookContainer;
        out.push_back(std::move(m));
      }
  return out;
}

}  // namespace mkdata
