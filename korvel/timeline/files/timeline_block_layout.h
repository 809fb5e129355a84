#pragma once
// The byte layout of the timeline block of project files: the row header and
// the fixed parts of every item record, as packed plain structs whose sizes
// and offsets are checked at compile time. The block's strings sit between
// these parts, so a record is read and written part by part; the in-memory
// item (DragItem) is never laid over file bytes. All fields are little-endian,
// which the platforms we build for are.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "korvel/timeline/items/drag_item_attachments.h"
#include "korvel/timeline/items/font_desc.h"

namespace korvel::timeline::block {

static_assert(std::endian::native == std::endian::little, "the block layout is little-endian");

#pragma pack(push, 1)

struct RowHeader {
  int32_t favorite;
  int32_t itemCount;
  int32_t disabled;
  uint8_t reserved[1024];
};
static_assert(sizeof(RowHeader) == 1036);

// The five fields every record but the event's starts with.
struct ItemHead {
  int32_t contentId;
  int32_t start;
  int32_t pad;
  uint32_t flags;
  float stretch;
};
static_assert(sizeof(ItemHead) == 20);

struct DanceRecord {
  ItemHead head;
  uint8_t transition;
  int32_t sourceLength;
  double trimIn;
  double trimOut;
  int32_t leadIn;
  int32_t leadOut;
  int32_t itemTempo;
  int32_t leadInSource;   // written; recomputed on reading
  int32_t leadOutSource;  // written; recomputed on reading
  int32_t mirror;
  int32_t reversePlay;
  int32_t leftHandGrip;
  int32_t rightHandGrip;
  uint8_t reserved[76];
};
static_assert(sizeof(DanceRecord) == 153);
static_assert(offsetof(DanceRecord, sourceLength) == 21 && offsetof(DanceRecord, leadIn) == 41);
static_assert(offsetof(DanceRecord, rightHandGrip) == 73);

// A face record is ItemHead, the face name (length counts its zero byte), then this.
struct FaceTail {
  int32_t sourceLength;
  int32_t itemTempo;
  uint8_t reserved[124];
};
static_assert(sizeof(FaceTail) == 132);

struct LipRecord {
  ItemHead head;
  int32_t sourceLength;
  float mouthSize;
  int32_t itemTempo;
  uint8_t reserved[120];
};
static_assert(sizeof(LipRecord) == 152);

struct EffectRecord {
  ItemHead head;
  int32_t sourceLength;
  int32_t itemTempo;
  uint8_t reserved[124];
};
static_assert(sizeof(EffectRecord) == 152);

// A camera fade link as stored: the partner named by its row and list
// position in the camera panel, -1 and -1 for none.
struct FadeLinkRecord {
  uint8_t fadeType;
  double fadeStart;
  double fadeEnd;
  int32_t partnerTrack;
  int32_t partnerRow;
  int32_t partnerPosition;
};
static_assert(sizeof(FadeLinkRecord) == 29);

// A camera record is this, for a custom camera its name, then 104 zero bytes.
struct CameraHead {
  ItemHead head;
  FadeLinkRecord links[2];
  int32_t sourceLength;
  int32_t lookAtTarget;
  int32_t itemTempo;
  double trimIn;
  double trimOut;
};
static_assert(sizeof(CameraHead) == 106);
static_assert(offsetof(CameraHead, sourceLength) == 78 && offsetof(CameraHead, trimOut) == 98);
inline constexpr std::size_t kCameraReserved = 104;

// A text record is ItemHead, the text, then this.
struct TextTail {
  int32_t x;
  int32_t y;
  int32_t anchor;
  uint32_t colors[4];
  uint8_t fonts[2][kFontRecordBytes];
  int32_t displayLength;
  int32_t sourceLength;  // written; read as 0
  uint8_t reserved[128];
};
static_assert(sizeof(TextTail) == 284);

// The tail's position, anchor, colours, fonts and display length into a text
// attachment. A font face name without its zero byte ends after 32 bytes.
inline void CopyTextTail(const TextTail& tail, DragItemTextData& text) {
  text.m_X = tail.x;
  text.m_Y = tail.y;
  text.m_Anchor = tail.anchor;
  text.m_TextColor = tail.colors[0];
  text.m_RubyColor = tail.colors[1];
  text.m_TextShadowColor = tail.colors[2];
  text.m_RubyShadowColor = tail.colors[3];
  text.m_TextFont = DecodeFontRecord(tail.fonts[0], kFontRecordBytes).value_or(FontDesc{});
  text.m_RubyFont = DecodeFontRecord(tail.fonts[1], kFontRecordBytes).value_or(FontDesc{});
  text.m_DisplayLength = tail.displayLength;
}

// An event record is this, the data of its type, then 128 zero bytes.
struct EventHead {
  int32_t contentId;  // renumbered on reading
  int32_t start;
  int32_t sourceLength;
  int32_t pad;
  uint32_t flags;
  float stretch;
  int32_t type;
};
static_assert(sizeof(EventHead) == 28);
inline constexpr std::size_t kEventReserved = 128;

// Type 0, before its two {string, int32} pairs.
struct EventCharaFixed {
  float position[3];
  float rotation[3];
  int32_t pageValue0;
  int32_t pageValue1;
  int32_t character;
  int32_t pageValue2;
  int32_t shown;
  int32_t move;
  int32_t xSet;
  int32_t ySet;
  int32_t zSet;
  int32_t directionSet;
};
static_assert(sizeof(EventCharaFixed) == 64);

// Type 5: the weather record from its last field to its first, then the
// time-of-day record.
struct EventWeatherFixed {
  int32_t weatherValue2;
  int32_t weatherValue1;
  int32_t weatherKind;
  int32_t timeOfDay;
  int32_t extraValue1;
};
static_assert(sizeof(EventWeatherFixed) == 20);

// Type 6, after its image path.
struct EventImageFixed {
  int32_t pictureNumber;
  int32_t length;
  int32_t fadeIn;
  int32_t fadeInFrames;
  int32_t fadeOut;
  int32_t fadeOutFrames;
  double startState[9];
  double endState[9];
  float overlay;
};
static_assert(sizeof(EventImageFixed) == 172);

#pragma pack(pop)

}  // namespace korvel::timeline::block
