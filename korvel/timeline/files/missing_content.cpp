/*
 * Judges a block's dances, effects and cameras by the content tables, writes the result into each
 * item's flag and marks the kinds that lack something; the warning texts are picked from those
 * marks at the end. Camera items numbered from kCustomCameraBase up go to the user's camera table
 * instead and may be renumbered on the way. The single-item update shares that lookup, so it
 * judges a custom camera just as a load does.
 */
#include "korvel/timeline/files/missing_content.h"

#include "engine/scene/content_tables.h"
#include "engine/util/path_names.h"
#include "korvel/catalog/custom_cameras.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {
namespace {

constexpr const char* kWarnings[] = {
    "持っていないダンスがあります。\nダンス動作が変わる可能性があります。",
    "持っていないフェイスがあります。\nフェイス動作が変わる可能性があります。",
    "持っていないエフェクトがあります。\nエフェクトの動作が変わる可能性があります。",
    "持っていないカメラがあります。\nカメラの動作が変わる可能性があります。",
};
// The values index both kWarnings and the raised marks, and their order is that of the returned
// texts, so a new kind needs its text at the same place.
enum Warning { kDanceWarning, kFaceWarning, kEffectWarning, kCameraWarning, kWarningCount };

bool DanceInstalled(int number) { return !GetDanceMotionPath(number).empty(); }

bool EffectInstalled(int number) {
  const EffectTableEntry* entry = GetEffectTableEntry(number);
  return entry != nullptr && entry->length != 0;
}

bool CameraInstalled(int number) {
  const CameraBlock* entry = GetCameraTableEntry(number);
  return entry != nullptr && entry->length != 0;
}

// 10000 + k for the first custom camera k whose file name equals the saved
// name's, -1 for none.
int FindCustomCamera(const std::string& savedName, const CustomCameraTable* cameras) {
  if (cameras == nullptr) return -1;
  const std::string wanted = GetFileNameFromPathStd(savedName);
  for (std::size_t k = 0; k < cameras->cameras.size(); ++k) {
    if (GetFileNameFromPath(cameras->cameras[k].path) == wanted) return kCustomCameraBase + static_cast<int>(k);
  }
  return -1;
}

// Sets or clears the flag and says whether the content is missing.
bool Flag(DragItem& item, bool installed) {
  if (installed) {
    item.m_Flags &= ~item_flags::kContentMissing;
  } else {
    item.m_Flags |= item_flags::kContentMissing;
  }
  return !installed;
}

// Whether a custom camera item's camera is there, its number following the
// camera that has its file name.
bool CustomCameraInstalled(DragItem& item, const CustomCameraTable* cameras) {
  if (item.m_Name.empty()) {
    // Old projects store custom cameras by number only.
    const std::size_t k = static_cast<std::size_t>(item.m_ContentId - kCustomCameraBase);
    return cameras != nullptr && k < cameras->cameras.size();
  }
  const int number = FindCustomCamera(item.m_Name, cameras);
  // Without a match the old number stays in the custom range, so a later update can look the name
  // up again.
  if (number >= 0) item.m_ContentId = number;
  return number >= 0;
}

void MarkCamera(DragItem& item, const CustomCameraTable* cameras, bool raised[]) {
  const bool installed = item.m_ContentId >= kCustomCameraBase ? CustomCameraInstalled(item, cameras)
                                                               : CameraInstalled(item.m_ContentId);
  // The mark is only ever set here, so an installed camera cannot clear what a missing one before
  // it raised.
  if (Flag(item, installed)) raised[kCameraWarning] = true;
}

}  // namespace

std::vector<std::string> MarkMissingContent(TimelineBlock& block, const CustomCameraTable* cameras) {
  bool raised[kWarningCount] = {};
  for (auto& character : block.characters) {
    for (DragItem& item : character[kKindDance].items) {
      if (Flag(item, DanceInstalled(item.m_ContentId))) raised[kDanceWarning] = true;
    }
    for (const DragItem& item : character[kKindFace].items) {
      if (item.m_ContentId < 0) raised[kFaceWarning] = true;
    }
  }
  for (BlockRow& row : block.effects) {
    for (DragItem& item : row.items) {
      if (Flag(item, EffectInstalled(item.m_ContentId))) raised[kEffectWarning] = true;
    }
  }
  for (BlockRow& row : block.cameras) {
    for (DragItem& item : row.items) MarkCamera(item, cameras, raised);
  }
  std::vector<std::string> warnings;
  for (int w = 0; w < kWarningCount; ++w) {
    if (raised[w]) warnings.emplace_back(kWarnings[w]);
  }
  return warnings;
}

void UpdateItemContentFlag(DragItem* item, const CustomCameraTable* cameras) {
  // Without the number test, one of the engine's own cameras would be judged by the user's camera
  // table.
  if (item == nullptr || item->m_Kind != kKindCamera || item->m_ContentId < kCustomCameraBase) return;
  Flag(*item, CustomCameraInstalled(*item, cameras));
}

}  // namespace korvel::timeline
