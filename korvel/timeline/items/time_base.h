#pragma once
// The timeline's time base: positions are ticks at 120 per second, and the
// project's frame rate (24, 30 or 60) fixes how many ticks make one frame.
// One object is shared by everything that converts between the two, instead
// of process-wide globals; it is set when a project is created or loaded, on
// undo or redo of a frame-rate change, when play starts and for movie output.

namespace korvel::timeline {

inline constexpr int kTicksPerSecond = 120;
inline constexpr int kDefaultFps = 30;

class TimeBase {
 public:
  // Sets the frame rate. Rates that do not divide 120 ticks into whole frames,
  // or are not positive, are refused (false) and leave the time base unchanged.
  bool SetFps(int fps);

  int Fps() const { return m_fps; }
  double FpsReal() const { return m_fps; }
  // Whole ticks per frame (120 / fps): 5 at 24, 4 at 30, 2 at 60.
  int TicksPerFrame() const { return m_ticksPerFrame; }
  double TicksPerFrameReal() const { return static_cast<double>(kTicksPerSecond) / m_fps; }

  // Both conversions use the whole-tick frame length, as every caller expects.
  double TicksToFrames(double ticks) const { return ticks / m_ticksPerFrame; }
  double FramesToTicks(double frames) const { return frames * m_ticksPerFrame; }

 private:
  int m_fps = kDefaultFps;
  int m_ticksPerFrame = kTicksPerSecond / kDefaultFps;
};

}  // namespace korvel::timeline
