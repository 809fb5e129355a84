// The costume screen's steps that its description hands to the shared screen
// module; not for callers outside ostra/screen.
#pragma once

struct PartList;

namespace costume_internal {

// Elements 5, 0, 1, 2, 4 and 3 in their normal look, 35 pressed in palette mode.
void ShowCommonElements();
// The four hit layers and the (empty) palette hit mask.
void PaintLayers();
// The list cells, their marks, the scroll bar and the variation strip.
void RefreshCostumeCells(PartList& list);
// Colour chips under the thumbnails and the worn part's variation pictures.
void DecorateCanvas(PartList& list);
// The hidden sliders at their defaults.
void ResetHiddenSliders();

}  // namespace costume_internal
