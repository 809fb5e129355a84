/*
 * Aligns a start and length to whole beats, as the snap switches ask.
 */
#include "korvel/tabs/page_time.h"

#include "korvel/tabs/field_values.h"

namespace korvel::tabs {

void SnapToBeats(const PageTimeContext& time, int& start, int& length) {
  if (time.tempo <= 0) return;
  const double tpf = time.TicksPerFrame();
  // At tempo 120 and one tick per frame a beat is 60: start 130 becomes 120, and a length of 50
  // then grows to 60 so the end falls on 180.
  const int beat = TruncToInt(60.0 / time.tempo * 120.0 / tpf * tpf);
  if (beat <= 0) return;
  if (time.snapStart) start = start / beat * beat;
  if (time.snapEnd && (start + length) % beat != 0) length += beat - (start + length) % beat;
}

}  // namespace korvel::tabs
