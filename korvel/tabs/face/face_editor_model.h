#pragma once
// The face editor without its window: the expressions of the preview face as
// parts are picked or a face file is loaded (which blend in over a second and
// which switch at once), and the deletion of face files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "korvel/catalog/content_catalog.h"

namespace korvel::tabs {

// The part lists of the face editor: 0 eye, 1 eyebrow, 2 mouth.
using FacePartLists = std::array<const std::vector<FacePartRecord>*, 3>;
FacePartLists CatalogFacePartLists(const ContentCatalog& catalog);

// The expressions the preview face shows: per part (eye, eyebrow, mouth) the
// expression it blends from and the one it blends to; the weights of eye,
// eyebrow, a fourth part (always 0) and mouth (1 shows the new expression at
// once); and the length of the blend started last, in seconds.
struct FacePreviewParts {
  std::array<int32_t, 3> previous{};
  std::array<int32_t, 3> current{};
  std::array<float, 4> weights{};
  double blendSeconds = 0.0;
};
// The weight of part 0..2 (the fourth weight sits between eyebrow and mouth).
inline constexpr int kFaceWeightOfPart[3] = {0, 1, 3};

// Bit 0 of the flags of the first record of the list with that expression
// number; false when none has it.
bool IsQuickPart(int32_t expression, const std::vector<FacePartRecord>& list);

// Record `selected` of part list `part` picked (-1: the strip lost its
// selection): every part starts from what it shows; the picked part moves to
// the expression of the first record sharing the picked one's identifier, at
// once when that record is quick or the part showed a quick expression, else
// over one second.
void PickFacePart(FacePreviewParts& preview, int part, int selected, const FacePartLists& lists);

// A face file's bytes loaded into the preview: the file's record becomes
// *current and the three parts move to its expressions, all at once when the
// old or the new face is quick, else over one second. False, with nothing
// changed, for bytes that are no whole face file or expressions that none of
// the part lists holds.
bool ApplyFaceFileToPreview(FacePreviewParts& preview, FaceRecord& current, const uint8_t* image, std::size_t size,
                            const FacePartLists& lists);

// The face files of the face folder named (file names with extension, CP932)
// removed: the names whose removal succeeded and the ones that failed, in
// the order given. A name that is not a plain file name is not touched.
struct FaceDeleteResult {
  std::vector<std::string> deleted;
  std::vector<std::string> failed;
};
FaceDeleteResult DeleteUserFaceFiles(const std::vector<std::string>& namesCp932);

// The questions before the file commands (UTF-8), captioned
// kFaceOverwriteCaption and kFaceDeleteCaption: the overwrite names the
// file, a delete of one file names it and of several gives their count.
inline constexpr char kFaceOverwriteCaption[] = "フェイスカスタムデータの上書き";
inline constexpr char kFaceDeleteCaption[] = "フェイスカスタムデータの削除";
std::string FaceOverwriteQuestion(const std::string& fileNameUtf8);
std::string FaceDeleteQuestion(const std::vector<std::string>& namesUtf8);
// The message after a delete of which some files could not be removed: it
// names them, one a line (UTF-8).
std::string FaceDeleteFailedMessage(const std::vector<std::string>& namesUtf8);

}  // namespace korvel::tabs
