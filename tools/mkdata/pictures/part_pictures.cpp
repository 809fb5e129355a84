#include "tools/mkdata/pictures/part_pictures.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editors/edit_screen/screen_limits.h"
#include "engine/character/new_character_colours.h"
#include "engine/character/part_category.h"
#include "tools/mkdata/dancers/costume_variations.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/dancers/part_records.h"
#include "tools/mkdata/files/content_files.h"
#include "tools/mkdata/files/picture_bmp.h"
#include "tools/mkdata/pictures/gui_application.h"
#include "tools/mkdata/pictures/model_picture.h"
#include "tools/mkdata/pictures/screen_art_style.h"

namespace mkdata {

namespace {

using d3dx::Vector3;
using namespace screenart;

// Drawn at twice the thumbnail's size and shrunk, for smooth edges.
constexpr std::uint32_t kScale = 2;
constexpr std::uint32_t kDrawWidth = kThumbnailWidth * kScale, kDrawHeight = kThumbnailHeight * kScale;
// The variation pictures: cut from the middle of a drawing, five to one.
constexpr int kVariationWidth = 48, kVariationHeight = 32, kVariationScale = 5;
constexpr int kSwatch = 8;
// The colour the drawing is cleared to, replaced by the card's light after.
constexpr std::uint32_t kKey = 0xFF140F26;
// The slots the models are loaded into.
constexpr int kBodySlot = 0, kPartSlot = 1, kLookSlot = 2, kHairSlot = 3;

struct Box {
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  void Add(Vector3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  void Add(const Box& b) {
    if (b.Empty()) return;
    Add(b.lo);
    Add(b.hi);
  }
  bool Empty() const { return lo.x > hi.x; }
  Vector3 Centre() const { return (lo + hi) * 0.5f; }
  // At least `size` along each axis, about its centre.
  void Widen(Vector3 size) {
    const Vector3 c = Centre();
    lo = {std::min(lo.x, c.x - size.x / 2), std::min(lo.y, c.y - size.y / 2), std::min(lo.z, c.z - size.z / 2)};
    hi = {std::max(hi.x, c.x + size.x / 2), std::max(hi.y, c.y + size.y / 2), std::max(hi.z, c.z + size.z / 2)};
  }
};

// The design-unit box of a part's meshes; with `leftOnly` of its half on
// the character's left (+X), for parts worn on both arms alike.
Box BoxOf(const DancerPart* part, bool leftOnly = false) {
  Box b;
  if (part)
    for (const SkinnedMesh& m : part->meshes)
      for (const Vector3& p : m.positions)
        if (!leftOnly || p.x > 0) b.Add(p);
  return b;
}

Box Scene(const Box& b) { return {ToScene(b.lo), ToScene(b.hi)}; }

const Box kHead{{-1.35f, 12.9f, -1.45f}, {1.35f, 16.15f, 1.4f}};
const Box kFace{{-0.95f, 13.55f, 0.6f}, {0.95f, 14.9f, 1.25f}};

const DancerPart* Find(const std::vector<DancerPart>& parts, char letter, int number, const char* suffix = "") {
  for (const DancerPart& p : parts)
    if (p.letter == letter && p.number == number && p.suffix == suffix) return &p;
  return nullptr;
}

// The model a listed part is drawn with: its own, the base part's for a
// costume's body-shape partner (16..19), none for parts without a model.
const DancerPart* ModelOf(const std::vector<DancerPart>& parts, int category, int number) {
  if (category >= 16 && category <= 19) return Find(parts, PartCategoryLetter(category - 4), number);
  return Find(parts, PartCategoryLetter(category), number);
}

std::string DataPath(const DancerPart& p) { return "data/" + p.folder + "/" + p.FileTitle() + ".x"; }

d3dx::Color Colour(chr::Rgb8 c) { return {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, 1}; }

bool IsHair(int category) { return category >= 8 && category <= 11; }
// The parts that take the character's eye, eyebrow or hair colour.
bool IsColourLinked(int category) { return category == 3 || category == 5 || IsHair(category); }

// The colour a colour-linked part takes on a new character, the one both
// editors make at start and on New: the lists show these parts as the user
// first sees them worn.
d3dx::Color LinkedColour(int category) {
  return Colour(category == 3 ? chr::kNewEyeColour : chr::kNewHairColour);
}
// Hair and head accessories sit on the hair: they are drawn on the default front hair.
bool WearsOnHair(int category) { return category == 23 || category == 27; }

// The editors' two white lights (their views' directional lights), so that a
// part's picture has the shades of the part on the character beside it.
PictureView InEditorLight(PictureView view) {
  const auto unit = [](float x, float y, float z) {
    const float l = std::sqrt(x * x + y * y + z * z);
    return d3dx::Vector4{x / l, y / l, z / l, 0};
  };
  view.lightDirections[0] = unit(-0.045f, 0.4f, 0.932f);
  view.lightDirections[1] = unit(-0.885f, 0.417f, 0.204f);
  view.lightColours[0] = view.lightColours[1] = {1, 1, 1, 0};
  return view;
}

// Where a part is seen from and what its picture takes in.
PictureView ThumbnailView(int category, const DancerPart* model) {
  constexpr int kArmAccessory = 25;
  Box box = BoxOf(model, category == kArmAccessory);
  Vector3 from{0.35f, 0.18f, 1};
  if (category <= 2) {
    box.Add(Box{{-1.4f, 0.0f, -1}, {1.4f, 16.2f, 1}});
  } else if (IsFaceCategory(category) && !IsHair(category)) {
    // Eyes, brows, mouth and the rest: the face, close.
    if (box.Empty()) box = kFace;
    box.Widen(category == 3 ? Vector3{1.8f, 1.0f, 0.4f} : category == 5 ? Vector3{1.5f, 0.8f, 0.4f} : Vector3{0.9f, 0.6f, 0.3f});
    from = {0.2f, 0.1f, 1};
  } else if (IsHair(category)) {
    box.Add(kHead);
    if (category == 10) from = {-0.7f, 0.2f, -1};  // the rear hair from behind
  } else if (WearsOnHair(category)) {
    box.Widen({2.0f, 1.8f, 1.6f});
  } else {
    if (box.Empty()) box.Add(Box{{-1.4f, 0.0f, -1}, {1.4f, 16.2f, 1}});
    box.Widen(category == 28 ? Vector3{1.6f, 1.1f, 0.6f} : Vector3{1.6f, 1.6f, 1.2f});
    if (category == 28) from = {0.15f, 0.1f, 1};  // face accessories from the front, both sides alike
    if (box.Centre().z < -0.5f) from = {-0.7f, 0.2f, -1};
  }
  const Box s = Scene(box);
  const PictureView view = FrameBox(s.lo, s.hi, from, float(kDrawWidth) / float(kDrawHeight), 0.92f, kKey);
  // The face and hair parts, which take the character's colours, in the
  // editors' light; the costume parts keep the softer light their colour
  // variations' pictures are drawn in, so that the two show one colour.
  return IsFaceCategory(category) ? InEditorLight(view) : view;
}

// The part alone, close enough that it fills the variation picture.
PictureView VariationView(const DancerPart& model) {
  const Box s = Scene(BoxOf(&model));
  return FrameBox(s.lo, s.hi, {0.3f, 0.15f, 1}, float(kDrawWidth) / float(kDrawHeight), 1.5f, kKey);
}

QImage ToQImage(const gfx::Image& image) {
  QImage out(int(image.width), int(image.height), QImage::Format_ARGB32);
  for (std::uint32_t y = 0; y < image.height; ++y)
    std::memcpy(out.scanLine(int(y)), image.Row(y), std::size_t(image.width) * 4);
  return out;
}

// The glow takes the colour the part is drawn in: a colour-linked part's
// the character's, any other its main material's.
QColor Glow(int category, const DancerPart* model) {
  if (!model || model->meshes.empty() || model->meshes[0].materials.empty()) return QColor(0x2A, 0x22, 0x48);
  const d3dx::Color c = IsColourLinked(category) ? LinkedColour(category) : model->meshes[0].materials[0].diffuse;
  return QColor::fromRgbF(0.15f + 0.25f * c.r, 0.12f + 0.25f * c.g, 0.2f + 0.25f * c.b);
}

// The drawing's cleared pixels take the card's light: a soft glow behind
// the part in a shade of its colour, on the screens' ink.
void PutOnCard(gfx::Image* drawing, const QColor& glow) {
  QImage card(int(drawing->width), int(drawing->height), QImage::Format_ARGB32);
  QPainter p(&card);
  QRadialGradient light(QPointF(drawing->width / 2.0, drawing->height * 0.45), drawing->width * 0.62);
  light.setColorAt(0, glow);
  light.setColorAt(1, QColor(0x15, 0x10, 0x28));
  p.fillRect(card.rect(), light);
  p.end();
  for (std::uint32_t y = 0; y < drawing->height; ++y)
    for (std::uint32_t x = 0; x < drawing->width; ++x)
      if ((drawing->Pixel(x, y) | 0xFF000000u) == kKey) drawing->SetPixel(x, y, card.pixel(int(x), int(y)) | 0xFF000000u);
      else drawing->SetPixel(x, y, drawing->Pixel(x, y) | 0xFF000000u);
}

QImage Thumbnail(gfx::Image drawing, int category, const DancerPart* model, const char* name) {
  PutOnCard(&drawing, Glow(category, model));
  QImage image = ToQImage(Downsample(drawing, kScale));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QString label = QString::fromUtf8(name);
  p.fillRect(QRect(0, kThumbnailHeight - 20, kThumbnailWidth, 20), WithAlpha(kInk, 170));
  p.setFont(FittedFont(label, 12, true, kThumbnailWidth - 10));
  p.setPen(kPale);
  p.drawText(QRect(4, kThumbnailHeight - 20, kThumbnailWidth - 8, 20), Qt::AlignCenter, label);
  return image;
}

// The middle of the drawing, shrunk to the variation picture, on a card of
// a darker shade of the part's colour (the mean of its own pixels), with
// that colour as its swatch: the whole picture reads as the colour, even
// where the costume editor's strip shows only a band of it.
QImage VariationPicture(const gfx::Image& drawing) {
  const std::uint32_t w = kVariationWidth * kVariationScale, h = kVariationHeight * kVariationScale;
  const std::uint32_t x0 = (drawing.width - w) / 2, y0 = (drawing.height - h) / 2;
  double sum[3] = {};
  int count = 0;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t c = drawing.Pixel(x0 + x, y0 + y) | 0xFF000000u;
      if (c == kKey) continue;
      sum[0] += (c >> 16) & 0xFF;
      sum[1] += (c >> 8) & 0xFF;
      sum[2] += c & 0xFF;
      ++count;
    }
  const QColor swatch = count > 0 ? QColor(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)) : QColor(kInk);
  const std::uint32_t card = swatch.darker(150).rgb() | 0xFF000000u;
  gfx::Image cut(w, h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t c = drawing.Pixel(x0 + x, y0 + y) | 0xFF000000u;
      cut.SetPixel(x, y, c == kKey ? card : c);
    }
  QImage image = ToQImage(Downsample(cut, kVariationScale));
  QPainter p(&image);
  p.fillRect(QRect(0, 0, kSwatch, kSwatch), swatch);
  return image;
}

class PictureWriter {
 public:
  PictureWriter(const std::filesystem::path& data, const std::vector<DancerPart>& parts, ModelPictureRenderer& r,
                std::string* error)
      : m_data(data), m_parts(parts), m_renderer(r), m_error(error) {}

