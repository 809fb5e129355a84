// The content catalogue of the sample tree: one "DEV_DAT" file of every
// kind under data/database/, written with the catalogue's own file writer,
// each pointing at the sample content the other generators make, and a BMP
// thumbnail per item under data/ui/catalog/: the dances, effects, cameras,
// formations and stages drawn by the engine from their content
// (pictures/catalog_pictures.h), the faces and lip items as close-ups of the
// face wearing their expressions.
//
//   dtl_0000..      the sample dances of motions/dance_moves.h, in their categories
//   ditl_0000, dp_0000, pp_000001.dat   transition tables
//   fc_0000..0019   the twenty built-in expressions
//   ltl_0000..0005  the lip items of mouth shapes a, i, u, e, o and closed
//   etl_            every sample effect (world/sample_effects.h) for each stage's group
//   citl_, ctl_     per stage camera set n: its moving model's motion (item 2n) with
//                   its LONG, UP, ZOOM and CHARACTER UP cameras, and its plain model's
//                   motion (item 2n + 1) with its MIDDLE camera; ui/Cam_Cus_00.bmp
//                   under the custom cameras
//   cdp_0000..0002  the initial positions of the three dancers
//   stl_0000..0003  the three sample stages and the custom stage 999
//   fce_, fceb_, fcm_0000..0003 the face editor's eye, eyebrow and mouth parts, one per
//                   expression of the sample parts, each with a 143 x 85 close-up of it on the face
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_file.h"
#include "korvel/catalog/catalog_kinds.h"
#include "korvel/catalog/catalog_records.h"
#include "korvel/catalog/entry_names.h"
#include "platform/os/cp932.h"
#include "tools/mkdata/dancers/sample_faces.h"
#include "tools/mkdata/files/bmp_writer.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/generators.h"
#include "tools/mkdata/motions/dance_moves.h"
#include "tools/mkdata/pictures/catalog_pictures.h"
#include "tools/mkdata/world/sample_effects.h"
#include "tools/mkdata/world/sample_formations.h"
#include "tools/mkdata/world/sample_stages.h"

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
  // A thumbnail of the picture given; returns its data path (the write's
  // failure leaves the error set and marks the writer failed).
  std::string Picture(const std::string& name, const std::vector<std::uint8_t>& bmp) {
    const std::string relative = "ui/catalog/" + name + ".bmp";
    if (bmp.empty() || !WriteContentFile(m_data, relative, bmp, m_error)) m_failed = true;
    return "data/" + relative;
  }
  bool WriteFile(const std::string& relative, const std::vector<std::uint8_t>& image) {
    return WriteContentFile(m_data, relative, image, m_error);
  }
  bool Failed() const { return m_failed; }
  std::string* Error() { return m_error; }

 private:
  std::filesystem::path m_data;
  std::string* m_error;
  bool m_failed = false;
};

// The dances, each starting and ending in its pose type (the transition
// motions join them), and a transition pivot between the first two.
bool WriteDances(CatalogWriter& w, CatalogPictures& pictures) {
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
    SetText(r.thumbnail, sizeof r.thumbnail, w.Picture(Number("dtl_%04d", n), pictures.Dance(n, d, w.Error())));
    SetText(r.name, sizeof r.name, d.name);
    r.category = d.category;
    if (!w.Write(kKindDanceItem, n, r)) return false;
  }
  return w.Write(kKindDanceTransition, 0, DanceTransitionRecord{}) &&
         w.Write(kKindDanceTypePivot, 0, DanceTypePivotRecord{}) && w.WritePivot(0, 1, 24);
}

bool WriteFaces(CatalogWriter& w, CatalogPictures& pictures) {
  static_assert(std::size(kNamedFaces) == 20, "the twenty built-in expressions");
  for (int i = 0; i < 20; ++i) {
    FaceRecord r{};
    r.length = kFaceTicks;
    r.number = i;
    // Expression numbers, not part numbers, each twice: a face blends from
    // its first set to its second over the item, and these hold theirs. All
    // are expressions the expression sets of the sample parts hold.
    const FaceExpressions& f = kNamedFaces[i];
    const int eye = f.eye, eyebrow = f.eyebrow, mouth = f.mouth;
    for (int k = 0; k < 2; ++k) {
      r.expression[kFaceEyePart + k] = eye;
      r.expression[kFaceEyebrowPart + k] = eyebrow;
      r.expression[kFaceMouthPart + k] = mouth;
    }
    r.flags = i == 5 ? kFaceInstantSwitch : 0;
    SetText(r.thumbnailKey, sizeof r.thumbnailKey, Number("fc_%04d", i));
    SetText(r.name, sizeof r.name, f.name);
    w.Picture(Number("fc_%04d", i), pictures.Face(eye, eyebrow, mouth, -1, kThumbWidth, kThumbHeight, w.Error()));
    // The face page shows the picture that follows the record.
    const std::vector<std::uint8_t> picture =
        pictures.Face(eye, eyebrow, mouth, -1, kDanceThumbWidth, kDanceThumbHeight, w.Error());
    r.payloadLength = static_cast<uint32_t>(picture.size());
    if (!w.Write(kKindFace, i, r, picture)) return false;
  }
  return true;
}

