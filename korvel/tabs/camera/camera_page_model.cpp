/*
 * Decides which catalogue cameras a stage offers, lays them out by category together with the
 * custom cameras, and converts between page indices and camera numbers. CameraListForStage yields
 * camera-table indices, the same kind of list that CameraCells is built from and
 * ResolveCameraFrames walks. That last function changes the engine's camera table, while the
 * others only compute results from their arguments.
 */
#include "korvel/tabs/camera/camera_page_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/scene/content_tables.h"
#include "korvel/preview/stage_scene.h"

namespace korvel::tabs {
namespace {

// The search stops at size bytes, so a name that fills its fixed field without a terminator is not
// read past the end.
bool Contains(const char* text, std::size_t size, const char* part) {
  const std::string s(text, strnlen(text, size));
  return s.find(part) != std::string::npos;
}

}  // namespace

std::vector<int> CameraListForStage(const ContentCatalog& catalog, int stageNumber) {
  const int g = StageCameraSet(catalog, stageNumber);
  std::vector<int> list;
  for (std::size_t i = 0; i < catalog.cameras.size(); ++i) {
    const int item = FindCameraIndexById(catalog.cameraItems, catalog.cameras[i].block.itemKey);
    // A camera whose item key matches no item has no set to compare, so it is left out.
    if (item < 0) continue;
    const int set = catalog.cameraItems[static_cast<std::size_t>(item)].cameraSet;
    if (set == g || set == g + kPlainCameraSetBase) list.push_back(static_cast<int>(i));
  }
  return list;
}

int FindCameraIndexById(const std::vector<CameraItemRecord>& items, int id) {
  if (id == -1) return -1;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].key == id) return static_cast<int>(i);
  return -1;
}

int CameraCells::CellNumber(int cell) const {
  if (cell < 0 || cell >= CellCount()) return -1;
  if (cell < StageCount()) return m_stage[static_cast<std::size_t>(cell)];
  // With 5 stage cameras, cell 7 is custom camera 2 and gives 10002.
  return kCustomCameraBase + (cell - StageCount());
}

CameraCells::Layout CameraCells::PlaceCategory(const std::vector<struct CameraRecord>& cameras, int category,
                                               int customCount) const {
  Layout layout;
  layout.place.assign(static_cast<std::size_t>(CellCount()), -1);
  layout.pressable.assign(static_cast<std::size_t>(CellCount()), false);
  // The counter layout.shown doubles as the next free place, so this block must run before the
  // stage loop for custom cells to come first. With 3 custom cameras and 2 stage cameras in this
  // category, the custom cells take places 0 to 2 and the stage cells 3 and 4.
  if (category == kCustomCameraCategory) {
    const int n = std::clamp(customCount, 0, kCustomCameraCells);
    for (int k = 0; k < n; ++k) {
      const auto cell = static_cast<std::size_t>(StageCount() + k);
      layout.place[cell] = layout.shown++;
      layout.pressable[cell] = true;
    }
  }
  for (int n = 0; n < StageCount(); ++n) {
    const int index = m_stage[static_cast<std::size_t>(n)];
    if (index < 0 || index >= static_cast<int>(cameras.size())) continue;
    if (cameras[static_cast<std::size_t>(index)].category != category) continue;
    layout.place[static_cast<std::size_t>(n)] = layout.shown++;
    // Stage cameras filed under the custom category stand after the custom
    // cells but take no press.
    layout.pressable[static_cast<std::size_t>(n)] = category != kCustomCameraCategory;
  }
  return layout;
}

int CameraItemNoByIndex(const std::vector<struct CameraRecord>& cameras, int index) {
  if (index < 0) return -1;
  // Custom indices lie beyond the table, so they must be answered before the size check below,
  // which would turn them into -1.
  if (index >= kCustomCameraBase) return index < kCustomCameraBase + kCustomCameraCells ? index : -1;
  if (index >= static_cast<int>(cameras.size())) return -1;
  return cameras[static_cast<std::size_t>(index)].block.number;
}

int CameraIndexByItemNo(const std::vector<struct CameraRecord>& cameras, int itemNo) {
  if (itemNo == -1) return -1;
  // The table is searched first, so a row that carries a number of 10000 or more wins over the
  // custom reading. Otherwise, with 80 rows, number 10003 gives 83. That is a position after the
  // table, not the 10003 that CameraItemNoByIndex expects for the same camera.
  for (std::size_t i = 0; i < cameras.size(); ++i)
    if (cameras[i].block.number == itemNo) return static_cast<int>(i);
  if (itemNo >= kCustomCameraBase) return static_cast<int>(cameras.size()) + itemNo - kCustomCameraBase;
  return -1;
}

void ResolveCameraFrames(const ContentCatalog& catalog, const std::vector<int>& stageCameras, int cameraSet,
                         const CameraFrameSource& frames, std::vector<std::string>* names) {
  char stageName[16];
  std::snprintf(stageName, sizeof stageName, "St%02d", cameraSet + 1);
  constexpr const char* kMotionFrames = "Cam_Ch_AC_";
  constexpr const char* kCharacterFrames = "Cam_Ch_";
  for (int index : stageCameras) {
    if (index < 0 || index >= static_cast<int>(catalog.cameras.size())) continue;
    const struct CameraRecord& r = catalog.cameras[static_cast<std::size_t>(index)];
    const CameraBlock* installed = GetCameraTableEntry(r.block.number);
    if (!installed) continue;
    const char* eye = r.block.eyeFrame;
    const char* target = r.block.targetFrame;
    // This test must come first, because a name containing "Cam_Ch_AC_" also contains "Cam_Ch_"
    // and would pass the next check. Skipping here leaves the whole engine entry as it was, target
    // included.
    if (Contains(eye, sizeof r.block.eyeFrame, kMotionFrames)) continue;
    // Work on a copy of the installed entry, so that whatever no frame supplies keeps its
    // installed value when the entry is written back.
    CameraBlock entry = *installed;
    if (Contains(eye, sizeof r.block.eyeFrame, stageName) || Contains(eye, sizeof r.block.eyeFrame, kCharacterFrames)) {
      // The name is recorded before the lookup, so names also lists frames that turn out to be
      // absent.
      if (names) names->emplace_back(eye, strnlen(eye, sizeof r.block.eyeFrame));
      if (const auto p = frames.FrameTranslation(std::string(eye, strnlen(eye, sizeof r.block.eyeFrame)).c_str())) {
        entry.fixedEye[0] = p->x;
        entry.fixedEye[1] = p->y;
        entry.fixedEye[2] = p->z;
        entry.eyeMode = kCameraFixed;
      }
    }
    const bool namedTarget = Contains(target, sizeof r.block.targetFrame, stageName) ||
                             Contains(target, sizeof r.block.targetFrame, kCharacterFrames);
    if (!namedTarget) {
      // A named target whose frame is absent reaches neither branch and keeps its installed mode
      // and point.
      if (r.cameraKind == kCharacterCamera) entry.targetMode = kCameraCharacterFrame;
    } else if (const auto p = frames.FrameTranslation(
                   std::string(target, strnlen(target, sizeof r.block.targetFrame)).c_str())) {
      entry.fixedTarget[0] = p->x;
      entry.fixedTarget[1] = p->y;
      entry.fixedTarget[2] = p->z;
      entry.targetMode = r.cameraKind == kCharacterCamera ? kCameraCharacterFrame : kCameraFixed;
    }
    SetCameraTableEntry(r.block.number, entry);
  }
}

}  // namespace korvel::tabs
