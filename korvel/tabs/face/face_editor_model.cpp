/*
 * Works out the state behind the preview face, deletes face files and words the questions around
 * them. Picking a part or loading a file fills FacePreviewParts with the expression each part
 * leaves, the one it goes to, the starting weight and the blend length; nothing here advances the
 * weights with time. Part numbers reach their weight through kFaceWeightOfPart, because the mouth
 * is part 2 but weight 3.
 */
#include "korvel/tabs/face/face_editor_model.h"

#include <filesystem>
#include <system_error>

#include "engine/util/folders.h"
#include "korvel/catalog/catalog_file.h"
#include "platform/os/paths.h"

namespace korvel::tabs {
namespace {

// A missing list counts as not listed, so no face file is applied while a part list is null.
bool Listed(int32_t expression, const std::vector<FacePartRecord>* list) {
  if (list == nullptr) return false;
  for (const FacePartRecord& r : *list)
    if (r.partNumber == expression) return true;
  return false;
}

// The name gets joined to the face folder; a separator or a dot name could lead out of it or mean
// the folder itself.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

// The result points into the catalog, so it is usable only while the catalog lives.
FacePartLists CatalogFacePartLists(const ContentCatalog& catalog) {
  return {&catalog.eyeParts, &catalog.eyebrowParts, &catalog.mouthParts};
}

bool IsQuickPart(int32_t expression, const std::vector<FacePartRecord>& list) {
  for (const FacePartRecord& r : list)
    if (r.partNumber == expression) return (r.flags & 1) != 0;
  return false;
}

void PickFacePart(FacePreviewParts& preview, int part, int selected, const FacePartLists& lists) {
  bool quick[3] = {};
  for (int p = 0; p < 3; ++p) {
    // All three parts restart from what they show, even when nothing is picked. An unpicked part
    // then has equal ends, so its leftover weight makes no difference.
    preview.previous[p] = preview.current[p];
    quick[p] = lists[p] && IsQuickPart(preview.previous[p], *lists[p]);
  }
  if (part >= 0 && part < 3 && lists[part] && selected >= 0 && selected < static_cast<int>(lists[part]->size())) {
    const std::vector<FacePartRecord>& list = *lists[part];
    const int32_t key = list[static_cast<std::size_t>(selected)].key;
    // The picked record matches its own key, so the search always succeeds. Expression and quick
    // bit both come from the first match, which may be an earlier record than the picked one.
    const FacePartRecord* first = &list[static_cast<std::size_t>(selected)];
    for (const FacePartRecord& r : list) {
      if (r.key == key) {
        first = &r;
        break;
      }
    }
    const int32_t expression = first->partNumber;
    float& weight = preview.weights[static_cast<std::size_t>(kFaceWeightOfPart[part])];
    // Example for a mouth going from 5 to 9: a blend leaves previous 5, current 9 and weights[3]
    // 0; a quick switch sets both to 9 and the weight to 1.
    if ((first->flags & 1) != 0 || quick[part]) {
      preview.previous[part] = expression;
      weight = 1.0f;
    } else {
      weight = 0.0f;
    }
    preview.current[part] = expression;
  }
  preview.weights[2] = 0.0f;
  preview.blendSeconds = 1.0;
}

bool ApplyFaceFileToPreview(FacePreviewParts& preview, FaceRecord& current, const uint8_t* image, std::size_t size,
                            const FacePartLists& lists) {
  // Read into a local record and checked in full first, so a refusal leaves preview and current as
  // they were.
  FaceRecord face{};
  if (ReadCatalogRecord(kKindFace, image, size, &face, nullptr, HeaderCheck::kQuiet) != CatalogFileStatus::kOk)
    return false;
  const int32_t expressions[3] = {face.expression[kFaceEyePart], face.expression[kFaceEyebrowPart],
                                  face.expression[kFaceMouthPart]};
  for (int p = 0; p < 3; ++p)
    if (!Listed(expressions[p], lists[p])) return false;
  // Has to be read before the next line replaces the old record.
  const bool wasQuick = (current.flags & kFaceInstantSwitch) != 0;
  current = face;
  for (int p = 0; p < 3; ++p) {
    preview.previous[p] = preview.current[p];
    preview.current[p] = expressions[p];
  }
  const bool atOnce = wasQuick || (face.flags & kFaceInstantSwitch) != 0;
  for (int p = 0; p < 3; ++p) preview.weights[static_cast<std::size_t>(kFaceWeightOfPart[p])] = atOnce ? 1.0f : 0.0f;
  preview.blendSeconds = atOnce ? 0.0 : 1.0;
  return true;
}

FaceDeleteResult DeleteUserFaceFiles(const std::vector<std::string>& namesCp932) {
  FaceDeleteResult result;
  const std::string folder = GetUserDataFolder() + "/facedat/";
  for (const std::string& name : namesCp932) {
    std::error_code error;
    // A file that is already gone makes remove return false without an error, so it counts as
    // failed; a name given twice ends up once in each list.
    if (PlainFileName(name) && std::filesystem::remove(os::ToFileSystemPath(folder + name), error) && !error) {
      result.deleted.push_back(name);
    } else {
      result.failed.push_back(name);
    }
  }
  return result;
}

std::string FaceOverwriteQuestion(const std::string& fileNameUtf8) { return "[ " + fileNameUtf8 + " ] へ上書きしますか？"; }

// An empty list takes the counted form, with 0 as the count.
std::string FaceDeleteQuestion(const std::vector<std::string>& namesUtf8) {
  if (namesUtf8.size() == 1) return "[ " + namesUtf8[0] + " ] を削除しますか？";
  return "現在選択されている、" + std::to_string(namesUtf8.size()) + "個のフェイスデータを削除しますか？";
}

std::string FaceDeleteFailedMessage(const std::vector<std::string>& namesUtf8) {
  std::string text = "次のフェイスデータを削除できませんでした";
  for (const std::string& name : namesUtf8) text += "\n" + name;
  return text;
}

}  // namespace korvel::tabs
