#pragma once
// CEventTabMenu: the event page's menu strip. It shows the current category's
// title, one small button per category (Charactor, Sound, Weather; the
// current one lit) and the "List" button that opens the category list. A
// button of another category, or a category the panel hands it, becomes the
// strip's category, and the panel tells the event page (CategoryTaken).
#include "korvel/tabs_ui/shared/content_tab_strip.h"

namespace korvel::tabs_ui {

class CEventTabCategory;

class CEventTabMenu : public ContentTabMenu {
  Q_OBJECT

 public:
  // The list is the side panel's child, made by the panel.
  CEventTabMenu(const tabs::PageServices& services, CEventTabCategory& list, QWidget* parent = nullptr);
};

}  // namespace korvel::tabs_ui
