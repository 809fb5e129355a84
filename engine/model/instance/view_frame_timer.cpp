/*
 * Keeps a last clock reading and a frame time for each view, in file-wide state without a lock.
 * Measuring stores the time since the previous reading, and the getter only returns it. Reset a
 * view before its first measurement, or the time counts from clock value 0.
 */
#include "engine/model/instance/view_frame_timer.h"

#include <cstdint>

#include "platform/os/clock.h"

namespace {

struct ViewFrameTimer {
  int32_t lastMs = 0;
  double frameTime = 0.0;
};

ViewFrameTimer g_views[kViewSlotCount];
double g_fixedTimeStep = 0.0;

bool ValidView(int view) { return view >= 0 && view < kViewSlotCount; }

}  // namespace

void MeasureViewFrameTime(int view) {
  if (!ValidView(view)) return;
  const int32_t now = static_cast<int32_t>(os::TimeGetTime());
  // The difference is taken in 32 bits so that the clock's wrap does not matter.
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(g_views[view].lastMs));
  g_views[view].frameTime = elapsed / 1000.0;
  g_views[view].lastMs = now;
}

void ResetViewFrameTime(int view) {
  if (!ValidView(view)) return;
  g_views[view].lastMs = static_cast<int32_t>(os::TimeGetTime());
  g_views[view].frameTime = 0.0;
}

double GetViewFrameTime(int view) { return ValidView(view) ? g_views[view].frameTime : 0.0; }

void SetFixedTimeStep(double seconds) { g_fixedTimeStep = seconds; }
double GetFixedTimeStep() { return g_fixedTimeStep; }
