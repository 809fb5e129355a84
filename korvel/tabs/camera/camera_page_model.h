#pragma once
// The camera page without its widgets. Its cells are the catalogue cameras of
// the stage's camera set (those whose camera item belongs to the set's
// "_AC" motions, set g, or its plain motions, set g + 1000), in table order,
// followed by 256 custom-camera cells, which exist on every stage. One index
// space serves the rows and the random fill: a catalogue camera is named by
// its camera-table index, custom camera k by 10000 + k, and the look-ups
// answer -1 for anything outside the tables.
#include <optional>
#include <string>
#include <vector>

#include "korvel/catalog/catalog_limits.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/preview/tab_preview.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "platform/math/math.h"

namespace korvel::tabs {

inline constexpr int kCameraCategoryCount = 6;
inline constexpr int kCustomCameraCells = kMaxCustomCameras;
inline constexpr int kCustomCameraBase = korvel::kCustomCameraItemBase;

// The camera-table indices of the stage's cameras, in table order.
std::vector<int> CameraListForStage(const ContentCatalog& catalog, int stageNumber);

// The camera item index of the first item with that id, -1 for -1 or none.
int FindCameraIndexById(const std::vector<CameraItemRecord>& items, int id);

// The cells of a page: the stage cameras, then the custom cameras.
class CameraCells {
 public:
  void Build(const std::vector<int>& stageCameras) { m_stage = stageCameras; }
  int StageCount() const { return static_cast<int>(m_stage.size()); }
  int CellCount() const { return StageCount() + kCustomCameraCells; }
  // The number stored with cell n: a camera-table index or 10000 + k; -1 outside.
  int CellNumber(int cell) const;

  // The places of a category: place[n] for cell n, -1 when hidden; the custom
  // category shows the first customCount custom cells first, and its stage
  // cameras after them without taking presses.
  struct Layout {
    std::vector<int> place;
    std::vector<bool> pressable;
    int shown = 0;
  };
  Layout PlaceCategory(const std::vector<struct CameraRecord>& cameras, int category, int customCount) const;

 private:
  std::vector<int> m_stage;
};

// The camera number of an index of the page's index space: 10000 + k itself
// for a custom camera (k < 256), else the number of camera-table row n; -1
// for -1 or outside.
int CameraItemNoByIndex(const std::vector<struct CameraRecord>& cameras, int index);
// The camera-table index of a camera number: the first row with it; for a
// number above 9999 that no row has, row count + number - 10000 (a custom
// camera after the table); -1 for -1 or when absent.
int CameraIndexByItemNo(const std::vector<struct CameraRecord>& cameras, int itemNo);

// The stage camera mesh's frames as the camera page reads them.
class CameraFrameSource {
 public:
  virtual ~CameraFrameSource() = default;
  // The translation of the first frame of that name; none when absent.
  virtual std::optional<d3dx::Vector3> FrameTranslation(const char* name) const = 0;
};

// Takes the eye and target points of the stage's cameras from the frames of
// the set's plain camera mesh into the engine's camera table: an eye frame
// named for the set ("St%02d" of set + 1) or a character ("Cam_Ch_") is
// looked up unless it is an "_AC" motion ("Cam_Ch_AC_"), the found point
// fixes the eye; a target frame with such a name fixes the target (mode 0,
// or 2 for a camera aimed at a character), any other target of a character
// camera follows the character (mode 2). The eye frame names looked up are
// appended to names. Entries the engine's table lacks are skipped.
void ResolveCameraFrames(const ContentCatalog& catalog, const std::vector<int>& stageCameras, int cameraSet,
                         const CameraFrameSource& frames, std::vector<std::string>* names);

}  // namespace korvel::tabs
