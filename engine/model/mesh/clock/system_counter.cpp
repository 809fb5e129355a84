// The system counter table.
#include "engine/model/mesh/clock/system_counter.h"

#include <cmath>
#include <memory>

#include "engine/limits.h"
#include "engine/util/frame_timer.h"

namespace {

// All ticks are unsigned 32-bit milliseconds from GetTimeMs, so differences between them stay
// right when the tick wraps past zero.
struct SystemCounter {
  std::uint32_t StartTick = 0;
  // The moment the counter last stopped; read only while CounterRunning is false.
  std::uint32_t PauseTick = 0;
  std::uint32_t PausedTotal = 0;
  std::int32_t BaseValue = 0;
  bool CounterRunning = false;
  float CounterSpeed = 1.0f;
};

// Free means refs is 0 and counter is null; the functions below change the two together.
struct Entry {
  std::int32_t refs = 0;
  std::unique_ptr<SystemCounter> counter;
};

Entry g_table[kSystemCounterCount];

SystemCounter* Live(int number) {
  if (number < 0 || number >= kSystemCounterCount) return nullptr;
  return g_table[number].counter.get();
}

std::unique_ptr<SystemCounter> NewCounter(bool running, int value) {
  auto c = std::make_unique<SystemCounter>();
  // Equal ticks make the elapsed time 0, so a counter created paused holds at value until it is
  // played.
  c->StartTick = c->PauseTick = GetTimeMs();
  c->BaseValue = value;
  c->CounterRunning = running;
  return c;
}

}  // namespace

void ClearSystemCounters() {
  for (Entry& e : g_table) {
    e.refs = 0;
    e.counter.reset();
  }
}

int AllocSystemCounter(bool running, int value, int number) {
  if (number == -1) {
    for (int i = 0; i < kSystemCounterCount; ++i) {
      if (g_table[i].refs == 0) {
        g_table[i].counter = NewCounter(running, value);
        g_table[i].refs = 1;
        return i;
      }
    }
    return -1;
  }
  // Any other negative number ends here too: AddRefSystemCounter refuses it with 0, which becomes
  // -1.
  return AddRefSystemCounter(number, running, value) > 0 ? number : -1;
}

int AddRefSystemCounter(int number, bool running, int value) {
  if (number < 0 || number >= kSystemCounterCount) return 0;
  Entry& e = g_table[number];
  // An existing counter ignores running and value; they serve only a new one.
  if (e.counter) return ++e.refs;
  if (e.refs != 0) return 0;
  e.counter = NewCounter(running, value);
  e.refs = 1;
  return 1;
}

int ReleaseSystemCounter(int number) {
  // A dead number also gives 0, so the result does not tell it from a last release.
  if (!Live(number)) return 0;
  Entry& e = g_table[number];
  if (--e.refs <= 0) {
    e.refs = 0;
    e.counter.reset();
  }
  return e.refs;
}

bool IsSystemCounterValid(int number) { return Live(number) != nullptr; }

bool IsSystemCounterRunning(int number) {
  const SystemCounter* c = Live(number);
  return c && c->CounterRunning;
}

int GetSystemCounterValue(int number) {
  const SystemCounter* c = Live(number);
  if (!c) return 0;
  const std::uint32_t end = c->CounterRunning ? GetTimeMs() : c->PauseTick;
  // Started at 1000, paused at 1500 and resumed at 1800, PausedTotal is 300; at 2000 this gives
  // 700.
  const std::uint32_t elapsed = end - c->StartTick - c->PausedTotal;
  // Speed scales the elapsed time but not the base: 700 ms at speed 2 over base 100 gives 1500.
  return static_cast<int>(std::trunc(c->CounterSpeed * static_cast<double>(elapsed))) + c->BaseValue;
}

int ResetSystemCounter(int number, int value) {
  SystemCounter* c = Live(number);
  if (!c) return 0;
  c->BaseValue = value;
  c->PausedTotal = 0;
  c->StartTick = c->PauseTick = GetTimeMs();
  return 1;
}

int SetSystemCounterSpeed(int number, float speed) {
  SystemCounter* c = Live(number);
  if (!c) return 0;
  // Must come before the new speed is stored: the time so far is folded into BaseValue at the old
  // speed.
  ResetSystemCounter(number, GetSystemCounterValue(number));
  c->CounterSpeed = speed;
  return 1;
}

int PlaySystemCounter(int number) {
  SystemCounter* c = Live(number);
  if (!c) return 0;
  if (!c->CounterRunning) {
    // Only a paused counter may add its gap; a second call while running would count running time
    // as pause.
    c->PausedTotal += GetTimeMs() - c->PauseTick;
    c->CounterRunning = true;
  }
  return 1;
}

int PauseSystemCounter(int number) {
  SystemCounter* c = Live(number);
  if (!c) return 0;
  if (c->CounterRunning) {
    c->PauseTick = GetTimeMs();
    c->CounterRunning = false;
  }
  return 1;
}
