/*
 * Keeps custom cameras as ".ccf" files in one folder under the user data folder, and brings the
 * program back in line after each change there. A save settles the target path, checks the limit,
 * makes the folder and writes, and only a written file goes on to the reload; a delete reloads
 * once at least one file is gone. Both end in the same helper, which refills the catalogue's
 * camera table and then re-links the timeline items against it. Nothing is kept between calls:
 * catalogue, panels and tracks come in through the ports.
 */
#include "korvel/tabs/camera/custom_camera_files.h"

#include <filesystem>
#include <system_error>

#include "engine/package/whole_file.h"
#include "engine/util/folders.h"
#include "engine/util/path_names.h"
#include "korvel/catalog/catalog_limits.h"
#include "korvel/catalog/catalog_messages.h"
#include "korvel/catalog/user_files.h"
#include "korvel/tabs/camera/custom_camera_relink.h"
#include "platform/os/file_io.h"
#include "platform/os/message_text.h"
#include "platform/os/paths.h"

namespace korvel::tabs {
namespace {

std::string CameraFolder() { return GetUserDataFolder() + "/cameradat"; }

// The table is reloaded first because the re-link takes each item's number from its place in that
// table. With no catalogue neither step runs; with no panels only the table is refreshed.
void ReloadAndRelink(const CustomCameraFilePorts& ports) {
  if (ports.catalog == nullptr) return;
  LoadCustomCameras(ports.catalog->customCameras, ports.copyToEngine);
  if (ports.panels) RelinkCustomCameraItems(*ports.panels, ports.catalog->customCameras, ports.tracks);
}

// The file a camera is written to: the path with the extension ".ccf", under
// the spelling of a file that exists with that name in any letter case
// ("CAM.CCF" stays "CAM.CCF"), so that one name never makes two files and the
// items that name the file keep finding it. Empty for an empty path.
std::filesystem::path CameraTarget(const std::string& pathCp932) {
  if (pathCp932.empty()) return {};
  // sizeof(".ccf") is 5, four characters and the terminator, so a name without an extension still
  // fits: "CAM" gets 8 bytes for "CAM.ccf" and its zero.
  std::vector<char> named(pathCp932.size() + sizeof(".ccf"));
  if (ReplaceExtension(pathCp932.c_str(), named.data(), named.size(), ".ccf") < 0) return {};
  return os::ToFileSystemPath(named.data());
}

}  // namespace

std::vector<std::string> ListCustomCameraNames() {
  std::vector<std::string> names;
  for (const std::string& path : ListUserFiles(CameraFolder(), ".ccf", SIZE_MAX))
    names.push_back(GetFileNameFromPath(path));
  return names;
}

std::string CustomCameraPath(const std::string& fileNameCp932) { return CameraFolder() + "/" + fileNameCp932; }

bool ReadCustomCameraFile(const std::string& pathCp932, CustomCameraFile* out) {
  // The buffer is exactly one camera file long, and decoding starts only after the read returned
  // S_OK, so a failed read leaves out untouched.
  uint8_t image[kCustomCameraFileBytes];
  return ReadFileExact(pathCp932.c_str(), image, sizeof image) == S_OK &&
         DecodeCustomCameraFile(image, sizeof image, out);
}

CustomCameraSaveResult SaveCustomCameraAndRelink(const CustomCameraFilePorts& ports, const std::string& pathCp932,
                                                 const CustomCameraFile& file) {
  const std::filesystem::path target = CameraTarget(pathCp932);
  std::error_code error;
  // The error_code overload does not throw; a query that fails gives false, and the file then
  // counts as a new camera.
  const bool overwrite = std::filesystem::exists(target, error);
  const size_t count = ports.catalog ? ports.catalog->customCameras.cameras.size() : 0;
  // Only a new file needs a free entry: with 256 cameras loaded, saving over an existing one goes
  // on and a new name ends here. The count is that of the loaded table, 0 without a catalogue.
  if (!overwrite && count >= static_cast<size_t>(kMaxCustomCameras)) {
    ShowCatalogMessage(kCustomCameraLimitMessage);
    return CustomCameraSaveResult::kLimit;
  }
  // The result is not looked at here, since a folder that could not be made shows up as a failed
  // write just below.
  std::filesystem::create_directories(target.parent_path(), error);
  if (pathCp932.empty() || !WriteCustomCameraFile(target, file)) {
    ShowCatalogMessage(pathCp932.empty() ? std::string(kCustomCameraWriteFailedMessage)
                                         : os::FailureMessageText(kCustomCameraWriteFailedMessage,
                                                                  os::LastSaveErrorText(), target.string()));
    return CustomCameraSaveResult::kWriteFailed;
  }
  ReloadAndRelink(ports);
  return CustomCameraSaveResult::kSaved;
}

CustomCameraDeleteResult DeleteCustomCamerasAndRelink(const CustomCameraFilePorts& ports,
                                                      const std::vector<std::string>& namesCp932) {
  CustomCameraDeleteResult result;
  DeleteUserFiles(CameraFolder(), namesCp932, &result.deleted, &result.failed);
  // A partly failed delete still reloads: with two of three files removed, the numbers after those
  // two have moved. With none removed the table still matches the folder.
  if (!result.deleted.empty()) ReloadAndRelink(ports);
  return result;
}

std::string CustomCameraOverwriteQuestion(const std::string& fileNameUtf8) {
  return "[ " + fileNameUtf8 + " ] へ上書きしますか？";
}

std::string CustomCameraDeleteQuestion(const std::vector<std::string>& namesUtf8) {
  if (namesUtf8.size() == 1) return "[ " + namesUtf8[0] + " ] を削除しますか？";
  return "現在選択されている、" + std::to_string(namesUtf8.size()) + "個のカメラデータを削除しますか？";
}

}  // namespace korvel::tabs
