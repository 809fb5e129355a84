#include "tools/mkdata/dancers/part_records.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/character/part_category.h"
#include "engine/character/part_files.h"
#include "engine/character/part_record.h"
#include "platform/os/cp932.h"
#include "tools/mkdata/dancers/costume_variations.h"
#include "tools/mkdata/dancers/dancer_rig.h"
#include "tools/mkdata/files/content_files.h"

namespace mkdata {

namespace {

// The layout fields of a record that the vertex morphs read: up to ten mesh
// container names and eleven element starts.
constexpr int kLayoutNames = 10;
constexpr size_t kLayoutNameBytes = 128;
constexpr size_t kMorphElementBytes = 28;

// Letter of a costume top or set's body-shape partner (12..15 -> 16..19).
char PartnerLetter(int category) { return PartCategoryLetter(category + 4); }
bool HasShapePartner(int category) { return category >= 12 && category <= 15; }
// Categories whose records carry their own vertex file, which the parts
// database preloads: the body bases and 12..19.
bool HasOwnVertices(int category) { return category <= 2 || (category >= 12 && category <= 19); }

std::string Folder(int category) { return std::string(PartCategoryFolder(category)).substr(5); }  // below data/

const DancerPart* FindPart(const std::vector<DancerPart>& parts, char letter, int number, const char* suffix) {
  for (const DancerPart& p : parts)
    if (p.letter == letter && p.number == number && p.suffix == suffix) return &p;
  return nullptr;
}

// The payload of a vertex file: for every vertex of every mesh, in order,
// its position (scene units), its normal and its index in its mesh.
std::vector<std::uint8_t> VertexPayload(const std::vector<SkinnedMesh>& shapes) {
  std::vector<std::uint8_t> out;
  for (const SkinnedMesh& m : shapes)
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const d3dx::Vector3 p = ToScene(m.positions[i]), n = m.normals[i];
      const float values[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
      const std::int32_t index = std::int32_t(i);
      std::uint8_t element[kMorphElementBytes];
      std::memcpy(element, values, sizeof values);
      std::memcpy(element + sizeof values, &index, sizeof index);
      out.insert(out.end(), element, element + sizeof element);
    }
  return out;
}

// A record for a listed part: names, attributes, colour category, and the
// layout of the meshes its morphs cover (containerNames overrides the meshes'
// own names where given).
std::unique_ptr<PartRecord> MakeRecord(int category, const std::string& base, const char* name, bool isDefault,
                                       const std::vector<SkinnedMesh>& meshes,
                                       const std::vector<std::string>& containerNames = {}, int owner = 0,
                                       int variations = 0) {
  auto r = std::make_unique<PartRecord>();
  SetPartName(r.get(), os::Utf8ToCp932(name).c_str());
  r->SetTextAt(part::kBaseName, part::kBaseNameBytes, base.c_str());
  SetPartAttribute(r.get(), 0, isDefault ? 1000 : 0);
  // Attribute 1: the colour variations whose thumbnails the part ships.
  SetPartAttribute(r.get(), 1, variations);
  SetPartAttribute(r.get(), 6, owner);
  // Every sample part goes with every other: all compatibility bits set.
  for (int i = 9; i <= 15; ++i) SetPartAttribute(r.get(), i, -1);
  for (int i = 17; i <= 22; ++i) SetPartAttribute(r.get(), i, -1);
  r->SetInt32At(part::kColourCategory, category);
  std::int32_t start = 0;
  for (size_t k = 0; k < meshes.size() && k < size_t(kLayoutNames); ++k) {
    const std::string& container = k < containerNames.size() ? containerNames[k] : meshes[k].name;
    r->SetTextAt(part::kMaterialName + k * kLayoutNameBytes, kLayoutNameBytes, container.c_str());
    r->SetInt32At(part::kElementStarts + 4 * k, start);
    start += std::int32_t(meshes[k].positions.size());
    r->SetInt32At(part::kElementStarts + 4 * (k + 1), start);
  }
  return r;
}

// A part file: the record image with its data size, then the payload when appendPayload.
std::vector<std::uint8_t> FileImage(const PartRecord& r, const std::vector<std::uint8_t>& payload, bool appendPayload) {
  return BuildPartFileImage(r, payload.data(), payload.size(), !appendPayload);
}

std::string Title(char letter, int number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c_%03d", letter, number);
  return buf;
}

// The face catalogue's expression numbers name the expression sets of one
// part per face category, eye 10, eyebrow 10 and mouth 5: the catalogue
// checks every face against those files as it loads. The face editor shows
// its faces on eye, eyebrow and mouth part 10 (with the eye's look part
// "D_010_V.XOJ"), so those three have headers too. The sample models no
// parts of those numbers: their headers name the models of part 0 of their
// category and their sets are part 0's expressions, laid out for its meshes.
struct ExpressionSetPart {
  int category;
  int number;
  const char* name;  // the header's part name; null: sets only, no header
};
constexpr ExpressionSetPart kExpressionSetParts[] = {{3, 10, "表情エディタの目"},
                                                     {5, 10, "表情エディタの眉"},
                                                     {6, 5, nullptr},
                                                     {6, 10, "表情エディタの口"}};
// The character the face editor's parts belong to: none the database holds.
constexpr int kFaceEditorOwner = 999;

// "<folder><L>_<nnn>_<iii>_<j>.vtx": gaze target j of morph target i of an eye.
std::string GazeFileName(const std::string& folder, int number, int morph, int gaze) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%c_%03d_%03d_%d.vtx", folder.c_str(), PartCategoryLetter(3), number, morph, gaze);
  return buf;
}

class RecordWriter {
 public:
  RecordWriter(const std::filesystem::path& data, const std::vector<DancerPart>& parts, std::string* error)
      : m_data(data), m_parts(parts), m_error(error) {}

