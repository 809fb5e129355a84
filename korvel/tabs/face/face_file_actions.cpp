/*
 * Saves or deletes user face files and, when the files on disk changed, brings the rest of the
 * editor in line. Both commands end in ReloadAndRelink, which needs its order: the items are
 * matched against the catalogue, so the faces must be reloaded first.
 */
#include "korvel/tabs/face/face_file_actions.h"

#include "korvel/tabs/face/face_relink.h"

namespace korvel::tabs {
namespace {

void ReloadAndRelink(const FaceFilePorts& ports) {
  if (ports.catalog == nullptr) return;
  if (ports.showFaceList) ports.showFaceList(0);
  LoadFaceList(*ports.catalog);
  if (ports.showFaceList) ports.showFaceList(static_cast<int>(ports.catalog->faces.size()));
  if (ports.panels) RelinkUserFaceItems(*ports.panels, *ports.catalog, ports.tracks);
}

}  // namespace

UserFaceSaveResult SaveFaceFileAndRelink(const FaceFilePorts& ports, const std::string& pathCp932,
                                         const UserFaceParts& parts, const std::vector<uint8_t>& thumbnailBmp,
                                         FaceRecord* written) {
  if (ports.catalog == nullptr) return UserFaceSaveResult::kWriteFailed;
  const UserFaceSaveResult result = SaveUserFaceFile(*ports.catalog, pathCp932, parts, thumbnailBmp, written);
  if (result == UserFaceSaveResult::kSaved) ReloadAndRelink(ports);
  return result;
}

FaceDeleteResult DeleteFaceFilesAndRelink(const FaceFilePorts& ports, const std::vector<std::string>& namesCp932) {
  FaceDeleteResult result = DeleteUserFaceFiles(namesCp932);
  // One deleted file is enough: the list is reloaded even if other names in the same request
  // failed.
  if (!result.deleted.empty()) ReloadAndRelink(ports);
  return result;
}

}  // namespace korvel::tabs
