/*
 * Turns a dance item and its row neighbours from ticks into the frame values a dialog starts from.
 * A junction's style lives in its earlier item, so the front pair is read from the previous item
 * and the back pair from the item itself.
 */
#include "korvel/timeline/commands/dance_property_port.h"

#include "korvel/timeline/items/dance_blend_encoding.h"

namespace korvel::timeline {
namespace {

// The kind and axis of the junction that item, the earlier one, blends out of.
void JunctionOf(const DragItem& earlier, int* kind, int* axis) {
  *kind = (earlier.m_Flags & item_flags::kBlendOut) ? BlendKindOf(earlier.m_BlendStyle) : kBlendKindNone;
  *axis = BlendAxisOf(earlier.m_BlendStyle);
}

}  // namespace

int DanceVisibleSpanTicks(const DragItem& item) {
  const double content = item.m_SourceLength - item.m_TrimIn - item.m_TrimOut;
  // The cast cuts the product before the pad is added: source 1000, trims 100 and 101, speed 0.5
  // and pad 3 give 399.5, then 399, then 402.
  return static_cast<int>(content * item.m_Speed) + item.m_LengthAdjust;
}

int DanceVisibleEndTicks(const DragItem& item) { return PlainStart(item) + DanceVisibleSpanTicks(item); }

DanceItemSetup DanceItemSetupFor(DragItem& item, DragItem* previous, DragItem* next, const TimeBase& time) {
  const int tpf = time.TicksPerFrame();
  DanceItemSetup s;
  s.item = &item;
  s.start = PlainStart(item) / tpf;
  // Start and end are cut to frames separately, so their difference can exceed the span's own
  // whole frames: at 10 ticks per frame, start 19 and span 11 give frames 1 and 3.
  s.end = DanceVisibleEndTicks(item) / tpf;
  s.speed = item.m_Speed;
  s.previous = previous;
  s.next = next;
  s.forward = item.m_BlendIn / tpf;
  s.backward = item.m_BlendOut / tpf;
  if (previous) {
    s.previousBackward = previous->m_BlendOut / tpf;
    JunctionOf(*previous, &s.frontKind, &s.frontAxis);
  }
  if (next) {
    s.nextForward = next->m_BlendIn / tpf;
    JunctionOf(item, &s.backKind, &s.backAxis);
  }
  s.trimIn = static_cast<int>(item.m_TrimIn / tpf);
  s.trimOut = static_cast<int>(item.m_TrimOut / tpf);
  s.mirror = item.m_Mirror;
  s.reverse = item.m_Reverse;
  s.leftGrip = item.m_LeftHand;
  s.rightGrip = item.m_RightHand;
  s.fps = time.Fps();
  return s;
}

}  // namespace korvel::timeline
