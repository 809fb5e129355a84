// Cost of one 720 x 406 movie frame on its way into a segment file: the
// read-back of the back buffer into system memory (the device's own read-back;
// gfx has no asynchronous pixel-buffer path), the conversion into a bottom-up
// 24-bit frame, and the segment write, beside a plain sequential write of the
// same bytes measured in the same run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/figures.h"
#include "platform/gfx/surface.h"
#include "platform/media/dib_frame.h"
#include "platform/media/segment_avi_writer.h"
#include "tests/support/gfx_device.h"
#include "tests/support/temp_home.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 406;
constexpr int kFrames = 300;
constexpr int kRuns = 5;

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

}  // namespace

int main() {
  testsupport::HeadlessDevice device(kWidth, kHeight);
  if (!device.Ok()) {
    std::printf("no headless device\n");
    return 1;
  }
  testsupport::TempDir dir;
  gfx::Surface* back = nullptr;
  device->GetBackBuffer(0, 0, &back);
  gfx::Surface* copy = nullptr;
  device->CreateOffscreenPlainSurface(kWidth, kHeight, back->Desc().format, gfx::pool::kSystemMem, &copy);

  std::vector<double> readback, convert, write, plain;
  for (int run = 0; run < kRuns; ++run) {
    auto writer = media::SegmentAviWriter::Create(dir.Path() / "bench_buf0.avi", kWidth, kHeight, 30);
    double r = 0, c = 0, w = 0;
    media::DibFrame frame;
    for (int k = 0; k < kFrames; ++k) {
      const gfx::Rect rect{0, 0, kWidth, kHeight};
      device->ColorFill(back, &rect, 0xFF000000u | uint32_t(k * 2654435761u >> 8));
      auto t = Clock::now();
      device->GetRenderTargetData(back, copy);
      gfx::LockedRect locked;
      copy->LockRect(&locked, nullptr, gfx::lock::kReadOnly);
      r += Ms(t);
      t = Clock::now();
      media::ConvertToDibFrame({static_cast<const uint8_t*>(locked.bits), kWidth, kHeight, uint32_t(locked.pitch)}, 0,
                               kWidth, kHeight, &frame);
      c += Ms(t);
      copy->UnlockRect();
      t = Clock::now();
      writer->WriteFrame(frame);
      w += Ms(t);
    }
    auto t = Clock::now();
    writer->Close();
    w += Ms(t);

    // The same bytes written plainly, one block per frame.
    t = Clock::now();
    std::FILE* f = std::fopen((dir.Path() / "plain.bin").c_str(), "wb");
    for (int k = 0; k < kFrames && f; ++k) std::fwrite(frame.Pixels(), 1, frame.ImageSize(), f);
    if (f) std::fclose(f);
    const double p = Ms(t);
    readback.push_back(r / kFrames);
    convert.push_back(c / kFrames);
    write.push_back(w / kFrames);
    plain.push_back(p / kFrames);
  }
  copy->Release();
  back->Release();

  const double mb = double(media::DibStride(kWidth)) * kHeight / (1024.0 * 1024.0);
  const auto show = [&](const char* what, const std::vector<double>& runs) {
    const bench::Spread s = bench::SpreadOf(runs);
    std::printf("%-22s %7.3f ms/frame (%.3f .. %.3f)  %8.1f MB/s\n", what, s.median, s.low, s.high,
                mb / (s.median / 1000.0));
  };
  std::printf("movie frame writer, %d x %d, %d frames x %d runs, load %s\n", kWidth, kHeight, kFrames, kRuns,
              bench::LoadAverage().c_str());
  show("read-back", readback);
  show("to bottom-up 24-bit", convert);
  show("segment write", write);
  show("plain write", plain);
  return 0;
}
