/*
 * Converts the timeline's panels to and from the byte block of a project, and does the same for
 * the item box. Saving either collects the panels into copied rows and encodes those, or writes
 * the live rows directly; both share the same item writers. Loading decodes into a fresh block,
 * with counts and values checked along the way, and a separate step adds its items to the panels.
 * Camera fade partners are pointers in a live panel but row and position in a block, so they are
 * translated on saving and linked again once all cameras are in place. Writers and readers must
 * match field for field.
 */
#include "korvel/timeline/files/timeline_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/util/bounded_bytes.h"
#include "korvel/timeline/items/checked_ticks.h"
#include "korvel/timeline/files/timeline_block_layout.h"
#include "korvel/timeline/items/event_names.h"
#include "korvel/timeline/panels/timeline_model.h"

// [SECTION] collecting the panels
// [SECTION] encoding
// [SECTION] decoding
// [SECTION] applying to the panels
// [SECTION] the item box

namespace korvel::timeline {
namespace {

// The smallest record of each kind, which bounds an item count by the bytes left.
constexpr std::size_t kMinRecordBytes[] = {
    sizeof(block::DanceRecord),                                  // dance
    sizeof(block::ItemHead) + 4 + 1 + sizeof(block::FaceTail),   // face, empty name
    sizeof(block::LipRecord),                                    // lip
    sizeof(block::EffectRecord),                                 // effect
    sizeof(block::CameraHead) + block::kCameraReserved,          // camera
    sizeof(block::ItemHead) + 4 + 1 + sizeof(block::TextTail),   // text, empty text
    sizeof(block::EventHead) + block::kEventReserved,            // event without data
};

// Fade types 0 to 11 pass; ReadCamera fails the whole block on a higher one.
constexpr uint8_t kMaxFadeType = 11;

// The largest record of fixed size, with its kind's reserved bytes.
constexpr std::size_t kLargestFixedRecordBytes =
    std::max({sizeof(block::DanceRecord), sizeof(block::ItemHead) + 5 + sizeof(block::FaceTail),
              sizeof(block::LipRecord), sizeof(block::EffectRecord),
              sizeof(block::CameraHead) + block::kCameraReserved + 5,
              sizeof(block::ItemHead) + 5 + sizeof(block::TextTail),
              sizeof(block::EventHead) + block::kEventReserved + sizeof(block::EventImageFixed)});

// Dereferences without a test, so it is only for panel indices known to exist, such as the
// kCharacter1 to kEvent loops below.
TimelinePanel& PanelOf(TimelineModel& model, int panelIndex) { return *model.GetTimelinePanel(panelIndex); }

// [SECTION] collecting the panels

// Where the camera panel holds each fade partner: its row and list position,
// as the saved links name it. Each row's positions are looked up once, so
// that a panel of many linked cameras is collected in time linear in them.
class CameraPositions {
 public:
  // Keeps a reference to the panel and looks at a row only when a link first asks for it. Once
  // that has happened, adding or moving cameras would make the remembered positions wrong, so an
  // instance is meant for one pass over an unchanged panel.
  explicit CameraPositions(const TimelinePanel& cameraPanel) : m_panel(cameraPanel) {}

  // The link as stored: the partner's row and position, both -1 for a link
  // without a partner or with one that is not in the row it was made on.
  FadeLink Stored(const FadeLink& link) {
    // Fade type, times and track are copied as they are; only the way of naming the partner
    // changes. The pointer is cleared so that the result holds no address in the live panel.
    FadeLink stored = link;
    stored.pTarget = nullptr;
    stored.targetRow = -1;
    stored.targetIndex = -1;
    const DragItem* partner = link.pTarget;
    if (partner == nullptr) return stored;
    const int position = PositionIn(partner->m_RowIndex, partner);
    if (position < 0) return stored;
    stored.targetRow = static_cast<int16_t>(partner->m_RowIndex);
    stored.targetIndex = static_cast<int16_t>(position);
    return stored;
  }

 private:
  // Rows are few, so they are searched in a list, while the items of each sit in a hash map. With
  // 500 linked cameras in one row, the row is walked once and not 500 times.
  int PositionIn(int row, const DragItem* item) {
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto& r) { return r.first == row; });
    if (found == m_rows.end()) {
      std::unordered_map<const DragItem*, int> positions;
      if (const CCusCtrlTimeline* line = m_panel.LineAt(row)) {
        positions.reserve(static_cast<std::size_t>(line->GetItemCount()));
        for (int n = 0; n < line->GetItemCount(); ++n) positions.emplace(line->TimelineItemAt(n), n);
      }
      // A missing row is remembered too, with an empty map, so asking for it again costs no second
      // lookup in the panel.
      found = m_rows.insert(m_rows.end(), {row, std::move(positions)});
    }
    const auto at = found->second.find(item);
    return at == found->second.end() ? -1 : at->second;
  }

  const TimelinePanel& m_panel;
  std::vector<std::pair<int, std::unordered_map<const DragItem*, int>>> m_rows;
};

// Items are copied, so later edits of the panel do not reach the collected row. The copies' links
// name partners by row and position, ready for PutCamera to write without a CameraPositions.
BlockRow CollectRow(const CCusCtrlTimeline& row, CameraPositions& cameras) {
  BlockRow out;
  out.favorite = row.IsFavorite();
  out.disabled = row.IsDisabled();
  out.items.reserve(static_cast<std::size_t>(row.GetItemCount()));
  for (int n = 0; n < row.GetItemCount(); ++n) {
    DragItem& copy = out.items.emplace_back(*row.TimelineItemAt(n));
    for (FadeLink& link : copy.m_FadeLinks) link = cameras.Stored(link);
  }
  return out;
}

// The panel's rows in table order, the empty entries left out.
std::vector<const CCusCtrlTimeline*> RowsOf(TimelinePanel& panel) {
  std::vector<const CCusCtrlTimeline*> rows;
  for (int r = 0; r < panel.GetLineCount(); ++r) {
    if (const CCusCtrlTimeline* line = panel.GetLine(r)) rows.push_back(line);
  }
  return rows;
}

// The position lookup is passed in rather than made here, so its maps can serve several panels of
// one save.
std::vector<BlockRow> CollectPanel(TimelinePanel& panel, CameraPositions& cameras) {
  std::vector<BlockRow> rows;
  for (const CCusCtrlTimeline* line : RowsOf(panel)) rows.push_back(CollectRow(*line, cameras));
  return rows;
}

// [SECTION] encoding