  bool Listed(const PartListing& l) {
    const int category = PartCategoryFromLetter(l.letter);
    const std::string folder = Folder(category) , base = Title(l.letter, l.number);
    const DancerPart* part = FindPart(m_parts, l.letter, l.number, "");
    if (part && part->folder + "/" != folder) {
      *m_error = "part " + base + " is modelled outside its category's folder";
      return false;
    }
    // Body bases 1 and 2 are the body's shape morph; a costume partner is
    // the fuller shape of the costume of the same number four categories below.
    const DancerPart* shapeOf = part;
    bool fuller = false;
    if (category == 1 || category == 2) {
      shapeOf = FindPart(m_parts, PartCategoryLetter(0), 0, "");
      fuller = category == 2;
    } else if (category >= 16 && category <= 19) {
      shapeOf = FindPart(m_parts, PartCategoryLetter(category - 4), l.number, "");
      fuller = true;
    }
    const std::vector<SkinnedMesh> none;
    const std::vector<SkinnedMesh>& meshes = shapeOf ? shapeOf->meshes : none;
    const int variations = int(PartVariationCount(category, l.number, part));
    auto record = MakeRecord(category, base, l.name, l.isDefault, meshes, {}, l.owner, variations);
    for (size_t i = 0; part && i < part->morphs.size(); ++i) SetPartFlagBit(record.get(), int(i));

    std::vector<std::uint8_t> own;
    if (HasOwnVertices(category) && shapeOf) {
      std::vector<SkinnedMesh> shapes;
      for (const SkinnedMesh& m : meshes) shapes.push_back(fuller ? FullerFigure(m) : m);
      own = VertexPayload(shapes);
      if (!Write(folder + base + ".vtx", FileImage(*record, own, true))) return false;
    }
    if (!Write(PartModelFileName(folder.c_str(), category, l.number), FileImage(*record, own, false))) return false;
    if (!part) return true;
    for (size_t i = 0; i < part->morphs.size(); ++i)
      if (!Write(PartVertexFileName(folder.c_str(), category, l.number, int(i)),
                 FileImage(*record, VertexPayload(part->morphs[i]), true)))
        return false;
    // Targets past the record's bit set are found by their files.
    for (const auto& [target, shape] : part->extraMorphs)
      if (!Write(PartVertexFileName(folder.c_str(), category, l.number, target),
                 FileImage(*record, VertexPayload(shape), true)))
        return false;
    if (category == 3) return EyeLook(folder, l.number, l.number);
    return true;
  }

