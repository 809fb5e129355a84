#pragma once
// One item on a timeline row: a dance motion, a face, a lip-sync clip, an
// effect, a camera move, an on-screen text or an event, placed at a time with a
// speed, trims, blends and per-kind attributes. Positions and lengths are ticks
// of 1/120 s; a TimeBase turns them into frames.
//
// An item is a value: copying it copies its text and event attachments too, so
// every copy owns what it holds and frees it with itself. The copies that the
// history, the clipboard, the item box and the drops keep are made with
// DragItemCopy (or CopyForHistory / CopyForClipboard), which also drop the
// selection and the fade partners, as such a copy must not point into a row.
#include <cstdint>
#include <memory>
#include <string>

#include "korvel/timeline/items/drag_item_attachments.h"
#include "korvel/timeline/items/placement_field.h"
#include "korvel/timeline/items/time_base.h"

namespace korvel::timeline {

// The kind of an item and of the row that holds it.
enum TimelineKind : int32_t {
  kKindDance = 0,
  kKindFace = 1,
  kKindLip = 2,
  kKindEffect = 3,
  kKindCamera = 4,
  kKindText = 5,
  kKindEvent = 6,
  kKindItemBox = 10,  // rows of the item box
};

// Bits of DragItem::m_Flags.
namespace item_flags {
inline constexpr uint32_t kBlendIn = 0x1;           // dance: blends in from the previous item
inline constexpr uint32_t kBlendOut = 0x2;          // dance: blends out into the next item
inline constexpr uint32_t kCharacter1Panel = 0x4;   // made on the panel of character 1
inline constexpr uint32_t kCharacter2Panel = 0x8;
inline constexpr uint32_t kCharacter3Panel = 0x10;
inline constexpr uint32_t kEffectPanel = 0x20;
inline constexpr uint32_t kCameraPanel = 0x40;
inline constexpr uint32_t kTextPanel = 0x80;
inline constexpr uint32_t kLookIntoCamera = 0x200;  // face
inline constexpr uint32_t kSecondMotion = 0x2000;   // dance, with kBlendOut: the item's second motion
inline constexpr uint32_t kBlink = 0x400;           // face
inline constexpr uint32_t kLookAtCharacter1 = 0x10000;  // camera, at m_LookAtPart
inline constexpr uint32_t kLookAtCharacter2 = 0x20000;
inline constexpr uint32_t kLookAtCharacter3 = 0x40000;
inline constexpr uint32_t kLookAtMask = 0x70000;
inline constexpr uint32_t kRelativeDistance = 0x80000;  // camera, with a look-at bit
inline constexpr uint32_t kDirectTransition = 0x200000;  // dance, with kBlendOut: straight into the next motion
inline constexpr uint32_t kFixAxisX = 0x400000;         // camera view point axis locks
inline constexpr uint32_t kFixAxisY = 0x800000;
inline constexpr uint32_t kFixAxisZ = 0x1000000;
inline constexpr uint32_t kContentMissing = 0x2000000;  // playback and scene building skip it
inline constexpr uint32_t kFixedMouth = 0x4000000;      // lip: mouth fixed at m_MouthSize
inline constexpr uint32_t kEventPanel = 0x8000000;
}  // namespace item_flags

// The panel bit of a panel index (0..6), 0 for every other panel.
uint32_t PanelFlagOf(int panelIndex);

struct DragItem;

// A camera fade link: [0] the fade in from the camera item before, [1] the
// fade out into the one after. The partner is a weak reference into another
// row; its row and index let the link be found again where the pointer cannot
// be kept (after a load or an undo).
struct FadeLink {
  uint8_t fadeType = 0;     // 0 none; 1..11 the fade kind while the link exists
  double fadeStart = 0;     // offset at the earlier item's end (ticks)
  double fadeEnd = 0;       // offset at the later item's start (ticks)
  int32_t partnerTrack = 0; // runtime track index of the partner, rebuilt by playback
  DragItem* pTarget = nullptr;
  int16_t targetRow = -1;
  int16_t targetIndex = -1;
  // Whether the fade has room to play where the items stand now (1) or the
  // items overlap it away (0). The camera panel's layout derives it; the kind
  // above is left as it is, so a wipe stays a wipe when it comes back.
  uint8_t active = 1;

  bool operator==(const FadeLink&) const = default;
};
using CamFade = FadeLink;

struct DragItem {
  DragItem() = default;
  DragItem(const DragItem& other);
  DragItem& operator=(const DragItem& other);
  DragItem(DragItem&&) noexcept = default;
  DragItem& operator=(DragItem&&) noexcept = default;
  ~DragItem() = default;