block::ItemHead HeadOf(const DragItem& item) {
  // Filled by position, so the order must follow ItemHead: content number, start, length
  // adjustment (the pad field), flags, speed (the stretch field).
  return {item.m_ContentId, item.m_Start, item.m_LengthAdjust, item.m_Flags, item.m_Speed};
}

// The record starts zeroed, so a field not set here is stored as 0. The two source blends are
// written, but ReadDance works them out again and ignores them.
void PutDance(ByteWriter& w, const DragItem& item) {
  block::DanceRecord r{};
  r.head = HeadOf(item);
  r.transition = item.m_BlendStyle;
  r.sourceLength = item.m_SourceLength;
  r.trimIn = item.m_TrimIn;
  r.trimOut = item.m_TrimOut;
  r.leadIn = item.m_BlendIn;
  r.leadOut = item.m_BlendOut;
  r.itemTempo = item.m_Tempo;
  r.leadInSource = item.m_BlendInSource;
  r.leadOutSource = item.m_BlendOutSource;
  r.mirror = item.m_Mirror;
  r.reversePlay = item.m_Reverse;
  r.leftHandGrip = item.m_LeftHand;
  r.rightHandGrip = item.m_RightHand;
  w.Put(r);
}

// The head still holds the face number, but it is the name that counts: ReadFace replaces the
// number with what the name finds in the reading catalogue.
void PutFace(ByteWriter& w, const DragItem& item, const BlockFaceCatalog& faces) {
  w.Put(HeadOf(item));
  w.PutCountedName(faces.FaceName(item.m_ContentId));
  block::FaceTail t{};
  t.sourceLength = item.m_SourceLength;
  t.itemTempo = item.m_Tempo;
  w.Put(t);
}

void PutLip(ByteWriter& w, const DragItem& item) {
  block::LipRecord r{};
  r.head = HeadOf(item);
  r.sourceLength = item.m_SourceLength;
  r.mouthSize = item.m_MouthSize;
  r.itemTempo = item.m_Tempo;
  w.Put(r);
}

void PutEffect(ByteWriter& w, const DragItem& item) {
  block::EffectRecord r{};
  r.head = HeadOf(item);
  r.sourceLength = item.m_SourceLength;
  r.itemTempo = item.m_Tempo;
  w.Put(r);
}

// `cameras` names the partners of an item still in its row; null for an
// item whose links already hold them.
void PutCamera(ByteWriter& w, const DragItem& item, CameraPositions* cameras) {
  // Order on disk: head with both links, then the name for custom cameras only, then the reserved
  // bytes. ReadCamera decides by the same test of the content number whether a name follows, so
  // the two conditions must stay equal.
  block::CameraHead r{};
  r.head = HeadOf(item);
  for (int k = 0; k < 2; ++k) {
    const FadeLink link = cameras ? cameras->Stored(item.m_FadeLinks[k]) : item.m_FadeLinks[k];
    r.links[k] = {link.fadeType, link.fadeStart, link.fadeEnd, link.partnerTrack, link.targetRow, link.targetIndex};
    // A partner is stored whole or not at all: row 2 with position -1 is written as -1 and -1.
    if (link.targetRow < 0 || link.targetIndex < 0) r.links[k].partnerRow = r.links[k].partnerPosition = -1;
  }
  r.sourceLength = item.m_SourceLength;
  r.lookAtTarget = item.m_LookAtPart;
  r.itemTempo = item.m_Tempo;
  r.trimIn = item.m_TrimIn;
  r.trimOut = item.m_TrimOut;
  w.Put(r);
  if (item.m_ContentId >= kCustomCameraBase) w.PutString(item.m_Name);
  w.PutZeros(block::kCameraReserved);
}

// An item without text data is written with default values instead of being left out, since the
// reader expects a string and a tail for each text record.
void PutText(ByteWriter& w, const DragItem& item) {
  static const DragItemTextData kNoText;
  const DragItemTextData& text = item.m_Text ? *item.m_Text : kNoText;
  w.Put(HeadOf(item));
  w.PutString(text.m_String);
  block::TextTail t{};
  t.x = text.m_X;
  t.y = text.m_Y;
  t.anchor = text.m_Anchor;
  t.colors[0] = text.m_TextColor;
  t.colors[1] = text.m_RubyColor;
  t.colors[2] = text.m_TextShadowColor;
  t.colors[3] = text.m_RubyShadowColor;
  const FontRecord fonts[2] = {EncodeFontRecord(text.m_TextFont), EncodeFontRecord(text.m_RubyFont)};
  for (int k = 0; k < 2; ++k) std::memcpy(t.fonts[k], fonts[k].data(), kFontRecordBytes);
  t.displayLength = text.m_DisplayLength;
  t.sourceLength = item.m_SourceLength;
  w.Put(t);
}

// The data has no length of its own; its layout depends on the type alone. A record the event
// lacks is therefore written with default values, and a change of any case here needs the same
// change in ReadEventData.
void PutEventData(ByteWriter& w, const DragItemEventData& e) {
  switch (e.m_Type) {
    case 0: {
      const EventCharaRecord c = e.m_Chara.value_or(EventCharaRecord{});
      block::EventCharaFixed f{};
      std::memcpy(f.position, c.position, sizeof(f.position));
      std::memcpy(f.rotation, c.rotation, sizeof(f.rotation));
      // The page values are not adjacent in the record: 0 and 1 come before the character and 2
      // after it, which is why they are copied one by one.
      f.pageValue0 = c.pageValues[0];
      f.pageValue1 = c.pageValues[1];
      f.character = c.character;
      f.pageValue2 = c.pageValues[2];
      f.shown = c.shown;
      f.move = c.positionSet;
      f.xSet = c.xSet;
      f.ySet = c.ySet;
      f.zSet = c.zSet;
      f.directionSet = c.directionSet;
      w.Put(f);
      for (const EventNamedValue& named : c.named) {
        w.PutString(named.text);
        w.Put(named.value);
      }
      break;
    }
    case 1: {
      // A character change carries two records. The first is written with all its values, the
      // costume only with its path and values[2].
      const EventChangeRecord chara = e.m_Change.value_or(EventChangeRecord{});
      const EventChangeRecord costume = e.m_Costume.value_or(EventChangeRecord{});
      w.PutString(chara.path);
      for (int32_t v : chara.values) w.Put(v);
      w.PutString(costume.path);
      w.Put(costume.values[2]);
      break;
    }
    case 3: {
      const EventMusicRecord m = e.m_Music.value_or(EventMusicRecord{});
      w.PutString(m.path);
      w.Put(m.values);
      break;
    }
    case 4: {
      const EventSoundRecord s = e.m_Sound.value_or(EventSoundRecord{});
      w.PutString(s.path);
      w.Put(s.values);
      w.Put(s.bgmFlag);
      break;
    }
    case 5: {
      const EventWeatherRecord weather = e.m_Weather.value_or(EventWeatherRecord{});
      const EventWeatherExtra extra = e.m_WeatherExtra.value_or(EventWeatherExtra{});
      // Filled by position, with the weather values from last to first: values of 1, 2, 3 go in as
      // 3, 2, 1. ReadEventData puts them back by field name.
      w.Put(block::EventWeatherFixed{weather.values[2], weather.values[1], weather.values[0], extra.values[0],
                                     extra.values[1]});
      break;
    }
    case 6: {
      const EventImageRecord m = e.m_Image.value_or(EventImageRecord{});
      w.PutString(m.path);
      block::EventImageFixed f{};
      f.pictureNumber = m.pictureNumber;
      f.length = m.length;
      f.fadeIn = m.fadeIn;
      f.fadeInFrames = m.fadeInFrames;
      f.fadeOut = m.fadeOut;
      f.fadeOutFrames = m.fadeOutFrames;
      std::memcpy(f.startState, m.startState.data(), sizeof(f.startState));
      std::memcpy(f.endState, m.endState.data(), sizeof(f.endState));
      f.overlay = m.overlay;
      w.Put(f);
      break;
    }
    default:
      break;  // type 2 and unknown types carry no data
  }
}

