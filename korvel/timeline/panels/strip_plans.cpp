/*
 * Works out the positions, texts and points the strips draw, as lists computed afresh from a
 * StripState on each call. The label planners walk the frames from the left edge across a
 * zoom-dependent number of slots, filter them and place the rest through StripFrameToPixel. The
 * waveform planner instead steps through samples a fixed pixel distance apart. Before dividing,
 * these planners turn away a scale or tick count that is not positive.
 */
#include "korvel/timeline/panels/strip_plans.h"

#include <algorithm>
#include <cmath>

#include "korvel/timeline/rows/row_geometry.h"

namespace korvel::timeline {

namespace {

constexpr int kTickSpacing = 4;

// Label slots across the strip: truncate(strip width / 40 x s + 1).
int LabelSlots(const StripState& strip) {
  const int frames = strip.StripWidth() / kPixelsPerFrame;
  return static_cast<int>(frames * strip.scale + 1);
}

// The first labelled frame, as the strips compute it from the scroll.
int FirstLabelFrame(const StripState& strip, int ticksPerFrame) {
  // Dividing the scroll by the ticks per frame cancels the mapping's own factor, so the result is
  // a frame, not ticks: scroll 400 at 4 ticks and scale 1 gives frame 40.
  return StripPixelToTime(ticksPerFrame, strip.scroll / ticksPerFrame, strip.scale, kRowHeaderWidth + 1);
}

}  // namespace

void StripState::SetScale(double s) {
  if (s <= 0) return;
  scale = s;
  endMark = static_cast<int>(endMark / s);
  scroll = static_cast<int>(scroll / s);
}

int StripState::SetPosition(int t) {
  if (t < endMark) {
    positionMark = t;
    return 0;
  }
  positionMark = endMark;
  return 1;
}

int StripPixelToTime(int ticksPerFrame, int scroll, double scale, int x) {
  return PixelToTime(ticksPerFrame, scroll, scale, x);
}

int StripFrameToPixel(int ticksPerFrame, int scroll, double scale, double frame, bool divide) {
  if (scale <= 0 || ticksPerFrame <= 0) return 0;
  // At scale 2 and scroll 50, frame 12 lands at (480 - 400) / 2 = 40, two 20-pixel frames right of
  // frame 10 at the left edge.
  double v = (frame * kPixelsPerFrame - scroll * 4.0 * scale) / scale;
  if (divide) v /= ticksPerFrame;
  return static_cast<int>(v);
}

int StripTimeToPixel(int ticksPerFrame, int scroll, double scale, int t) {
  if (scale <= 0 || ticksPerFrame <= 0) return 0;
  // The scroll term carries the ticks per frame because the whole difference is divided by them
  // below.
  const double v = (static_cast<double>(t) * kPixelsPerFrame - scroll * 4.0 * scale * ticksPerFrame) / scale;
  return static_cast<int>(v / ticksPerFrame);
}

std::vector<StripLabel> PlanRulerLabels(const StripState& strip, int ticksPerFrame, int fps, int lengthTicks) {
  std::vector<StripLabel> labels;
  if (ticksPerFrame <= 0 || fps <= 0 || strip.scale <= 0) return labels;
  const double s = strip.scale;
  const int slots = LabelSlots(strip);
  const int first = FirstLabelFrame(strip, ticksPerFrame);
  const int lastFrame = lengthTicks / ticksPerFrame;
  const int every = std::max(static_cast<int>(s), 1);
  int previous = -1;
  bool hasPrevious = false;
  for (int i = first; i < first + slots; ++i) {
    int value = i;
    if (s >= 60) value /= fps;
    std::string text = hasPrevious && value == previous ? std::string() : std::to_string(value);
    // Frames that get no label still update this, so a value is compared with that of the frame
    // just before it: at scale 60 and 30 fps, frame 59 gives 1 and frame 60 is labelled 2.
    previous = value;
    hasPrevious = true;
    if (!(s <= 1 || i % every == 0)) continue;
    labels.push_back({i, StripFrameToPixel(ticksPerFrame, strip.scroll, s, i, false), std::move(text), i > lastFrame});
  }
  return labels;
}

std::vector<int> PlanRulerTicks(const StripState& strip) {
  std::vector<int> ticks;
  for (int x = 0; x < strip.StripWidth(); x += kTickSpacing) ticks.push_back(x);
  return ticks;
}

std::vector<StripLabel> PlanTempoLabels(const StripState& strip, int ticksPerFrame, int tempo, int beatsPerBar,
                                        int lengthTicks) {
  std::vector<StripLabel> labels;
  if (ticksPerFrame <= 0 || tempo <= 0 || beatsPerBar <= 0 || strip.scale <= 0) return labels;
  const double s = strip.scale;
  const double tempoRatio = tempo / 120.0;
  // Tempo 120 at 4 ticks gives 15 frames a beat. Fractions are dropped, and a beat shorter than
  // one frame becomes 0, which must not reach the modulo below.
  const int beatFrames = static_cast<int>(60.0 / tempo * 120.0 / ticksPerFrame);
  if (beatFrames <= 0) return labels;
  const int slots = LabelSlots(strip);
  const int first = FirstLabelFrame(strip, ticksPerFrame);
  const int lastFrame = lengthTicks / ticksPerFrame;
  const bool coarse = s >= 60 / tempoRatio;
  const int beatStep = std::max(static_cast<int>(s / (30 / tempoRatio)), 1);
  bool grey = false;
  for (int i = first; i < first + slots; ++i) {
    if (i == 0 || i % beatFrames != 0) continue;
    const int beat = i / beatFrames;
    if (coarse && beat % beatStep != 0) continue;
    // With four 15-frame beats to a bar, frame 60 is beat 4 and gets the number 1.
    if (beat % beatsPerBar != 0) continue;
    if (i > lastFrame) grey = true;
    labels.push_back({i, StripFrameToPixel(ticksPerFrame, strip.scroll, s, i, false),
                      std::to_string(beat / beatsPerBar), grey});
  }
  return labels;
}

std::vector<WavePoint> PlanWaveform(const StripState& strip, const WaveInput& in) {
  std::vector<WavePoint> points;
  if (in.ticksPerFrame <= 0 || strip.scale <= 0) return points;
  const double s = strip.scale;
  const int start = in.hasMusic ? in.musicStartTicks : 0;
  const int endFrame = in.musicLengthSeconds * 2 * (60 / in.ticksPerFrame) + start / in.ticksPerFrame;
  if (endFrame < 1 || in.samples == nullptr || in.count <= 0) return points;
  const double offset = in.waveScale / 1000.0 * 2;
  const double x0 = (offset * kPixelsPerFrame - strip.scroll * 4.0 * s) / s + static_cast<double>(start) * in.fps / s / 3;
  const double a = StripFrameToPixel(in.ticksPerFrame, strip.scroll, s, endFrame, false);
  const double w = endFrame * static_cast<double>(kPixelsPerFrame) / s;
  if (w <= 0) return points;
  const double d = w / in.count;
  // w - a is the width scrolled off to the left, so the walk starts at the first sample in view:
  // 1500 samples over 12000 pixels stand 8 apart, and 120 hidden pixels without an offset skip 15.
  int i = std::max(static_cast<int>(in.count / w * (w - a - offset * kPixelsPerFrame / s)), 0);
  double x = 0;
  int h = 10;
  points.push_back({0, 10, false});
  const double right = strip.StripWidth();
  for (; i < in.count && x <= right; ++i, x += d) {
    if (x <= x0) {
      points.push_back({x, 20 - h, false});
    } else {
      // Sample 128 gives height 10 and so y 10; 255 gives 19 and y 1.
      h = static_cast<int>(in.samples[i] / 256.0 * 20);
      points.push_back({x, 20 - h, true});
    }
  }
  return points;
}

}  // namespace korvel::timeline
