/*
 * Works out which grid lines and numbers a row shows and returns them as plain lists, without
 * drawing. Both planners choose by the guide mode, then walk frame by frame from FirstVisibleFrame
 * over about one image width, thin out what would crowd at the current zoom, and place the rest
 * with FrameX. Beats are counted in whole frames from BeatFrames, so lines and numbers agree on
 * where a beat stands.
 */
#include "korvel/timeline/rows/row_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "korvel/timeline/items/time_base.h"

namespace korvel::timeline {

namespace {

// Where the beat lines stand from the top of the row image: bar lines reach
// higher than beat lines; frame lines are as high as beat lines.
constexpr int kBarLineTop = 20;
constexpr int kBeatLineTop = 30;
constexpr int kTopLineY = 0;
constexpr int kBottomLineY = 41;
constexpr int kBarNumberY = 5;
constexpr int kNumberY = 20;

int TruncateToInt(double v) { return static_cast<int>(std::trunc(v)); }

// The image width is divided as integers, so a partial 40-pixel column is dropped before scaling:
// 620 pixels at scale 2 give 15 x 2 = 30 frames.
int Frames(const RowView& view) { return TruncateToInt((view.ImageWidth() / kPixelsPerFrame) * view.scale); }
int FramesPlusOne(const RowView& view) {
  return TruncateToInt((view.ImageWidth() / kPixelsPerFrame) * view.scale + 1.0);
}
int TicksPerFrame(const RowView& view) { return std::max(view.ticksPerFrame, 1); }
int BeatsPerBar(const BeatGuides& guides) { return std::max(guides.beatsPerBar, 1); }
int FrameX(const RowView& view, int i) { return TimeToPixel(TicksPerFrame(view), view.scroll, view.scale, i, false); }

// The beat number of frame i, or nothing when i is 0 or not on a beat.
std::optional<int> BeatAt(int i, int beat) {
  // Testing beat first keeps the modulo from dividing by zero when the tempo gives no beats.
  if (beat <= 0 || i == 0 || i % beat != 0) return std::nullopt;
  return i / beat;
}

void AddBeatLines(const RowView& view, const BeatGuides& guides, int count, int everyNthBeat, uint32_t color,
                  std::vector<GridLine>& lines) {
  const int beat = BeatFrames(guides.tempo, TicksPerFrame(view));
  const int first = FirstVisibleFrame(view);
  for (int i = first; i < first + count; ++i) {
    const std::optional<int> n = BeatAt(i, beat);
    if (!n || *n % everyNthBeat != 0) continue;
    const int x = FrameX(view, i);
    // At tempo 120 with f 4 a beat is 15 frames; with 4 beats per bar, frames 15, 30 and 45 get
    // the lower line and frame 60, beat 4, the higher one.
    const int top = *n % BeatsPerBar(guides) == 0 ? kBarLineTop : kBeatLineTop;
    lines.push_back({x, top, x, kGridLineBottom, color});
  }
}

void AddFrameLines(const RowView& view, std::vector<GridLine>& lines) {
  const int first = FirstVisibleFrame(view);
  const int endFrame = view.EndFrame();
  std::optional<int> lastX;
  for (int i = first; i < first + Frames(view); ++i) {
    // Zoomed out, the frame is tested before its x is worked out.
    if (view.scale == 15) {
      if (i % 3 != 0) continue;
    } else if (view.scale >= 60) {
      if (i % 30 != 0) continue;
    }
    const int x = FrameX(view, i);
    // Between the fixed steps above, lines are thinned by pixel: a positive odd x is skipped, and
    // so is the x of the line just added. At scale 30 and scroll 0, frames 0 to 3 fall on 0, 1, 2
    // and 4, and frame 1 is left out.
    if (view.scale != 15 && view.scale < 60 && (x % 2 == 1 || x == lastX)) continue;
    lastX = x;
    lines.push_back({x, kBeatLineTop, x, kGridLineBottom, i >= endFrame ? row_colors::kPastEnd : row_colors::kLine});
  }
}

void AddBeatNumbers(const RowView& view, const BeatGuides& guides, std::vector<GridNumber>& numbers) {
  const int beat = BeatFrames(guides.tempo, TicksPerFrame(view));
  // Leaving here also means the tempo is positive below, so k is never zero as a divisor.
  if (beat <= 0) return;
  const double k = guides.tempo / 120.0;
  // Zoomed far out, only every m-th beat is labelled.
  int every = 1;
  // The threshold follows the tempo, as faster beats stand closer together: tempo 120 starts
  // skipping at scale 60 and tempo 240 at scale 30, both with every second beat.
  if (view.scale >= 60 / k) every = std::max(TruncateToInt(view.scale / (30 / k)), 1);
  const int bar = BeatsPerBar(guides);
  const int first = FirstVisibleFrame(view);
  for (int i = first; i < first + FramesPlusOne(view); ++i) {
    const std::optional<int> n = BeatAt(i, beat);
    if (!n || *n % every != 0) continue;
    const int x = FrameX(view, i);
    if (*n % bar == 0) {
      numbers.push_back({x, kBarNumberY, std::to_string(*n / bar), row_colors::kLine});
    } else {
      // Within a bar the count restarts: with 4 beats per bar, beat 8 is labelled 2 on the upper
      // level as a bar, and beat 9 is labelled 1 below it.
      numbers.push_back({x, kNumberY, std::to_string(*n % bar), row_colors::kLine});
    }
  }
}

void AddFrameNumbers(const RowView& view, std::vector<GridNumber>& numbers) {
  const int f = TicksPerFrame(view);
  const int fps = std::max(kTicksPerSecond / f, 1);
  const bool seconds = view.scale >= 60;
  const int every = std::max(TruncateToInt(view.scale), 1);
  const int endFrame = view.EndFrame();
  const int first = FirstVisibleFrame(view);
  std::optional<int> last;
  for (int i = first; i < first + FramesPlusOne(view); ++i) {
    const int number = seconds ? i / fps : i;
    // A number already shown (a second over many frames) is not repeated.
    const bool repeated = number == last;
    // Updated before the step test, so a second is considered only at its first visited frame. At
    // scale 70 and 30 frames per second, frame 70 passes the step test but lies inside second 2,
    // already seen at frame 60, and gets no label.
    last = number;
    if (repeated) continue;
    if (!(view.scale <= 1 || i % every == 0)) continue;
    numbers.push_back(
        {FrameX(view, i), kNumberY, std::to_string(number), i > endFrame ? row_colors::kPastEnd : row_colors::kLine});
  }
}

}  // namespace

int BeatFrames(int tempo, int ticksPerFrame) {
  if (tempo <= 0 || ticksPerFrame <= 0) return 0;
  // A very fast tempo would give 0 frames, which the grid divides by.
  return std::max(TruncateToInt(60.0 / tempo * kTicksPerSecond / ticksPerFrame), 1);
}

int FirstVisibleFrame(const RowView& view) {
  const int f = TicksPerFrame(view);
  const double scrolledFrames = std::floor(static_cast<double>(view.scroll) / f);
  // With f 4, scale 1 and scroll 100, this is 4 x (25 / 10 + 0.025) = 10.1, so frame 10. The
  // scroll is first rounded down to a multiple of f, so scroll 103 also starts at frame 10, just
  // left of the edge.
  return TruncateToInt(f * ((scrolledFrames / 10 + 1.0 / kPixelsPerFrame) * view.scale));
}

std::vector<GridLine> PlanGridLines(const RowView& view, const BeatGuides& guides) {
  std::vector<GridLine> lines;
  const int right = view.ImageWidth();
  lines.push_back({0, kTopLineY, right, kTopLineY, row_colors::kLine});
  lines.push_back({0, kBottomLineY, right, kBottomLineY, row_colors::kLine});
  if (guides.mode == beat_guide::kBeatsOnly) {
    AddBeatLines(view, guides, Frames(view), 1, row_colors::kLine, lines);
    return lines;
  }
  AddFrameLines(view, lines);
  if (guides.mode == beat_guide::kAdditional) {
    // From scale 60 on, the added beat lines thin out too: every second beat at 60, every third at
    // 90. They come after the frame lines so that their colour is drawn over them.
    const int every = view.scale >= 60 ? std::max(TruncateToInt(view.scale / 30), 1) : 1;
    AddBeatLines(view, guides, FramesPlusOne(view), every, row_colors::kBeatGuide, lines);
  }
  return lines;
}

std::vector<GridNumber> PlanGridNumbers(const RowView& view, const BeatGuides& guides) {
  std::vector<GridNumber> numbers;
  if (guides.mode == beat_guide::kBeatsOnly) {
    AddBeatNumbers(view, guides, numbers);
  } else {
    // Added beat guides bring no numbers of their own; that mode keeps the frame or second
    // numbers, as with no guides.
    AddFrameNumbers(view, numbers);
  }
  return numbers;
}

}  // namespace korvel::timeline
