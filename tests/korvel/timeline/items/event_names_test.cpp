// The labels of event items, rebuilt from their data after a load.
#include <gtest/gtest.h>

#include <limits>

#include "korvel/timeline/items/event_names.h"
#include "platform/os/cp932.h"

namespace korvel::timeline {
namespace {

// The stored character 1 is labelled as 2, because labels count from one. The coordinates carry
// fractions to show the tenths: -3.5 becomes -35. The rotation -90.7 becomes -90, cut toward zero
// rather than rounded down to -91.
DragItemEventData Character(bool shown, int x, int y, int z, int direction, int move) {
  EventCharaRecord c;
  c.character = 1;
  c.shown = shown;
  c.position[0] = 12.9f;
  c.position[1] = -3.5f;
  c.position[2] = 40;
  c.rotation[1] = -90.7f;
  c.xSet = x;
  c.ySet = y;
  c.zSet = z;
  c.directionSet = direction;
  c.positionSet = move;
  DragItemEventData e;
  e.m_Type = 0;
  e.m_Chara = c;
  return e;
}

// The weather kind and the time of day live in separate records, and the label needs the first
// value of each. Kind 7 with time 3 yields only the bare prefix.
DragItemEventData Weather(int kind, int time) {
  DragItemEventData e;
  e.m_Type = 5;
  e.m_Weather = EventWeatherRecord{{kind, 0, 0}};
  e.m_WeatherExtra = EventWeatherExtra{{time, 0}};
  return e;
}

TEST(EventNamesTest, EachEventTypeIsLabelledFromItsData) {
  DragItemEventData change;
  change.m_Type = 1;
  change.m_Change = EventChangeRecord{"C:\\data\\chara\\girl.chr", {0, 2, 0}};
  // The costume's own values are zero, yet its label names character 3 as well: the number comes
  // from the 2 in the change record. The two paths use different separators, and both are cut to
  // the file name.
  change.m_Costume = EventChangeRecord{"cos/dress.cos", {}};
  DragItemEventData music;
  music.m_Type = 3;
  music.m_Music = EventMusicRecord{"bgm\\song.ogg", {}};
  DragItemEventData bgm;
  bgm.m_Type = 4;
  bgm.m_Sound = EventSoundRecord{"se\\loop.wav", {}, 1};
  DragItemEventData se = bgm;
  se.m_Sound->bgmFlag = 0;
  DragItemEventData image;
  image.m_Type = 6;
  image.m_Image = EventImageRecord{};
  image.m_Image->path = "img\\logo.png";

  const struct {
    DragItemEventData event;
    const char* label;  // UTF-8
  } cases[] = {
      // Coordinates in tenths, the direction in degrees; the placement only
      // when the position changes and a part of it is set.
      {Character(true, 0, 0, 0, 0, 0), "キャラクター2 表示 "},
      {Character(false, 1, 0, 1, 1, 1), "キャラクター2 非表示 立ち位置 X:129 Z:400 向き:-90"},
      {Character(false, 1, 0, 1, 1, 0), "キャラクター2 非表示 "},
      {Character(true, 0, 1, 0, 0, 1), "キャラクター2 表示 立ち位置 Y:-35"},
      {Character(true, 0, 0, 0, 0, 1), "キャラクター2 表示 "},
      {change, "キャラクター3変更 girl.chr キャラクター3衣装変更 dress.cos"},
      {music, "BGM変更 song.ogg"},
      {bgm, "BGM loop.wav"},
      {se, "SE loop.wav"},
      {Weather(4, 1), "天候変更 桜の花びら(夕)"},
      {Weather(7, 3), "天候変更 "},
      {Weather(0, 2), "天候変更 晴れ(夜)"},
      {image, "画像表示 logo.png"},
  };
  for (const auto& c : cases) {
    const auto label = EventItemName(c.event);
    ASSERT_TRUE(label.has_value()) << c.label;
    // Labels are produced in CP932, so they are converted before being compared with the UTF-8
    // literals.
    EXPECT_EQ(os::Cp932ToUtf8(*label), c.label);
  }
}

// An empty result tells the caller to leave the existing label alone, unlike an empty string,
// which would be a label.
TEST(EventNamesTest, PlainAndUnknownEventsKeepTheirLabel) {
  for (int type : {2, 7, -1}) {
    DragItemEventData e;
    e.m_Type = type;
    EXPECT_FALSE(EventItemName(e).has_value()) << type;
  }
}

// Converting NaN, infinity or an oversized float to an integer is undefined in C++, so such values
// must be caught before the conversion.
TEST(EventNamesTest, CoordinatesNoNumberCanHoldAreShownAsZero) {
  DragItemEventData e = Character(true, 1, 1, 0, 1, 1);
  e.m_Chara->position[0] = std::numeric_limits<float>::quiet_NaN();
  e.m_Chara->position[1] = 1e30f;
  e.m_Chara->rotation[1] = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(os::Cp932ToUtf8(*EventItemName(e)), "キャラクター2 表示 立ち位置 X:0 Y:0 向き:0");
}

}  // namespace
}  // namespace korvel::timeline