// Events have a head of their own, with the source length and type in it, so HeadOf is not used.
// Without event data the default type is written.
void PutEvent(ByteWriter& w, const DragItem& item) {
  static const DragItemEventData kNoEvent;
  const DragItemEventData& e = item.m_Event ? *item.m_Event : kNoEvent;
  w.Put(block::EventHead{item.m_ContentId, item.m_Start, item.m_SourceLength, item.m_LengthAdjust, item.m_Flags,
                         item.m_Speed, e.m_Type});
  PutEventData(w, e);
  w.PutZeros(block::kEventReserved);
}

// Anything outside the named cases is written as an event, so the kind has to be checked before.
// Panels have a fixed kind, and EncodeItemBoxBlock tests each item's kind first.
void PutItem(ByteWriter& w, const DragItem& item, int kind, const BlockFaceCatalog& faces,
             CameraPositions* cameras = nullptr) {
  switch (kind) {
    case kKindDance: PutDance(w, item); break;
    case kKindFace: PutFace(w, item, faces); break;
    case kKindLip: PutLip(w, item); break;
    case kKindEffect: PutEffect(w, item); break;
    case kKindCamera: PutCamera(w, item, cameras); break;
    case kKindText: PutText(w, item); break;
    default: PutEvent(w, item); break;
  }
}

// kind kKindItemBox: items of every kind, each after its kind.
void PutRowHeader(ByteWriter& w, bool favorite, bool disabled, std::size_t items) {
  block::RowHeader header{};
  header.favorite = favorite ? 1 : 0;
  header.itemCount = static_cast<int32_t>(items);
  header.disabled = disabled ? 1 : 0;
  w.Put(header);
}

// Only item-box rows put a kind before each item; in other rows the place in the block tells it.
// No CameraPositions is passed, because collected items already hold their partners as row and
// position.
void PutRow(ByteWriter& w, const BlockRow& row, int kind, const BlockFaceCatalog& faces) {
  PutRowHeader(w, row.favorite, row.disabled, row.items.size());
  for (const DragItem& item : row.items) {
    if (kind == kKindItemBox) {
      w.Put(item.m_Kind.Get());
      PutItem(w, item, item.m_Kind, faces);
    } else {
      PutItem(w, item, kind, faces);
    }
  }
}

// A row of a panel as PutRow writes its collected copy (a panel row, so
// never the item box's); null for a missing character row, which is empty.
void PutLiveRow(ByteWriter& w, const CCusCtrlTimeline* row, int kind, const BlockFaceCatalog& faces,
                CameraPositions& cameras) {
  // The block has no count for character rows, so a missing one must still leave a header with
  // zero items. Without it the rows that follow would be read as the wrong ones.
  if (row == nullptr) return PutRowHeader(w, false, false, 0);
  PutRowHeader(w, row->IsFavorite(), row->IsDisabled(), static_cast<std::size_t>(row->GetItemCount()));
  for (int n = 0; n < row->GetItemCount(); ++n) PutItem(w, *row->TimelineItemAt(n), kind, faces, &cameras);
}

// Used for effects, cameras, texts and the item box. Event rows do not go through here, as their
// count stands at the very start of the block.
void PutCountedRows(ByteWriter& w, const std::vector<BlockRow>& rows, int kind, const BlockFaceCatalog& faces) {
  w.Put(static_cast<int32_t>(rows.size()));
  for (const BlockRow& row : rows) PutRow(w, row, kind, faces);
}

void PutCountedLiveRows(ByteWriter& w, const std::vector<const CCusCtrlTimeline*>& rows, int kind,
                        const BlockFaceCatalog& faces, CameraPositions& cameras) {
  w.Put(static_cast<int32_t>(rows.size()));
  for (const CCusCtrlTimeline* row : rows) PutLiveRow(w, row, kind, faces, cameras);
}

// The block refuses what it cannot carry: more rows than a panel holds, a
// panel without its first row, and strings whose length does not fit an int32.
bool CheckRowCounts(std::initializer_list<std::size_t> rowCounts, std::string& error) {
  // Must agree with ReadRowCount, or a save could produce a block that its own reader refuses.
  for (std::size_t rows : rowCounts) {
    if (rows == 0 || rows > kMaxBlockRows) {
      error = "a panel must have 1 to 10 rows";
      return false;
    }
  }
  return true;
}

// Character rows need no check: they are a fixed array of three by three.
bool CheckEncodable(const TimelineBlock& block, std::string& error) {
  return CheckRowCounts({block.effects.size(), block.cameras.size(), block.texts.size(), block.events.size()},
                        error);
}

// [SECTION] decoding

bool FiniteStretch(float stretch) { return std::isfinite(stretch) && stretch > 0; }

// A bad speed marks the reader as failed but does not stop the function, so the caller still gets
// a filled item and has to look at the reader before using it. Zero, negative, infinite and NaN
// speeds are all refused.
void ReadHeadInto(BoundedReader& r, const block::ItemHead& head, DragItem& item) {
  item.m_ContentId = head.contentId;
  item.m_Start = head.start;
  item.m_LengthAdjust = head.pad;
  item.m_Flags = head.flags;
  item.m_Speed = head.stretch;
  if (!FiniteStretch(head.stretch)) r.Fail("item speed is not a positive number");
}

