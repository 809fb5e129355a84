#pragma once
// Compiling a start's shaders ahead: worker threads, each on a context of its
// own (egl_context.h WorkerContext), replay the links and draws of a
// start-draws list (start_draws.h, draw_replay.h) while the program goes on
// loading and drawing. The driver keeps what they compile in its on-disk
// shader cache, where the program's own links and first draws then find it.
// The program's thread never waits for them. A start whose shader cache
// already holds all of it (warm_up_stamp.h) makes no worker context at all.
#include <cstdint>
#include <filesystem>

namespace gfx {

// The workers a warm-up runs at most. Fewer leave the character's last
// variants to its first frame; more slow the program's own start (its GLSL
// compiles and its buffers' set-up) more than they gain: on 15 processors
// four drew a first start's character ~150 ms later than six, and twelve
// ended the engine's start ~40 ms later.
inline constexpr uint32_t kMaxWarmUpWorkers = 6;

// Starts replaying the list in the file on `workers` threads (at least one,
// at most kMaxWarmUpWorkers) and returns at once; a missing or malformed
// file replays nothing. Does nothing while a warm-up runs.
void StartDrawWarmUp(const std::filesystem::path& list, uint32_t workers);
// The number of workers for this machine: one processor is left to the
// program's own thread.
uint32_t DefaultWarmUpWorkers();
// Ends the warm-up: each worker stops after the entry it replays, and the
// call returns once every worker has destroyed its context. Must come before
// the process's GL context and display go (the device's teardown calls it).
void StopDrawWarmUp();
// Waits until every entry has been replayed (for tests and benchmarks; the
// programs never wait).
void WaitForDrawWarmUp();

struct WarmUpCounts {
  uint32_t entries = 0;   // in the list
  uint32_t replayed = 0;  // replayed without an error
  uint32_t failed = 0;    // refused by the driver or not set up
};
// What the last warm-up did (complete once WaitForDrawWarmUp returned).
WarmUpCounts LastWarmUpCounts();

}  // namespace gfx
