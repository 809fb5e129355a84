/*
 * Reads a project's time settings into a plain snapshot, snaps a start and length to beats, and
 * turns a time field's text into ticks.
 */
#include "korvel/tabs/shared/page_time.h"

#include "korvel/tabs/shared/field_values.h"
#include "korvel/timeline/project/edit_data.h"

namespace korvel::tabs {

int ExactTicks::Of(const std::string& text, int unitTicks) const {
  // The remembered ticks hold only while the text is exactly what was stored with them; otherwise
  // the number is parsed again.
  if (valid && shown == text) return ticks;
  return LeadingInt(text) * unitTicks;
}

PageTimeContext PageTimeOf(const timeline::CEditData& project, bool timelineExists) {
  PageTimeContext t;
  t.fps = project.GetFps();
  t.startTime = project.GetStartTime();
  t.projectLength = project.GetLength();
  t.tempo = project.GetTempo();
  t.snapStart = project.IsBeatSnapOn(0) != 0;
  t.snapEnd = project.IsBeatSnapOn(1) != 0;
  t.timelineExists = timelineExists;
  return t;
}

void SnapToBeats(const PageTimeContext& time, int& start, int& length) {
  if (time.tempo <= 0) return;
  const double tpf = time.TicksPerFrame();
  const int beat = TruncToInt(60.0 / time.tempo * 120.0 / tpf * tpf);
  if (beat <= 0) return;
  if (time.snapStart) start = start / beat * beat;
  // Uses the start already snapped above. With a beat of 60 and both options on, start 130 and
  // length 50 become 120 and 60, so the end is 180.
  if (time.snapEnd && (start + length) % beat != 0) length += beat - (start + length) % beat;
}

}  // namespace korvel::tabs
