// The content catalogue of the sample tree: one "DEV_DAT" file of every
// kind under data/database/, written with the catalogue's own file writer,
// each pointing at the sample content the other generators make (the dance
// motions, the stage, the effect ring, the eye, eyebrow and mouth parts),
// and a small BMP thumbnail per item under data/ui/catalog/.
//
//   dtl_0000..      the sample dances of dance_moves.h, in their categories
//   ditl_0000, dp_0000, pp_000001.dat   transition tables
//   fc_0000..0019   the twenty built-in expressions
//   ltl_0000..0005  the lip items of mouth shapes a, i, u, e, o and closed
//   etl_0000..0003  the effect ring, one per effect category, for the sample stage's set
//   citl_0000, ctl_0000..0001   a camera item of set 0 with an ordinary (LONG) and a
//                   character camera (CHARACTER UP); ui/Cam_Cus_00.bmp under the custom cameras
//   citl_0001, ctl_0002   the plain camera model's motion and its MIDDLE camera
//   cdp_0000        the initial positions of the three dancers
//   stl_0000..0001  stage 0, the sample stage, and the custom stage 999
//   fce_, fceb_, fcm_0000..0003 the face editor's eye, eyebrow and mouth parts, one per
//                   expression of the sample parts, each with a 143 x 85 pictogram of it
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "content_files.h"
#include "dance_moves.h"
#include "generators.h"
#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_records.h"
#include "korvel/catalog/entry_names.h"
#include "platform/os/cp932.h"

