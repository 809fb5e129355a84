#pragma once
// The shared player's test setting: a headless mixer whose frames the test
// pulls, no feeder thread (the test refills the ring), a scripted message
// box, a scratch folder, and helpers that write sound files into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "korvel/media/media_player.h"
#include "platform/sound/device.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace mediatest {

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device = snd::Device::Open(snd::Device::Output::kHeadless);
    ASSERT_TRUE(m_device);
    korvel::SetMediaOutputDevice(m_device.get());
    korvel::SetMediaManualModeForTesting(true);
  }
  void TearDown() override {
    korvel::SetMediaStateObserverForTesting(nullptr);
    CloseMedia();
    korvel::SetMediaOutputDevice(nullptr);
    korvel::SetMediaManualModeForTesting(false);
  }

  // Writes a WAV file of the PCM bytes and returns its path, in the engine's
  // CP932 form as the others below.
  std::string Wav(const char* name, const snd::WaveFormat& format, const std::vector<uint8_t>& data) {
    return Write(name, soundfixtures::Wav(format, data));
  }
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    testsupport::WriteFileBytes(m_dir.Path() / name, std::string(bytes.begin(), bytes.end()));
    return PathOf(name);
  }
  std::string PathOf(const char* name) const { return m_dir.EnginePath(name); }

  // Pulls frames from the mixer (interleaved stereo), refilling the ring
  // every period as the feeder would.
  std::vector<int16_t> Pull(size_t frames, bool refill = true) {
    std::vector<int16_t> out(frames * 2);
    for (size_t at = 0; at < frames;) {
      size_t n = std::min<size_t>(1024, frames - at);
      m_device->Pull(out.data() + at * 2, n);
      if (refill) korvel::RunMediaStreamPass();
      at += n;
    }
    return out;
  }

  std::unique_ptr<snd::Device> m_device;
  testsupport::TempDir m_dir;
  testsupport::MessageBoxScript m_boxes;
};

}  // namespace mediatest
