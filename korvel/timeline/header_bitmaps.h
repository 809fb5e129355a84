#pragma once
// The row-header pictures: which bitmap resource a row shows at its left, by
// the panel that owns it, its kind and its place, plain or highlighted (the
// selected row).

namespace korvel::timeline {

// The header picture of a row: on the character panels (category 0..2) by the
// row's kind (0 dance, 1 face, 2 lip), on the effect, camera, text, event and
// item-box panels by the row index 0..9; 0 (no picture) for any other panel,
// kind or index.
int GetTimelineHeaderBitmapId(int kind, int category, int rowIndex, int highlighted);

}  // namespace korvel::timeline
