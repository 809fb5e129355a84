#pragma once
// The project's time values as the text and event pages use them when a
// handler runs, the beat snapping of a new item's start and end, and the
// exact ticks behind a time field across a unit switch.
#include <string>

namespace korvel::timeline {
class CEditData;
}

namespace korvel::tabs {

struct PageTimeContext {
  int fps = 30;                // TimelineFps: 24, 30 or 60
  int startTime = 0;           // ticks
  int projectLength = 36000;   // ticks
  int tempo = 120;
  bool snapStart = false;      // beat snapping of the start ("StickTempo" and "StickKind0")
  bool snapEnd = false;        // and of the end ("StickKind1")
  bool timelineExists = true;  // the timeline window is open
  int TicksPerFrame() const { return fps > 0 ? 120 / fps : 4; }
};

// The exact ticks behind a time field across a unit switch. The fields show
// whole units; while a field still shows what the switch wrote, its ticks
// stand for it, so switching back shows what the field held before and
// toggling the unit never loses frames. An edit of the text drops them.
struct ExactTicks {
  std::string shown;
  int ticks = 0;
  bool valid = false;
  // The ticks of the text in units of unitTicks.
  int Of(const std::string& text, int unitTicks) const;
};

// The project's values now.
PageTimeContext PageTimeOf(const timeline::CEditData& project, bool timelineExists);

// With the options on, the start moves back to its beat and the length grows
// until the end meets a beat (a beat of whole frames, 60 ticks at 120 BPM).
void SnapToBeats(const PageTimeContext& time, int& start, int& length);

}  // namespace korvel::tabs
