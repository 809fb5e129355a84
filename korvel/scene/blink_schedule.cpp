/*
 * Keeps a list of blink start frames per character in file-level state: GenerateBlinkSchedule
 * replaces it, the queries read it. Before generation and after FreeBlinkSchedule the list is
 * empty and no frame is a blink. Characters out of range are ignored or read as empty.
 */
#include "korvel/scene/blink_schedule.h"

#include <algorithm>
#include <cstddef>

#include "korvel/scene/scene_limits.h"

namespace korvel {

namespace {

constexpr int64_t kTriesStep = 2;
constexpr int64_t kAfterBlinkJump = 40;
constexpr int64_t kSecondBlinkDelay = 4;

std::vector<int32_t> g_schedules[kSceneCharacterCount];
const std::vector<int32_t> kNoSchedule;

bool IsCharacter(int c) { return c >= 0 && c < kSceneCharacterCount; }

// The schedule draws from its own generator with the C runtime's sequence
// (state x 214013 + 2531011, bits 16..30), so that drawing a schedule neither
// depends on nor disturbs anyone else's random numbers.
class BlinkRandom {
 public:
  explicit BlinkRandom(uint32_t seed) : m_state(seed) {}
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

 private:
  uint32_t m_state;
};

}  // namespace

void GenerateBlinkSchedule(int character, int32_t a, int32_t b, uint32_t seed) {
  if (!IsCharacter(character)) return;
  std::vector<int32_t>& blinks = g_schedules[character];
  blinks.clear();
  // Unsigned arithmetic: the seed wraps instead of overflowing.
  BlinkRandom random(seed + static_cast<uint32_t>(character) * 5u +
                     static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  // A length below 2, negative ones included, gives no tries and leaves the list empty.
  const int64_t length = std::min(b, kBlinkScheduleMaxFrames);
  const int64_t tries = length / 2;
  blinks.reserve(static_cast<size_t>(std::clamp<int64_t>(tries, 2, 4096)));
  int64_t offset = 0;
  for (int64_t step = 0; step < tries; ++step) {
    if (random.Next() % 6 == 0) {
      blinks.push_back(static_cast<int32_t>(a + offset));
      if (random.Next() % 4 == 0) blinks.push_back(static_cast<int32_t>(a + offset + kSecondBlinkDelay));
      // The normal step is added as well, so after a blink at offset 10 the next try is at 52.
      offset += kAfterBlinkJump;
      if (offset > length) break;
    }
    offset += kTriesStep;
  }
}

int32_t IsBlinkFrame(int character, int32_t frame) {
  if (!IsCharacter(character)) return 0;
  for (int32_t s : g_schedules[character]) {
    // The sum is taken in 64 bits so that a start near the int32 limit cannot overflow.
    if (frame >= s && static_cast<int64_t>(frame) < static_cast<int64_t>(s) + kBlinkFrames) return 1;
  }
  return 0;
}

void FreeBlinkSchedule(int character) {
  // Swapping with an empty vector also gives back the memory, which clear() would keep.
  if (IsCharacter(character)) std::vector<int32_t>().swap(g_schedules[character]);
}

// The reference is to the live list, so the next generation changes what the caller sees.
const std::vector<int32_t>& GetBlinkSchedule(int character) {
  return IsCharacter(character) ? g_schedules[character] : kNoSchedule;
}

}  // namespace korvel