  // The face catalogue's expression sets, one file per expression of the part
  // they are taken from, laid out for that part's meshes, and the headers of
  // the face editor's parts.
  bool ExpressionSets() {
    for (const ExpressionSetPart& s : kExpressionSetParts) {
      const char letter = PartCategoryLetter(s.category);
      const DancerPart* from = FindPart(m_parts, letter, 0, "");
      if (!from || from->morphs.empty()) {
        *m_error = "face part " + Title(letter, 0) + " has no expressions";
        return false;
      }
      const std::string folder = Folder(s.category);
      auto record = MakeRecord(s.category, Title(letter, s.number), "", false, from->meshes);
      for (size_t i = 0; i < from->morphs.size(); ++i) SetPartFlagBit(record.get(), int(i));
      for (size_t i = 0; i < from->morphs.size(); ++i)
        if (!Write(PartVertexFileName(folder.c_str(), s.category, s.number, int(i)),
                   FileImage(*record, VertexPayload(from->morphs[i]), true)))
          return false;
      if (!s.name) continue;
      // The header takes part 0's model under the part's own number. No
      // character wears it: it belongs to no character of the database, so
      // the character editor's lists leave this copy of part 0 out.
      auto header = MakeRecord(s.category, Title(letter, 0), s.name, false, from->meshes, {}, kFaceEditorOwner);
      if (!Write(PartModelFileName(folder.c_str(), s.category, s.number), FileImage(*header, {}, false))) return false;
      if (s.category == 3 && !EyeLook(folder, 0, s.number)) return false;
    }
    return true;
  }

 private:
  // The look companion "D_<nnn>_V.XOJ" of eye `number` and its gaze targets,
  // on the look model of eye `modelled`. Its layout names the container by
  // the name it takes once merged, "m_ey_kuro".
  bool EyeLook(const std::string& folder, int modelled, int number) {
    const DancerPart* look = FindPart(m_parts, PartCategoryLetter(3), modelled, "_V");
    if (!look) {
      *m_error = "eye " + Title(PartCategoryLetter(3), modelled) + " has no look companion";
      return false;
    }
    const auto record = LookPartRecord(*look);
    if (!Write(folder + Title(PartCategoryLetter(3), number) + "_V.XOJ", FileImage(*record, {}, false))) return false;
    for (size_t i = 0; i < look->gazeMorphs.size(); ++i)
      for (size_t j = 0; j < look->gazeMorphs[i].size(); ++j)
        if (!Write(GazeFileName(folder, number, int(i), int(j)), FileImage(*record, VertexPayload(look->gazeMorphs[i][j]), true)))
          return false;
    return true;
  }
  static std::unique_ptr<PartRecord> LookPartRecord(const DancerPart& look) {
    return MakeRecord(3, look.FileTitle(), "", false, look.meshes, {kEyeLookContainer});
  }

  bool Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    return WriteContentFile(m_data, relative, bytes, m_error);
  }

  const std::filesystem::path& m_data;
  const std::vector<DancerPart>& m_parts;
  std::string* m_error;
};

}  // namespace

size_t PartVariationCount(int category, int number, const DancerPart* part) {
  if (!part || part->meshes.empty() || part->meshes[0].materials.empty()) return 1;
  return CostumeVariationColours(category, number, part->meshes[0].materials[0].diffuse).size();
}

