#pragma once
// CDanceTabCategory: the dance page's drop-down category list, six picture
// buttons, one per shown category (the hidden category has none). It is a
// child of the side panel and holds the mouse while it is open: a press (or a
// move with the button held) over another category's button picks that
// category, a press outside picks the current one, and the panel closes the
// list either way.
#include "korvel/tabs_ui/shared/content_tab_strip.h"

namespace korvel::tabs_ui {

class CDanceTabCategory : public ContentTabCategory {
 public:
  explicit CDanceTabCategory(QWidget* parent = nullptr) : ContentTabCategory(DanceStripTable(), parent) {}
};

}  // namespace korvel::tabs_ui
