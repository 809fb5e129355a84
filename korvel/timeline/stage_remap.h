#pragma once
// Re-pointing a row's effect or camera items from one stage's content to the
// same content of another stage. A stage's effects and cameras carry its
// camera set in their names ("st01", "stage_01", "stage_001_ray" for
// effects, "St01" for cameras, written with the set's number + 1, as the
// camera files of set 0 are "Camera_St01"): an item takes the content whose
// name is its own with the old set's part replaced by the new set's.
#include <string>

#include "korvel/catalog/content_catalog.h"

namespace korvel::timeline {

class CCusCtrlTimeline;

// The name with every stage part of oldSet replaced by newSet's (kind 3
// effects, 4 cameras; other kinds unchanged).
std::string StageContentName(const std::string& name, int kind, int oldSet, int newSet);

// For each item of the row, last to first: the content found under the new
// name becomes the item's and the content-missing flag is cleared; with no
// such content the flag is set and the number kept. Custom cameras
// (numbers above 9999) are left alone. The caller maps the custom stage's 999
// to set 0. Returns the number of items changed or flagged; the caller
// repaints the rows.
int RemapItemsToStage(CCusCtrlTimeline& row, int kind, int oldSet, int newSet, const ContentCatalog& catalog);

}  // namespace korvel::timeline