const std::vector<PartListing>& SamplePartListing() {
  // The preset characters whose default costumes these parts are (character_content.cpp).
  constexpr int kA = 1, kB = 2, kC = 4;
  static const std::vector<PartListing> listing = {
      {'A', 0, "素体", true},
      {'B', 0, "素体（標準）", true},
      {'C', 0, "素体（ふくよか）", true},
      {'D', 0, "まるい目", true},
      {'D', 1, "おだやかな目", false},
      {'D', 2, "つり目", false},
      {'E', 0, "ほお", true},
      {'F', 0, "やさしい眉", true},
      {'F', 1, "まっすぐ眉", false},
      {'F', 2, "太眉", false},
      {'G', 0, "にっこり口", true},
      {'G', 1, "大きな口", false},
      {'G', 2, "小さな口", false},
      {'H', 0, "泣きぼくろ", true},
      {'I', 0, "ぎざぎざボブ", true},
      {'I', 1, "流しボブ", false},
      {'I', 2, "ぱっつんロング", false},
      {'J', 0, "内巻きサイド", true},
      {'J', 1, "ロングサイド", false},
      {'J', 2, "ショートサイド", false},
      {'K', 0, "ポニーテール", true},
      {'K', 1, "ロングポニー", false},
      {'K', 2, "おだんご", false},
      {'L', 0, "アホ毛", true},
      {'L', 1, "ふたつアホ毛", false},
      {'L', 2, "くるりんアホ毛", false},
      {'2', 0, "まつげ", true},
      {'3', 0, "ハイライト", true},
      {'4', 0, "瞳の光", true},
      {'5', 0, "アイシャドウ", true},
      {'M', 0, "半袖シャツ", true},
      {'M', 1, "長袖シャツ", true, kA},
      {'M', 2, "キャミソール", false},
      {'N', 1, "レオタード", false},
      {'N', 2, "ボディスーツ", false},
      {'N', 3, "スリップドレス", true, kC},
      {'O', 0, "タンクトップ", true},
      {'O', 1, "ライトジャケット", true, kA},
      {'O', 2, "ボレロ", false},
      {'P', 1, "ダンススーツ", true, kB},
      {'P', 2, "ロングドレス", false},
      {'P', 3, "オーバーオール", false},
      {'Q', 0, "半袖シャツ（ふくよか）", false},
      {'Q', 1, "長袖シャツ（ふくよか）", false},
      {'Q', 2, "キャミソール（ふくよか）", false},
      {'R', 1, "レオタード（ふくよか）", false},
      {'R', 2, "ボディスーツ（ふくよか）", false},
      {'R', 3, "スリップドレス（ふくよか）", false},
      {'S', 0, "タンクトップ（ふくよか）", false},
      {'S', 1, "ライトジャケット（ふくよか）", false},
      {'S', 2, "ボレロ（ふくよか）", false},
      {'T', 1, "ダンススーツ（ふくよか）", false},
      {'T', 2, "ロングドレス（ふくよか）", false},
      {'T', 3, "オーバーオール（ふくよか）", false},
      {'U', 0, "ショートパンツ", true},
      {'U', 1, "ロングパンツ", true, kA},
      {'U', 2, "七分丈パンツ", false},
      {'V', 0, "プリーツスカート", true},
      {'V', 1, "ロングスカート", false},
      {'V', 2, "フレアミニ", false},
      {'W', 0, "スニーカー", true},
      {'W', 1, "ショートブーツ", true, kA},
      {'W', 2, "ロングブーツ", true, kB},
      {'W', 3, "バレエシューズ", true, kC},
      {'X', 0, "リボン", true, kB},
      {'X', 1, "花のヘアピン", false},
      {'Y', 0, "ネックレス", false},
      {'Y', 1, "ベルト", false},
      {'Z', 0, "アームカバー", false},
      {'Z', 1, "リストバンド", false},
      {'[', 0, "レッグウォーマー", false},
      {'[', 1, "ニーソックス", true, kC},
      {'0', 0, "ベレー帽", true, kC},
      {'0', 1, "カチューシャ", false},
      {'1', 0, "メガネ", false},
      {'1', 1, "ほっぺの星", false},
  };
  return listing;
}

bool WritePartRecords(const std::filesystem::path& dataFolder, const std::vector<DancerPart>& parts,
                      std::string* error) {
  RecordWriter writer(dataFolder, parts, error);
  for (const PartListing& l : SamplePartListing()) {
    if (!writer.Listed(l)) return false;
    // Every costume top and set has its fuller partner listed as well.
    const int category = PartCategoryFromLetter(l.letter);
    if (HasShapePartner(category)) {
      bool listed = false;
      for (const PartListing& p : SamplePartListing())
        listed = listed || (p.letter == PartnerLetter(category) && p.number == l.number);
      if (!listed) {
        *error = "costume " + Title(l.letter, l.number) + " has no body-shape partner";
        return false;
      }
    }
  }
  return writer.ExpressionSets();
}

}  // namespace mkdata
