/*
 * Runs the sound module for one test at a time without a live device or thread, and hands the
 * mixed samples to the test. Manual mode is switched on before the module starts and off after it
 * has shut down. Pull takes samples from the mixer, PullStreaming adds the streaming passes that
 * refill it, and PullUntilStopped repeats that while the slot plays.
 */
#include "tests/engine/sound/sound_test_env.h"

#include "platform/sound/device.h"
#include "tests/support/temp_home.h"
#include "platform/os/cp932.h"

namespace {
constexpr size_t kQuarter = 44100 / 4;
}

void SoundSystemTest::SetUp() {
  SetSoundManualModeForTesting(true);
  ASSERT_EQ(InitSoundSystem(nullptr), S_OK);
}

void SoundSystemTest::TearDown() {
  ShutdownSoundSystem();
  SetSoundManualModeForTesting(false);
}

std::string SoundSystemTest::File(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto path = m_dir.Path() / name;
  testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
  return PathIn(name);
}

std::string SoundSystemTest::PathIn(const std::string& name) const {
  return os::Utf8ToCp932Path((m_dir.Path() / name).string());
}

std::vector<int16_t> SoundSystemTest::Pull(size_t frames) {
  std::vector<int16_t> out(frames * 2);
  GetSoundDeviceForTesting()->Pull(out.data(), frames);
  return out;
}

std::vector<int16_t> SoundSystemTest::PullStreaming(size_t frames) {
  std::vector<int16_t> out;
  while (frames) {
    size_t n = std::min(frames, kQuarter);
    std::vector<int16_t> part = Pull(n);
    out.insert(out.end(), part.begin(), part.end());
    // The last, shorter piece gets its pass too: 12000 frames go as 11025 and 975, with two
    // passes.
    RunSoundStreamPass();
    frames -= n;
  }
  return out;
}

std::vector<int16_t> SoundSystemTest::PullUntilStopped(short slot, size_t maxFrames) {
  std::vector<int16_t> out;
  // The limit is tested only between quarters, so a maxFrames of 12000 can give back 22050 frames.
  while (out.size() / 2 < maxFrames && IsSoundPlaying(slot)) {
    std::vector<int16_t> part = PullStreaming(kQuarter);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

std::vector<int16_t> SoundSystemTest::AsMixed(const std::vector<int16_t>& pcm, uint16_t channels) {
  if (channels == 2) return pcm;
  std::vector<int16_t> out;
  for (int16_t s : pcm) {
    out.push_back(s);
    out.push_back(s);
  }
  return out;
}

long FirstMismatch(const std::vector<int16_t>& got, size_t gotFrom, const std::vector<int16_t>& want, size_t wantFrom,
                   size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // Running off either vector counts as a mismatch, so a result that is too short can't pass as
    // equal.
    if (gotFrom + i >= got.size() || wantFrom + i >= want.size()) return long(i);
    if (got[gotFrom + i] != want[wantFrom + i]) return long(i);
  }
  return -1;
}
