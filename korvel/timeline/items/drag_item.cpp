/*
 * Copies timeline items deeply and computes where they visibly start and end. Two copy paths
 * exist: the copy constructor reproduces an item with its selection and fade partners, while
 * DragItemCopy rebuilds it field by field without them and serves both CopyForHistory and
 * CopyForClipboard. The time queries work in double ticks, truncate to int and only then divide
 * into frames, and the visible end is built on the visible start.
 */
#include "korvel/timeline/items/drag_item.h"

#include <iterator>
#include <utility>

namespace korvel::timeline {

uint32_t PanelFlagOf(int panelIndex) {
  // Indexed by panel, so the order matters. A shift would not do, as the event panel's bit
  // (0x8000000) does not follow the text panel's (0x80).
  static constexpr uint32_t kPanelFlags[] = {
      item_flags::kCharacter1Panel, item_flags::kCharacter2Panel, item_flags::kCharacter3Panel,
      item_flags::kEffectPanel,     item_flags::kCameraPanel,     item_flags::kTextPanel,
      item_flags::kEventPanel};
  if (panelIndex < 0 || panelIndex >= static_cast<int>(std::size(kPanelFlags))) return 0;
  return kPanelFlags[panelIndex];
}

// [SECTION] copies

namespace {

template <typename T>
std::unique_ptr<T> CloneOf(const std::unique_ptr<T>& p) {
  return p ? std::make_unique<T>(*p) : nullptr;
}

}  // namespace

// Written out because the unique_ptr attachments rule out a default copy. A new field must be
// added here and in DragItemCopy, or copies silently take its default value. The fade links keep
// their pTarget, so such a copy still refers to the same partner items.
DragItem::DragItem(const DragItem& other)
    : m_Kind(other.m_Kind),
      m_ContentId(other.m_ContentId),
      m_Start(other.m_Start),
      m_LengthAdjust(other.m_LengthAdjust),
      m_SourceLength(other.m_SourceLength),
      m_Speed(other.m_Speed),
      m_TrimIn(other.m_TrimIn),
      m_TrimOut(other.m_TrimOut),
      m_RowIndex(other.m_RowIndex),
      m_Tempo(other.m_Tempo),
      m_BlendInSource(other.m_BlendInSource),
      m_BlendOutSource(other.m_BlendOutSource),
      m_Flags(other.m_Flags),
      m_Selected(other.m_Selected),
      m_Hover(other.m_Hover),
      m_Name(other.m_Name),
      m_BlendIn(other.m_BlendIn),
      m_BlendOut(other.m_BlendOut),
      m_Reverse(other.m_Reverse),
      m_Mirror(other.m_Mirror),
      m_LeftHand(other.m_LeftHand),
      m_RightHand(other.m_RightHand),
      m_ListIndex(other.m_ListIndex),
      m_TrackIndex(other.m_TrackIndex),
      m_OverviewPos(other.m_OverviewPos),
      m_FadeLinks{other.m_FadeLinks[0], other.m_FadeLinks[1]},
      m_FadeLinkBases{other.m_FadeLinkBases[0], other.m_FadeLinkBases[1]},
      m_LookAtPart(other.m_LookAtPart),
      m_Text(CloneOf(other.m_Text)),
      m_Event(CloneOf(other.m_Event)),
      m_MouthSize(other.m_MouthSize),
      m_BlendStyle(other.m_BlendStyle) {}

DragItem& DragItem::operator=(const DragItem& other) {
  if (this != &other) {
    // The copy is finished before this item changes, so an allocation that throws leaves it as it
    // was.
    DragItem copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void DragItemEventDataCopy(DragItem* target, const DragItemEventData* source) {
  if (target == nullptr || source == nullptr) return;
  // An existing attachment is reused, so its sub-records of other types survive the copy.
  if (!target->m_Event) target->m_Event = std::make_unique<DragItemEventData>();
  CopyEventSubRecords(target->m_Event.get(), source);
}

void DragItemCopy(DragItem* target, const DragItem* source) {
  if (target == nullptr || source == nullptr || target == source) return;
  // Saved first, because the move at the end replaces the whole target, including these two
  // indices.
  const int32_t listIndex = target->m_ListIndex;
  const int32_t trackIndex = target->m_TrackIndex;
  // Every plain field, then the parts that a deep copy builds afresh.
  DragItem plain;
  // The fields are listed by hand so that m_Selected and m_Hover, which are left out, stay at 0.
  // The target is untouched until everything has been built.
  plain.m_Kind = source->m_Kind;
  plain.m_ContentId = source->m_ContentId;
  plain.m_Start = source->m_Start;
  plain.m_LengthAdjust = source->m_LengthAdjust;
  plain.m_SourceLength = source->m_SourceLength;
  plain.m_Tempo = source->m_Tempo;
  plain.m_BlendInSource = source->m_BlendInSource;
  plain.m_BlendOutSource = source->m_BlendOutSource;
  plain.m_Flags = source->m_Flags;
  plain.m_Speed = source->m_Speed;
  plain.m_RowIndex = source->m_RowIndex;
  plain.m_Name = source->m_Name;
  plain.m_TrimIn = source->m_TrimIn;
  plain.m_TrimOut = source->m_TrimOut;
  plain.m_BlendIn = source->m_BlendIn;
  plain.m_BlendOut = source->m_BlendOut;
  plain.m_Reverse = source->m_Reverse;
  plain.m_Mirror = source->m_Mirror;
  plain.m_LeftHand = source->m_LeftHand;
  plain.m_RightHand = source->m_RightHand;
  plain.m_OverviewPos = source->m_OverviewPos;
  plain.m_LookAtPart = source->m_LookAtPart;
  plain.m_MouthSize = source->m_MouthSize;
  plain.m_BlendStyle = source->m_BlendStyle;
  plain.m_ListIndex = listIndex;
  plain.m_TrackIndex = trackIndex;
  switch (source->m_Kind) {
    case kKindCamera:
      for (int i = 0; i < 2; ++i) {
        plain.m_FadeLinks[i] = source->m_FadeLinks[i];
        // Only the pointer is dropped; targetRow and targetIndex remain, so the partner can still
        // be looked up.
        plain.m_FadeLinks[i].pTarget = nullptr;
        plain.m_FadeLinkBases[i] = source->m_FadeLinkBases[i];
        plain.m_FadeLinkBases[i].pTarget = nullptr;
      }
      break;
    case kKindText:
      // A text item leaves here with an attachment even when the source had none.
      plain.m_Text = source->m_Text ? std::make_unique<DragItemTextData>(*source->m_Text)
                                    : std::make_unique<DragItemTextData>();
      break;
    case kKindEvent:
      // Starting from a fresh attachment means only the sub-records of the source's type are
      // carried over, unlike the copy constructor, which takes them all.
      plain.m_Event = std::make_unique<DragItemEventData>();
      if (source->m_Event) CopyEventSubRecords(plain.m_Event.get(), source->m_Event.get());
      break;
    default:
      break;
  }
  *target = std::move(plain);
}

DragItem DragItem::CopyForHistory() const {
  DragItem copy;
  // Must come before DragItemCopy, which preserves the indices it finds in its target.
  copy.m_ListIndex = m_ListIndex;
  copy.m_TrackIndex = m_TrackIndex;
  DragItemCopy(&copy, this);
  return copy;
}

DragItem DragItem::CopyForClipboard() const {
  DragItem copy;
  DragItemCopy(&copy, this);
  return copy;
}

// [SECTION] time queries

namespace {

int ToFrames(int ticks, bool inFrames, const TimeBase& time) {
  return inFrames ? ticks / time.TicksPerFrame() : ticks;
}

// The visible span of an item in ticks (visible end minus visible start).
int VisibleSpan(const DragItem& item) {
  // For a dance item of length 240 at speed 2, with blends of 30 each and trims of 10 and 20, this
  // is 480 - 60 - 40 - 20 = 360 ticks. Trims are content ticks and so are scaled by speed; blends
  // and the adjustment are already timeline ticks.
  double span = static_cast<double>(item.m_SourceLength) * item.m_Speed + item.m_LengthAdjust;
  if (item.m_Kind == kKindDance) span -= static_cast<double>(item.m_BlendOut) + item.m_BlendIn;
  span -= static_cast<double>(item.m_Speed) * item.m_TrimOut;
  span -= static_cast<double>(item.m_Speed) * item.m_TrimIn;
  return static_cast<int>(span);
}

}  // namespace

int DragItemVisibleStart(const DragItem* item, bool inFrames, const TimeBase& time) {
  if (item == nullptr) return -1;
  double start = item->m_Start;
  if (item->m_Kind == kKindDance) start += item->m_BlendIn;
  start += static_cast<double>(item->m_Speed) * item->m_TrimIn;
  return ToFrames(static_cast<int>(start), inFrames, time);
}

int DragItemVisibleEnd(const DragItem* item, bool inFrames, const TimeBase& time) {
  if (item == nullptr) return -1;
  // Span and start are truncated to frames separately, so the sum can fall one frame short of
  // converting the end itself: at 4 ticks per frame, start 150 and span 362 give 37 + 90 = 127,
  // while 512 / 4 is 128.
  return ToFrames(VisibleSpan(*item), inFrames, time) + DragItemVisibleStart(item, inFrames, time);
}

int DragItemTailFrames(const DragItem* item, const TimeBase& time) {
  if (item == nullptr) return -1;
  // The blend-out is subtracted for every kind here, not just for dance items as in VisibleSpan.
  const double ticks =
      static_cast<double>(item->m_SourceLength) * item->m_Speed + item->m_LengthAdjust - item->m_BlendOut;
  return static_cast<int>(ticks) / time.TicksPerFrame();
}

double ScaledDisplayLength(const DragItem& item) {
  // A text item without its attachment falls back to the source length.
  const int32_t length = (item.m_Kind == kKindText && item.m_Text) ? item.m_Text->m_DisplayLength
                                                                    : item.m_SourceLength;
  return static_cast<double>(item.m_Speed) * length;
}

}  // namespace korvel::timeline
