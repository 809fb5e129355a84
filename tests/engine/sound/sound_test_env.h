#pragma once
// A started sound module in manual mode for each test: the mixer runs headless
// (frames move only when the test pulls them) and the streaming passes run when
// the test says, a quarter second of sound apart, as the thread would run them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sound/sound_slot.h"
#include "engine/sound/sound_system.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

class SoundSystemTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a fixture file into the test's folder; returns its path in the
  // engine's CP932 form.
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes);
  // The engine's CP932 form of a path in the test's folder.
  std::string PathIn(const std::string& name) const;
  // Mixed frames (interleaved stereo) without streaming passes.
  std::vector<int16_t> Pull(size_t frames);
  // Mixed frames, with a streaming pass after every quarter second.
  std::vector<int16_t> PullStreaming(size_t frames);
  // Pulls (with passes) until the slot stops, at most maxFrames; the frames mixed.
  std::vector<int16_t> PullUntilStopped(short slot, size_t maxFrames);

  // The frames of a stereo 16-bit sound at 44.1 kHz as the mixer gives them.
  static std::vector<int16_t> AsMixed(const std::vector<int16_t>& pcm, uint16_t channels);

  testsupport::TempDir m_dir;
};

// Index of the first differing sample, or -1 when b starts with a.
long FirstMismatch(const std::vector<int16_t>& got, size_t gotFrom, const std::vector<int16_t>& want, size_t wantFrom,
                   size_t count);
