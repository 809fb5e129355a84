#pragma once
// The per-kind attachments of a timeline item: the text of a text item and the
// event of an event item with its per-type sub-records. They are plain values:
// copying one copies everything it holds, and its holder owns it alone. What
// the unnamed numbers of the event sub-records mean belongs to the event page
// and to playback; here they are only stored, copied and compared, unchanged.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "korvel/timeline/items/font_desc.h"

namespace korvel::timeline {

struct DragItemTextData {
  std::string m_String;  // CP932, with the text page's ruby markup
  int32_t m_X = 0;       // position as entered on the text page
  int32_t m_Y = 0;
  ColorRef m_TextColor = 0;
  ColorRef m_RubyColor = 0;
  ColorRef m_TextShadowColor = 0;
  ColorRef m_RubyShadowColor = 0;
  FontDesc m_TextFont;
  FontDesc m_RubyFont;
  int32_t m_Anchor = 0;         // 0..8: the anchor button of the 3 x 3 grid over the preview
  int32_t m_DisplayLength = 0;  // ticks at speed 1.0

  bool operator==(const DragItemTextData&) const = default;
};

// One of the two {text, number} pairs at the end of a character event.
struct EventNamedValue {
  std::string text;
  int32_t value = 0;
  bool operator==(const EventNamedValue&) const = default;
};

// Type 0: a character's position, direction and visibility.
struct EventCharaRecord {
  float position[3] = {};  // x, y, z
  float rotation[3] = {};  // rotation[1] is the direction in degrees
  int32_t character = 0;   // 0..2
  int32_t pageValues[3] = {};
  int32_t shown = 0;
  int32_t positionSet = 0;  // with the four below: which parts of the position the event sets
  int32_t xSet = 0;
  int32_t ySet = 0;
  int32_t zSet = 0;
  int32_t directionSet = 0;
  EventNamedValue named[2];
  bool operator==(const EventCharaRecord&) const = default;
};

// Type 1: the character file (values[1] the character, 0-based) or the
// costume file (values[2] used) to switch to.
struct EventChangeRecord {
  std::string path;
  int32_t values[3] = {};
  bool operator==(const EventChangeRecord&) const = default;
};
using EventCharaChangeRecord = EventChangeRecord;

// Type 3: a music change.
struct EventMusicRecord {
  std::string path;
  int32_t values[2] = {};
  bool operator==(const EventMusicRecord&) const = default;
};
using EventBgmRecord = EventMusicRecord;

// Type 4: a sound; the label reads "BGM %s" when bgmFlag is set, else "SE %s".
struct EventSoundRecord {
  std::string path;
  int32_t values[3] = {};
  int32_t bgmFlag = 0;
  bool operator==(const EventSoundRecord&) const = default;
};

// Type 5: the weather (values[0] the kind 0..6) and its extra record
// (values[0] the time of day 0..2).
struct EventWeatherRecord {
  int32_t values[3] = {};
  bool operator==(const EventWeatherRecord&) const = default;
};
struct EventWeatherExtra {
  int32_t values[2] = {};
  bool operator==(const EventWeatherExtra&) const = default;
};

// Type 6: a picture shown over the preview.
struct EventImageRecord {
  std::string path;
  int32_t length = 0;  // ticks
  int32_t fadeIn = 0;
  int32_t fadeInFrames = 0;
  int32_t fadeOut = 0;
  int32_t fadeOutFrames = 0;
  int32_t pictureNumber = 0;  // position of its record in the overlay list
  int32_t movieNumber = -1;   // -1 none; not stored in project files
  // Colour (four values), x, y, width, height and z at the start and the end.
  std::array<double, 9> startState{};
  float overlay = 0;
  std::array<double, 9> endState{};
  bool operator==(const EventImageRecord&) const = default;
};

// The event attachment: its type and the sub-records that type uses (there is
// no type 2). A new attachment has none.
struct DragItemEventData {
  int32_t m_Type = 0;
  std::optional<EventCharaRecord> m_Chara;        // type 0
  std::optional<EventChangeRecord> m_Change;      // type 1
  std::optional<EventChangeRecord> m_Costume;     // type 1
  std::optional<EventWeatherRecord> m_Weather;    // type 5
  std::optional<EventWeatherExtra> m_WeatherExtra;// type 5
  std::optional<EventMusicRecord> m_Music;        // type 3
  std::optional<EventSoundRecord> m_Sound;        // type 4
  std::optional<EventImageRecord> m_Image;        // type 6

  bool operator==(const DragItemEventData&) const = default;
};

// Copies the type and the sub-records that the type uses from source into
// target, making the ones target lacks; sub-records of other types in target
// stay as they are. Nothing for a null source or target.
void CopyEventSubRecords(DragItemEventData* target, const DragItemEventData* source);

}  // namespace korvel::timeline
