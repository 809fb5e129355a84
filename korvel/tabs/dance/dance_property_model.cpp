/*
 * Keeps the dialog's values as texts and turns them into item data only in Apply. SetItem fills
 * the texts and has to come first, because the frame and beat sizes come from its fps. ChangeText
 * checks typing against wide limits, LeaveField against the neighbours, and both keep the end and
 * beats fields in step. Apply runs the tight checks again, then derives speed, raw start, trims
 * and frame pad before it writes the junctions shared with the neighbours.
 */
#include "korvel/tabs/dance/dance_property_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "korvel/tabs/shared/number_text.h"
#include "korvel/timeline/items/dance_blend_encoding.h"

namespace korvel::tabs {
namespace {

using timeline::DragItem;
namespace flags = timeline::item_flags;

struct Bounds {
  int minimum;
  int maximum;
};

// A speed that cannot divide (an item read from a damaged file) counts as 1.
double DivisorSpeed(const DragItem& item) { return item.m_Speed > 0 ? item.m_Speed : 1.0; }

}  // namespace

void DancePropertyModel::SetItem(const timeline::DanceItemSetup& setup, int baseLengthTicks) {
  // The copy holds pointers to the item and its neighbours, which LeaveField and Apply follow
  // later, so these must stay alive until the next SetItem or the last use.
  m_setup = setup;
  // Only rates that divide a second into whole ticks per frame; others as 30.
  if (m_setup.fps <= 0 || timeline::kTicksPerSecond % m_setup.fps != 0 || m_setup.fps < 2)
    m_setup.fps = timeline::kDefaultFps;
  m_baseLength = baseLengthTicks;
  m_beatsMode = false;
  SetText(kFieldStart, setup.start);
  SetText(kFieldEnd, setup.end);
  SetText(kFieldBeats, (setup.end - setup.start) / BeatFrames());
  char speed[64];
  std::snprintf(speed, sizeof speed, "%f", static_cast<double>(setup.speed));
  m_texts[kFieldSpeed] = speed;
  SetText(kFieldFrontPrev, setup.previousBackward);
  SetText(kFieldFrontThis, setup.forward);
  SetText(kFieldBackThis, setup.backward);
  SetText(kFieldBackNext, setup.nextForward);
  SetText(kFieldTrimIn, setup.trimIn);
  SetText(kFieldTrimOut, setup.trimOut);
  m_choices[kChoiceFrontKind] = timeline::BlendKindChoice(setup.frontKind);
  m_choices[kChoiceFrontAxis] = timeline::BlendAxisChoice(setup.frontAxis);
  m_choices[kChoiceBackKind] = timeline::BlendKindChoice(setup.backKind);
  m_choices[kChoiceBackAxis] = timeline::BlendAxisChoice(setup.backAxis);
  m_choices[kChoiceMirror] = setup.mirror ? 1 : 0;
  m_choices[kChoiceReverse] = setup.reverse ? 1 : 0;
  m_choices[kChoiceLeftGrip] = timeline::GripChoice(setup.leftGrip);
  m_choices[kChoiceRightGrip] = timeline::GripChoice(setup.rightGrip);
}

// The end and the beats are never open together: the mode picks the one that is typed, and the
// other follows it.
bool DancePropertyModel::Editable(DanceField field) const {
  switch (field) {
    case kFieldEnd:
      return !m_beatsMode;
    case kFieldBeats:
      return m_beatsMode;
    case kFieldSpeed:
      return false;
    case kFieldFrontPrev:
    case kFieldFrontThis:
      return HasPrevious();
    case kFieldBackThis:
    case kFieldBackNext:
      return HasNext();
    default:
      return true;
  }
}

std::string DancePropertyModel::BaseLengthLabel() const {
  return "基準値=" + std::to_string(m_baseLength / TicksPerFrame()) + "フレーム";
}

// A text without a leading number reads as 0, and reading stops at the first character after the
// number.
int DancePropertyModel::Value(DanceField field) const {
  return static_cast<int>(std::strtol(m_texts[field].c_str(), nullptr, 10));
}

void DancePropertyModel::SetText(DanceField field, int value) { m_texts[field] = std::to_string(value); }

// 15 frames at 30 fps; an odd rate rounds down, so 15 fps gives 7. SetItem replaces rates below 2,
// which would make this 0 and break the divisions by it.
int DancePropertyModel::BeatFrames() const { return m_setup.fps / 2; }

int DancePropertyModel::TicksPerFrame() const { return timeline::kTicksPerSecond / m_setup.fps; }

int DancePropertyModel::BeatsMaximum(int start) const {
  // From start 0 at 30 fps this is 215940 / 15 = 14396 beats. The lower limit of 1 keeps the range
  // from being empty when less than a beat is left.
  return std::max(1, (kMaxItemFrame - start) / BeatFrames());
}

bool DancePropertyModel::ChangeText(DanceField field, const std::string& text) {
  if (field == kFieldSpeed) return false;
  const int start = Value(kFieldStart);
  // Typing 120 passes through 1 and 12, which may lie before the start, so neither the start nor
  // the neighbours limit the end here.
  const Bounds b = field == kFieldBeats ? Bounds{1, BeatsMaximum(start)} : Bounds{0, kMaxItemFrame};
  const CheckedNumber checked = CheckNumberText(ToHalfWidth(text), m_texts[field], b.minimum, b.maximum);
  m_texts[field] = checked.text;
  // Only the shown beats round down: from start 0 at 30 fps an end of 100 shows 6 beats and stays
  // 100.
  if (field == kFieldEnd) SetText(kFieldBeats, (checked.value - start) / BeatFrames());
  if (field == kFieldBeats) SetText(kFieldEnd, start + checked.value * BeatFrames());
  return checked.restored;
}

void DancePropertyModel::LeaveField(DanceField field) {
  const int tpf = TicksPerFrame();
  const int start = Value(kFieldStart);
  const int end = Value(kFieldEnd);
  const DragItem* previous = m_setup.previous;
  const DragItem* next = m_setup.next;
  const int nextStart = next ? timeline::PlainStart(*next) / tpf : kMaxItemFrame;
  // Without an item the source length is 0, which limits both trims to 0.
  const int source = m_setup.item ? m_setup.item->m_SourceLength : 0;
  Bounds b{0, kMaxItemFrame};
  switch (field) {
    case kFieldStart:
      // Start and end limit each other so that at least one frame stays between them. Apply checks
      // the start first, against the end as typed, then the end against the checked start.
      b = {previous ? timeline::DanceVisibleEndTicks(*previous) / tpf : 0, end - 1};
      break;
    case kFieldEnd:
      b = {start + 1, nextStart};
      break;
    case kFieldBeats:
      // With beats mode off the end rules. Going on would write whole beats over it, turning an
      // end of 100 into 90 from start 0 at 30 fps.
      if (!m_beatsMode) return;
      b = {1, std::max(1, next ? (nextStart - start) / BeatFrames() : BeatsMaximum(start))};
      break;
    case kFieldFrontPrev:
      if (!previous) return;
      // The previous item's backward blend may use what its own forward blend leaves free: a
      // visible span of 400 ticks with 40 blended in allows 90 frames at 4 ticks each.
      b = {0, (timeline::DanceVisibleSpanTicks(*previous) - previous->m_BlendIn) / tpf};
      break;
    case kFieldFrontThis:
    case kFieldBackThis:
      b = {0, end - start};
      break;
    case kFieldBackNext:
      if (!next) return;
      b = {0, (timeline::DanceVisibleSpanTicks(*next) - next->m_BlendOut) / tpf};
      break;
    // The trims are bounded by the item's own source length, so that the
    // two together always leave at least one frame of the dance.
    case kFieldTrimIn:
      // With a source of 400 ticks, 4 ticks per frame and 20 frames trimmed at the end, this
      // allows (400 - 80) / 4 - 1 = 79 frames.
      b = {0, std::max(0, (source - Value(kFieldTrimOut) * tpf) / tpf - 1)};
      break;
    case kFieldTrimOut:
      b = {0, std::max(0, (source - Value(kFieldTrimIn) * tpf) / tpf - 1)};
      break;
    default:
      return;
  }
  const CheckedNumber checked = CheckNumberText(ToHalfWidth(m_texts[field]), m_texts[field], b.minimum, b.maximum);
  m_texts[field] = checked.text;
  if (field == kFieldEnd) SetText(kFieldBeats, (checked.value - start) / BeatFrames());
  if (field == kFieldBeats) SetText(kFieldEnd, start + checked.value * BeatFrames());
}

void DancePropertyModel::SetBeatsMode(bool on) {
  m_beatsMode = on;
  if (!on) return;
  const int start = Value(kFieldStart);
  const int beat = BeatFrames();
  // From 10 to 110 at 30 fps, 100 frames become 6 beats or 90 frames, and the end moves to 100.
  // The neighbours are not looked at here; that waits for LeaveField.
  int d = ((Value(kFieldEnd) - start) / beat) * beat;
  if (d < beat) d = beat;
  SetText(kFieldBeats, d / beat);
  SetText(kFieldEnd, start + d);
}

void DancePropertyModel::ApplyJunction(DragItem& earlier, DragItem& later, int kindChoice, int axisChoice,
                                       int backwardFrames, int forwardFrames) {
  const int kind = timeline::BlendKindFromChoice(kindChoice);
  earlier.m_BlendStyle = timeline::WithBlend(earlier.m_BlendStyle, kind, timeline::BlendAxisFromChoice(axisChoice));
  // Without a blend both sides are cleared, lengths and flags alike, so that nothing of an earlier
  // blend stays in either item.
  if (kind == timeline::kBlendKindNone) {
    earlier.m_BlendOut = 0;
    earlier.m_BlendOutSource = 0;
    later.m_BlendIn = 0;
    later.m_BlendInSource = 0;
    earlier.m_Flags &= ~(flags::kBlendOut | flags::kDirectTransition);
    later.m_Flags &= ~flags::kBlendIn;
    return;
  }
  const int fps = m_setup.fps;
  earlier.m_BlendOut = backwardFrames * timeline::kTicksPerSecond / fps;
  // m_Speed is timeline length per source length, so at 2 a blend of 60 ticks covers 30 source
  // ticks. Apply therefore sets the item's speed before it comes here.
  earlier.m_BlendOutSource = static_cast<int>(earlier.m_BlendOut / DivisorSpeed(earlier));
  later.m_BlendIn = forwardFrames * timeline::kTicksPerSecond / fps;
  later.m_BlendInSource = static_cast<int>(later.m_BlendIn / DivisorSpeed(later));
  earlier.m_Flags |= flags::kBlendOut | flags::kDirectTransition;
  later.m_Flags |= flags::kBlendIn;
}

void DancePropertyModel::Apply() {
  for (DanceField f : {kFieldStart, kFieldEnd, kFieldBeats, kFieldFrontPrev, kFieldFrontThis, kFieldBackThis,
                       kFieldBackNext, kFieldTrimIn, kFieldTrimOut})
    LeaveField(f);
  // Without an item the texts have still been checked, but nothing is written, not even to the
  // neighbours.
  if (!m_setup.item) return;
  DragItem& item = *m_setup.item;
  const int tpf = TicksPerFrame();
  const int start = Value(kFieldStart);
  // Read only after the checks, since the beats check can move the end.
  const int end = Value(kFieldEnd);
  const int trimIn = Value(kFieldTrimIn);
  const int trimOut = Value(kFieldTrimOut);
  // 1. The speed that fits the trimmed dance between start and end; a dance
  // shorter than one frame after trimming counts as one frame long.
  double content = item.m_SourceLength / (static_cast<double>(timeline::kTicksPerSecond) / m_setup.fps) - trimIn - trimOut;
  if (content < 1.0) content = 1.0;
  // A source of 100 frames trimmed by 10 and 10 leaves 80; placed over 120 frames it gets speed
  // 1.5.
  item.m_Speed = static_cast<float>((end - start) / content);
  // Read back from the float field, so the steps below calculate with the rounded value that the
  // item keeps.
  const double speed = item.m_Speed;
  // 2. The raw start, so that the visible start lands on the start frame.
  item.m_TrimIn = trimIn * tpf;
  item.m_Start = start * tpf - static_cast<int>(speed * item.m_TrimIn);
  // Adds whatever PlainStart still differs from the wanted tick. It needs the speed, the front
  // trim and the first raw start already stored in the item.
  item.m_Start += start * tpf - timeline::PlainStart(item);
  // 3.
  item.m_TrimOut = trimOut * tpf;
  // 4. The frame pad puts the visible end on a frame.
  const int span = static_cast<int>((item.m_SourceLength - item.m_TrimIn - item.m_TrimOut) * speed);
  // The remainder of a negative number is negative in C++, so a frame is added and the remainder
  // taken again. A span of 478 ticks at 4 per frame gives 2, and a pad of 2 makes it 480.
  const int v = ((span % tpf) + tpf) % tpf;
  item.m_LengthAdjust = v ? tpf - v : 0;
  // 5., 6. The junctions, each kept in its earlier item.
  if (m_setup.previous)
    ApplyJunction(*m_setup.previous, item, m_choices[kChoiceFrontKind], m_choices[kChoiceFrontAxis],
                  Value(kFieldFrontPrev), Value(kFieldFrontThis));
  if (m_setup.next)
    ApplyJunction(item, *m_setup.next, m_choices[kChoiceBackKind], m_choices[kChoiceBackAxis],
                  Value(kFieldBackThis), Value(kFieldBackNext));
  // 7.
  item.m_Mirror = m_choices[kChoiceMirror] ? 1 : 0;
  item.m_Reverse = m_choices[kChoiceReverse] ? 1 : 0;
  item.m_LeftHand = timeline::GripFromChoice(m_choices[kChoiceLeftGrip]);
  item.m_RightHand = timeline::GripFromChoice(m_choices[kChoiceRightGrip]);
}

}  // namespace korvel::tabs
