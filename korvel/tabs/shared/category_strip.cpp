/*
 * Works out what a press on an open category list picks, keeps a strip's current category and
 * holds the button tables of four pages. CategoryListPicks works on whichever table and current
 * category it is handed and changes no state itself.
 */
#include "korvel/tabs/shared/category_strip.h"

namespace korvel::tabs {

std::vector<int> CategoryListPicks(const std::vector<CategoryButton>& buttons, int current, int x, int y, int width,
                                   int height) {
  std::vector<int> picks;
  for (const CategoryButton& b : buttons) {
    const PanelRect& r = b.rect;
    // The comparisons are strict, so the border misses: a button at x 4 of width 60 takes x 5 to
    // 63.
    if (r.x < x && x < r.x + r.width && r.y < y && y < r.y + r.height) {
      if (b.category != current) picks.push_back(b.category);
      break;
    }
  }
  if (y < 0 || y > height || x < 0 || x > width) picks.push_back(current);
  return picks;
}

// Takes any number that differs; only IsSelected checks the range.
bool CategoryStrip::PressLetter(int category) {
  if (category == m_current) return false;
  m_current = category;
  return true;
}

const std::vector<CategoryButton>& DanceCategoryButtons() {
  // Rows are in screen order, not category order: category 6 at y 67 comes before category 4 at y
  // 83, so look at the category field, not the position.
  static const std::vector<CategoryButton> buttons = {
      {0, {4, 3, 60, 13}},  {1, {4, 19, 60, 13}}, {2, {4, 35, 60, 13}},
      {3, {4, 51, 60, 13}}, {6, {4, 67, 60, 13}}, {4, {4, 83, 60, 13}},
  };
  return buttons;
}

const std::vector<CategoryButton>& EffectCategoryButtons() {
  static const std::vector<CategoryButton> buttons = {
      {0, {4, 3, 60, 13}}, {1, {4, 18, 60, 13}}, {2, {4, 33, 60, 13}}, {3, {4, 48, 60, 13}}};
  return buttons;
}

const std::vector<CategoryButton>& CameraCategoryButtons() {
  static const std::vector<CategoryButton> buttons = {
      {0, {4, 3, 60, 13}},  {1, {4, 19, 60, 13}}, {2, {4, 35, 60, 13}},
      {3, {4, 51, 60, 13}}, {4, {4, 67, 60, 13}}, {5, {4, 83, 60, 13}},
  };
  return buttons;
}

const std::vector<CategoryButton>& EventCategoryButtons() {
  static const std::vector<CategoryButton> buttons = {
      {0, {4, 3, 60, 13}},
      {1, {4, 19, 60, 13}},
      {2, {4, 35, 60, 13}},
  };
  return buttons;
}

}  // namespace korvel::tabs