bool WriteLipItems(CatalogWriter& w, CatalogPictures& pictures) {
  for (int i = 0; i < 6; ++i) {
    LipItemRecord r{};
    r.length = kLipTicks;
    r.number = i;  // the mouth shape: a, i, u, e, o, closed
    // The lip page shows each picture at its own size in a cell of this size.
    SetText(r.thumbnail, sizeof r.thumbnail,
            w.Picture(Number("ltl_%04d", i),
                      pictures.Face(0, 0, 0, i, kDanceThumbWidth, kDanceThumbHeight, w.Error())));
    if (!w.Write(kKindLipItem, i, r)) return false;
  }
  return true;
}

// Every sample effect on every stage: the effect page lists the effects of
// the stage's group (its camera set), so each stage's group has its own
// records of them, numbered group x 16 + the effect's place.
bool WriteEffects(CatalogWriter& w, CatalogPictures& pictures) {
  std::vector<std::vector<std::uint8_t>> looks;
  for (const SampleEffect& e : kSampleEffects) looks.push_back(pictures.Effect(e.meshPath, w.Error()));
  int file = 0;
  for (int group = 0; group < kCameraSetCount; ++group)
    for (size_t i = 0; i < std::size(kSampleEffects); ++i) {
      const SampleEffect& e = kSampleEffects[i];
      EffectRecord r{};
      r.length = kEffectTicks;
      r.number = group * 16 + int(i);
      r.preloadedMesh = 0;
      r.stageKind = group;
      r.category = e.category;
      SetText(r.meshPath, sizeof r.meshPath, e.meshPath);
      SetText(r.thumbnail, sizeof r.thumbnail, w.Picture(Number("etl_%04d", r.number), looks[i]));
      SetText(r.name, sizeof r.name, e.name);
      if (!w.Write(kKindEffect, file++, r)) return false;
    }
  return true;
}

// The cameras of one stage's set.
struct SampleCamera {
  const char* name;
  int category;     // LONG, MIDDLE, UP, ZOOM, CHARACTER UP
  bool character;   // follows a dancer
  bool plain;       // the plain model's fixed view, not the moving model
  int frames;       // the moving model's eye and target frames "Cam_Ch_AC_00n_null(2)"
  int length;       // ticks; 0: placed items take 60
  float pictureAt;  // how far into the move its picture shows it
};
constexpr SampleCamera kSetCameras[] = {
    {"正面", 0, false, false, 1, kCameraTicks, 0.25f},     {"追いかけ", 4, true, false, 2, 0, 0.0f},
    {"中央", 1, false, true, 0, kCameraTicks, 0.25f},      {"クレーン", 2, false, false, 3, kCameraTicks, 0.6f},
    {"寄り", 3, false, false, 2, kCameraTicks, 0.9f},
};

