/*
 * Limits how often a costly refresh follows a stream of positions. RefreshPacing only does the
 * arithmetic on times passed to it, while PacedRefresh adds the clock and the single-shot timer
 * that runs a postponed refresh.
 */
#include "korvel/movie_ui/run_position_pacing.h"

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <utility>

namespace korvel::movie_ui {

int64_t RefreshPacing::Ask(int64_t nowMs) {
  if (m_waiting) return -1;
  const int64_t since = nowMs - m_last;
  // With an interval of 100 and a refresh at 1000, a request at 1030 waits 70, and one at 1050
  // gets -1.
  if (!m_any || since >= m_interval || since < 0) {
    Done(nowMs);
    return 0;
  }
  m_waiting = true;
  return m_interval - since;
}

void RefreshPacing::Done(int64_t nowMs) {
  m_any = true;
  m_waiting = false;
  m_last = nowMs;
}

namespace {

struct PacedRefresh {
  PacedRefresh(std::function<void(int32_t)> set, std::function<void()> show)
      : setValue(std::move(set)), refresh(std::move(show)) {
    clock.start();
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      pacing.Done(clock.elapsed());
      if (refresh) refresh();
    });
  }
  std::function<void(int32_t)> setValue;
  std::function<void()> refresh;
  RefreshPacing pacing{kRunPositionRefreshMs};
  QElapsedTimer clock;
  QTimer timer;
};

}  // namespace

std::function<void(int32_t ticks)> PacedRunPosition(std::function<void(int32_t ticks)> setValue,
                                                     std::function<void()> refresh) {
  // Shared because std::function must be copyable and a QTimer is not; the timer's callback also
  // needs the state at a fixed address.
  auto state = std::make_shared<PacedRefresh>(std::move(setValue), std::move(refresh));
  return [state](int32_t ticks) {
    if (state->setValue) state->setValue(ticks);
    const int64_t wait = state->pacing.Ask(state->clock.elapsed());
    if (wait == 0) {
      if (state->refresh) state->refresh();
    } else if (wait > 0) {
      state->timer.start(int(wait));
    }
  };
}

}  // namespace korvel::movie_ui