// An infinity or NaN read from a file would spread through later time calculations, so it fails
// the read here.
void RequireFinite(BoundedReader& r, std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) r.Fail("item time is not a number");
  }
}

DragItem ReadDance(BoundedReader& r) {
  const auto rec = r.Get<block::DanceRecord>("a dance record");
  DragItem item;
  ReadHeadInto(r, rec.head, item);
  item.m_BlendStyle = rec.transition;
  item.m_SourceLength = rec.sourceLength;
  item.m_TrimIn = rec.trimIn;
  item.m_TrimOut = rec.trimOut;
  RequireFinite(r, {rec.trimIn, rec.trimOut});
  item.m_BlendIn = rec.leadIn;
  item.m_BlendOut = rec.leadOut;
  item.m_Tempo = rec.itemTempo;
  // The division is only done on a good read, when the speed is known to be finite and above zero.
  if (r.Ok()) {
    // The blends in content ticks follow from the timeline blends; the saved ones are not used.
    const auto in = TruncatedTicks(rec.leadIn / static_cast<double>(rec.head.stretch));
    const auto out = TruncatedTicks(rec.leadOut / static_cast<double>(rec.head.stretch));
    // A blend of 30 at speed 1.5 gives 20 content ticks, and at speed 0.5 it gives 60. A tiny
    // speed can push the quotient out of range, which is refused instead of being stored as a
    // wrong number.
    if (in && out) {
      item.m_BlendInSource = *in;
      item.m_BlendOutSource = *out;
    } else {
      r.Fail("item blend is out of range for its speed");
    }
  }
  item.m_Mirror = rec.mirror;
  item.m_Reverse = rec.reversePlay;
  item.m_LeftHand = rec.leftHandGrip;
  item.m_RightHand = rec.rightHandGrip;
  return item;
}

// The number in the head is overwritten by the name lookup, so a face still resolves where the
// catalogue numbers it differently. An unknown name leaves -1 as the content number, while m_Name
// keeps the saved name.
DragItem ReadFace(BoundedReader& r, const BlockFaceCatalog& faces) {
  DragItem item;
  ReadHeadInto(r, r.Get<block::ItemHead>("a face record"), item);
  item.m_Name = r.GetCountedName("a face name");
  const auto tail = r.Get<block::FaceTail>("a face record");
  item.m_ContentId = r.Ok() ? faces.FindFaceByName(item.m_Name) : -1;  // faces are found again by name
  item.m_SourceLength = tail.sourceLength;
  item.m_Tempo = tail.itemTempo;
  return item;
}

DragItem ReadLip(BoundedReader& r) {
  const auto rec = r.Get<block::LipRecord>("a lip record");
  DragItem item;
  ReadHeadInto(r, rec.head, item);
  item.m_SourceLength = rec.sourceLength;
  item.m_MouthSize = rec.mouthSize;
  item.m_Tempo = rec.itemTempo;
  return item;
}

DragItem ReadEffect(BoundedReader& r) {
  const auto rec = r.Get<block::EffectRecord>("an effect record");
  DragItem item;
  ReadHeadInto(r, rec.head, item);
  item.m_SourceLength = rec.sourceLength;
  item.m_Tempo = rec.itemTempo;
  return item;
}

// The file has 32-bit fields and the item 16-bit ones. A plain cast could turn 65536 into position
// 0, a real item, so values outside 0 to 32767 become -1, meaning no partner.
int16_t PartnerField(int32_t value) {
  return value >= 0 && value <= INT16_MAX ? static_cast<int16_t>(value) : int16_t{-1};
}

DragItem ReadCamera(BoundedReader& r) {
  const auto rec = r.Get<block::CameraHead>("a camera record");
  DragItem item;
  ReadHeadInto(r, rec.head, item);
  for (int k = 0; k < 2; ++k) {
    const block::FadeLinkRecord& f = rec.links[k];
    FadeLink& link = item.m_FadeLinks[k];
    link.fadeType = f.fadeType;
    link.fadeStart = f.fadeStart;
    link.fadeEnd = f.fadeEnd;
    link.partnerTrack = f.partnerTrack;
    link.targetRow = PartnerField(f.partnerRow);
    link.targetIndex = PartnerField(f.partnerPosition);
    // Keeps row and position both set or both -1, as on writing. Whether they name an existing
    // item can only be told later, in DropDanglingLinks.
    if (link.targetRow < 0 || link.targetIndex < 0) link.targetRow = link.targetIndex = -1;
    if (f.fadeType > kMaxFadeType) r.Fail("unknown camera fade");
    RequireFinite(r, {f.fadeStart, f.fadeEnd});
  }
  item.m_SourceLength = rec.sourceLength;
  item.m_LookAtPart = rec.lookAtTarget;
  item.m_Tempo = rec.itemTempo;
  item.m_TrimIn = rec.trimIn;
  item.m_TrimOut = rec.trimOut;
  RequireFinite(r, {rec.trimIn, rec.trimOut});
  // The name lies between the fixed head and the reserved bytes, so it must be read at this point
  // for the next record to start in the right place.
  if (rec.head.contentId >= kCustomCameraBase) item.m_Name = r.GetString("a camera name");
  r.Skip(block::kCameraReserved, "a camera record");
  return item;
}

// The string has a variable length and splits the record into head and tail, so the two are read
// apart. The item owns its text data even when the string is empty.
DragItem ReadText(BoundedReader& r) {
  DragItem item;
  ReadHeadInto(r, r.Get<block::ItemHead>("a text record"), item);
  auto text = std::make_unique<DragItemTextData>();
  text->m_String = r.GetString("a text");
  const auto tail = r.Get<block::TextTail>("a text record");
  block::CopyTextTail(tail, *text);
  item.m_SourceLength = 0;  // text items have no content length
  item.m_Text = std::move(text);
  return item;
}

