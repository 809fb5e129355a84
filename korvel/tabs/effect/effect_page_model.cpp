/*
 * Selects the effects of a stage's group and gives those of one category consecutive grid places.
 * The list holds table indices, not effect ids, and the other two functions check such indices
 * against the table before using them.
 */
#include "korvel/tabs/effect/effect_page_model.h"

#include "korvel/preview/stage_scene.h"

namespace korvel::tabs {

std::vector<int> EffectListForStage(const ContentCatalog& catalog, int stageNumber) {
  const int group = EffectGroupOfStage(catalog, stageNumber);
  std::vector<int> list;
  for (std::size_t i = 0; i < catalog.effects.size(); ++i)
    if (catalog.effects[i].stageKind == group) list.push_back(static_cast<int>(i));
  return list;
}

CategoryPlaces PlaceCategoryCells(const std::vector<EffectRecord>& effects, const std::vector<int>& list,
                                  int category) {
  CategoryPlaces places;
  places.place.assign(list.size(), -1);
  for (std::size_t j = 0; j < list.size(); ++j) {
    const int index = list[j];
    if (index < 0 || index >= static_cast<int>(effects.size())) continue;
    // Only matching cells use up a place: categories 1, 0, 1 asked for 1 give places 0, -1, 1 and
    // shown 2.
    if (effects[static_cast<std::size_t>(index)].category == category) places.place[j] = places.shown++;
  }
  return places;
}

int EffectIdByIndex(const std::vector<EffectRecord>& effects, int index) {
  if (index < 0 || index >= static_cast<int>(effects.size())) return -1;
  return effects[static_cast<std::size_t>(index)].number;
}

}  // namespace korvel::tabs
