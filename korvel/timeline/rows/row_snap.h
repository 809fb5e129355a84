#pragma once
// Rounding of tick values to a unit (a frame or a beat), as the rows' mouse
// editing, drops and pastes snap them. Integer division truncates toward
// zero; a unit that is not positive leaves the value as it is.

namespace korvel::timeline {

// u x (v / u).
inline int FloorTo(int v, int unit) { return unit > 0 ? v / unit * unit : v; }
// v when it is a multiple of u, else (v / u + 1) x u.
inline int CeilTo(int v, int unit) {
  if (unit <= 0 || v % unit == 0) return v;
  return (v / unit + 1) * unit;
}
// Away from zero to the unit: up for v >= 1, one unit further down for a
// smaller v that is not a multiple of it.
inline int AwayTo(int v, int unit) {
  if (unit <= 0) return v;
  if (v >= 1) return CeilTo(v, unit);
  return v % unit == 0 ? v : (v / unit - 1) * unit;
}
// One beat of the tempo in ticks, rounded down to whole frames and at least
// one frame (a tempo that is not positive counts as no beat: one frame).
inline int BeatTicks(int tempo, int ticksPerFrame) {
  if (ticksPerFrame <= 0) return 1;
  if (tempo <= 0) return ticksPerFrame;
  const int beat = static_cast<int>(60.0 / tempo * 120.0) / ticksPerFrame * ticksPerFrame;
  return beat < ticksPerFrame ? ticksPerFrame : beat;
}

}  // namespace korvel::timeline
