#include "korvel/timeline/items/event_names.h"

#include <cmath>
#include <cstdio>

#include "engine/util/path_names.h"
#include "platform/os/cp932.h"

namespace korvel::timeline {
namespace {

// Weather kinds 0..6 and times of day 0..2 as the labels name them.
constexpr const char* kWeatherTexts[] = {"晴れ", "雨", "雪", "紙ふぶき", "桜の花びら", "葉っぱ", "紅葉"};
constexpr const char* kTimeOfDayTexts[] = {"(昼)", "(夕)", "(夜)"};

// A value as the label shows it: truncated toward zero; values from a file
// that no int can hold are shown as 0 rather than converted.
int Whole(float value) {
  const double t = std::trunc(static_cast<double>(value));
  return std::isfinite(t) && t >= -2147483648.0 && t <= 2147483647.0 ? static_cast<int>(t) : 0;
}

// A coordinate in tenths of a scene unit, as the event page takes it. The
// product stays a float: a typed 7 is stored as 0.7f, whose float product is
// 7 where its double product is 6.99999988.
int Tenths(float value) { return Whole(value * 10.0f); }

std::string Number(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The placement text is shown only when the event changes the standing
// position and sets at least one of its parts: X, Y and Z in tenths, as
// they were typed, and the direction in degrees. The event page names its
// items with this label, and a loaded project makes it again, so a label
// reads back as it was written.
std::string CharacterLabel(const EventCharaRecord& c) {
  std::string placement;
  if (c.positionSet && (c.xSet || c.ySet || c.zSet || c.directionSet)) {
    placement = "立ち位置";
    if (c.xSet) placement += Number(" X:%d", Tenths(c.position[0]));
    if (c.ySet) placement += Number(" Y:%d", Tenths(c.position[1]));
    if (c.zSet) placement += Number(" Z:%d", Tenths(c.position[2]));
    if (c.directionSet) placement += Number(" 向き:%d", Whole(c.rotation[1]));
  }
  return "キャラクター" + std::to_string(static_cast<long long>(c.character) + 1) + " " +
         (c.shown ? "表示" : "非表示") + " " + placement;
}

}  // namespace

std::optional<std::string> EventItemName(const DragItemEventData& event) {
  // The fixed texts are UTF-8 here and CP932 in the label; file names are CP932 already.
  const auto cp932 = [](const std::string& utf8) { return os::Utf8ToCp932(utf8); };
  switch (event.m_Type) {
    case 0:
      return cp932(CharacterLabel(event.m_Chara.value_or(EventCharaRecord{})));
    case 1: {
      const EventChangeRecord chara = event.m_Change.value_or(EventChangeRecord{});
      const EventChangeRecord costume = event.m_Costume.value_or(EventChangeRecord{});
      const std::string n = std::to_string(static_cast<long long>(chara.values[1]) + 1);
      return cp932("キャラクター" + n + "変更 ") + GetFileNameFromPathStd(chara.path) +
             cp932(" キャラクター" + n + "衣装変更 ") + GetFileNameFromPathStd(costume.path);
    }
    case 3:
      return cp932("BGM変更 ") + GetFileNameFromPathStd(event.m_Music.value_or(EventMusicRecord{}).path);
    case 4: {
      const EventSoundRecord sound = event.m_Sound.value_or(EventSoundRecord{});
      return (sound.bgmFlag ? std::string("BGM ") : std::string("SE ")) + GetFileNameFromPathStd(sound.path);
    }
    case 5: {
      const int kind = event.m_Weather.value_or(EventWeatherRecord{}).values[0];
      const int time = event.m_WeatherExtra.value_or(EventWeatherExtra{}).values[0];
      std::string label = "天候変更 ";
      if (kind >= 0 && kind <= 6) label += kWeatherTexts[kind];
      if (time >= 0 && time <= 2) label += kTimeOfDayTexts[time];
      return cp932(label);
    }
    case 6:
      return cp932("画像表示 ") + GetFileNameFromPathStd(event.m_Image.value_or(EventImageRecord{}).path);
    default:
      return std::nullopt;
  }
}

}  // namespace korvel::timeline