// Per stage set n: the moving model's motion (camera item 2n) and the plain
// model's (2n + 1, set 1000 + n), and the set's cameras, numbered n x 5 + k.
bool WriteCameras(CatalogWriter& w, CatalogPictures& pictures) {
  int cameraFile = 0;
  for (int set = 0; set < kCameraSetCount; ++set) {
    char path[64];
    CameraItemRecord item{};
    item.key = 2 * set;
    item.cameraSet = set;
    item.animationSetIndex = 0;
    std::snprintf(path, sizeof path, "data/camera/Camera_St%02d_AC_001.anm", set + 1);
    SetText(item.animationSet, sizeof item.animationSet, path);
    if (!w.Write(kKindCameraItem, 2 * set, item)) return false;
    CameraItemRecord front{};
    front.key = 2 * set + 1;
    front.cameraSet = kPlainCameraSetBase + set;
    std::snprintf(path, sizeof path, "data/camera/Camera_St%02d_001.anm", set + 1);
    SetText(front.animationSet, sizeof front.animationSet, path);
    if (!w.Write(kKindCameraItem, 2 * set + 1, front)) return false;

    for (size_t k = 0; k < std::size(kSetCameras); ++k) {
      const SampleCamera& c = kSetCameras[k];
      CameraRecord r{};
      r.block.length = c.length;
      r.block.number = set * int(std::size(kSetCameras)) + int(k);
      r.block.itemKey = c.plain ? 2 * set + 1 : 2 * set;
      r.block.eyeMode = kCameraMotionFrame;
      r.block.targetMode = kCameraMotionFrame;
      char eye[48], target[48];
      if (c.plain) {
        // The plain model's frames, which the stage's camera set fixes in the camera table.
        std::snprintf(eye, sizeof eye, "Cam_St%02d_001_null", set + 1);
        std::snprintf(target, sizeof target, "Cam_St%02d_001_null2", set + 1);
      } else {
        std::snprintf(eye, sizeof eye, "Cam_Ch_AC_%03d_null", c.frames);
        std::snprintf(target, sizeof target, "Cam_Ch_AC_%03d_null2", c.frames);
      }
      SetText(r.block.eyeFrame, sizeof r.block.eyeFrame, eye);
      SetText(r.block.targetFrame, sizeof r.block.targetFrame, target);
      if (!c.plain) {
        const float fixedEye[3] = {0, 14, 70}, fixedTarget[3] = {0, 10, 0};
        std::memcpy(r.block.fixedEye, fixedEye, sizeof fixedEye);
        std::memcpy(r.block.fixedTarget, fixedTarget, sizeof fixedTarget);
      }
      r.block.scale = 1.0f;
      r.cameraKind = c.character ? kCharacterCamera : kOrdinaryCamera;
      r.category = c.category;
      SetText(r.thumbnail, sizeof r.thumbnail,
              w.Picture(Number("ctl_%04d", r.block.number),
                        pictures.Camera(set, c.plain ? 0 : c.frames, c.pictureAt, w.Error())));
      SetText(r.name, sizeof r.name, c.name);
      if (!w.Write(kKindCamera, cameraFile++, r)) return false;
    }
  }
  // The picture under the custom cameras' numbers on the camera page.
  const auto custom = MakeBmp(kDanceThumbWidth, kDanceThumbHeight, [](int x, int y) {
    const float grid = (x % 29 == 0 || y % 29 == 0) ? 0.35f : 0.0f;
    return Rgba{0.22f + grid, 0.24f + grid, 0.3f + grid, 1};
  });
  return w.WriteFile("ui/Cam_Cus_00.bmp", custom);
}

