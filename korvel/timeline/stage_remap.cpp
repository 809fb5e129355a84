/*
 * Moves a row's effect or camera items to another stage by way of names: the item's number is
 * looked up to a name, the stage part of that name is rewritten, and the new name is looked up to
 * a number. The catalog is only read; the results go into each item's number and content-missing
 * flag.
 */
#include "korvel/timeline/stage_remap.h"

#include <cstdio>
#include <optional>

#include "korvel/timeline/drag_item.h"
#include "korvel/timeline/timeline_row.h"

namespace korvel::timeline {

namespace {

// The name patterns of a stage's part; the longest first, so that a ray's
// "stage_001_ray" is not read as a shorter pattern.
constexpr const char* kEffectPatterns[] = {"stage_%03d_ray", "stage_%02d", "st%02d"};
constexpr const char* kCameraPatterns[] = {"St%02d"};

std::string Format(const char* pattern, int set) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, set + 1);
  return text;
}

// The search resumes behind the inserted text. Going from set 9 to set 99 turns "st10" into
// "st100", which contains "st10" again, so a search from the same place would never end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty() || from == to) return;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

std::optional<std::string> ContentName(const ContentCatalog& catalog, int kind, int number) {
  if (kind == kKindEffect) {
    for (const EffectRecord& e : catalog.effects)
      if (e.number == number) return std::string(e.name);
  } else {
    for (const CameraRecord& c : catalog.cameras)
      if (c.block.number == number) return std::string(c.name);
  }
  return std::nullopt;
}

// Names must match exactly, including case, and the first record with the name wins.
std::optional<int> ContentNumber(const ContentCatalog& catalog, int kind, const std::string& name) {
  if (kind == kKindEffect) {
    for (const EffectRecord& e : catalog.effects)
      if (name == e.name) return e.number;
  } else {
    for (const CameraRecord& c : catalog.cameras)
      if (name == c.name) return c.block.number;
  }
  return std::nullopt;
}

}  // namespace

std::string StageContentName(const std::string& name, int kind, int oldSet, int newSet) {
  std::string out = name;
  if (kind == kKindEffect) {
    for (const char* p : kEffectPatterns) ReplaceAll(out, Format(p, oldSet), Format(p, newSet));
  } else if (kind == kKindCamera) {
    for (const char* p : kCameraPatterns) ReplaceAll(out, Format(p, oldSet), Format(p, newSet));
  }
  return out;
}

int RemapItemsToStage(CCusCtrlTimeline& row, int kind, int oldSet, int newSet, const ContentCatalog& catalog) {
  if (kind != kKindEffect && kind != kKindCamera) return 0;
  int changed = 0;
  for (int i = row.GetItemCount() - 1; i >= 0; --i) {
    DragItem* item = row.TimelineItemAt(i);
    if (!item) continue;
    if (kind == kKindCamera && item->m_ContentId >= kCustomCameraBase) continue;
    const std::optional<std::string> name = ContentName(catalog, kind, item->m_ContentId);
    // A number without a catalog record gives no name and ends up flagged. A name without the old
    // set's part stays as it is and is looked up unchanged.
    const std::optional<int> number =
        name ? ContentNumber(catalog, kind, StageContentName(*name, kind, oldSet, newSet)) : std::nullopt;
    if (number) {
      item->m_ContentId = *number;
      item->m_Flags &= ~item_flags::kContentMissing;
    } else {
      item->m_Flags |= item_flags::kContentMissing;
    }
    // Flagged items count too, as do items whose number comes out the same; null items and custom
    // cameras were skipped above.
    ++changed;
  }
  return changed;
}

}  // namespace korvel::timeline
