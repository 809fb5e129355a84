/*
 * Supplies the one table of captions, pictures, button places and list size that both the event
 * page's menu strip and its drop-down list are constructed from.
 */
#include "korvel/tabs_ui/event/event_tab_menu.h"

#include "korvel/resources/tab_bitmap_ids.h"
#include "korvel/tabs/shared/category_strip.h"
#include "korvel/tabs_ui/event/event_tab_category.h"

namespace korvel::tabs_ui {

// Built on the first call and kept until the program ends, so the reference stays good and the
// strip and the list cannot disagree about their categories.
const ContentStripTable& EventStripTable() {
  static const ContentStripTable table{"Event",
                                       3,
                                       3,
                                       nullptr,
                                       res::kEventLetterBitmaps,
                                       res::kEventCategoryTitles,
                                       res::kEventListButtons,
                                       &tabs::EventCategoryButtons(),
                                       tabs::kEventCategoryListWidth,
                                       tabs::kEventCategoryListHeight};
  return table;
}

CEventTabMenu::CEventTabMenu(const tabs::PageServices& services, CEventTabCategory& list, QWidget* parent)
    : ContentTabMenu(EventStripTable(), services, list, parent) {}

}  // namespace korvel::tabs_ui
