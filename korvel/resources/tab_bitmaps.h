#pragma once
// The side panel's pictures (tab_bitmap_ids.h), drawn in code.

namespace korvel::res {

void RegisterTabBitmaps();

}  // namespace korvel::res
