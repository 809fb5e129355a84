// Mixer cost: 32 looping one-second buffers (half at the mix rate, half
// resampled, mono and stereo, 8 and 16 bit) mixed for 60 s of audio in device
// periods. Prints the processor time per second of audio and its share of one core.
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/own_home.h"
#include "platform/sound/device.h"
#include "platform/sound/sound_limits.h"

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  auto device = snd::Device::Open(snd::Device::Output::kHeadless);
  std::vector<std::unique_ptr<snd::Buffer>> buffers;
  for (int i = 0; i < 32; ++i) {
    snd::BufferDesc d;
    d.flags = snd::kCapsCtrlVolume | snd::kCapsCtrlFrequency;
    uint16_t channels = (i % 4 < 2) ? 2 : 1;
    uint16_t bits = (i % 8 < 6) ? 16 : 8;
    d.format = snd::MakePcmFormat(channels, 44100, bits);
    d.bytes = d.format.avgBytesPerSec;
    std::unique_ptr<snd::Buffer> b;
    if (device->CreateBuffer(d, &b) != snd::Status::kOk) return 1;
    if (i % 2) b->SetFrequency(22050 + 1000 * i);
    b->SetVolume(-600);
    b->Play(true);
    buffers.push_back(std::move(b));
  }
  const int seconds = 60;
  std::vector<int16_t> out(snd::kMixPeriodFrames * 2);
  size_t periods = size_t(seconds) * snd::kMixRate / snd::kMixPeriodFrames;
  // Processor time of this process, so other load on the machine does not count.
  auto cpu = [] {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
  };
  double start = cpu();
  for (size_t p = 0; p < periods; ++p) device->Pull(out.data(), snd::kMixPeriodFrames);
  double spent = cpu() - start;
  double audio = double(periods) * snd::kMixPeriodFrames / snd::kMixRate;
  std::printf("mixer: 32 playing buffers, %.1f s of audio mixed in %.3f s\n", audio, spent);
  std::printf("mixer: %.3f ms per second of audio = %.3f %% of one core\n", spent / audio * 1000.0,
              spent / audio * 100.0);
  return 0;
}
