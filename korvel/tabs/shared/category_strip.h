#pragma once
// The category strips of the content pages and their drop-down category
// lists, apart from their widgets: a strip shows one category at a time, one
// letter button per category marks the current one, and its list offers a
// picture button per category. The list holds the mouse while it is open:
// pressing (or moving with the button held) over another category's button
// picks that category, pressing outside picks the current one (the panel then
// closes the list without a change), and a press on the current category's
// button or between buttons keeps the list open. Each page gives its own
// button table.
#include <vector>

#include "korvel/tabs/shared/side_panel_layout.h"

namespace korvel::tabs {

struct CategoryButton {
  int category = 0;
  PanelRect rect;  // in the list's client coordinates
};

// The categories the press posts to the panel as picked, in order (empty when
// the list stays open). width and height are the list's client size.
std::vector<int> CategoryListPicks(const std::vector<CategoryButton>& buttons, int current, int x, int y, int width,
                                   int height);

class CategoryStrip {
 public:
  explicit CategoryStrip(int categoryCount) : m_count(categoryCount) {}
  // The current category; one outside 0..count-1 marks no button.
  void SetCategory(int category) { m_current = category; }
  int GetCategory() const { return m_current; }
  bool IsSelected(int category) const { return category == m_current && category >= 0 && category < m_count; }
  // A letter button was pressed: true when it is another category (the strip
  // takes it; the panel rebuilds the page).
  bool PressLetter(int category);
  // The panel picked a category: true when the strip must be told (it differs).
  bool NeedsCategory(int category) const { return category != m_current; }
  bool IsListOpen() const { return m_listOpen; }
  void SetListOpen(bool open) { m_listOpen = open; }

 private:
  int m_count;
  int m_current = 0;
  bool m_listOpen = false;
};

// The dance page's category list: six buttons of 60 x 13 at x 4, top to
// bottom STEP, RHYTHM, POSE, VARIATION, デモ, ETC; the hidden category has none.
const std::vector<CategoryButton>& DanceCategoryButtons();
inline constexpr int kDanceCategoryListWidth = 70;
inline constexpr int kDanceCategoryListHeight = 101;

// The effect page's category list: HANABI, LIGHT, SMOKE, ETC, 60 x 13 at x 4,
// 15 px apart from y 3.
const std::vector<CategoryButton>& EffectCategoryButtons();
inline constexpr int kEffectCategoryListWidth = 70;
inline constexpr int kEffectCategoryListHeight = 68;

// The camera page's category list: LONG, MIDDLE, UP, ZOOM, CHARACTER UP,
// CUSTOM CAMERA, 60 x 13 at x 4, 16 px apart from y 3.
const std::vector<CategoryButton>& CameraCategoryButtons();
inline constexpr int kCameraCategoryListWidth = 70;
inline constexpr int kCameraCategoryListHeight = 101;
// The event page's category list: Charactor, Sound and Weather, 60 x 13 at
// x 4; the image and change categories have no button.
const std::vector<CategoryButton>& EventCategoryButtons();
inline constexpr int kEventCategoryListWidth = 70;
inline constexpr int kEventCategoryListHeight = 58;

}  // namespace korvel::tabs