// Reads exactly what PutEventData writes for the type. Type 2 and unknown types take no bytes, so
// such an event is kept with its type and no records.
void ReadEventData(BoundedReader& r, DragItemEventData& e) {
  switch (e.m_Type) {
    case 0: {
      const auto f = r.Get<block::EventCharaFixed>("a character event");
      EventCharaRecord c;
      std::memcpy(c.position, f.position, sizeof(c.position));
      std::memcpy(c.rotation, f.rotation, sizeof(c.rotation));
      c.pageValues[0] = f.pageValue0;
      c.pageValues[1] = f.pageValue1;
      c.character = f.character;
      c.pageValues[2] = f.pageValue2;
      c.shown = f.shown;
      c.positionSet = f.move;
      c.xSet = f.xSet;
      c.ySet = f.ySet;
      c.zSet = f.zSet;
      c.directionSet = f.directionSet;
      for (EventNamedValue& named : c.named) {
        named.text = r.GetString("a character event string");
        named.value = r.Get<int32_t>("a character event");
      }
      e.m_Chara = std::move(c);
      break;
    }
    case 1: {
      EventChangeRecord chara;
      chara.path = r.GetString("a character path");
      for (int32_t& v : chara.values) v = r.Get<int32_t>("a character change event");
      EventChangeRecord costume;
      costume.path = r.GetString("a costume path");
      // Only this costume value is stored; the others keep their defaults.
      costume.values[2] = r.Get<int32_t>("a character change event");
      e.m_Change = std::move(chara);
      e.m_Costume = std::move(costume);
      break;
    }
    case 3: {
      EventMusicRecord m;
      m.path = r.GetString("a music path");
      for (int32_t& v : m.values) v = r.Get<int32_t>("a music event");
      e.m_Music = std::move(m);
      break;
    }
    case 4: {
      EventSoundRecord s;
      s.path = r.GetString("a sound path");
      for (int32_t& v : s.values) v = r.Get<int32_t>("a sound event");
      s.bgmFlag = r.Get<int32_t>("a sound event");
      e.m_Sound = std::move(s);
      break;
    }
    case 5: {
      const auto f = r.Get<block::EventWeatherFixed>("a weather event");
      e.m_Weather = EventWeatherRecord{{f.weatherKind, f.weatherValue1, f.weatherValue2}};
      e.m_WeatherExtra = EventWeatherExtra{{f.timeOfDay, f.extraValue1}};
      break;
    }
    case 6: {
      EventImageRecord m;
      m.path = r.GetString("an image path");
      const auto f = r.Get<block::EventImageFixed>("an image event");
      m.pictureNumber = f.pictureNumber;
      m.length = f.length;
      m.fadeIn = f.fadeIn;
      m.fadeInFrames = f.fadeInFrames;
      m.fadeOut = f.fadeOut;
      m.fadeOutFrames = f.fadeOutFrames;
      std::memcpy(m.startState.data(), f.startState, sizeof(f.startState));
      std::memcpy(m.endState.data(), f.endState, sizeof(f.endState));
      m.overlay = f.overlay;
      m.movieNumber = -1;  // movies are not stored
      e.m_Image = std::move(m);
      break;
    }
    default:
      break;
  }
}

// serial < 0 keeps the saved number.
DragItem ReadEvent(BoundedReader& r, int32_t serial) {
  const auto head = r.Get<block::EventHead>("an event record");
  DragItem item;
  item.m_ContentId = serial >= 0 ? serial : head.contentId;  // a project numbers its events again in file order
  item.m_Start = head.start;
  item.m_SourceLength = head.sourceLength;
  item.m_LengthAdjust = head.pad;
  item.m_Flags = head.flags;
  item.m_Speed = head.stretch;
  // The failure is only raised on a good read, since a head that was cut short says nothing about
  // the speed.
  if (r.Ok() && !FiniteStretch(head.stretch)) r.Fail("item speed is not a positive number");
  auto event = std::make_unique<DragItemEventData>();
  event->m_Type = head.type;
  ReadEventData(r, *event);
  // Comes after the data, from which the label is made. When no label results, the item keeps its
  // default name.
  if (auto name = EventItemName(*event)) item.m_Name = std::move(*name);  // labels are not stored
  item.m_Event = std::move(event);
  r.Skip(block::kEventReserved, "an event record");
  return item;
}

// The smallest item of an item-box row: its kind and the smallest record.
constexpr std::size_t MinItemBoxItemBytes() {
  // An item-box row can mix kinds, so the count can only be bounded by the smallest record of all
  // of them, plus the 4 bytes of the kind before each item.
  std::size_t minimum = kMinRecordBytes[0];
  for (std::size_t bytes : kMinRecordBytes) minimum = bytes < minimum ? bytes : minimum;
  return sizeof(int32_t) + minimum;
}

// Reads rows from a shared reader and keeps the running event number between them, so one decoder
// has to serve the whole block for the numbers to be unique. Errors stay in the reader: the
// methods return partial rows or 0 after a failure, and the caller must test the reader before
// keeping anything.
class BlockDecoder {
 public:
  // renumberEvents: events are numbered 0, 1, ... in read order, as a project
  // load does; otherwise they keep their saved numbers.
  BlockDecoder(BoundedReader& r, const BlockFaceCatalog& faces, bool renumberEvents = true)
      : m_r(r), m_faces(faces), m_renumberEvents(renumberEvents) {}

  // kind kKindItemBox: items of every kind, each after its kind.
  BlockRow ReadRow(int kind) {
    const auto header = m_r.Get<block::RowHeader>("a row header");
    BlockRow row;
    row.favorite = header.favorite != 0;
    row.disabled = header.disabled != 0;
    const std::size_t minimum = kind == kKindItemBox ? MinItemBoxItemBytes() : kMinRecordBytes[kind];
    // Bounds the count by what could still fit: with 100 bytes left and a smallest record of 40,
    // at most 2 items are accepted. This keeps a damaged count from reserving a huge amount of
    // memory below.
    if (m_r.Ok() && (header.itemCount < 0 || static_cast<std::size_t>(header.itemCount) > m_r.Remaining() / minimum)) {
      m_r.Fail("item count out of range");
    }
    if (!m_r.Ok()) return row;
    row.items.reserve(static_cast<std::size_t>(header.itemCount));
    for (int32_t n = 0; n < header.itemCount && m_r.Ok(); ++n) {
      int itemKind = kind;
      if (kind == kKindItemBox) {
        itemKind = m_r.Get<int32_t>("an item kind");
        // Must come before ReadItem, whose default case would read an unknown kind as an event.
        if (m_r.Ok() && (itemKind < kKindDance || itemKind > kKindEvent)) m_r.Fail("unknown item kind");
        if (!m_r.Ok()) break;
      }
      DragItem item = ReadItem(itemKind);
      // The item readers do not set the kind, as most rows do not store it with the item.
      item.m_Kind = itemKind;
      row.items.push_back(std::move(item));
    }
    return row;
  }

  // Gives the items their row index, which ReadRow cannot know. Reading ends at the first failed
  // row, which is still in the result.
  std::vector<BlockRow> ReadRows(int count, int kind) {
    std::vector<BlockRow> rows;
    for (int r = 0; r < count && m_r.Ok(); ++r) {
      rows.push_back(ReadRow(kind));
      for (DragItem& item : rows.back().items) item.m_RowIndex = r;
    }
    return rows;
  }