namespace mkdata {

namespace {

constexpr int kFaceTicks = 120;
constexpr int kLipTicks = 12;
constexpr int kEffectTicks = 240;
constexpr int kCameraTicks = 480;
constexpr int kThumbWidth = 64, kThumbHeight = 48;
constexpr int kDanceThumbWidth = 174, kDanceThumbHeight = 117;

void SetText(char* field, size_t size, const std::string& utf8) {
  const std::string text = os::Utf8ToCp932(utf8);
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string Number(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// A picture in its own hue with a lighter diagonal band.
std::vector<std::uint8_t> ThumbnailImage(float hue, int width, int height) {
  return MakeBmp(width, height, [hue](int x, int y) {
    const float band = (x + y) % 24 < 8 ? 0.25f : 0.0f;
    const float h = hue * 6.28318f;
    return Rgba{0.5f + 0.35f * std::cos(h) + band, 0.5f + 0.35f * std::cos(h - 2.094f) + band,
                0.5f + 0.35f * std::cos(h + 2.094f) + band, 1};
  });
}

class CatalogWriter {
 public:
  CatalogWriter(const std::filesystem::path& data, std::string* error) : m_data(data), m_error(error) {}

  template <class Record>
  bool Write(int kind, int number, const Record& record, const std::vector<std::uint8_t>& payload = {}) {
    const std::string name = FormatCatalogEntryName(kind, number);  // "data/database/..."
    std::vector<std::uint8_t> image = CatalogFileImage(&record, sizeof record);
    image.insert(image.end(), payload.begin(), payload.end());
    return WriteContentFile(m_data, name.substr(5), image, m_error);
  }
  bool WritePivot(int endItem, int startItem, int32_t pivotFrame) {
    char name[64];
    std::snprintf(name, sizeof name, "database/pp_%03d%03d.dat", endItem, startItem);
    return WriteContentFile(m_data, name, CatalogFileImage(&pivotFrame, sizeof pivotFrame), m_error);
  }
  // A thumbnail in its own hue with a lighter band; returns its data path
  // (empty after a failed write, which leaves the error set).
  std::string Thumbnail(const std::string& name, float hue, int width = kThumbWidth, int height = kThumbHeight) {
    const auto image = ThumbnailImage(hue, width, height);
    const std::string relative = "ui/catalog/" + name + ".bmp";
    if (!WriteContentFile(m_data, relative, image, m_error)) m_failed = true;
    return "data/" + relative;
  }
  bool WriteFile(const std::string& relative, const std::vector<std::uint8_t>& image) {
    return WriteContentFile(m_data, relative, image, m_error);
  }
  bool Failed() const { return m_failed; }

 private:
  std::filesystem::path m_data;
  std::string* m_error;
  bool m_failed = false;
};

// The dances, each starting and ending in its pose type (the transition
// motions join them), and a transition pivot between the first two.
bool WriteDances(CatalogWriter& w) {
  const std::vector<SampleDance>& dances = SampleDances();
  for (size_t i = 0; i < dances.size(); ++i) {
    const SampleDance& d = dances[i];
    const int n = int(i);
    DanceItemRecord r{};
    r.head.length = DanceTicks(d);
    r.head.number = n;
    r.head.movementScale = 1.0f;
    r.head.endType = d.endType;
    r.head.startType = d.startType;
    SetText(r.motionPath, sizeof r.motionPath, Number("data/mot/dance_%03d.anm", n + 1));
    // The dance page shows a dance's thumbnail filling its cell.
    SetText(r.thumbnail, sizeof r.thumbnail,
            w.Thumbnail(Number("dtl_%04d", n), 0.07f * float(n), kDanceThumbWidth, kDanceThumbHeight));
    SetText(r.name, sizeof r.name, d.name);
    r.category = d.category;
    if (!w.Write(kKindDanceItem, n, r)) return false;
  }
  return w.Write(kKindDanceTransition, 0, DanceTransitionRecord{}) &&
         w.Write(kKindDanceTypePivot, 0, DanceTypePivotRecord{}) && w.WritePivot(0, 1, 24);
}

// The named faces' eye, eyebrow and mouth expressions (eyes: open, closed,
// smiling, wide; brows: neutral, raised, angry, worried; mouth: smile, "a",
// "i", "o"); face 0 is the neutral face.
struct FaceExpressions {
  const char* name;
  int eye, eyebrow, mouth;
};
constexpr FaceExpressions kNamedFaces[] = {
    {"ふつう", 0, 0, 0}, {"笑顔", 2, 1, 1}, {"驚き", 3, 1, 3},   {"怒り", 0, 2, 2},
    {"悲しみ", 0, 3, 0}, {"目閉じ", 1, 0, 0}, {"ウインク", 1, 1, 1}, {"照れ", 2, 3, 0},
};

bool WriteFaces(CatalogWriter& w) {
  for (int i = 0; i < 20; ++i) {
    FaceRecord r{};
    r.length = kFaceTicks;
    r.number = i;
    // Expression numbers, not part numbers, each twice: a face blends from
    // its first set to its second over the item, and these hold theirs. The
    // faces past the named ones run through the other combinations; all are
    // expressions the expression sets of the sample parts hold.
    const bool named = i < int(std::size(kNamedFaces));
    const int eye = named ? kNamedFaces[i].eye : i % 4;
    const int eyebrow = named ? kNamedFaces[i].eyebrow : (i / 4) % 4;
    const int mouth = named ? kNamedFaces[i].mouth : (i / 2) % 4;
    for (int k = 0; k < 2; ++k) {
      r.expression[kFaceEyePart + k] = eye;
      r.expression[kFaceEyebrowPart + k] = eyebrow;
      r.expression[kFaceMouthPart + k] = mouth;
    }
    r.flags = i == 5 ? kFaceInstantSwitch : 0;
    SetText(r.thumbnailKey, sizeof r.thumbnailKey, Number("fc_%04d", i));
    SetText(r.name, sizeof r.name, named ? kNamedFaces[i].name : Number("表情 %02d", i + 1));
    w.Thumbnail(Number("fc_%04d", i), 0.05f * float(i));
    // The face page shows the picture that follows the record.
    const std::vector<std::uint8_t> picture = ThumbnailImage(0.05f * float(i), kDanceThumbWidth, kDanceThumbHeight);
    r.payloadLength = static_cast<uint32_t>(picture.size());
    if (!w.Write(kKindFace, i, r, picture)) return false;
  }
  return true;
}

bool WriteLipItems(CatalogWriter& w) {
  for (int i = 0; i < 6; ++i) {
    LipItemRecord r{};
    r.length = kLipTicks;
    r.number = i;  // the mouth shape: a, i, u, e, o, closed
    // The lip page shows each picture at its own size in a cell of this size.
    SetText(r.thumbnail, sizeof r.thumbnail,
            w.Thumbnail(Number("ltl_%04d", i), 0.9f - 0.1f * float(i), kDanceThumbWidth, kDanceThumbHeight));
    if (!w.Write(kKindLipItem, i, r)) return false;
  }
  return true;
}

// One effect per category of the effect page, all of the sample stage's
// group (its camera set 0), so the page shows each category.
bool WriteEffects(CatalogWriter& w) {
  const char* names[] = {"光の輪", "光の柱", "煙の輪", "輪"};
  for (int i = 0; i < 4; ++i) {
    EffectRecord r{};
    r.length = kEffectTicks;
    r.number = i;
    r.preloadedMesh = 0;
    r.stageKind = 0;
    r.category = i;
    SetText(r.meshPath, sizeof r.meshPath, "data/eff/effect_ring_000.x");
    SetText(r.thumbnail, sizeof r.thumbnail, w.Thumbnail(Number("etl_%04d", i), 0.55f + 0.1f * float(i), kDanceThumbWidth, kDanceThumbHeight));
    SetText(r.name, sizeof r.name, names[i]);
    if (!w.Write(kKindEffect, i, r)) return false;
  }
  return true;
}

bool WriteCameras(CatalogWriter& w) {
  CameraItemRecord item{};
  item.key = 0;
  item.cameraSet = 0;
  item.animationSetIndex = 0;
  SetText(item.animationSet, sizeof item.animationSet, "data/camera/Camera_St01_AC_001.anm");
  if (!w.Write(kKindCameraItem, 0, item)) return false;
  // The plain model's motion (set 1000 + 0).
  CameraItemRecord front{};
  front.key = 1;
  front.cameraSet = kPlainCameraSetBase;
  SetText(front.animationSet, sizeof front.animationSet, "data/camera/Camera_St01_001.anm");
  if (!w.Write(kKindCameraItem, 1, front)) return false;
  for (int i = 0; i < 2; ++i) {
    CameraRecord r{};
    r.block.length = i == 0 ? kCameraTicks : 0;  // 0: placed items take 60 ticks
    r.block.number = i;
    r.block.itemKey = 0;
    r.block.eyeMode = kCameraMotionFrame;
    r.block.targetMode = kCameraMotionFrame;
    SetText(r.block.eyeFrame, sizeof r.block.eyeFrame, Number("Cam_Ch_AC_%03d_null", i + 1));
    SetText(r.block.targetFrame, sizeof r.block.targetFrame, Number("Cam_Ch_AC_%03d_null2", i + 1));
    const float eye[3] = {0, 14, -70}, target[3] = {0, 10, 0};
    std::memcpy(r.block.fixedEye, eye, sizeof eye);
    std::memcpy(r.block.fixedTarget, target, sizeof target);
    r.block.scale = 1.0f;
    r.cameraKind = i == 0 ? kOrdinaryCamera : kCharacterCamera;
    // LONG for the front camera, CHARACTER UP for the one that follows a dancer.
    r.category = i == 0 ? 0 : 4;
    SetText(r.thumbnail, sizeof r.thumbnail,
            w.Thumbnail(Number("ctl_%04d", i), 0.7f + 0.1f * float(i), kDanceThumbWidth, kDanceThumbHeight));
    SetText(r.name, sizeof r.name, i == 0 ? "正面" : "追いかけ");
    if (!w.Write(kKindCamera, i, r)) return false;
  }
  // A MIDDLE camera whose eye and target are the plain model's frames, which
  // the stage's camera set fixes in the camera table.
  CameraRecord r{};
  r.block.length = kCameraTicks;
  r.block.number = 2;
  r.block.itemKey = 1;
  r.block.eyeMode = kCameraMotionFrame;
  r.block.targetMode = kCameraMotionFrame;
  SetText(r.block.eyeFrame, sizeof r.block.eyeFrame, "Cam_St01_001_null");
  SetText(r.block.targetFrame, sizeof r.block.targetFrame, "Cam_St01_001_null2");
  r.block.scale = 1.0f;
  r.cameraKind = kOrdinaryCamera;
  r.category = 1;
  SetText(r.thumbnail, sizeof r.thumbnail, w.Thumbnail("ctl_0002", 0.9f, kDanceThumbWidth, kDanceThumbHeight));
  SetText(r.name, sizeof r.name, "St01_中央");
  if (!w.Write(kKindCamera, 2, r)) return false;
  // The picture under the custom cameras' numbers on the camera page.
  const auto custom = MakeBmp(kDanceThumbWidth, kDanceThumbHeight, [](int x, int y) {
    const float grid = (x % 29 == 0 || y % 29 == 0) ? 0.35f : 0.0f;
    return Rgba{0.22f + grid, 0.24f + grid, 0.3f + grid, 1};
  });
  return w.WriteFile("ui/Cam_Cus_00.bmp", custom);
}

// Three formations: a wedge, a line and a column. Each has a normal picture
// and a marked one (another hue, brighter) for the picker.
bool WriteInitialPositions(CatalogWriter& w) {
  constexpr float kFormations[3][9] = {
      {0, 0, 0, -12, 0, -4, 12, 0, -4}, {-15, 0, 0, 0, 0, 0, 15, 0, 0}, {0, 0, 10, 0, 0, 0, 0, 0, -10}};
  constexpr int kPresetWidth = 160;
  constexpr int kPresetHeight = 120;
  for (int n = 0; n < 3; ++n) {
    InitialPositionRecord r{};
    r.field0 = n;
    std::memcpy(r.positions, kFormations[n], sizeof r.positions);
    char name[32];
    std::snprintf(name, sizeof name, "cdp_%04d_a", n);
    SetText(r.thumbnailA, sizeof r.thumbnailA, w.Thumbnail(name, 0.3f + 0.1f * n, kPresetWidth, kPresetHeight));
    std::snprintf(name, sizeof name, "cdp_%04d_b", n);
    SetText(r.thumbnailB, sizeof r.thumbnailB, w.Thumbnail(name, 0.12f, kPresetWidth, kPresetHeight));
    if (!w.Write(kKindInitialPosition, n, r)) return false;
  }
  return true;
}

// Each time of day (day, evening, night) keeps its own light directions at
// +8 + 24 t and +20 + 24 t and its WADJ, SIMASIMA and shadow light distance
// pairs at +80, +104 and +128 + 8 t.
void SetStageTimeValues(StageRecord& r, int t, const float light0[3], const float light1[3], float wadjA,
                        float wadjB, float simasimaA, float simasimaB, float distanceA, float distanceB) {
  auto* bytes = reinterpret_cast<unsigned char*>(&r);
  std::memcpy(bytes + 8 + 24 * t, light0, 3 * sizeof(float));
  std::memcpy(bytes + 20 + 24 * t, light1, 3 * sizeof(float));
  const float pairs[3][2] = {{wadjA, wadjB}, {simasimaA, simasimaB}, {distanceA, distanceB}};
  const int offsets[3] = {80, 104, 128};
  for (int k = 0; k < 3; ++k) std::memcpy(bytes + offsets[k] + 8 * t, pairs[k], sizeof pairs[k]);
}

bool WriteStage(CatalogWriter& w) {
  StageRecord r{};
  r.number = 0;
  r.cameraSet = 0;
  // Directions point towards the lights, as the engine's lights take them: the
  // key light high on the right in front of the stage, a fill light low on the left.
  const float light0[3] = {1.2f, 0.6f, 1.0f}, light1[3] = {-1.0f, 0.5f, 1.0f};
  // WADJ, SIMASIMA and the shadow light distance of the stage and effects
  // and of the characters: the engine's own start values. The evening's key
  // light comes low from the side, the night's from high above.
  const float eveningKey[3] = {1.6f, 0.3f, 0.6f}, nightKey[3] = {0.3f, 1.5f, 0.6f};
  SetStageTimeValues(r, 0, light0, light1, 150.0f, 28.0f, 0.5f, 0.25f, 80.0f, 28.0f);
  SetStageTimeValues(r, 1, eveningKey, light1, 150.0f, 28.0f, 0.5f, 0.25f, 90.0f, 32.0f);
  SetStageTimeValues(r, 2, nightKey, light1, 150.0f, 28.0f, 0.5f, 0.25f, 70.0f, 24.0f);
  r.lightingOffset = 0.0f;
  SetText(r.meshPath, sizeof r.meshPath, "data/stage/stage_000.x");
  // The stage page shows its stages' pictures at 364 x 252.
  SetText(r.thumbnail, sizeof r.thumbnail, w.Thumbnail("stl_0000", 0.08f, 364, 252));
  SetText(r.name, sizeof r.name, "木のステージ");
  if (!w.Write(kKindStage, 0, r)) return false;
  // The custom stage: no model, only the background colour the page sets.
  StageRecord custom = r;
  custom.number = 999;
  custom.cameraSet = 0;
  std::memset(custom.meshPath, 0, sizeof custom.meshPath);
  SetText(custom.thumbnail, sizeof custom.thumbnail, w.Thumbnail("stl_0001", 0.62f, 364, 252));
  SetText(custom.name, sizeof custom.name, "カスタムステージ");
  return w.Write(kKindStage, 1, custom);
}

// [SECTION] face part pictograms
// What the face editor's strips show of each expression: dark strokes on a
// white ground (the strip's cells are white), in coordinates from -1 to 1 across and down the picture.

constexpr int kPartPictureWidth = 143, kPartPictureHeight = 85;

// Near the curve y = f(x) for |x| <= half.
bool NearCurve(float u, float v, float half, float thickness, const std::function<float(float)>& f) {
  return std::fabs(u) <= half && std::fabs(v - f(u)) < thickness;
}
bool InEllipse(float u, float v, float cx, float cy, float rx, float ry) {
  const float x = (u - cx) / rx, y = (v - cy) / ry;
  return x * x + y * y <= 1.0f;
}

// 0 ground, 1 stroke, 2 iris.
int EyeInk(int expression, float u, float v) {
  switch (expression) {
    case 1: return NearCurve(u, v, 0.6f, 0.08f, [](float x) { return 0.1f * (1 - x * x / 0.36f); }) ? 1 : 0;
    case 2: return NearCurve(u, v, 0.6f, 0.08f, [](float x) { return 0.2f - 0.45f * (1 - x * x / 0.36f); }) ? 1 : 0;
    default: {
      const float ry = expression == 3 ? 0.75f : 0.55f, iris = expression == 3 ? 0.28f : 0.38f;
      if (InEllipse(u, v, 0, 0, 0.62f, ry) && !InEllipse(u, v, 0, 0, 0.55f, ry - 0.1f)) return 1;
      return InEllipse(u, v, 0, 0, iris * 0.6f, iris) ? 2 : 0;
    }
  }
}

int BrowInk(int expression, float u, float v) {
  switch (expression) {
    case 1: return NearCurve(u, v, 0.7f, 0.1f, [](float x) { return -0.1f - 0.35f * (1 - x * x / 0.49f); });
    case 2: return NearCurve(u, v, 0.7f, 0.1f, [](float x) { return 0.35f * x; });
    case 3: return NearCurve(u, v, 0.7f, 0.1f, [](float x) { return -0.35f * x; });
    default: return NearCurve(u, v, 0.7f, 0.1f, [](float) { return 0.0f; });
  }
}

int MouthInk(int expression, float u, float v) {
  switch (expression) {
    case 1: return InEllipse(u, v, 0, 0, 0.3f, 0.6f) ? 1 : 0;
    case 2: return InEllipse(u, v, 0, 0, 0.7f, 0.22f) ? 1 : 0;
    case 3: return InEllipse(u, v, 0, 0, 0.35f, 0.45f) && !InEllipse(u, v, 0, 0, 0.22f, 0.3f) ? 1 : 0;
    default: return NearCurve(u, v, 0.6f, 0.08f, [](float x) { return 0.3f * (1 - x * x / 0.36f) - 0.15f; }) ? 1 : 0;
  }
}

std::vector<std::uint8_t> PartPictogram(int kind, int expression) {
  return MakeBmp(kPartPictureWidth, kPartPictureHeight, [kind, expression](int x, int y) {
    const float u = (2.0f * x + 1) / kPartPictureWidth - 1, v = (2.0f * y + 1) / kPartPictureHeight - 1;
    const int ink = kind == kKindEyePart     ? EyeInk(expression, u, v)
                    : kind == kKindEyebrowPart ? BrowInk(expression, u, v)
                                               : MouthInk(expression, u, v);
    if (ink == 1) return Rgba{0.25f, 0.16f, 0.18f, 1};
    if (ink == 2) return Rgba{0.25f, 0.35f, 0.7f, 1};
    return Rgba{1, 1, 1, 1};
  });
}

// The parts of the editor's strips: one per expression of the sample face
// parts (four each), keyed by their position. The closed eye is a quick part:
// a blink shows at once.
bool WriteFaceParts(CatalogWriter& w) {
  const struct {
    int kind;
    const char* prefix;
  } kinds[] = {{kKindEyePart, "fce"}, {kKindEyebrowPart, "fceb"}, {kKindMouthPart, "fcm"}};
  constexpr int kExpressions = 4;
  for (const auto& k : kinds) {
    for (int i = 0; i < kExpressions; ++i) {
      FacePartRecord r{};
      r.key = i;
      r.partNumber = i;
      r.flags = k.kind == kKindEyePart && i == 1 ? 1u : 0u;
      const std::string relative = "ui/catalog/" + std::string(k.prefix) + Number("_%04d", i) + ".bmp";
      if (!w.WriteFile(relative, PartPictogram(k.kind, i))) return false;
      SetText(r.thumbnail, sizeof r.thumbnail, "data/" + relative);
      if (!w.Write(k.kind, i, r)) return false;
    }
  }
  return true;
}

}  // namespace

bool GenerateCatalog(const std::filesystem::path& data, unsigned seed, std::string* error) {
  CatalogWriter w(data, error);
  return WriteDances(w) && WriteFaces(w) && WriteLipItems(w) && WriteEffects(w) && WriteCameras(w) &&
         WriteInitialPositions(w) && WriteStage(w) && WriteFaceParts(w) && !w.Failed();
}

}  // namespace mkdata
