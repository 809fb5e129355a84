/*
 * Runs one input through two BMP paths: ParseBmp with DecodeBmp, then a CDIB loaded from the same
 * bytes and drawn to a canvas that adds up every pixel it is handed.
 */
#include "tests/fuzz/bmp/fuzz_entries.h"

#include "platform/d3dx/bmp_file.h"
#include "korvel/image/dib.h"
#include "platform/os/message_box.h"

namespace {

// Counts the pixels drawn, so the decoded picture is read in full.
class SummingCanvas : public DibCanvas {
 public:
  int DrawPixels(int, int, int width, int height, const uint32_t* pixels) override {
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) sum += pixels[i];
    return height;
  }
  uint64_t sum = 0;
};

}  // namespace

int FuzzBmpImage(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDOK; });
    return true;
  }();
  (void)quiet;
  d3dx::BmpLayout layout;
  if (d3dx::ParseBmp(data, size, &layout) == d3dx::BmpError::kNone) {
    const std::vector<uint32_t> pixels = d3dx::DecodeBmp(data, size, layout);
    // A wrong pixel count alone would touch no bad memory here, so the trap turns it into a crash
    // the fuzzer can see.
    if (pixels.size() != static_cast<size_t>(layout.width) * layout.height) __builtin_trap();
  }
  CDIB dib;
  dib.LoadFromMemory(data, static_cast<uint32_t>(size));
  SummingCanvas canvas;
  dib.Draw(&canvas, 0, 0, true);
  return 0;
}