  // What an item's place and length are made of comes first, close together,
  // as a row's check of its order reads it for every item.
  [[no_unique_address]] PlacementMark m_PlacementMark;
  PlacementField<int32_t> m_Kind;          // TimelineKind
  PlacementField<int32_t> m_ContentId;     // catalogue number; cameras >= 10000 are custom; -1 none
  PlacementField<int32_t> m_Start;         // raw start: where the untrimmed content would begin
  PlacementField<int32_t> m_LengthAdjust;  // ticks added to the scaled, trimmed content length
  PlacementField<int32_t> m_SourceLength;  // content length at speed 1.0
  PlacementField<float> m_Speed;           // stretch: 2.0 plays the content at half speed
  PlacementField<double> m_TrimIn;         // content ticks cut at the start and the end
  PlacementField<double> m_TrimOut;
  int32_t m_RowIndex = 0;       // row within its panel on which the item was made
  int32_t m_Tempo = 0;          // project tempo when the item was made
  int32_t m_BlendInSource = 0;  // blend lengths in content ticks at speed 1.0
  int32_t m_BlendOutSource = 0;
  uint32_t m_Flags = 0;         // item_flags
  int32_t m_Selected = 0;
  int32_t m_Hover = 0;
  std::string m_Name;           // CP932: face name, custom camera file, event label
  int32_t m_BlendIn = 0;        // blends in timeline ticks
  int32_t m_BlendOut = 0;
  int32_t m_Reverse = 0;
  int32_t m_Mirror = 0;
  int32_t m_LeftHand = 0;       // 0 normal, 1..3 TYPE1..TYPE3
  int32_t m_RightHand = 0;
  int32_t m_ListIndex = -1;     // index in its row when it entered a change list
  int32_t m_TrackIndex = 0;     // insertion index in the runtime track list of its kind
  int32_t m_OverviewPos = 0;    // table position in an overview layout
  FadeLink m_FadeLinks[2];
  FadeLink m_FadeLinkBases[2];  // the links' two offsets as first made
  int32_t m_LookAtPart = 0;     // camera: 0 face .. 5 feet
  std::unique_ptr<DragItemTextData> m_Text;    // text items
  std::unique_ptr<DragItemEventData> m_Event;  // event items
  float m_MouthSize = 1.0f;     // lip: 0..1 while the size is fixed
  uint8_t m_BlendStyle = 0;     // dance: bits 0-1 target, bit 2 full fix, bits 4-7 curve

  // A deep copy for the undo history: as DragItemCopy into a new item, keeping
  // the list index and the track index that the history reads for an item
  // that is no longer in its row.
  DragItem CopyForHistory() const;
  // A deep copy for the clipboard, the item box and drops: as DragItemCopy
  // into a new item (list index -1, track index 0).
  DragItem CopyForClipboard() const;
};

// An item with a key, as the clipboard, the item box and the history
// snapshots hold them in arrays; the holder decides what the key means (the
// clipboard keeps 0). The item is held by value, so an array of entries frees
// every item with its attachments.
struct DragItemEntry {
  int32_t key = 0;
  DragItem item;
};

// One element of the local arrays of the speed-change and slide commands: an
// item's list index, its start and end, and a mark whose meaning those
// commands fix. (The name differs from the record's own, which C++ reserves.)
struct TargetItem {
  int32_t index = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t mark = 0;
};

// The deep copy of the history, the item box and the drops: every field but
// the list index and the track index (target keeps its own), with selected and
// hover cleared; a camera's fade links copied without their partners; a text
// or event item gets its own copy of its attachment and other kinds none.
// Nothing for a null source or target.
void DragItemCopy(DragItem* target, const DragItem* source);

// Gives target an event attachment when it has none and copies into it the
// type and that type's sub-records of source. Nothing for a null source.
void DragItemEventDataCopy(DragItem* target, const DragItemEventData* source);

// [SECTION] time queries. Conversions to int truncate toward zero; a null item
// gives -1.

// truncate(start (+ blend-in for dance) + speed x trim-in), in ticks or frames.
int DragItemVisibleStart(const DragItem* item, bool inFrames, const TimeBase& time);
// The visible start plus the visible span source length x speed + adjustment
// - (dance: blend-in + blend-out) - speed x (trim-in + trim-out); in frames
// the span is divided by ticks per frame before the start is added.
int DragItemVisibleEnd(const DragItem* item, bool inFrames, const TimeBase& time);
// Frames of the scaled content without its blend-out, trims not counted:
// truncate(source length x speed + adjustment - blend-out) / ticks per frame.
int DragItemTailFrames(const DragItem* item, const TimeBase& time);
inline int DragItemFrameLength(const DragItem* item, const TimeBase& time) {
  return DragItemTailFrames(item, time);
}
// speed x (a text's display length, else the source length), unrounded, as a
// drag draws it.
double ScaledDisplayLength(const DragItem& item);
// The plain start that the rows order and search by: truncate(start + speed x
// trim-in), without a dance item's blend-in.
inline int PlainStart(const DragItem& item) {
  return static_cast<int>(item.m_Start + static_cast<double>(item.m_Speed) * item.m_TrimIn);
}

}  // namespace korvel::timeline
