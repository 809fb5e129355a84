#include "tools/mkdata/dancers/dancer_face.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/shapes/shape_math.h"

namespace mkdata {

namespace {

using d3dx::Color;
using d3dx::Vector2;
using d3dx::Vector3;

// [SECTION] Head shape

const Vector3 kHeadCentre{0, 14.45f, 0.05f};
const Vector3 kHeadRadii{1.12f, 1.28f, 1.15f};

// How much narrower (x) and flatter (z) the head is at height fraction uy
// (-1 at the chin, +1 at the crown): the lower half tapers into the chin.
float WidthTaper(float uy) { return 1 - 0.26f * SmoothStep((0.15f - uy) / 1.15f); }
float DepthTaper(float uy) { return 1 - 0.08f * SmoothStep((0.15f - uy) / 1.15f); }

// 0 on the head's surface, negative inside.
float HeadField(Vector3 p) {
  const float uy = (p.y - kHeadCentre.y) / kHeadRadii.y;
  const float ux = (p.x - kHeadCentre.x) / (kHeadRadii.x * WidthTaper(uy));
  const float uz = (p.z - kHeadCentre.z) / (kHeadRadii.z * DepthTaper(uy));
  return ux * ux + uy * uy + uz * uz - 1;
}

float HeadSurfaceZ(float x, float y) {
  const float uy = (y - kHeadCentre.y) / kHeadRadii.y;
  const float ux = (x - kHeadCentre.x) / (kHeadRadii.x * WidthTaper(uy));
  return kHeadCentre.z + kHeadRadii.z * DepthTaper(uy) * std::sqrt(std::max(0.0f, 1 - ux * ux - uy * uy));
}

// The outward normal of the head's surface at a point on (or near) it.
Vector3 HeadNormal(Vector3 p) {
  constexpr float h = 1e-3f;
  return Normalized({HeadField(p + Vector3{h, 0, 0}) - HeadField(p - Vector3{h, 0, 0}),
                     HeadField(p + Vector3{0, h, 0}) - HeadField(p - Vector3{0, h, 0}),
                     HeadField(p + Vector3{0, 0, h}) - HeadField(p - Vector3{0, 0, h})});
}

// Axes of a feature at (x, y) on the face: sideways, as close to up as the
// surface allows, and the surface normal.
std::array<Vector3, 3> SurfaceAxes(float x, float y) {
  const Vector3 n = HeadNormal({x, y, HeadSurfaceZ(x, y)});
  const Vector3 up = Normalized(Vector3{0, 1, 0} - n * n.y);
  return {Cross(up, n), up, n};
}


// [SECTION] Patches lying on the face

// A vertex on the face at (x, y), lifted along the surface normal, with that
// normal as its own.
std::uint32_t AddFaceVertex(SkinnedMesh& m, Vector2 at, float lift) {
  const Vector3 p = OnHead(at.x, at.y, lift);
  m.positions.push_back(p);
  m.normals.push_back(HeadNormal({at.x, at.y, HeadSurfaceZ(at.x, at.y)}));
  m.weights.push_back(Rigid(HeadBone()));
  return std::uint32_t(m.positions.size() - 1);
}

// Adds a triangle facing away from the head, whatever order its corners came in.
void AddFaceTriangle(SkinnedMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t material) {
  const Vector3 n = Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (Dot(n, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
  m.triangles.push_back({a, b, c});
  m.faceMaterial.push_back(material);
}

// A disc: a centre vertex and `rings` rings of `segments` vertices, placed by
// at(X, Y) for points of the unit disc. The faces of the outermost `rimRings`
// bands take `rimMaterial`.
void AddFaceDisc(SkinnedMesh& m, int rings, int segments, const std::function<Vector2(float, float)>& at, float lift,
                 std::uint32_t material, std::uint32_t rimMaterial = 0, int rimRings = 0) {
  const std::uint32_t centre = AddFaceVertex(m, at(0, 0), lift);
  std::vector<std::uint32_t> starts;
  for (int r = 1; r <= rings; ++r) {
    starts.push_back(std::uint32_t(m.positions.size()));
    const float radius = float(r) / float(rings);
    for (int k = 0; k < segments; ++k) {
      const float a = 2 * d3dx::kPi * float(k) / float(segments);
      AddFaceVertex(m, at(radius * std::cos(a), radius * std::sin(a)), lift);
    }
  }
  const auto band = [&](int r) { return r >= rings - rimRings ? rimMaterial : material; };
  for (int k = 0; k < segments; ++k)
    AddFaceTriangle(m, centre, starts[0] + k, starts[0] + (k + 1) % segments, band(0));
  for (int r = 1; r < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      const std::uint32_t j = std::uint32_t((k + 1) % segments);
      const std::uint32_t a = starts[size_t(r - 1)], b = starts[size_t(r)];
      AddFaceTriangle(m, a + k, b + k, b + j, band(r));
      AddFaceTriangle(m, a + k, b + j, a + j, band(r));
    }
}

// A strip: `along` x `across` vertices placed by at(t, a) for t in [0, 1]
// along the strip and a in [-1, 1] across it.
void AddFaceStrip(SkinnedMesh& m, int along, int across, const std::function<Vector2(float, float)>& at, float lift,
                  std::uint32_t material) {
  const std::uint32_t first = std::uint32_t(m.positions.size());
  for (int i = 0; i < along; ++i)
    for (int j = 0; j < across; ++j)
      AddFaceVertex(m, at(float(i) / float(along - 1), -1 + 2 * float(j) / float(across - 1)), lift);
  for (int i = 0; i + 1 < along; ++i)
    for (int j = 0; j + 1 < across; ++j) {
      const std::uint32_t v = first + std::uint32_t(i * across + j);
      AddFaceTriangle(m, v, v + across, v + across + 1, material);
      AddFaceTriangle(m, v, v + across + 1, v + 1, material);
    }
}

// Height of a point of the unit disc within its column: 0 at the bottom
// edge, 1 at the top edge.
float ColumnFraction(float X, float Y) {
  const float h = std::sqrt(std::max(1e-6f, 1 - X * X));
  return std::clamp(Y / h, -1.0f, 1.0f) * 0.5f + 0.5f;
}

// An opening of the face (an eye or the mouth): half-width a, and its top and
// bottom edges as heights over local x in [-a, a].
struct Opening {
  float a;
  std::function<float(float)> top, bottom;
  // The point of the opening for a point of the unit disc.
  Vector2 At(float X, float Y) const {
    const float x = a * X;
    return {x, bottom(x) + (top(x) - bottom(x)) * ColumnFraction(X, Y)};
  }
  // A point held inside the opening (what shows through it stays within it).
  Vector2 Clamp(Vector2 p) const {
    const float x = std::clamp(p.x, -0.96f * a, 0.96f * a);
    const float lo = bottom(x), hi = top(x);
    const float inset = std::min(0.004f, (hi - lo) * 0.25f);
    return {x, std::clamp(p.y, lo + inset, hi - inset)};
  }
};

// The elliptic half-height profile of an opening.
float Arch(float x, float a) { return std::sqrt(std::max(0.0f, 1 - (x / a) * (x / a))); }

// [SECTION] Eyes

constexpr float kEyeX = 0.43f, kEyeY = 14.2f;
constexpr float kWhiteLift = 0.012f, kIrisLift = 0.018f, kPupilLift = 0.022f, kShineLift = 0.026f,
                kLashLift = 0.03f;

// The outline of the whites in an expression, in local coordinates of one
// eye (x towards the outer corner, y up from the eye's centre).
// The eyes of each variant: round, calm (lids lower, the outer corners
// down) and sharp (narrow, the outer corners up), with their irises' radii.
struct EyeShape {
  float a, up, down, tilt, irisA, irisB;
};
constexpr EyeShape kEyeShapes[] = {{0.25f, 0.28f, 0.22f, 0.03f, 0.155f, 0.2f},
                                   {0.26f, 0.22f, 0.18f, -0.02f, 0.15f, 0.17f},
                                   {0.27f, 0.19f, 0.15f, 0.09f, 0.14f, 0.145f}};
const EyeShape& EyeShapeOf(int variant) { return kEyeShapes[variant % 3]; }

Opening EyeOpening(int variant, int expression) {
  const EyeShape& e = EyeShapeOf(variant);
  float a = e.a, up = e.up, down = e.down;
  const float tilt = e.tilt;
  switch (expression) {
    case 1:  // closed: a relaxed, downward curved lid line
    case 2: {  // smiling: the lids curve up
      const bool smile = expression == 2;
      const auto line = [a, smile](float x) {
        const float bow = 1 - (x / a) * (x / a);
        return smile ? -0.08f + 0.09f * bow : -0.04f - 0.05f * bow;
      };
      return {a, [=](float x) { return line(x) + 0.006f * Arch(x, a); },
              [=](float x) { return line(x) - 0.006f * Arch(x, a); }};
    }
    case 3:  // wide open
      a *= 1.1f;
      up *= 1.3f;
      down *= 1.15f;
      break;
    default:
      break;
  }
  return {a, [=](float x) { return tilt * x / a + up * Arch(x, a); },
          [=](float x) { return tilt * x / a - down * Arch(x, a); }};
}

// Local eye coordinates of side s (+1 the left eye on +X) to face coordinates.
Vector2 EyePoint(float s, Vector2 local) { return {s * (kEyeX + local.x), kEyeY + local.y}; }

// The lash line along the top edge, thickening towards the outer corner and
// ending in a small wing beyond it.
Vector2 LashPoint(const Opening& o, float t, float across) {
  const float x = -1.02f * o.a + 2.2f * o.a * t;
  const float base = x <= o.a ? o.top(x) : o.top(o.a) + (x - o.a) * 0.35f;
  const float width = (0.016f + 0.024f * t) * std::min(1.0f, (1 - t) / 0.12f + 0.15f);
  return {x, base + 0.01f + across * width};
}

Color Scaled(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

const Color kIris[] = {{0.22f, 0.42f, 0.85f, 1}, {0.30f, 0.58f, 0.28f, 1}, {0.78f, 0.46f, 0.14f, 1}};
const Color kBrow[] = {{0.29f, 0.16f, 0.1f, 1}, {0.1f, 0.1f, 0.18f, 1}, {0.6f, 0.42f, 0.22f, 1}};

std::string EyeContainerName(int variant) {
  char name[32];
  std::snprintf(name, sizeof name, "m_ey%03d_objeye", variant);
  return name;
}

}  // namespace

// [SECTION] Public builders

Color IrisColour(int variant) { return kIris[variant % 3]; }
Color BrowColour(int variant) { return kBrow[variant % 3]; }

Vector3 OnHead(float x, float y, float lift) {
  const Vector3 p{x, y, HeadSurfaceZ(x, y)};
  return p + HeadNormal(p) * lift;
}

void AddHead(SkinnedMesh& m, std::uint32_t skin) {
  const Weights w = Rigid(HeadBone());
  const size_t first = m.positions.size();
  AddEllipsoid(m, kHeadCentre, kHeadRadii, WorldAxes(), 20, 30, skin, w);
  for (size_t i = first; i < m.positions.size(); ++i) {
    Vector3& p = m.positions[i];
    const float uy = (p.y - kHeadCentre.y) / kHeadRadii.y;
    p.x = kHeadCentre.x + (p.x - kHeadCentre.x) * WidthTaper(uy);
    p.z = kHeadCentre.z + (p.z - kHeadCentre.z) * DepthTaper(uy);
  }
  // A small nose and the ears.
  AddEllipsoid(m, OnHead(0, 14.0f, -0.04f), {0.06f, 0.1f, 0.065f}, SurfaceAxes(0, 14.0f), 6, 10, skin, w);
  for (float s : {1.0f, -1.0f}) {
    const float y = 14.3f;
    const float edge = kHeadRadii.x * WidthTaper((y - kHeadCentre.y) / kHeadRadii.y);
    AddEllipsoid(m, {s * (edge - 0.03f), y, 0.0f}, {0.11f, 0.28f, 0.18f}, WorldAxes(), 6, 10, skin, w);
  }
}

SkinnedMesh BuildEyes(int variant, int expression) {
  SkinnedMesh m;
  m.name = EyeContainerName(variant);
  const std::uint32_t white = AddMaterial(m, {0.98f, 0.98f, 0.97f, 1}, 30, 0.2f);
  const std::uint32_t lash = AddMaterial(m, {0.16f, 0.1f, 0.12f, 1}, 10, 0.05f);
  const Opening o = EyeOpening(variant, expression);
  for (float s : {1.0f, -1.0f}) {
    AddFaceDisc(m, 5, 24, [&](float X, float Y) { return EyePoint(s, o.At(X, Y)); }, kWhiteLift, white);
    AddFaceStrip(m, 16, 3, [&](float t, float a) { return EyePoint(s, LashPoint(o, t, a)); }, kLashLift, lash);
  }
  return m;
}

SkinnedMesh BuildEyeLook(int variant, int expression, int gaze) {
  SkinnedMesh m;
  m.name = EyeContainerName(variant);
  const Color iris = kIris[variant % 3];
  const std::uint32_t irisMain = AddMaterial(m, iris, 60, 0.4f);
  m.materials[irisMain].colourLink = m.materials[irisMain].chosenColour = true;  // the character's eye colour
  const std::uint32_t irisRim = AddMaterial(m, Scaled(iris, 0.5f), 60, 0.4f);
  const std::uint32_t pupil = AddMaterial(m, {0.06f, 0.05f, 0.1f, 1}, 60, 0.5f);
  const std::uint32_t shine = AddMaterial(m, {1, 1, 1, 1}, 10, 0.0f);
  m.materials[shine].emissive = {0.8f, 0.8f, 0.8f, 1};
  const Opening o = EyeOpening(variant, expression);
  const bool open = expression == 0 || expression == 3;
  const float small = expression == 3 ? 0.85f : 1.0f;  // wide eyes have smaller irises
  const float ra = EyeShapeOf(variant).irisA * small, rb = EyeShapeOf(variant).irisB * small;
  for (float s : {1.0f, -1.0f}) {
    // The gaze moves the iris in model space: +X is towards +x for both eyes.
    Vector2 centre{0, -0.015f};
    if (open) {
      if (gaze == 1) centre.y += 0.05f;
      if (gaze == 2) centre.y -= 0.05f;
      if (gaze == 3) centre.x += s * 0.06f;
      if (gaze == 4) centre.x -= s * 0.06f;
    }
    const auto ellipse = [&](Vector2 c, float a, float b) {
      return [&o, s, c, a, b](float X, float Y) { return EyePoint(s, o.Clamp({c.x + a * X, c.y + b * Y})); };
    };
    AddFaceDisc(m, 5, 24, ellipse(centre, ra, rb), kIrisLift, irisMain, irisRim, 1);
    AddFaceDisc(m, 2, 16, ellipse({centre.x, centre.y - 0.01f}, ra * 0.48f, rb * 0.5f), kPupilLift, pupil);
    AddFaceDisc(m, 1, 10, ellipse({centre.x + 0.05f, centre.y + 0.09f}, 0.04f, 0.045f), kShineLift, shine);
    AddFaceDisc(m, 1, 8, ellipse({centre.x - 0.05f, centre.y - 0.1f}, 0.02f, 0.02f), kShineLift, shine);
  }
  return m;
}

SkinnedMesh BuildBrows(int variant, int expression) {
  SkinnedMesh m;
  m.name = variant == 0 ? "DefaultLib3_eyebrow" : "DefaultLib3_eyebrow" + std::to_string(variant);
  const std::uint32_t brow = AddMaterial(m, kBrow[variant % 3], 8, 0.05f);
  m.materials[brow].colourLink = m.materials[brow].chosenColour = true;
  // 0 gently arched, 1 straight, 2 short and thick.
  const bool straight = variant % 3 == 1, thick = variant % 3 == 2;
  float arch = straight ? 0.04f : 0.07f, raise = 0, inner = 0, outer = 0;
  switch (expression) {
    case 1: arch += 0.03f; raise = 0.05f; break;              // raised
    case 2: arch = 0.03f; inner = -0.1f; outer = 0.04f; break;  // angry
    case 3: arch = 0.04f; inner = 0.09f; outer = -0.04f; break;  // worried
    default: break;
  }
  const float thickness = straight ? 0.038f : thick ? 0.07f : 0.045f;
  const float from = thick ? 0.2f : 0.16f, span = thick ? 0.4f : 0.56f;
  for (float s : {1.0f, -1.0f}) {
    AddFaceStrip(
        m, 12, 3,
        [=](float t, float a) {
          const float x = from + span * t;
          const float y = 14.6f + arch * std::sin(d3dx::kPi * t) + raise + inner * std::pow(1 - t, 1.5f) +
                          outer * t * t - (straight ? 0.05f * t : 0);
          const float width = thickness * (0.45f + 0.55f * std::sin(d3dx::kPi * (0.1f + 0.85f * t)));
          return Vector2{s * x, y + a * width};
        },
        0.02f, brow);
  }
  return m;
}

SkinnedMesh BuildMouth(int variant, int expression) {
  SkinnedMesh m;
  char name[32];
  std::snprintf(name, sizeof name, "m_mo%03d_mouth", variant);
  m.name = name;
  // 0 as drawn, 1 wider with rosy lips, 2 small.
  static const Color kLips[] = {{0.66f, 0.28f, 0.3f, 1}, {0.86f, 0.32f, 0.42f, 1}, {0.62f, 0.32f, 0.3f, 1}};
  static constexpr float kWidth[] = {1.0f, 1.15f, 0.8f};
  const float width = kWidth[variant % 3];
  const std::uint32_t inside = AddMaterial(m, {0.55f, 0.16f, 0.2f, 1}, 20, 0.1f);
  const std::uint32_t lip = AddMaterial(m, kLips[variant % 3], 30, 0.2f);
  Opening o;
  switch (expression) {
    case 1:  // "a": open wide and round below
      o = {0.15f, [](float x) { return 0.02f * Arch(x, 0.15f) + 0.02f * (x / 0.15f) * (x / 0.15f); },
           [](float x) { return -0.17f * Arch(x, 0.15f) + 0.02f * (x / 0.15f) * (x / 0.15f); }};
      break;
    case 2:  // "i": wide and narrow
      o = {0.22f, [](float x) { return 0.015f * Arch(x, 0.22f) + 0.03f * (x / 0.22f) * (x / 0.22f); },
           [](float x) { return -0.06f * Arch(x, 0.22f) + 0.03f * (x / 0.22f) * (x / 0.22f); }};
      break;
    case 3:  // "o": small and round
      o = {0.09f, [](float x) { return 0.07f * Arch(x, 0.09f); }, [](float x) { return -0.1f * Arch(x, 0.09f); }};
      break;
    case 4:  // "u": pursed, small and a little open
      o = {0.07f, [](float x) { return 0.03f * Arch(x, 0.07f); }, [](float x) { return -0.05f * Arch(x, 0.07f); }};
      break;
    case 5:  // "e": wide and half open
      o = {0.19f, [](float x) { return 0.02f * Arch(x, 0.19f) + 0.02f * (x / 0.19f) * (x / 0.19f); },
           [](float x) { return -0.1f * Arch(x, 0.19f) + 0.02f * (x / 0.19f) * (x / 0.19f); }};
      break;
    case 6:  // closed, the lips level: where every lip-sync shape opens from
      o = {0.18f, [](float x) { return -0.012f + 0.004f * Arch(x, 0.18f); },
           [](float x) { return -0.012f - 0.004f * Arch(x, 0.18f); }};
      break;
    default:  // a closed smile: the corners turn up
      o = {0.2f, [](float x) { return -0.015f + 0.05f * (x / 0.2f) * (x / 0.2f) + 0.004f * Arch(x, 0.2f); },
           [](float x) { return -0.015f + 0.05f * (x / 0.2f) * (x / 0.2f) - 0.004f * Arch(x, 0.2f); }};
      break;
  }
  constexpr float kMouthY = 13.86f;
  AddFaceDisc(m, 4, 20, [&](float X, float Y) {
    const Vector2 p = o.At(X, Y);
    return Vector2{p.x * width, kMouthY + p.y};
  }, 0.012f, inside);
  AddFaceStrip(m, 14, 3, [&](float t, float a) {
    const float x = (-1.05f + 2.1f * t) * o.a;
    const float edge = o.top(std::clamp(x, -o.a, o.a));
    return Vector2{x * width, kMouthY + edge + 0.004f + a * 0.012f * (0.4f + 0.6f * std::sin(d3dx::kPi * t))};
  }, 0.018f, lip);
  return m;
}

SkinnedMesh BuildLipShape(int variant, int shape) {
  // a, i, u, e, o, closed as mouth shapes of BuildMouth.
  static constexpr int kShapeExpression[kLipShapes] = {1, 2, 4, 5, 3, 6};
  return BuildMouth(variant, kShapeExpression[std::clamp(shape, 0, kLipShapes - 1)]);
}

SkinnedMesh BuildMole(int variant) {
  SkinnedMesh m;
  char name[32];
  std::snprintf(name, sizeof name, "m_mole%03d", variant);
  m.name = name;
  const std::uint32_t dot = AddMaterial(m, {0.36f, 0.2f, 0.18f, 1}, 10, 0.05f);
  AddFaceDisc(m, 1, 10, [](float X, float Y) { return Vector2{0.56f + 0.026f * X, 13.93f + 0.026f * Y}; }, 0.014f,
              dot);
  return m;
}

SkinnedMesh BuildCheekStars(const char* prefix, int variant) {
  SkinnedMesh m;
  m.name = ContainerName(prefix, variant);
  // A decal: it takes the accessory's colour but no self-shadow.
  const std::uint32_t star = AddMaterial(m, {0.98f, 0.62f, 0.75f, 1}, 10, 0.05f);
  m.materials[star].colourLink = true;
  for (float s : {1.0f, -1.0f})
    AddFaceDisc(m, 3, 20, [s](float X, float Y) {
      // Five points: the unit disc's radius swells towards five directions.
      const float a = std::atan2(Y, X);
      const float reach = 0.13f * (0.55f + 0.45f * std::cos(5 * (a - d3dx::kPi / 2)));
      return Vector2{s * 0.62f + reach * X, 13.98f + reach * Y};
    }, 0.016f, star);
  return m;
}

}  // namespace mkdata
