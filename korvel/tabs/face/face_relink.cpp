/*
 * Matches timeline face items to user faces by file name and rewrites their numbers and missing
 * marks. RelinkUserFaceItems looks up each item through FindUserFaceNumberByName, collects the
 * track indices of changed items per character, and sends them on in one update at the end.
 */
#include "korvel/tabs/face/face_relink.h"

#include <cstring>
#include <vector>

#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::tabs {
namespace {

// The face row of a character's panel.
constexpr int kFaceLine = 1;
// The track update that converts the named rows again.
constexpr int kRelinkUpdate = 8;

}  // namespace

int FindUserFaceNumberByName(const ContentCatalog& catalog, std::string_view fileNameCp932) {
  // Without this test an item with no name would match a user face whose key is empty.
  if (fileNameCp932.empty()) return -1;
  for (const FaceRecord& face : catalog.faces) {
    if (face.number < kFirstUserFaceNumber) continue;
    // The key is a fixed array that may be filled to its last byte, so its length is bounded by
    // the array's size.
    if (std::string_view(face.thumbnailKey, strnlen(face.thumbnailKey, sizeof face.thumbnailKey)) == fileNameCp932)
      return face.number;
  }
  return -1;
}

int RelinkUserFaceItems(timeline::PanelDirectory& panels, const ContentCatalog& catalog,
                        timeline::TrackUpdatePort* tracks) {
  using timeline::item_flags::kContentMissing;
  std::vector<int> keys;
  std::vector<std::vector<int>> groups;
  int changed = 0;
  for (int c = 0; c < 3; ++c) {
    timeline::TimelinePanel* panel = panels.GetTimelinePanel(c);
    timeline::CCusCtrlTimeline* row = panel ? panel->GetLine(kFaceLine) : nullptr;
    if (row == nullptr) continue;
    std::vector<int> touched;
    for (int i = 0; i < row->GetItemCount(); ++i) {
      timeline::DragItem* item = row->TimelineItemAt(i);
      const int number = FindUserFaceNumberByName(catalog, item->m_Name);
      // An item of a user face: a user number, or none left by an earlier delete.
      const bool userFace = item->m_ContentId >= kFirstUserFaceNumber || item->m_ContentId == -1;
      int newNumber = item->m_ContentId;
      uint32_t newFlags = item->m_Flags;
      if (number != -1) {
        newNumber = number;
        newFlags &= ~kContentMissing;
      } else if (userFace) {
        newNumber = -1;
        newFlags |= kContentMissing;
      }
      // Items already in line are left out, so running this twice changes nothing the second time
      // and triggers no track update.
      if (newNumber == item->m_ContentId && newFlags == item->m_Flags) continue;
      item->m_ContentId = newNumber;
      item->m_Flags = newFlags;
      touched.push_back(item->m_TrackIndex);
      ++changed;
    }
    if (touched.empty()) continue;
    // Each key names a character and its row, and groups holds that row's indices at the same
    // position: character 2 gives 21.
    keys.push_back(c * 10 + kFaceLine);
    groups.push_back(std::move(touched));
  }
  if (tracks && !keys.empty()) tracks->UpdatePlayTracks(keys, groups, kRelinkUpdate);
  return changed;
}

}  // namespace korvel::tabs
