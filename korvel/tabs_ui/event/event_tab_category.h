#pragma once
// CEventTabCategory: the event page's drop-down category list, one picture
// button each for Charactor, Sound and Weather (the image and change
// categories have none). It is a child of the side panel and holds the mouse
// while it is open: a press (or a move with the button held) over another
// category's button picks it, a press outside picks the current one, and the
// panel closes the list either way.
#include "korvel/tabs_ui/shared/content_tab_strip.h"

namespace korvel::tabs_ui {

// The event strip's categories and pictures.
const ContentStripTable& EventStripTable();

class CEventTabCategory : public ContentTabCategory {
 public:
  explicit CEventTabCategory(QWidget* parent = nullptr) : ContentTabCategory(EventStripTable(), parent) {}
};

}  // namespace korvel::tabs_ui
