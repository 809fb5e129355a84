// The stage tab changed the stage: the stage-specific effects and cameras of
// a row take the new stage's variant, found by the stage tag in their names
// ("st03", "stage_03", "stage_003_ray" for effects, "St03" for cameras).
#include <cstdio>
#include <string>

#include "korvel/catalog/content_catalog.h"
#include "korvel/timeline/commands/item_commands.h"

namespace korvel::timeline {

namespace {

// A tag of the form fmt for a stage number.
std::string Tag(const char* fmt, int number) {
  char text[32];
  std::snprintf(text, sizeof text, fmt, number);
  return text;
}

std::string TextOf(const CatalogText& text) {
  std::size_t n = 0;
  while (n < sizeof(CatalogText) && text[n] != '\0') ++n;
  return std::string(text, n);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Puts the tag of stage T in place of that of stage t. When the old tag is
// not in a missing item's name, the first tag of the form with a number from
// 0 to fallbackMax that is stands for it. A literal left by old content
// (empty for none) is replaced as well.
void RetargetTag(std::string& name, const char* fmt, int t, int target, bool missing, int fallbackMax,
                 const char* literal) {
  std::string old = Tag(fmt, t);
  if (missing && name.find(old) == std::string::npos) {
    for (int k = 0; k <= fallbackMax; ++k) {
      if (name.find(Tag(fmt, k)) == std::string::npos) continue;
      old = Tag(fmt, k);
      break;
    }
  }
  const std::string to = Tag(fmt, target);
  ReplaceAll(name, old, to);
  if (literal != nullptr) ReplaceAll(name, literal, to);
}

void MarkMissing(CCusCtrlTimeline& row, DragItem& item, bool missing, ItemMenuPort& port) {
  if (missing) {
    item.m_Flags |= item_flags::kContentMissing;
  } else {
    item.m_Flags &= ~item_flags::kContentMissing;
  }
  port.SetTrackContentMissing(row.GetKind(), item.m_TrackIndex, missing);
}

void RetargetEffect(CCusCtrlTimeline& row, DragItem& item, const ContentCatalog& catalog, int t, int target,
                    ItemMenuPort& port) {
  const int index = FindCatalogRecordIndex(catalog, ::kKindEffect, item.m_ContentId);
  if (index < 0) return;
  const bool missing = (item.m_Flags & item_flags::kContentMissing) != 0;
  std::string name = TextOf(catalog.effects[static_cast<std::size_t>(index)].name);
  RetargetTag(name, "st%02d", t, target, missing, 99, "st07d");
  RetargetTag(name, "stage_%02d", t, target, missing, 99, nullptr);
  RetargetTag(name, "stage_%03d_ray", t, target, missing, 999, "stage_007_ray");
  for (const EffectRecord& record : catalog.effects) {
    if (TextOf(record.name) != name) continue;
    item.m_ContentId = record.number;
    MarkMissing(row, item, false, port);
    return;
  }
  MarkMissing(row, item, true, port);
}

void RetargetCamera(CCusCtrlTimeline& row, DragItem& item, const ContentCatalog& catalog, int t, int target,
                    ItemMenuPort& port) {
  if (item.m_ContentId >= kCustomCameraBase) return;
  const int index = FindCatalogRecordIndex(catalog, ::kKindCamera, item.m_ContentId);
  if (index < 0) return;
  const bool missing = (item.m_Flags & item_flags::kContentMissing) != 0;
  std::string name = TextOf(catalog.cameras[static_cast<std::size_t>(index)].name);
  RetargetTag(name, "St%02d", t, target, missing, 99, "St07");
  for (const CameraRecord& record : catalog.cameras) {
    if (TextOf(record.name) != name) continue;
    // Items name cameras by number, as the engine's camera table does.
    item.m_ContentId = record.block.number;
    MarkMissing(row, item, false, port);
    return;
  }
  MarkMissing(row, item, true, port);
}

}  // namespace

int RetargetStageNumber(const CCusCtrlTimeline& row, int newIndex) {
  int target = newIndex + 1;
  if (target >= 10) ++target;  // there is no stage number 10
  // A stage that takes its content from another names that one in its
  // second field (+4).
  if (const ContentCatalog* catalog = row.GetHost().Catalog()) {
    for (const StageRecord& stage : catalog->stages) {
      if (stage.number != target - 1) continue;
      target = stage.cameraSet + 1;
      break;
    }
  }
  return target;
}

void RetargetStageItems(CCusCtrlTimeline& row, int oldIndex, int newIndex, ItemMenuPort& port) {
  const ContentCatalog* catalog = row.GetHost().Catalog();
  if (catalog == nullptr || (row.GetKind() != kKindEffect && row.GetKind() != kKindCamera)) return;
  const int t = oldIndex + 1;
  const int target = RetargetStageNumber(row, newIndex);
  for (int i = row.GetItemCount() - 1; i >= 0; --i) {
    DragItem& item = *row.TimelineItemAt(i);
    if (row.GetKind() == kKindEffect) {
      RetargetEffect(row, item, *catalog, t, target, port);
    } else {
      RetargetCamera(row, item, *catalog, t, target, port);
    }
  }
  row.CancelDrag();
  row.SetScrollPos(row.GetScrollPos());
}

}  // namespace korvel::timeline