  // Gives 0 on any failure, so that the ReadRows call it feeds reads nothing.
  int ReadRowCount(const char* what) {
    const int32_t count = m_r.Get<int32_t>(what);
    if (m_r.Ok() && (count < 1 || count > kMaxBlockRows)) m_r.Fail(std::string(what) + " out of range");
    return m_r.Ok() ? count : 0;
  }

 private:
  DragItem ReadItem(int kind) {
    switch (kind) {
      case kKindDance: return ReadDance(m_r);
      case kKindFace: return ReadFace(m_r, m_faces);
      case kKindLip: return ReadLip(m_r);
      case kKindEffect: return ReadEffect(m_r);
      case kKindCamera: return ReadCamera(m_r);
      case kKindText: return ReadText(m_r);
      // The number runs on across rows: two events in row 0 get 0 and 1, and the first of row 1
      // gets 2. Without renumbering, -1 tells ReadEvent to keep the saved number.
      default: return ReadEvent(m_r, m_renumberEvents ? m_nextEvent++ : -1);
    }
  }

  BoundedReader& m_r;
  const BlockFaceCatalog& m_faces;
  bool m_renumberEvents;
  int32_t m_nextEvent = 0;
};

// A link keeps its partner only when the saved row and position name an item.
void DropDanglingLinks(std::vector<BlockRow>& cameras) {
  for (BlockRow& row : cameras) {
    for (DragItem& item : row.items) {
      for (FadeLink& link : item.m_FadeLinks) {
        // The row is tested before it is used as an index. With two camera rows, a link to row 2
        // loses its partner but keeps its fade type and times. All camera rows must be read by
        // now, since a link may point to a later row.
        const bool found = link.targetRow >= 0 && static_cast<std::size_t>(link.targetRow) < cameras.size() &&
                           link.targetIndex >= 0 &&
                           static_cast<std::size_t>(link.targetIndex) < cameras[link.targetRow].items.size();
        if (!found) link.targetRow = link.targetIndex = -1;
      }
    }
  }
}

// [SECTION] applying to the panels

// Adds a decoded item through its row and stores again what the row's own
// rules would change but the file decides.
DragItem* AddSaved(CCusCtrlTimeline& row, const DragItem& saved) {
  // The row gets the fade values without partners, because a partner may not have been added yet.
  // LinkCameraPartners fills them in afterwards.
  FadeLink links[2] = {saved.m_FadeLinks[0], saved.m_FadeLinks[1]};
  for (FadeLink& link : links) {
    link.pTarget = nullptr;
    link.targetRow = link.targetIndex = -1;
  }
  const int kind = row.GetKind();
  DragItem* item = row.AddItem(saved.m_ContentId, saved.m_Start, saved.m_LengthAdjust, saved.m_Flags, saved.m_Speed,
                               saved.m_Text.get(), kind == kKindCamera ? links : nullptr, saved.m_BlendStyle,
                               saved.m_Name, saved.m_SourceLength);
  // The row may refuse an item. It is then left out, and the rest of the load goes on.
  if (item == nullptr) return nullptr;
  // Everything from here on must come after AddItem, as it overwrites what the row put into the
  // new item.
  item->m_Tempo = saved.m_Tempo;
  switch (kind) {
    case kKindDance:
      item->m_TrimIn = saved.m_TrimIn;
      item->m_TrimOut = saved.m_TrimOut;
      item->m_BlendIn = saved.m_BlendIn;
      item->m_BlendOut = saved.m_BlendOut;
      item->m_BlendInSource = saved.m_BlendInSource;
      item->m_BlendOutSource = saved.m_BlendOutSource;
      item->m_Mirror = saved.m_Mirror;
      item->m_Reverse = saved.m_Reverse;
      item->m_LeftHand = saved.m_LeftHand;
      item->m_RightHand = saved.m_RightHand;
      item->m_LengthAdjust = saved.m_LengthAdjust;
      break;
    case kKindFace:
      item->m_LengthAdjust = saved.m_LengthAdjust;
      break;
    case kKindLip:
      item->m_MouthSize = saved.m_MouthSize;
      item->m_LengthAdjust = saved.m_LengthAdjust;
      break;
    case kKindCamera:
      item->m_LookAtPart = saved.m_LookAtPart;
      item->m_TrimIn = saved.m_TrimIn;
      item->m_TrimOut = saved.m_TrimOut;
      item->m_LengthAdjust = saved.m_LengthAdjust;
      // Only custom cameras store a name in the file; for others the name the row gave is kept.
      if (saved.m_ContentId >= kCustomCameraBase) item->m_Name = saved.m_Name;
      break;
    case kKindEvent:
      // The item gets its own copy, so the block stays whole and can be dropped or applied again.
      if (saved.m_Event) item->m_Event = std::make_unique<DragItemEventData>(*saved.m_Event);
      item->m_Name = saved.m_Name;
      break;
    default:
      break;  // effect and event keep the frame-rounded adjustment; text keeps its own
  }
  return item;
}

// A camera item as added, with the links it was saved with.
struct AddedCamera {
  // Owned by the camera row, not by this list.
  DragItem* item;
  // Points into the block being applied, which must outlive the linking step.
  const DragItem* saved;
};

// Adds the row's items; with normalizeEach the row is normalised after each
// item. The cameras added are appended to cameras (when given).
void ApplyRow(TimelinePanel& panel, int r, const BlockRow& row, bool normalizeEach,
              std::vector<AddedCamera>* cameras) {
  CCusCtrlTimeline* line = panel.GetLine(r);
  // A row the panel does not have is skipped along with its items.
  if (line == nullptr) return;
  line->SetFavorite(row.favorite);
  line->SetDisabled(row.disabled);
  for (const DragItem& saved : row.items) {
    DragItem* added = AddSaved(*line, saved);
    // An item the row refused is not listed, so the linking step has no null items to deal with.
    if (added != nullptr && cameras != nullptr) cameras->push_back({added, &saved});
    if (normalizeEach) panel.NormalizeLine(r);
  }
}

void ApplyPanel(TimelinePanel& panel, const std::vector<BlockRow>& rows, bool normalizeEach,
                std::vector<AddedCamera>* cameras = nullptr) {
  // Counts on the panel having just its first row, as ClearTimelinePanels leaves it: a block of 4
  // rows adds 3. On a panel that already had more, the rows would not match the block's count.
  if (rows.size() > 1) panel.AddLines(static_cast<int>(rows.size()) - 1);
  for (std::size_t r = 0; r < rows.size(); ++r) ApplyRow(panel, static_cast<int>(r), rows[r], normalizeEach, cameras);
}