  bool Body() {
    const DancerPart* body = Find(m_parts, PartCategoryLetter(0), 0);
    if (!body) {
      *m_error = "the body part is missing";
      return false;
    }
    const DancerPart* hair = Find(m_parts, PartCategoryLetter(8), 0);
    if (!hair) {
      *m_error = "the default front hair is missing";
      return false;
    }
    if (!m_renderer.Load(kBodySlot, DataPath(*body), 0, m_error) || !m_renderer.Load(kHairSlot, DataPath(*hair), 0, m_error))
      return false;
    // The bare body in a new character's skin.
    m_renderer.SetLinkedColour(kBodySlot, Colour(chr::kNewSkinColour));
    m_renderer.SetSkinTone(kBodySlot, chr::kNewSkinTone);
    m_renderer.SetLinkedColour(kHairSlot, LinkedColour(8));
    return true;
  }

  bool Listed(const PartListing& l) {
    const int category = PartCategoryFromLetter(l.letter);
    const DancerPart* model = ModelOf(m_parts, category, l.number);
    if (!LoadPart(category, model, 0)) return false;
    std::vector<int> drawn = {kBodySlot};
    if (model && category != 0) drawn.push_back(kPartSlot);
    if (model && category == 3) drawn.push_back(kLookSlot);
    if (WearsOnHair(category)) drawn.push_back(kHairSlot);
    const gfx::Image drawing = m_renderer.Draw(drawn, ThumbnailView(category, model));
    if (!Write(Name(l, -1), ToBmp(Thumbnail(drawing, category, model, l.name), 32))) return false;
    if (!IsCostumeCategory(category) || !model) return true;
    const size_t count = PartVariationCount(category, l.number, model);
    for (size_t v = 0; v < count; ++v) {
      if (v > 0 && !LoadPart(category, model, int(v))) return false;
      if (!Write(Name(l, int(v)), ToBmp(VariationPicture(m_renderer.Draw({kPartSlot}, VariationView(*model))), 32)))
        return false;
    }
    return true;
  }

