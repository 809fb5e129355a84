// Milliseconds to repaint one full-width timeline row of dance items (blended
// pairs, badges, a range) at each of the ten zoom values: a row of 500 items,
// a row of 5,000, and a ten-row panel of 500 items a row. Each row is
// scrolled to the same point, inside the 500-item row even at the widest
// zoom, so the two rows show the same items and differ only in those out of
// view. The goals: the ten-row panel within one 60 Hz frame (16.7 ms) at every
// zoom, and the 5,000-item row within 1.5 times the 500-item row. Prints the
// items each row holds and how many were in view. Runs under Qt's offscreen
// platform.
//
// Usage: bench_row_painting [zoom]   (one of the ten zooms only, as a profile
// of it wants; default: all ten)
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/figures.h"
#include "bench/own_home.h"
#include "korvel/resources/korvel_bitmaps.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/rows/row_overlays.h"
#include "korvel/timeline_ui/item_pictures.h"
#include "korvel/timeline_ui/row_painter.h"
#include "platform/ui/font_map.h"

using namespace korvel::timeline;
using namespace korvel::timeline_ui;

namespace {

constexpr int kClientWidth = 1400;
constexpr int kSmallRow = 500;
constexpr int kLargeRow = 5000;
constexpr int kPanelRows = 10;
constexpr int kSpacing = 192;      // ticks from one item's start to the next
constexpr int kItemLength = 160;   // ticks, leaving a blend gap to the next
constexpr int kFirstViewFrame = 3000;
constexpr double kZoomValues[] = {10, 20, 50, 100, 150, 300, 600, 1200, 3000, 6000};

class BenchHost : public RowHost {
 public:
  int BeatGuideMode() const override { return 2; }
  int CurrentPosition() const override { return kFirstViewFrame * 4 + 1000; }
  int ProjectLength() const override { return kLargeRow * kSpacing; }
};

void Fill(CCusCtrlTimeline& row, int items) {
  for (int i = 0; i < items; ++i) {
    DragItem* item = row.InsertNewItemAt(i);
    item->m_Kind = kKindDance;
    item->m_ContentId = -1;
    item->m_Name = "dance";
    item->m_Start = i * kSpacing;
    item->m_Speed = 1.0f;
    item->m_LengthAdjust = kItemLength;
    item->m_Flags = i % 2 == 0 ? item_flags::kBlendOut : item_flags::kBlendIn;
    item->m_BlendStyle = static_cast<uint8_t>(0x14 + (i % 3));
    item->m_Mirror = i % 3 == 0;
    item->m_LeftHand = i % 4;
    item->m_Selected = i % 7 == 0;
  }
  row.SetRange(kFirstViewFrame * 4 + 100, kFirstViewFrame * 4 + 900, true);
}

// The row at the zoom, its first drawn frame at kFirstViewFrame.
void Zoom(CCusCtrlTimeline& row, double scale) {
  row.SetScale(scale);
  row.SetScrollPos(static_cast<int>(kFirstViewFrame * 10 / scale));
}

int ItemsInView(const CCusCtrlTimeline& row) {
  const RowView view = RowViewOf(row, kClientWidth);
  int n = 0;
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const DragItem& item = *row.TimelineItemAt(i);
    const ViewSpan box = PlaceItemBox(view, PlainStart(item), row.ItemLength(&item));
    n += box.visible && box.x + box.width > 0 ? 1 : 0;
  }
  return n;
}

// The painting thread's own CPU time, which a busy shared machine skews less
// than the wall clock.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double MillisecondsOf(const std::vector<CCusCtrlTimeline*>& rows, ItemPaintTools& tools, QImage& image) {
  const double start = ThreadMilliseconds();
  for (const CCusCtrlTimeline* row : rows) PaintRowImage(image, tools, *row, kClientWidth);
  return ThreadMilliseconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswersHelp(argc, argv, "[zoom]")) return 0;
  const bench::OwnHome home;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  korvel::res::RegisterKorvelBitmaps();
  const int runs = bench::Runs(15);
  CEditData edit;
  ItemPictures pictures(edit);
  ItemPaintTools tools{&pictures, ui::MakeFont("ＭＳ Ｐゴシック", 10)};
  TimeBase time;
  BenchHost host;
  std::vector<std::unique_ptr<CCusCtrlTimeline>> panel;
  std::vector<CCusCtrlTimeline*> panelRows;
  for (int r = 0; r < kPanelRows; ++r) {
    panel.push_back(std::make_unique<CCusCtrlTimeline>(time, host));
    panel.back()->SetIdentity(kKindDance, 0, r);
    Fill(*panel.back(), kSmallRow);
    panelRows.push_back(panel.back().get());
  }
  CCusCtrlTimeline large(time, host);
  large.SetIdentity(kKindDance, 0, 0);
  Fill(large, kLargeRow);
  const std::vector<CCusCtrlTimeline*> small{panelRows.front()}, big{&large};
  QImage image(kClientWidth + kRowBitmapExtraWidth, kItemStripHeight, QImage::Format_RGB32);
  MillisecondsOf(big, tools, image);  // pictures made and cached

  std::printf("row repaint (thread CPU time), %d px wide, rows of %d and %d dance items, a panel of %d x %d; "
              "load %s\n",
              kClientWidth, small.front()->GetItemCount(), large.GetItemCount(), kPanelRows,
              panelRows.front()->GetItemCount(), bench::LoadAverage().c_str());
  std::printf("%6s %7s %7s %22s %22s %7s %22s\n", "zoom", "scale", "in view", "500 items ms (lo..hi)",
              "5,000 items ms (lo..hi)", "ratio", "ten rows ms (lo..hi)");
  const double onlyZoom = argc > 1 ? std::atof(argv[1]) : 0;
  for (double zoom : kZoomValues) {
    if (onlyZoom > 0 && zoom != onlyZoom) continue;
    const double scale = zoom / 10;
    for (CCusCtrlTimeline* row : panelRows) Zoom(*row, scale);
    Zoom(large, scale);
    std::vector<double> one, many, ten;
    for (int run = 0; run < runs; ++run) {
      one.push_back(MillisecondsOf(small, tools, image));
      many.push_back(MillisecondsOf(big, tools, image));
      ten.push_back(MillisecondsOf(panelRows, tools, image));
    }
    const bench::Spread a = bench::SpreadOf(one), b = bench::SpreadOf(many), c = bench::SpreadOf(ten);
    std::printf("%6.0f %7.1f %7d %7.2f (%5.2f..%6.2f) %7.2f (%5.2f..%6.2f) %7.2f %7.2f (%5.2f..%6.2f)\n", zoom,
                scale, ItemsInView(large), a.median, a.low, a.high, b.median, b.low, b.high,
                a.median > 0 ? b.median / a.median : 0.0, c.median, c.low, c.high);
  }
  return 0;
}
