// The system counter table.
#include "engine/model/mesh/clock/system_counter.h"

#include <memory>

#include "engine/limits.h"
#include "engine/util/frame_timer.h"

namespace {

struct SystemCounter {
  std::uint32_t StartTick = 0;
  std::uint32_t PauseTick = 0;
  std::int32_t BaseValue = 0;
  bool CounterRunning = false;
};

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
  return AddRefSystemCounter(number, running, value) > 0 ? number : -1;
}

int AddRefSystemCounter(int number, bool running, int value) {
  if (number < 0 || number >= kSystemCounterCount) return 0;
  Entry& e = g_table[number];
  if (e.counter) return ++e.refs;
  if (e.refs != 0) return 0;
  e.counter = NewCounter(running, value);
  e.refs = 1;
  return 1;
}

int ReleaseSystemCounter(int number) {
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
  return static_cast<int>(end - c->StartTick) + c->BaseValue;
}
