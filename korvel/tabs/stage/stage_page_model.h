#pragma once
// The stage page without its widgets: the strip of stage pictures (one
// scroll formula, the cell under a point), the fifteen presets, the
// background colour the renderer shows and the stage change with the
// re-pointing of the timeline's effect and camera items.
#include <array>
#include <cstdint>
#include <optional>

#include "korvel/catalog/content_catalog.h"
#include "korvel/tabs/stage/stage_environment.h"

namespace korvel::timeline {
class TimelineModel;
}

namespace korvel::tabs {

// [SECTION] the strip
inline constexpr int kStageCellWidth = 180;
inline constexpr int kStageCellPitch = 190;
inline constexpr int kStageCellMargin = 2;  // above and below the cells
inline constexpr int kStageStripPage = kStageCellPitch;
// The stage pictures the page keeps, whatever their files' size.
inline constexpr int kStagePictureWidth = 364;
inline constexpr int kStagePictureHeight = 252;

// The largest scroll offset: the last cell's right edge at the strip's right
// edge, 0 when all cells fit. The one formula for a new list and a resize.
int StageStripMaximum(int count, int clientWidth);
// An offset kept inside 0..StageStripMaximum.
int ClampStageStripOffset(int offset, int count, int clientWidth);
// The cell under a point of the strip's client area (scrolled by offset),
// -1 in a gap, above or below the cells or past the last one.
int StageCellAt(int count, int offset, int clientHeight, int x, int y);

// [SECTION] presets and colours
// The presets' texts, index weather x 3 + time of day (UTF-8).
extern const std::array<const char*, kStagePresetCount> kStagePresetTexts;
inline constexpr int kCustomStage = 999;
inline constexpr uint32_t kDefaultStageColor = 0xFF0000;  // COLORREF blue

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
// A COLORREF (0x00BBGGRR) as red, green and blue.
Rgb SplitColorRef(uint32_t color);
// What the renderer shows behind a stage: the custom stage's colour, black
// behind any other.
Rgb StageBackground(int stage, uint32_t shownColor);

// [SECTION] the stage change
struct StageChangePlan {
  int newStage = 0;
  int oldSet = 0;  // the project's stage's camera set (its number when no row has it)
  int newSet = 0;
};
// The change to the stage of cell index; none for a cell outside the table.
std::optional<StageChangePlan> PlanStageChange(const ContentCatalog& catalog, int currentStage, int cell);

// The items on every effect and camera row.
int CountEffectAndCameraItems(timeline::TimelineModel& model);
// Re-points the effect and camera items from the old set's content to the
// new set's by the stage tags in their names (999 counts as set 0); returns
// the number of camera items.
int ApplyStageChangeToTimelines(timeline::TimelineModel& model, int oldSet, int newSet);

}  // namespace korvel::tabs
