// Milliseconds to repaint one full-width timeline row of 200 dance items
// (blended pairs, badges, a range) at each of the ten zoom values, and ten
// such rows, as a ten-row panel repaints them. The goal: a ten-row panel
// within one 60 Hz frame (16 ms). Runs under Qt's offscreen platform.
#include <QApplication>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench/figures.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "korvel/timeline_ui/row_painter.h"
#include "platform/ui/font_map.h"
#include "tests/support/temp_home.h"

using namespace korvel::timeline;
using namespace korvel::timeline_ui;

namespace {

constexpr int kClientWidth = 1400;
constexpr int kItems = 200;
constexpr int kRuns = 15;
constexpr double kZoomValues[] = {10, 20, 50, 100, 150, 300, 600, 1200, 3000, 6000};

class BenchHost : public RowHost {
 public:
  int BeatGuideMode() const override { return 2; }
  int CurrentPosition() const override { return 1000; }
};

void Fill(CCusCtrlTimeline& row) {
  for (int i = 0; i < kItems; ++i) {
    DragItem* item = row.InsertNewItemAt(i);
    item->m_Kind = kKindDance;
    item->m_ContentId = -1;
    item->m_Name = "dance";
    item->m_Start = i * 48;
    item->m_Speed = 1.0f;
    item->m_LengthAdjust = 40;
    item->m_Flags = i % 2 == 0 ? item_flags::kBlendOut : item_flags::kBlendIn;
    item->m_BlendStyle = static_cast<uint8_t>(0x14 + (i % 3));
    item->m_Mirror = i % 3 == 0;
    item->m_LeftHand = i % 4;
    item->m_Selected = i % 7 == 0;
  }
  row.SetRange(100, 900, true);
}

// The painting thread's own CPU time, which a busy shared machine skews less
// than the wall clock.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double MillisecondsOf(int rows, ItemPaintTools& tools, const CCusCtrlTimeline& row, QImage& image) {
  const double start = ThreadMilliseconds();
  for (int r = 0; r < rows; ++r) PaintRowImage(image, tools, row, kClientWidth);
  return ThreadMilliseconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testsupport::TempHome home;
  korvel::res::RegisterKorvelBitmaps();
  CEditData edit;
  ItemPictures pictures(edit);
  ItemPaintTools tools{&pictures, ui::MakeFont("ＭＳ Ｐゴシック", 10)};
  TimeBase time;
  BenchHost host;
  CCusCtrlTimeline row(time, host);
  row.SetIdentity(kKindDance, 0, 0);
  Fill(row);
  QImage image(kClientWidth + kRowBitmapExtraWidth, kItemStripHeight, QImage::Format_RGB32);
  MillisecondsOf(1, tools, row, image);  // pictures made and cached

  std::printf("row repaint (thread CPU time), %d px wide, %d dance items; load %s\n", kClientWidth, kItems,
              bench::LoadAverage().c_str());
  std::printf("%6s %8s %26s %26s\n", "zoom", "scale", "one row ms (low..high)", "ten rows ms (low..high)");
  for (double zoom : kZoomValues) {
    const double scale = zoom / 10;
    row.SetScale(scale);
    row.SetScrollPos(0);
    std::vector<double> one, ten;
    for (int run = 0; run < kRuns; ++run) {
      one.push_back(MillisecondsOf(1, tools, row, image));
      ten.push_back(MillisecondsOf(10, tools, row, image));
    }
    const bench::Spread a = bench::SpreadOf(one), b = bench::SpreadOf(ten);
    std::printf("%6.0f %8.1f %10.2f (%5.2f..%6.2f) %10.2f (%5.2f..%6.2f)\n", zoom, scale, a.median, a.low, a.high,
                b.median, b.low, b.high);
  }
  return 0;
}
