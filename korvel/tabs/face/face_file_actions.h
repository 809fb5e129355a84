#pragma once
// The face editor's file commands and what follows each of them: the face
// list is read again (the numbers of the user faces follow the files), the
// face page shows the new list, and the characters' face rows find their
// faces again by file name with their runtime tracks brought in line. A save
// that fails changes nothing beyond its message.
#include <functional>
#include <string>
#include <vector>

#include "korvel/catalog/user_face_file.h"
#include "korvel/tabs/face/face_editor_model.h"
#include "korvel/timeline/panels/panel_ports.h"
#include "korvel/timeline/panels/timeline_panel.h"

namespace korvel::tabs {

struct FaceFilePorts {
  ContentCatalog* catalog = nullptr;
  timeline::PanelDirectory* panels = nullptr;    // the timeline's panels (null: no rows)
  timeline::TrackUpdatePort* tracks = nullptr;   // the runtime tracks (null: none)
  // The face page closes its list before the reload and shows the new count after.
  std::function<void(int count)> showFaceList;
};

// Writes the face (a new file or over an existing one) and, when it was
// written, fills *written (may be null) with the record put there, reloads
// the faces and re-links the rows.
UserFaceSaveResult SaveFaceFileAndRelink(const FaceFilePorts& ports, const std::string& pathCp932,
                                         const UserFaceParts& parts, const std::vector<uint8_t>& thumbnailBmp,
                                         FaceRecord* written = nullptr);

// Deletes the named face files, then reloads the faces and re-links the rows;
// a face whose file could not be removed stays, and so do its items.
FaceDeleteResult DeleteFaceFilesAndRelink(const FaceFilePorts& ports, const std::vector<std::string>& namesCp932);

}  // namespace korvel::tabs
