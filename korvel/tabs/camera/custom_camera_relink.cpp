/*
 * Finds each custom-camera item's camera again by file name once the table's numbering may have
 * moved. The walk over the camera rows looks up the name, updates number, missing mark and length,
 * and collects the touched tracks row by row. One track update after the walk then covers all
 * rows, and it is left out when nothing changed.
 */
#include "korvel/tabs/camera/custom_camera_relink.h"

#include <cmath>
#include <vector>

#include "engine/util/path_names.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {
namespace {

// A still camera shows for half a second.
constexpr int kStillCameraLength = 60;
// The track update that converts the named rows again.
constexpr int kRelinkUpdate = 8;

}  // namespace

int CustomCameraItemLength(const CustomCamera& camera) {
  // The sum is taken in 64 bits so that two large durations cannot overflow an int. Segments of
  // 120 and 60 give 180; 0 and 0 give the still length of 60.
  const long long length = static_cast<long long>(camera.file.middleTime) + camera.file.endTime;
  return length > 0 ? static_cast<int>(length) : kStillCameraLength;
}

int FindCustomCameraIndex(const CustomCameraTable& table, std::string_view fileNameCp932) {
  if (fileNameCp932.empty()) return -1;
  for (std::size_t k = 0; k < table.cameras.size(); ++k)
    if (GetFileNameFromPath(table.cameras[k].path) == fileNameCp932) return static_cast<int>(k);
  return -1;
}

// The speed is timeline ticks per source tick. Example: start 100, length 120, trims 20 and 10,
// speed 1 shows from 120 for 90 ticks. At length 240 the trims become 40 and 20, leaving 180, so
// the speed is 0.5 and the start 120 - 0.5 * 40 = 100.
void FitCameraItemToLength(timeline::DragItem& item, int newSourceLength) {
  const int old = item.m_SourceLength;
  if (newSourceLength <= 0 || old == newSourceLength) return;
  const double speed = item.m_Speed;
  // Both visible values must be taken before the trims and the speed are overwritten below.
  const double visibleStart = item.m_Start + speed * item.m_TrimIn;
  const double visibleSpan = (old - item.m_TrimIn - item.m_TrimOut) * speed;
  // A length of 0 had nothing to trim: the new length starts untrimmed.
  const double scale = old > 0 ? static_cast<double>(newSourceLength) / old : 0.0;
  item.m_TrimIn *= scale;
  item.m_TrimOut *= scale;
  const double remaining = newSourceLength - item.m_TrimIn - item.m_TrimOut;
  // With nothing left to show, the old speed stays, which also avoids a division by zero.
  if (remaining > 0 && visibleSpan > 0) item.m_Speed = static_cast<float>(visibleSpan / remaining);
  item.m_SourceLength = newSourceLength;
  // Uses the new speed and the new trim, so it has to come last.
  item.m_Start = static_cast<int32_t>(std::lround(visibleStart - item.m_Speed * item.m_TrimIn));
}

int RelinkCustomCameraItems(timeline::PanelDirectory& panels, const CustomCameraTable& table,
                            timeline::TrackUpdatePort* tracks) {
  using timeline::item_flags::kContentMissing;
  timeline::TimelinePanel* panel = panels.GetTimelinePanel(timeline::panel::kCamera);
  if (panel == nullptr) return 0;
  std::vector<int> keys;
  std::vector<std::vector<int>> groups;
  int changed = 0;
  for (int r = 0; r < panel->GetLineCount(); ++r) {
    timeline::CCusCtrlTimeline* row = panel->GetLine(r);
    if (row == nullptr) continue;
    std::vector<int> touched;
    for (int i = 0; i < row->GetItemCount(); ++i) {
      timeline::DragItem* item = row->TimelineItemAt(i);
      if (item == nullptr || item->m_ContentId < timeline::kCustomCameraBase || item->m_Name.empty()) continue;
      const int k = FindCustomCameraIndex(table, GetFileNameFromPath(item->m_Name));
      bool itemChanged = false;
      if (k < 0) {
        // An item already marked is not counted again, so a repeated run causes no new track
        // update for it.
        if (!(item->m_Flags & kContentMissing)) {
          item->m_Flags |= kContentMissing;
          itemChanged = true;
        }
      } else {
        const int number = timeline::kCustomCameraBase + k;
        const int length = CustomCameraItemLength(table.cameras[static_cast<std::size_t>(k)]);
        // Compared before the assignments, which would hide the difference. A new file sorted
        // before index 4 moves that camera's item from 10004 to 10005, and this counts as a change
        // even at equal length.
        itemChanged = item->m_ContentId != number || (item->m_Flags & kContentMissing) || item->m_SourceLength != length;
        item->m_ContentId = number;
        item->m_Flags &= ~kContentMissing;
        FitCameraItemToLength(*item, length);
      }
      if (!itemChanged) continue;
      touched.push_back(item->m_TrackIndex);
      ++changed;
    }
    if (touched.empty()) continue;
    // keys and groups run in parallel: entry n of groups holds the touched track indices of the
    // row named by entry n of keys.
    keys.push_back(timeline::panel::kCamera * 10 + r);
    groups.push_back(std::move(touched));
  }
  if (tracks && !keys.empty()) tracks->UpdatePlayTracks(keys, groups, kRelinkUpdate);
  return changed;
}

}  // namespace korvel::tabs
