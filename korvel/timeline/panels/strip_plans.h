#pragma once
// What the strips above the timeline panels draw, without drawing it: the
// ruler's tick marks and frame or second labels, the tempo strip's bar
// numbers, the waveform strip's envelope line and the red position mark of
// all three. Each strip keeps its own copy of the zoom, the scroll position,
// the end mark and the position mark, and shares the rows' pixel mapping: at
// scale s a frame takes 40 / s pixels and the drawing area's left edge shows
// frame scroll x s / 10. No Qt.
#include <cstdint>
#include <string>
#include <vector>

namespace korvel::timeline {

inline constexpr int kStripExtraWidth = 120;  // the strip picture is this much wider than the view

// The display state of one strip.
struct StripState {
  double scale = 1.0;
  int scroll = 0;
  int endMark = 0;
  int lengthMark = 0;  // stored only
  int positionMark = 0;
  int viewWidth = 0;
  int StripWidth() const { return viewWidth + kStripExtraWidth; }

  // scale = s, and the end mark and the scroll are divided by it (a scale
  // that is not positive is refused).
  void SetScale(double s);
  // The mark takes t below the end mark and the end mark otherwise; 1 when
  // it was clamped.
  int SetPosition(int t);
};

// The three pixel mappings of the strips (ticks per frame f):
// ticks at strip x: truncate(f x (scroll / 10 + (x - 162) / 40) x s);
int StripPixelToTime(int ticksPerFrame, int scroll, double scale, int x);
// the view pixel of a frame: (frame x 40 - scroll x 4 x s) / s, divided by f
// when divide is set;
int StripFrameToPixel(int ticksPerFrame, int scroll, double scale, double frame, bool divide);
// the view pixel of a time: (t x 40 - scroll x 4 x s x f) / s / f.
int StripTimeToPixel(int ticksPerFrame, int scroll, double scale, int t);

struct StripLabel {
  int frame = 0;
  int x = 0;  // the label is centred here
  std::string text;
  bool grey = false;
  bool operator==(const StripLabel&) const = default;
};

// The ruler's labels across the strip: every frame at scale 1 and below,
// every truncate(s)-th frame above; frame numbers, or whole seconds from
// scale 60 on (a repeated value stays empty); grey past the project's last
// frame (length / f).
std::vector<StripLabel> PlanRulerLabels(const StripState& strip, int ticksPerFrame, int fps, int lengthTicks);
// The x of every tick mark of the strip picture: every 4 pixels from 0.
std::vector<int> PlanRulerTicks(const StripState& strip);
// Where the view takes the strip picture from: (scroll mod 10) x 4.
inline int StripSourceX(const StripState& strip) { return (strip.scroll % 10) * 4; }

// The tempo strip's bar numbers: at every bar start (the beats the tempo
// gives, beats per bar of them) after frame 0; at coarse zoom only every
// truncate(s x tempo / 3600)-th beat is considered; grey from the first
// label past the project's last frame on.
std::vector<StripLabel> PlanTempoLabels(const StripState& strip, int ticksPerFrame, int tempo, int beatsPerBar,
                                        int lengthTicks);

// The music's envelope as the waveform strip draws it.
struct WaveInput {
  const uint8_t* samples = nullptr;  // one byte per 1/100 second
  int count = 0;
  bool hasMusic = false;  // the project has a music path
  int musicStartTicks = 0;
  int musicLengthSeconds = 0;
  int waveScale = 0;  // stored with the project; the offset is waveScale / 1000 x 2 frames
  int ticksPerFrame = 4;
  int fps = 30;
};
struct WavePoint {
  double x = 0;
  int y = 0;
  bool draw = false;  // false: the pen moves there without drawing
};
// The envelope as a line of points from (0, 10): nothing without music;
// samples left of the music's start only move the pen. The plan stops past
// the strip's right edge.
std::vector<WavePoint> PlanWaveform(const StripState& strip, const WaveInput& input);

}  // namespace korvel::timeline
