#pragma once
// The timeline's view of a movie run's position. A run steps a frame at every
// pass of the event loop; the position each frame shows is handed on at once,
// but the timeline window, which redraws every row of its panel to move its
// position line, repaints at most every kRunPositionRefreshMs: redrawn at
// every frame it cost the run more than its picture's read-back. The last
// position always reaches the window, at most that long after it came.
#include <cstdint>
#include <functional>

namespace korvel::movie_ui {

inline constexpr int64_t kRunPositionRefreshMs = 100;

// When a refresh asked for at a time (ms) may run: at once, or after a wait
// that ends one interval after the refresh before it.
class RefreshPacing {
 public:
  explicit RefreshPacing(int64_t intervalMs) : m_interval(intervalMs) {}
  // 0: refresh now (counted as done at nowMs); else the ms to wait, after
  // which Done is called. A refresh already waiting answers -1: the waiting
  // one shows the newest position.
  int64_t Ask(int64_t nowMs);
  void Done(int64_t nowMs);

 private:
  int64_t m_interval;
  bool m_any = false, m_waiting = false;
  int64_t m_last = 0;
};

// A run-position link over the timeline's two steps: setValue at every
// position, refresh (the window's repaint) paced as above by a single-shot
// timer on the calling (user-interface) thread. The timer goes with the last
// copy of the returned function.
std::function<void(int32_t ticks)> PacedRunPosition(std::function<void(int32_t ticks)> setValue,
                                                     std::function<void()> refresh);

}  // namespace korvel::movie_ui
