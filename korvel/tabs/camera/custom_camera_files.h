#pragma once
// The custom-camera editor's file commands and what follows each of them: the
// custom cameras are read again (their numbers follow the files' name order)
// into the catalogue and the engine's camera table (the camera page shows the
// new list once the editor closes), and every camera item finds its camera
// again by file name with the camera rows' runtime tracks brought in line. A
// save that fails changes nothing beyond its message.
#include <string>
#include <vector>

#include "korvel/catalog/content_catalog.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::tabs {

struct CustomCameraFilePorts {
  ContentCatalog* catalog = nullptr;
  timeline::PanelDirectory* panels = nullptr;   // the timeline's panels (null: no rows)
  timeline::TrackUpdatePort* tracks = nullptr;  // the runtime tracks (null: none)
  // The reload also writes the cameras into the engine's camera table.
  bool copyToEngine = true;
};

// The messages of a new camera past the 256 custom cameras and of a file that
// could not be written.
inline constexpr char kCustomCameraLimitMessage[] = "登録数の限界に来ました。\nどれかを消してください";
inline constexpr char kCustomCameraWriteFailedMessage[] = "カメラデータを保存できませんでした";

// The file names (with extension, CP932) of the camera folder in the order the
// custom-camera table numbers them: the editor's list, so that a list entry and
// a table entry name the same file.
std::vector<std::string> ListCustomCameraNames();
// The camera folder's path + "/" + the file name (CP932).
std::string CustomCameraPath(const std::string& fileNameCp932);

// Reads one camera file (the editor's "プレビューに反映"); false when it
// cannot be read or is no whole custom-camera file.
bool ReadCustomCameraFile(const std::string& pathCp932, CustomCameraFile* out);

enum class CustomCameraSaveResult {
  kSaved,
  kLimit,        // a new camera, and all 256 entries are taken: nothing written
  kWriteFailed,  // the folder or the file could not be written; an old file stays as it was
};

// Writes the camera to pathCp932 with the extension ".ccf" (making the folder
// when it is missing) and, when it was written, reloads the cameras and
// re-links the rows. A file that exists already is overwritten, which needs no
// free entry. The limit and a failed write are shown in a message box.
CustomCameraSaveResult SaveCustomCameraAndRelink(const CustomCameraFilePorts& ports, const std::string& pathCp932,
                                                 const CustomCameraFile& file);

struct CustomCameraDeleteResult {
  std::vector<std::string> deleted;
  std::vector<std::string> failed;
};

// Deletes the named camera files, then reloads the cameras and re-links the
// rows; a camera whose file could not be removed stays, and so do its items.
CustomCameraDeleteResult DeleteCustomCamerasAndRelink(const CustomCameraFilePorts& ports,
                                                      const std::vector<std::string>& namesCp932);

// The questions before the file commands (UTF-8): the overwrite names the file,
// a delete of one file names it and of several gives their count.
inline constexpr char kCustomCameraOverwriteCaption[] = "カメラカスタムデータの上書き";
inline constexpr char kCustomCameraDeleteCaption[] = "カメラカスタムデータの削除";
std::string CustomCameraOverwriteQuestion(const std::string& fileNameUtf8);
std::string CustomCameraDeleteQuestion(const std::vector<std::string>& namesUtf8);

}  // namespace korvel::tabs
