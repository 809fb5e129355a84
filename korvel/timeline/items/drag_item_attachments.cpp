#include "korvel/timeline/items/drag_item_attachments.h"

namespace korvel::timeline {

void CopyEventSubRecords(DragItemEventData* target, const DragItemEventData* source) {
  if (target == nullptr || source == nullptr) return;
  target->m_Type = source->m_Type;
  // A sub-record the source lacks is made empty in the target, as the copy
  // makes every record its type uses.
  auto copy = [](auto& to, const auto& from) {
    if (from) {
      to = *from;
    } else {
      to.emplace();
    }
  };
  switch (source->m_Type) {
    case 0:
      copy(target->m_Chara, source->m_Chara);
      break;
    case 1:
      copy(target->m_Change, source->m_Change);
      copy(target->m_Costume, source->m_Costume);
      break;
    case 3:
      copy(target->m_Music, source->m_Music);
      break;
    case 4:
      copy(target->m_Sound, source->m_Sound);
      break;
    case 5:
      copy(target->m_Weather, source->m_Weather);
      copy(target->m_WeatherExtra, source->m_WeatherExtra);
      break;
    case 6:
      copy(target->m_Image, source->m_Image);
      break;
    default:
      break;
  }
}

}  // namespace korvel::timeline