// Three formations: a wedge, a line and a column. Each has a normal picture
// and a marked one (another hue, brighter) for the picker.
bool WriteInitialPositions(CatalogWriter& w, CatalogPictures& pictures) {
  for (int n = 0; n < kFormationCount; ++n) {
    InitialPositionRecord r{};
    r.field0 = n;
    std::memcpy(r.positions, kSampleFormations[n], sizeof r.positions);
    char name[32];
    std::snprintf(name, sizeof name, "cdp_%04d_a", n);
    SetText(r.thumbnailA, sizeof r.thumbnailA, w.Picture(name, pictures.Formation(kSampleFormations[n], false, w.Error())));
    std::snprintf(name, sizeof name, "cdp_%04d_b", n);
    SetText(r.thumbnailB, sizeof r.thumbnailB, w.Picture(name, pictures.Formation(kSampleFormations[n], true, w.Error())));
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

// Each stage's lights by time of day: the key and fill light directions
// (towards the lights, as the engine's lights take them) and the shadow
// light distances of the stage and effects and of the characters.
struct StageLights {
  float key[3][3], fill[3][3];
  float distance[3][2];
};
constexpr StageLights kStageLights[] = {
    // The wooden stage: the key light high on the right in front, a fill low on
    // the left; the evening's key comes low from the side, the night's from high above.
    {{{1.2f, 0.6f, 1.0f}, {1.6f, 0.3f, 0.6f}, {0.3f, 1.5f, 0.6f}},
     {{-1.0f, 0.5f, 1.0f}, {-1.0f, 0.5f, 1.0f}, {-1.0f, 0.5f, 1.0f}},
     {{80, 28}, {90, 32}, {70, 24}}},
    // The square: a high sun in the day, a low one from the left in the
    // evening, the moon almost overhead at night.
    {{{0.6f, 1.4f, 0.8f}, {-1.7f, 0.35f, 0.5f}, {-0.2f, 1.6f, 0.3f}},
     {{-0.8f, 0.6f, 1.0f}, {1.0f, 0.4f, 1.0f}, {0.6f, 0.5f, 1.0f}},
     {{90, 30}, {100, 34}, {80, 26}}},
    // The street: light from the lamps along it, low from the front.
    {{{0.4f, 1.2f, 1.2f}, {1.2f, 0.4f, 1.0f}, {0.5f, 0.8f, 1.4f}},
     {{-0.9f, 0.7f, -0.6f}, {-0.9f, 0.5f, 0.8f}, {-0.8f, 0.9f, -0.8f}},
     {{80, 28}, {90, 32}, {75, 26}}},
};

// Stages 0 to 2, each with its own camera set and effect group, and the
// custom stage 999: no model, only the background colour the page sets.
bool WriteStage(CatalogWriter& w, CatalogPictures& pictures) {
  StageRecord r{};
  for (int n = 0; n < kCameraSetCount; ++n) {
    r = StageRecord{};
    r.number = n;
    r.cameraSet = n;
    // WADJ and SIMASIMA of the stage and effects and of the characters: the engine's own start values.
    const StageLights& l = kStageLights[n];
    for (int t = 0; t < 3; ++t)
      SetStageTimeValues(r, t, l.key[t], l.fill[t], 150.0f, 28.0f, 0.5f, 0.25f, l.distance[t][0], l.distance[t][1]);
    r.lightingOffset = 0.0f;
    SetText(r.meshPath, sizeof r.meshPath, kSampleStages[n].meshPath);
    // The stage page shows its stages' pictures at 364 x 252.
    SetText(r.thumbnail, sizeof r.thumbnail,
            w.Picture(Number("stl_%04d", n), pictures.Stage(n, kSampleStages[n].meshPath, w.Error())));
    SetText(r.name, sizeof r.name, kSampleStages[n].name);
    if (!w.Write(kKindStage, n, r)) return false;
  }
  StageRecord custom = r;
  custom.number = 999;
  custom.cameraSet = 0;
  std::memset(custom.meshPath, 0, sizeof custom.meshPath);
  SetText(custom.thumbnail, sizeof custom.thumbnail,
          w.Picture(Number("stl_%04d", kCameraSetCount), pictures.Stage(0, "", w.Error())));
  SetText(custom.name, sizeof custom.name, "カスタムステージ");
  return w.Write(kKindStage, kCameraSetCount, custom);
}

// [SECTION] face parts

constexpr int kPartPictureWidth = 143, kPartPictureHeight = 85;

// The parts of the editor's strips: one per expression of the sample face
// parts (four each), keyed by their position. The closed eye is a quick part:
// a blink shows at once.
bool WriteFaceParts(CatalogWriter& w, CatalogPictures& pictures) {
  using Part = CatalogPictures::FacePartKind;
  const struct {
    int kind;
    const char* prefix;
    Part part;
  } kinds[] = {{kKindEyePart, "fce", Part::kEyes}, {kKindEyebrowPart, "fceb", Part::kEyebrows},
               {kKindMouthPart, "fcm", Part::kMouth}};
  constexpr int kExpressions = 4;
  for (const auto& k : kinds) {
    for (int i = 0; i < kExpressions; ++i) {
      FacePartRecord r{};
      r.key = i;
      r.partNumber = i;
      r.flags = k.kind == kKindEyePart && i == 1 ? 1u : 0u;
      const std::string relative = "ui/catalog/" + std::string(k.prefix) + Number("_%04d", i) + ".bmp";
      const std::vector<std::uint8_t> picture =
          pictures.FacePart(k.part, i, kPartPictureWidth, kPartPictureHeight, w.Error());
      if (picture.empty() || !w.WriteFile(relative, picture)) return false;
      SetText(r.thumbnail, sizeof r.thumbnail, "data/" + relative);
      if (!w.Write(k.kind, i, r)) return false;
    }
  }
  return true;
}

}  // namespace

bool GenerateCatalog(const std::filesystem::path& data, unsigned seed, std::string* error) {
  CatalogWriter w(data, error);
  const std::unique_ptr<CatalogPictures> pictures = CatalogPictures::Create(data, error);
  if (!pictures) return false;
  return WriteDances(w, *pictures) && WriteFaces(w, *pictures) && WriteLipItems(w, *pictures) && WriteEffects(w, *pictures) &&
         WriteCameras(w, *pictures) && WriteInitialPositions(w, *pictures) && WriteStage(w, *pictures) && WriteFaceParts(w, *pictures) &&
         !w.Failed();
}

}  // namespace mkdata
