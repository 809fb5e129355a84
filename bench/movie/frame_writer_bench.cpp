// Cost of one 720 x 406 movie frame on its way into a segment file: the
// read-back of the back buffer into memory (the device's ReadSurface, as the
// movie run takes a frame that was not presented; gfx has no asynchronous
// pixel-buffer path), the conversion into a bottom-up
// 24-bit frame, and the segment write, beside a plain sequential write of the
// same bytes measured in the same run.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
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

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "(no arguments)")) return 0;
  const bench::OwnHome home;
  testsupport::HeadlessDevice device(kWidth, kHeight);
  if (!device.Ok()) {
    std::printf("no headless device\n");
    return 1;
  }
  testsupport::TempDir dir;
  gfx::Surface* back = nullptr;
  device->GetBackBuffer(0, 0, &back);

  std::vector<double> readback, convert, write, plain;
  for (int run = 0; run < kRuns; ++run) {
    auto writer = media::SegmentAviWriter::Create(dir.Path() / "bench_buf0.avi", kWidth, kHeight, 30);
    double r = 0, c = 0, w = 0;
    media::DibFrame frame;
    for (int k = 0; k < kFrames; ++k) {
      const gfx::Rect rect{0, 0, kWidth, kHeight};
      device->ColorFill(back, &rect, 0xFF000000u | uint32_t(k * 2654435761u >> 8));
      auto t = Clock::now();
      gfx::Image image;
      device->ReadSurface(back, &image);
      r += Ms(t);
      t = Clock::now();
      media::ConvertToDibFrame({image.bgra.data(), kWidth, kHeight, uint32_t(kWidth * 4)}, 0, kWidth, kHeight, &frame);
      c += Ms(t);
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
