#pragma once
// The spans of an item that the trimming, blend and speed commands measure,
// in ticks (every conversion to int truncates toward zero).
#include <cmath>

#include "korvel/timeline/items/drag_item.h"

namespace korvel::timeline {

// The content left between the trims, at speed 1.
inline double UntrimmedContent(const DragItem& item) {
  return item.m_SourceLength - (item.m_TrimIn + item.m_TrimOut);
}
// TS: the trimmed start, truncate(start + speed x trim-in).
inline int TrimmedStart(const DragItem& item) { return PlainStart(item); }
// TE: the trimmed end, truncate(TS + speed x the content between the trims)
// without the frame adjustment.
inline int TrimmedEnd(const DragItem& item) {
  const double s = item.m_Start + static_cast<double>(item.m_Speed) * item.m_TrimIn;
  return static_cast<int>(s + static_cast<double>(item.m_Speed) * UntrimmedContent(item));
}
// VE: the visible end with the blend-out; for a dance item TS + its length.
inline int VisibleEndWithBlend(const DragItem& item, const TimeBase& time) {
  return DragItemVisibleEnd(&item, false, time) + item.m_BlendOut;
}
// CL: the content length blends are clamped to,
// truncate(the content between the trims x speed + adjustment).
inline int BlendableLength(const DragItem& item) {
  return static_cast<int>(UntrimmedContent(item) * item.m_Speed + item.m_LengthAdjust);
}
// The adjustment that makes k ticks whole frames: 0 when it already is,
// otherwise what is left to the next frame.
inline int FrameRemainder(int k, int tpf) {
  if (tpf <= 0) return 0;
  const int rest = k % tpf;
  return rest == 0 ? 0 : tpf - (rest < 0 ? rest + tpf : rest);
}
// Rounded up to a multiple of unit (unchanged when it already is one).
inline int RoundUpTo(int value, int unit) {
  if (unit <= 0) return value;
  const int rest = value % unit;
  return rest == 0 ? value : value + (rest > 0 ? unit - rest : -rest);
}
// Floored to a multiple of unit.
inline int FloorToUnit(int value, int unit) {
  if (unit <= 0) return value;
  const int rest = value % unit;
  return rest >= 0 ? value - rest : value - rest - unit;
}

}  // namespace korvel::timeline