 private:
  bool LoadPart(int category, const DancerPart* model, int variation) {
    m_renderer.Free(kPartSlot);
    m_renderer.Free(kLookSlot);
    if (!model || category == 0) return true;
    if (!m_renderer.Load(kPartSlot, DataPath(*model), variation, m_error)) return false;
    if (IsColourLinked(category)) m_renderer.SetLinkedColour(kPartSlot, LinkedColour(category));
    if (category != 3) return true;
    const DancerPart* look = Find(m_parts, model->letter, model->number, "_V");
    if (!look || !m_renderer.Load(kLookSlot, DataPath(*look), 0, m_error)) return false;
    m_renderer.SetLinkedColour(kLookSlot, LinkedColour(3));
    return true;
  }

  static std::string Name(const PartListing& l, int variation) {
    char name[32];
    if (variation < 0)
      std::snprintf(name, sizeof name, "%c_%03d.BMP", l.letter, l.number);
    else
      std::snprintf(name, sizeof name, "%c_%03d_%02d.BMP", l.letter, l.number, variation);
    std::string folder = PartCategoryFolder(PartCategoryFromLetter(l.letter));  // "data/eye/", ...
    return folder.substr(std::string("data/").size()) + name;
  }

  bool Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    return WriteContentFile(m_data, relative, bytes, m_error);
  }

  const std::filesystem::path& m_data;
  const std::vector<DancerPart>& m_parts;
  ModelPictureRenderer& m_renderer;
  std::string* m_error;
};

// The categories whose lists the editors build with pictures.
bool HasPicture(int category) { return IsFaceCategory(category) || (category >= 12 && category <= 28); }

}  // namespace

bool WritePartPictures(const std::filesystem::path& dataFolder, const std::vector<DancerPart>& parts,
                       std::string* error) {
  const std::unique_ptr<QGuiApplication> app = EnsureGuiApplication();
  const std::unique_ptr<ModelPictureRenderer> renderer =
      ModelPictureRenderer::Create(dataFolder, kDrawWidth, kDrawHeight, error);
  if (!renderer) return false;
  PictureWriter writer(dataFolder, parts, *renderer, error);
  if (!writer.Body()) return false;
  for (const PartListing& l : SamplePartListing())
    if (HasPicture(PartCategoryFromLetter(l.letter)) && !writer.Listed(l)) return false;
  return true;
}

}  // namespace mkdata
