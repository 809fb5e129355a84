#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound/device.h"

namespace {

// With an audio device (SDL's dummy driver on a machine without sound) the play
// cursor runs in real time.
TEST(SoundDeviceOutput, play_cursor_advances_on_the_audio_device_clock) {
  auto dev = snd::Device::Open(snd::Device::Output::kAudioDevice);
  ASSERT_NE(dev, nullptr);
  EXPECT_FALSE(dev->DriverName().empty());
  snd::BufferDesc d;
  d.flags = snd::kCapsCtrlVolume;
  d.format = snd::MakePcmFormat(2, 44100, 16);
  d.bytes = d.format.avgBytesPerSec;
  std::unique_ptr<snd::Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(d, &b), snd::Status::kOk);
  b->Play(true);
  uint32_t cursor = 0;
  for (int i = 0; i < 300 && cursor == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b->GetCurrentPosition(&cursor, nullptr);
  }
  EXPECT_GT(cursor, 0u);
}

}  // namespace
