/*
 * Holds the one current voice of the process: its waveform, its segments and the table through
 * which others see them. The waveform must be set before GenerateRandomVoiceSegments, which takes
 * the number of segments and the random seed from it. There is no locking around this shared
 * state.
 */
#include "korvel/media/voice_segments.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "korvel/media/lip_sync_host.h"
#include "korvel/media/kana_mouth_shape.h"
#include "korvel/media/media_limits.h"
#include "platform/os/crt_rand.h"

namespace {

std::vector<VoiceSegment> g_segments;
VoiceSegmentTable g_table{0, nullptr};

uint8_t* g_waveform = nullptr;
int32_t g_waveformLength = 0;
bool g_voiceLoaded = false;

// Candidate segments per 100 waveform points (one second).
constexpr int32_t kCandidatesPerSecond = 20;

}  // namespace

VoiceSegmentTable* GetVoiceSegmentTable() { return &g_table; }

void FreeVoiceSegments() {
  g_segments.clear();
  g_segments.shrink_to_fit();
  // The table points into g_segments, so it must be reset once that storage is gone.
  g_table = {0, nullptr};
  korvel::GetLipSyncHost().ClearVoiceLists();
}

void GenerateRandomVoiceSegments() {
  const int32_t n = g_waveformLength;
  if (!g_waveform || n <= 0) return;
  FreeVoiceSegments();
  // Whole seconds only: 250 points give 2 * 20 = 40 candidates, and fewer than 100 points give
  // none.
  const int32_t count = n / int32_t(korvel::kVoicePointsPerSecond) * kCandidatesPerSecond;
  VoiceSegment* out = korvel::AllocateVoiceSegments(count);
  const uint8_t* p = g_waveform;
  // Seeding from the waveform gives the same voice the same sequence of random numbers. The
  // highest index, (n / 4) * 2, stays below n.
  os::Srand(unsigned(p[0] + p[n / 4] + p[(n / 4) * 2]) * unsigned(n));
  korvel::LipSyncHost& host = korvel::GetLipSyncHost();
  const int ticksPerFrame = std::max(1, host.TicksPerFrame());
  int32_t frame = host.BgmStartTicks() / ticksPerFrame;
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (os::Rand() % 4 == 0) {
      int32_t length = os::Rand() % 6 + 2;
      // About one candidate in four becomes a segment of 2 to 7 frames. The rest of the table
      // stays zeroed, as its count is that of the candidates.
      out[written++] = {frame, length, 1.0f, uint8_t(kMouthA), 1};
      // With the step below, a segment at frame 10 of length 4 puts the next candidate at frame
      // 17.
      frame += length + 2;
    }
    ++frame;
  }
}

void ReleaseVoiceData() {
  korvel::SetVoiceWaveform(nullptr, 0);
  FreeVoiceSegments();
  g_voiceLoaded = false;
}

int IsVoiceDataAbsent() { return g_voiceLoaded ? 0 : 1; }

const uint8_t* GetVoiceWaveform(int32_t* length) {
  if (length) *length = g_waveform ? g_waveformLength : 0;
  return g_waveform;
}

namespace korvel {

void SetVoiceWaveform(uint8_t* points, int32_t length) {
  // Takes ownership of points, which must come from malloc and must not be the buffer already
  // held.
  std::free(g_waveform);
  g_waveform = points;
  g_waveformLength = points ? std::max(length, 0) : 0;
}

VoiceSegment* AllocateVoiceSegments(int32_t count) {
  g_segments.resize(size_t(std::max(count, 0)));
  // resize keeps elements that were already there, so the whole array is cleared.
  if (!g_segments.empty()) std::memset(g_segments.data(), 0, g_segments.size() * sizeof(VoiceSegment));
  g_table = {int32_t(g_segments.size()), g_segments.empty() ? nullptr : g_segments.data()};
  return g_table.segments;
}

void SetVoiceLoaded(bool loaded) { g_voiceLoaded = loaded; }
bool IsVoiceLoaded() { return g_voiceLoaded; }

// Points are unsigned with silence at 128. A largest distance of 64 gives a gain of 2.0, and a
// full swing to 0 gives 1.0.
double VoiceWaveformGain(const uint8_t* points, int32_t length) {
  int peak = 0;
  for (int32_t i = 0; points && i < length; ++i) peak = std::max(peak, std::abs(int(points[i]) - 128));
  // A silent voice has no peak to scale to; the mouth then moves as recorded.
  return peak == 0 ? 1.0 : 128.0 / peak;
}

}  // namespace korvel