// Each camera item, in the order added, finds its partners at the saved row
// and list position of the camera panel as it stands now.
void LinkCameraPartners(TimelinePanel& camera, const std::vector<AddedCamera>& added) {
  for (const AddedCamera& a : added) {
    for (int k = 0; k < 2; ++k) {
      const FadeLink& saved = a.saved->m_FadeLinks[k];
      FadeLink& link = a.item->m_FadeLinks[k];
      // A row of -1 means no partner. The position needs no test of its own, since the decoder
      // sets both to -1 together.
      DragItem* partner = saved.targetRow >= 0 ? camera.GetItemAt(saved.targetRow, saved.targetIndex) : nullptr;
      link.pTarget = partner;
      link.targetRow = partner ? saved.targetRow : int16_t{-1};
      // Asks the panel for the position again instead of copying the saved one, so the link
      // describes the partner as it lies in the row now.
      link.targetIndex = partner ? static_cast<int16_t>(camera.GetItemIndex(saved.targetRow, partner)) : int16_t{-1};
      if (partner) partner->m_RowIndex = saved.targetRow;
    }
  }
}

}  // namespace

// These four panels get one row each, the least the encoder accepts, so an empty block can be
// saved as it is.
TimelineBlock EmptyTimelineBlock() {
  TimelineBlock block;
  for (auto* rows : {&block.effects, &block.cameras, &block.texts, &block.events}) rows->resize(1);
  return block;
}

// Gives a copy that no longer depends on the model. One position lookup is shared by all panels,
// and the next text number comes from the caller, as the panels do not hold it here. Missing
// character rows stay as default empty rows.
TimelineBlock CollectTimelineBlock(TimelineModel& model, int32_t nextTextSerial) {
  TimelineBlock block;
  CameraPositions cameras(model.Camera());
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      if (const CCusCtrlTimeline* line = model.Character(c).GetLine(r)) {
        block.characters[c][r] = CollectRow(*line, cameras);
      }
    }
  }
  block.effects = CollectPanel(model.Effect(), cameras);
  block.cameras = CollectPanel(model.Camera(), cameras);
  block.texts = CollectPanel(model.Text(), cameras);
  block.events = CollectPanel(model.Event(), cameras);
  block.nextTextSerial = nextTextSerial;
  return block;
}

// Writes the same layout as CollectTimelineBlock followed by EncodeTimelineBlock, without copying
// the items. A change to the block's order must therefore be made in both encoders and in
// DecodeTimelineBlock. The row counts are checked before the first byte, so a refusal leaves the
// output as it was.
bool EncodeTimelineRows(TimelineModel& model, int32_t nextTextSerial, const BlockFaceCatalog& faces,
                        std::vector<uint8_t>& out, std::string& error) {
  const std::vector<const CCusCtrlTimeline*> effects = RowsOf(model.Effect()), cameraRows = RowsOf(model.Camera()),
                                             texts = RowsOf(model.Text()), events = RowsOf(model.Event());
  if (!CheckRowCounts({effects.size(), cameraRows.size(), texts.size(), events.size()}, error)) return false;
  const CCusCtrlTimeline* characters[3][3];
  std::size_t items = 0;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      characters[c][r] = model.Character(c).GetLine(r);
      if (characters[c][r]) items += static_cast<std::size_t>(characters[c][r]->GetItemCount());
    }
  }
  for (const auto* rows : {&effects, &cameraRows, &texts, &events})
    for (const CCusCtrlTimeline* row : *rows) items += static_cast<std::size_t>(row->GetItemCount());
  // Room for every record at its largest fixed size, so that the bytes are
  // written once without the buffer moving (untouched room costs nothing).
  out.reserve(out.size() + 1024 + items * kLargestFixedRecordBytes);
  ByteWriter w(out);
  CameraPositions cameras(model.Camera());
  // The event row count opens the block although the event rows close it.
  w.Put(static_cast<int32_t>(events.size()));
  // The file goes row by row and not character by character: the dance rows of characters 0, 1 and
  // 2, then their face rows, then their lip rows. The row number also serves as the item kind.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) PutLiveRow(w, characters[c][r], r, faces, cameras);
  }
  PutCountedLiveRows(w, effects, kKindEffect, faces, cameras);
  PutCountedLiveRows(w, cameraRows, kKindCamera, faces, cameras);
  PutCountedLiveRows(w, texts, kKindText, faces, cameras);
  w.Put(nextTextSerial);
  for (const CCusCtrlTimeline* row : events) PutLiveRow(w, row, kKindEvent, faces, cameras);
  return true;
}

// Encodes into a buffer of its own and appends it at the end, so a refused block adds nothing to
// the output.
bool EncodeTimelineBlock(const TimelineBlock& block, const BlockFaceCatalog& faces, std::vector<uint8_t>& out,
                         std::string& error) {
  if (!CheckEncodable(block, error)) return false;
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.Put(static_cast<int32_t>(block.events.size()));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) PutRow(w, block.characters[c][r], r, faces);
  }
  PutCountedRows(w, block.effects, kKindEffect, faces);
  PutCountedRows(w, block.cameras, kKindCamera, faces);
  PutCountedRows(w, block.texts, kKindText, faces);
  w.Put(block.nextTextSerial);
  for (const BlockRow& row : block.events) PutRow(w, row, kKindEvent, faces);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

// Block and consumed are set only on success; on failure just the error text is. The remap
// function may be empty, which leaves dance numbers as saved.
bool DecodeTimelineBlock(std::span<const uint8_t> bytes, const BlockFaceCatalog& faces, TimelineBlock& block,
                         std::size_t& consumed, std::string& error,
                         const std::function<int32_t(int32_t)>& remapDance) {
  BoundedReader r(bytes);
  BlockDecoder d(r, faces);
  TimelineBlock read;
  const int32_t eventRows = r.Get<int32_t>("the event row count");
  // Checked at once, though the rows it counts are read last, so a bad count is refused before the
  // rest is worked through.
  if (r.Ok() && (eventRows < 1 || eventRows > kMaxBlockRows)) r.Fail("event row count out of range");
  for (int row = 0; row < 3 && r.Ok(); ++row) {
    for (int c = 0; c < 3 && r.Ok(); ++c) {
      read.characters[c][row] = d.ReadRow(row);
      for (DragItem& item : read.characters[c][row].items) {
        // Character rows are read one at a time and not through ReadRows, so their row index has
        // to be set here.
        item.m_RowIndex = row;
        if (row == kKindDance && remapDance) item.m_ContentId = remapDance(item.m_ContentId);
      }
    }
  }
  // The inner call reads the count and must finish first, as the rows follow directly behind it in
  // the bytes.
  read.effects = d.ReadRows(d.ReadRowCount("effect row count"), kKindEffect);
  read.cameras = d.ReadRows(d.ReadRowCount("camera row count"), kKindCamera);
  read.texts = d.ReadRows(d.ReadRowCount("text row count"), kKindText);
  read.nextTextSerial = r.Get<int32_t>("the next text number");
  read.events = d.ReadRows(r.Ok() ? eventRows : 0, kKindEvent);
  if (!r.Ok()) {
    error = r.Error();
    return false;
  }
  // Has to wait until the camera rows are complete, and comes before the block is handed out, so
  // callers never see a link to an item that is not there.
  DropDanglingLinks(read.cameras);
  consumed = r.Offset();
  block = std::move(read);
  return true;
}

