/*
 * Looks up a row header's bitmap id, by character and kind for categories 0 to 2 and by panel and
 * row otherwise.
 */
#include "korvel/timeline/header_bitmaps.h"

#include "korvel/resources/bitmap_ids.h"

namespace korvel::timeline {

int GetTimelineHeaderBitmapId(int kind, int category, int rowIndex, int highlighted) {
  const int lit = highlighted ? 1 : 0;
  if (category >= 0 && category <= 2) {
    if (kind < 0 || kind > 2) return 0;
    return res::kCharacterRowHeaders[category][kind][lit];
  }
  if (rowIndex < 0 || rowIndex >= res::kHeaderRowsPerPanel) return 0;
  for (const res::PanelHeaderIds& panel : res::kPanelRowHeaders) {
    // A panel's ids are consecutive, so row 3 uses its first id plus 3.
    if (panel.panelIndex == category) return (lit ? panel.highlighted : panel.normal) + rowIndex;
  }
  return 0;
}

}  // namespace korvel::timeline