// Adds to the panels without emptying them, so ClearTimelinePanels has to run first when a project
// replaces another.
void ApplyTimelineBlock(TimelineModel& model, const TimelineBlock& block, BlockApply mode) {
  const bool normalize = mode == BlockApply::kNormalized;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      // A character row is filled completely and then normalised once, while the other panels are
      // normalised after each item. Items therefore meet the row's rules at different moments in
      // the two cases.
      ApplyRow(model.Character(c), r, block.characters[c][r], false, nullptr);
      if (normalize && !block.characters[c][r].items.empty()) model.Character(c).NormalizeLine(r);
    }
  }
  ApplyPanel(model.Effect(), block.effects, normalize);
  std::vector<AddedCamera> cameras;
  ApplyPanel(model.Camera(), block.cameras, normalize, &cameras);
  // Comes after all camera rows are filled and normalised, because a link may name a camera in a
  // later row, and partners are looked up by their position.
  LinkCameraPartners(model.Camera(), cameras);
  ApplyPanel(model.Text(), block.texts, normalize);
  ApplyPanel(model.Event(), block.events, normalize);
  // Last for these panels, so that nothing the load itself did stays in their change lists.
  for (int p = panel::kCharacter1; p <= panel::kEvent; ++p) PanelOf(model, p).ResetAllChangeLists();
}

void ClearTimelinePanels(TimelineModel& model) {
  for (int p = panel::kCharacter1; p <= panel::kEvent; ++p) {
    TimelinePanel& panel = PanelOf(model, p);
    panel.ClearSelectionAll();
    panel.ClearAllItems();
    // Relies on the character panels having the lower indices. They keep all their rows, while the
    // other panels go back to the single row that ApplyPanel builds on.
    if (p >= panel::kEffect) {
      while (panel.GetLineCount() > 1) panel.RemoveLine(-1);
    }
    // The rows that remain would otherwise keep the favourite and disabled marks of the old
    // project.
    for (int r = 0; r < panel.GetLineCount(); ++r) {
      if (CCusCtrlTimeline* line = panel.GetLine(r)) {
        line->SetFavorite(false);
        line->SetDisabled(false);
      }
    }
    panel.ResetAllChangeLists();
  }
}

// [SECTION] the item box

std::vector<BlockRow> CollectPanelRows(TimelineModel& model, int panelIndex) {
  TimelinePanel* panel = model.GetTimelinePanel(panelIndex);
  // The lookup is always on the camera panel, whichever panel is collected, since that is where
  // fade partners live.
  CameraPositions cameras(model.Camera());
  return panel ? CollectPanel(*panel, cameras) : std::vector<BlockRow>{};
}

ItemBoxBlock CollectItemBoxBlock(TimelineModel& model) {
  ItemBoxBlock block;
  CameraPositions cameras(model.Camera());
  block.rows = CollectPanel(model.ItemBoxPanel(), cameras);
  return block;
}

bool EncodeItemBoxBlock(const ItemBoxBlock& block, const BlockFaceCatalog& faces, std::vector<uint8_t>& out,
                        std::string& error) {
  if (block.rows.empty() || block.rows.size() > kMaxBlockRows) {
    error = "the item box must have 1 to 10 rows";
    return false;
  }
  for (const BlockRow& row : block.rows) {
    for (const DragItem& item : row.items) {
      // PutItem would write an unknown kind as an event, and ReadRow would then refuse the whole
      // file, so it is stopped here.
      if (item.m_Kind < kKindDance || item.m_Kind > kKindEvent) {
        error = "an item of unknown kind in the item box";
        return false;
      }
    }
  }
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  PutCountedRows(w, block.rows, kKindItemBox, faces);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

bool DecodeItemBoxBlock(std::span<const uint8_t> bytes, const BlockFaceCatalog& faces, ItemBoxBlock& block,
                        std::size_t& consumed, std::string& error) {
  BoundedReader r(bytes);
  // False keeps the saved event numbers, where a project load would count them anew from 0.
  BlockDecoder d(r, faces, false);
  ItemBoxBlock read;
  read.rows = d.ReadRows(d.ReadRowCount("item-box row count"), kKindItemBox);
  if (!r.Ok()) {
    error = r.Error();
    return false;
  }
  for (BlockRow& row : read.rows) {
    for (DragItem& item : row.items) {
      // Partners name camera-panel items, which the item box does not link to.
      for (FadeLink& link : item.m_FadeLinks) link.targetRow = link.targetIndex = -1;
    }
  }
  consumed = r.Offset();
  block = std::move(read);
  return true;
}

// Replaces the whole content of the item box. Unlike the timeline panels, its items do not go
// through AddItem, so no row rule alters them and nothing has to be restored afterwards.
void ApplyItemBoxBlock(TimelineModel& model, const ItemBoxBlock& block) {
  TimelinePanel& box = model.ItemBoxPanel();
  box.ClearSelectionAll();
  box.ClearAllItems();
  while (box.GetLineCount() > 1) box.RemoveLine(-1);
  // The box was cut down to one row above, so a block of 3 rows adds 2. A block without rows
  // leaves that single row empty.
  if (block.rows.size() > 1) box.AddLines(static_cast<int>(block.rows.size()) - 1);
  for (std::size_t r = 0; r < block.rows.size(); ++r) {
    CCusCtrlTimeline* line = box.GetLine(static_cast<int>(r));
    if (line == nullptr) continue;
    line->SetFavorite(block.rows[r].favorite);
    line->SetDisabled(block.rows[r].disabled);
    std::vector<std::unique_ptr<DragItem>> items;
    // The block is const and keeps its items, so the row is given copies that it then owns.
    for (const DragItem& saved : block.rows[r].items) items.push_back(std::make_unique<DragItem>(saved));
    line->AdoptItems(std::move(items));
  }
  box.ResetAllChangeLists();
}

}  // namespace korvel::timeline
