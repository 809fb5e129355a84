// The row's mapping between ticks and pixels, the grid and numbers it paints,
// where its item boxes, blend zones, fade bands and range land, and the
// blend zones' marker pictures.
#include "korvel/timeline/rows/row_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "engine/scene/content_tables.h"
#include "korvel/timeline/rows/row_grid.h"
#include "korvel/timeline/rows/row_overlays.h"
#include "korvel/timeline/rows/timeline_row.h"

namespace korvel::timeline {
namespace {

RowView View(double scale, int scroll = 0, int clientWidth = 280, int endMark = 100000, int f = 4) {
  RowView view;
  view.ticksPerFrame = f;
  view.scroll = scroll;
  view.scale = scale;
  view.endMark = endMark;
  view.clientWidth = clientWidth;
  return view;
}

std::vector<int> FrameLineXs(const std::vector<GridLine>& lines, uint32_t color) {
  std::vector<int> xs;
  for (const GridLine& l : lines)
    if (l.x0 == l.x1 && l.y0 == 30 && l.color == color) xs.push_back(l.x0);
  return xs;
}

TEST(RowMapping, PixelsAndTicksMapBothWaysAsTheRowSeesThem) {
  struct Case {
    int f, scroll;
    double scale;
    int rowX, ticks;
  };
  const Case toTime[] = {
      {4, 0, 1, 162, 0},   {4, 0, 1, 161, 0},   {4, 0, 1, 122, -4},  {4, 0, 1, 202, 4},
      {4, 0, 1, 1362, 120}, {4, 10, 2, 202, 16}, {5, 0, 30, 202, 150}, {2, 25, 1, 162, 5},
  };
  for (const Case& c : toTime) EXPECT_EQ(PixelToTime(c.f, c.scroll, c.scale, c.rowX), c.ticks) << c.rowX;

  // Frame 30 at scale 1 is drawing x 1200; as a tick length, 120 ticks are
  // 1200 pixels at scale 1 and 600 at scale 2; scrolled by 10 frames, 400
  // pixels less.
  EXPECT_EQ(TimeToPixel(4, 0, 1, 30, false), 1200);
  EXPECT_EQ(TimeToPixel(4, 0, 2, 120, true), 600);
  EXPECT_EQ(TimeToPixel(4, 100, 1, 30, false), 800);
  EXPECT_DOUBLE_EQ(TimeToPixelReal(4, 0, 30, 4, true), 40.0 / 30);
  EXPECT_EQ(TicksToViewX(View(1), 120, true), 1200);
  EXPECT_EQ(TicksToViewX(View(1, 100), 120, true), 800);
  EXPECT_EQ(TicksToViewX(View(2, 100), 120, true), 200);
  // A zoom that is not positive maps everything to 0 rather than dividing by it.
  EXPECT_EQ(TimeToPixel(4, 0, 0, 30, false), 0);
  EXPECT_EQ(TicksToViewX(View(0), 120, true), 0);

  // At every zoom, the tick under a pixel maps back onto that pixel or just
  // left of it (less than one tick's width).
  for (double scale : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
    const RowView view = View(scale, 37);
    const double tickWidth = 40 / (scale * 4);
    for (int x = 162; x < 900; x += 7) {
      const int back = TicksToViewX(view, PixelToTime(4, 37, scale, x), true) + 162;
      EXPECT_LE(back, x) << scale << " " << x;
      EXPECT_GE(back, x - tickWidth - 1) << scale << " " << x;
    }
  }
}

TEST(RowGrid, FrameLinesAreThinnedByZoomAndGreyFromTheEndFrame) {
  // Scale 1: a line every 40 pixels over the image (client 280 + 120).
  std::vector<int> expected;
  for (int x = 0; x < 400; x += 40) expected.push_back(x);
  EXPECT_EQ(FrameLineXs(PlanGridLines(View(1), {}), row_colors::kLine), expected);
  // Scale 2: every 20 pixels.
  expected.clear();
  for (int x = 0; x < 400; x += 20) expected.push_back(x);
  EXPECT_EQ(FrameLineXs(PlanGridLines(View(2), {}), row_colors::kLine), expected);
  // Scale 15: every third frame, 8 pixels apart.
  const std::vector<int> fifteen = FrameLineXs(PlanGridLines(View(15), {}), row_colors::kLine);
  ASSERT_GE(fifteen.size(), 3u);
  EXPECT_EQ(fifteen[1] - fifteen[0], 8);
  // Scale 30: lines 1.33 pixels apart land only on even pixels, never twice.
  const std::vector<int> thirty = FrameLineXs(PlanGridLines(View(30), {}), row_colors::kLine);
  EXPECT_TRUE(std::all_of(thirty.begin(), thirty.end(), [](int x) { return x % 2 == 0; }));
  EXPECT_EQ(std::set<int>(thirty.begin(), thirty.end()).size(), thirty.size());
  // Scale 60: every 30th frame, 20 pixels apart.
  const std::vector<int> sixty = FrameLineXs(PlanGridLines(View(60), {}), row_colors::kLine);
  ASSERT_GE(sixty.size(), 2u);
  EXPECT_EQ(sixty[1] - sixty[0], 20);

  // End mark 50 (frame 5): frames 0..4 black, 5 onwards grey.
  const std::vector<GridLine> ended = PlanGridLines(View(1, 0, 280, 50), {});
  EXPECT_EQ(FrameLineXs(ended, row_colors::kLine), (std::vector<int>{0, 40, 80, 120, 160}));
  EXPECT_EQ(FrameLineXs(ended, row_colors::kPastEnd), (std::vector<int>{200, 240, 280, 320, 360}));
  // Two horizontal lines frame the strip.
  EXPECT_EQ(ended[0], (GridLine{0, 0, 400, 0, row_colors::kLine}));
  EXPECT_EQ(ended[1], (GridLine{0, 41, 400, 41, row_colors::kLine}));
}

TEST(RowGrid, ScrollingStartsTheGridAtTheFirstVisibleFrame) {
  EXPECT_EQ(FirstVisibleFrame(View(1, 100)), 10);
  EXPECT_EQ(FirstVisibleFrame(View(2, 100)), 20);
  const std::vector<int> xs = FrameLineXs(PlanGridLines(View(1, 100), {}), row_colors::kLine);
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.front(), 0);
}

TEST(RowGrid, NumbersFollowTheZoomAndTheEnd) {
  // Scale 2: numbers on every second frame, 40 pixels apart.
  std::vector<GridNumber> n = PlanGridNumbers(View(2), {});
  ASSERT_GE(n.size(), 3u);
  EXPECT_EQ(n[0], (GridNumber{0, 20, "0", row_colors::kLine}));
  EXPECT_EQ(n[1], (GridNumber{40, 20, "2", row_colors::kLine}));

  // Scale 60: whole seconds, labelled every 60 frames and never twice. The
  // grid starts a few pixels in (f x s / 40 frames), as the row draws it.
  EXPECT_EQ(FirstVisibleFrame(View(60)), 6);
  n = PlanGridNumbers(View(60, 0, 1000), {});
  std::vector<std::string> texts;
  for (const GridNumber& g : n) texts.push_back(g.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24",
                                             "26", "28", "30", "32", "34", "36", "38", "40", "42", "44", "46",
                                             "48", "50", "52", "54", "56"}));
  EXPECT_EQ(n[0].x, 40);  // frame 60

  // The end frame's number is still black; the next one is grey.
  n = PlanGridNumbers(View(1, 0, 280, 50), {});
  ASSERT_GE(n.size(), 7u);
  EXPECT_EQ(n[5].text, "5");
  EXPECT_EQ(n[5].color, row_colors::kLine);
  EXPECT_EQ(n[6].color, row_colors::kPastEnd);
}

TEST(RowGrid, BeatGuidesReplaceOrJoinTheFrameLines) {
  // 120 beats per minute at 30 frames per second: a beat every 15 frames,
  // two beats to the bar.
  const BeatGuides beatsOnly{beat_guide::kBeatsOnly, 120, 2};
  const std::vector<GridLine> lines = PlanGridLines(View(1, 0, 1200), beatsOnly);
  EXPECT_TRUE(FrameLineXs(lines, row_colors::kLine) == (std::vector<int>{600}));  // beat 1, a beat line
  ASSERT_EQ(lines.size(), 2u + 2u);                                              // beats 1 and 2
  EXPECT_EQ(lines[3], (GridLine{1200, 20, 1200, 50, row_colors::kLine}));        // beat 2 starts bar 1
  const std::vector<GridNumber> numbers = PlanGridNumbers(View(1, 0, 1200), beatsOnly);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], (GridNumber{600, 20, "1", row_colors::kLine}));
  EXPECT_EQ(numbers[1], (GridNumber{1200, 5, "1", row_colors::kLine}));

  // The additional mode keeps every frame line and adds green beat lines.
  const std::vector<GridLine> added = PlanGridLines(View(1, 0, 1200), {beat_guide::kAdditional, 120, 2});
  EXPECT_EQ(FrameLineXs(added, row_colors::kLine).size(), 33u);
  EXPECT_EQ(FrameLineXs(added, row_colors::kBeatGuide), (std::vector<int>{600}));

  // A tempo so fast that a beat is shorter than a frame still gives one beat
  // per frame instead of a division by zero; a tempo of 0 gives no beats.
  EXPECT_EQ(BeatFrames(999, 4), 1);
  EXPECT_EQ(BeatFrames(100000, 4), 1);
  EXPECT_EQ(BeatFrames(0, 4), 0);
  EXPECT_EQ(PlanGridLines(View(1), {beat_guide::kBeatsOnly, 0, 1}).size(), 2u);
  EXPECT_TRUE(PlanGridNumbers(View(1), {beat_guide::kBeatsOnly, 0, 0}).empty());
}

TEST(RowSpans, ItemBoxesAreClippedAtTheViewEdges) {
  struct Case {
    double scale;
    int scroll, start, length;
    ViewSpan expected;
  };
  const Case cases[] = {
      {1, 0, 40, 80, {400, 800, 0, true}},      // on frames: 10 px a tick
      {1, 0, 42, 80, {420, 800, 0, true}},      // a start off its frame adds the remainder's pixels
      {30, 0, 40, 4, {13, 2, 0, true}},         // 1.33 px rounds up to 2
      {1, 100, 20, 100, {0, 800, 200, true}},   // starts left of the view: from 0, narrower
      {1, 0, 0, 400, {0, 1000, 0, true}},       // wider than the window: window-wide
      {1, 0, 120, 40, {1200, 400, 0, false}},   // right of the window
      {1, 100, 0, 20, {0, -200, 400, false}},   // wholly left of the view
      {1, 0, 100, 0, {1000, 0, 0, true}},       // an empty item is still placed
  };
  for (const Case& c : cases) {
    RowView view = View(c.scale, c.scroll, 1000);
    const ViewSpan s = PlaceItemBox(view, c.start, c.length);
    EXPECT_EQ(s.x, c.expected.x) << c.start;
    EXPECT_EQ(s.width, c.expected.width) << c.start;
    EXPECT_EQ(s.clip, c.expected.clip) << c.start;
    EXPECT_EQ(s.visible, c.expected.visible) << c.start;
  }
  // A window narrower than one pixel still shows a 1-pixel box.
  EXPECT_EQ(PlaceItemBox(View(1, 0, 0), 0, 40).width, 1);
}

TEST(RowSpans, FadeBandsAndTheRangeAreClippedAndLimited) {
  const RowView view = View(1, 100, 500);  // scrolled by 400 px
  ViewSpan fade = PlaceFadeRegion(view, 20, 60);
  EXPECT_EQ(fade.x, 0);
  EXPECT_EQ(fade.width, 200);
  EXPECT_EQ(fade.clip, 200);
  EXPECT_TRUE(fade.visible);
  EXPECT_FALSE(PlaceFadeRegion(view, 0, 40).visible);   // ends at the view's edge
  EXPECT_FALSE(PlaceFadeRegion(view, 80, 80).visible);  // zero-wide band

  // Either order; at most the client width - 8.
  const ViewSpan range = PlaceRange(view, 200, 60);
  EXPECT_EQ(range.x, 200);
  EXPECT_EQ(range.width, 492);
  EXPECT_TRUE(range.visible);
  EXPECT_EQ(PositionLineX(view, 60), 200);
}

class BlendZones : public ::testing::Test {
 protected:
  BlendZones() { m_row.SetIdentity(kKindDance, 0, 0); }
  // A dance item whose visible span is [start, end) in ticks.
  DragItem* Dance(int start, int end, uint32_t flags = 0, uint8_t style = 0) {
    DragItem* item = m_row.InsertNewItemAt(m_row.GetItemCount());
    item->m_Kind = kKindDance;
    item->m_ContentId = -1;
    item->m_Start = start;
    item->m_Speed = 1.0f;
    item->m_LengthAdjust = end - start;
    item->m_Flags = flags;
    item->m_BlendStyle = style;
    return item;
  }

  TimeBase m_time;
  RowHost m_host;
  CCusCtrlTimeline m_row{m_time, m_host};
};

TEST_F(BlendZones, AZoneRunsFromTheEndSnappedToItsFrameToTheNextStart) {
  struct Case {
    int end, zoneStart;
  };
  // At 4 ticks a frame: 1 tick past a frame moves down to it, 3 ticks past
  // moves up to the next frame, 2 stays.
  const Case cases[] = {{401, 400}, {403, 404}, {402, 402}, {400, 400}};
  for (const Case& c : cases) {
    m_row.ClearItems();
    Dance(0, c.end, item_flags::kBlendOut, 0x11);
    Dance(480, 800, item_flags::kBlendIn);
    const std::vector<BlendZone> zones = PlanBlendZones(m_row, RowViewOf(m_row, 6000));
    ASSERT_EQ(zones.size(), 1u) << c.end;
    EXPECT_EQ(zones[0].startTicks, c.zoneStart);
    EXPECT_EQ(zones[0].endTicks, 480);
    EXPECT_EQ(zones[0].span.x, c.zoneStart * 10);
    EXPECT_EQ(zones[0].span.width, (480 - c.zoneStart) * 10);
    EXPECT_EQ(zones[0].target, 1);
    EXPECT_EQ(zones[0].type, 1);
    EXPECT_FALSE(zones[0].fullyFixed);
  }
  // Without a following item, or scrolled out of view, there is no zone.
  m_row.ClearItems();
  Dance(0, 400, item_flags::kBlendOut);
  EXPECT_TRUE(PlanBlendZones(m_row, RowViewOf(m_row, 6000)).empty());
  Dance(480, 800);
  m_row.SetScrollPos(1300);
  EXPECT_TRUE(PlanBlendZones(m_row, RowViewOf(m_row, 6000)).empty());
}

// Painting walks only the items near the view: every item whose box shows
// and every zone that reaches into the view must still be found, at any
// scroll and zoom, including a long item that starts far left of the view and
// a zone whose item ends just before it. A row whose items overlap or are out
// of order is walked whole.
TEST_F(BlendZones, TheItemsNearTheViewHoldEveryItemAndZoneThatShows) {
  for (int i = 0, start = 0; i < 300; ++i) {
    const int length = i % 50 == 0 ? 3000 : 150;
    Dance(start, start + length, i % 2 == 0 ? item_flags::kBlendOut : item_flags::kBlendIn);
    start += length + 50;
  }
  auto expectAllShown = [&](const char* what) {
    for (const double scale : {1.0, 3.0, 30.0, 600.0}) {
      for (int scroll = 0; scroll < 80000; scroll += 977) {
        m_row.SetScale(scale);
        m_row.SetScrollPos(static_cast<int>(scroll / scale));
        const RowView view = RowViewOf(m_row, 700);
        const ItemIndexRange near = ItemsNearView(m_row, view);
        int expectedZones = 0;
        for (int i = 0; i < m_row.GetItemCount(); ++i) {
          const DragItem& item = *m_row.TimelineItemAt(i);
          const int start = PlainStart(item), end = start + m_row.ItemLength(&item);
          if (PlaceItemBox(view, start, end - start).visible) {
            EXPECT_TRUE(i >= near.first && i < near.last) << what << " item " << i << " scale " << scale;
          }
          // The ends fall on a frame or half way: no snapping moves a zone.
          const int next = m_row.FindFirstItemFrom(end, true);
          if ((item.m_Flags & item_flags::kBlendOut) == 0 || next < 0) continue;
          const int width = TimeToPixel(4, 0, view.scale, PlainStart(*m_row.TimelineItemAt(next)) - end, true);
          expectedZones += ClipSpan(view, TicksToViewX(view, end, true), width, view.clientWidth).visible;
        }
        EXPECT_EQ(PlanBlendZones(m_row, view).size(), static_cast<size_t>(expectedZones))
            << what << " scale " << scale << " scroll " << scroll;
      }
    }
  };
  expectAllShown("apart");
  // An item moved over its neighbours, as a drag leaves it until the drop.
  m_row.TimelineItemAt(150)->m_LengthAdjust = 20000;
  expectAllShown("overlapping");
  const ItemIndexRange all = ItemsNearView(m_row, RowViewOf(m_row, 700));
  EXPECT_EQ(all.first, 0);
  EXPECT_EQ(all.last, m_row.GetItemCount());
}

// A row's items change through the row and through pointers to them (a
// drag, the property dialogs, the history putting an item back, a load), and
// their lengths through the content they show. A row keeps what it found out
// about its items' order until one of them changes, so after each kind of
// change the items near the view must still hold every item whose box shows,
// and a row said to be in order and apart must be so.
TEST_F(BlendZones, EveryKindOfChangeReachesTheItemsNearTheView) {
  constexpr int kDanceNumber = 7;
  DanceTableEntry entry{};
  entry.length = 150;
  ASSERT_TRUE(SetDanceTableEntry(kDanceNumber, entry, "data/mot/seven.anm"));
  for (int i = 0; i < 200; ++i) Dance(i * 200, i * 200 + 150);
  for (int i = 0; i < 200; i += 10) {  // every tenth plays the table's dance
    DragItem& item = *m_row.TimelineItemAt(i);
    item.m_ContentId = kDanceNumber;
    item.m_LengthAdjust = 0;
  }
  const DragItem before = m_row.TimelineItemAt(100)->CopyForHistory();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"moved back over its neighbours", [&] { m_row.TimelineItemAt(100)->m_Start = 1000; }},
      {"put back as the history kept it", [&] { *m_row.TimelineItemAt(100) = before; }},
      {"moved back again", [&] { m_row.TimelineItemAt(100)->m_Start = 1000; }},
      {"normalised", [&] { m_row.NormalizeLine(); }},
      {"lengthened over the next", [&] { m_row.TimelineItemAt(50)->m_LengthAdjust = 900; }},
      {"slowed down", [&] { m_row.TimelineItemAt(60)->m_Speed = 8.0f; }},
      {"trimmed in", [&] { m_row.TimelineItemAt(71)->m_TrimIn = 1000; }},
      {"normalised once more", [&] { m_row.NormalizeLine(); }},
      {"its content made longer", [&] {
         DanceTableEntry longer = entry;
         longer.length = 6000;
         SetDanceTableEntry(kDanceNumber, longer, "data/mot/seven.anm");
       }},
      {"its content short again", [&] { SetDanceTableEntry(kDanceNumber, entry, "data/mot/seven.anm"); }},
      {"normalised again", [&] { m_row.NormalizeLine(); }},
      {"a late item put first", [&] {
         Dance(5000, 5400);
         std::swap(*m_row.TimelineItemAt(0), *m_row.TimelineItemAt(m_row.GetItemCount() - 1));
       }},
      {"the two removed", [&] {
         m_row.RemoveItemNode(m_row.GetItemCount() - 1, false);
         m_row.RemoveItemNode(0, false);
       }},
      {"taken and adopted", [&] { m_row.AdoptItems(m_row.TakeItems()); }},
      {"emptied", [&] { m_row.ClearItems(); }},
  };
  for (const Change& change : changes) {
    change.apply();
    bool apart = true;
    for (int i = 1; i < m_row.GetItemCount(); ++i) {
      const DragItem* previous = m_row.TimelineItemAt(i - 1);
      const int end = PlainStart(*previous) + std::max(m_row.ItemLength(previous), 0);
      apart = apart && end <= PlainStart(*m_row.TimelineItemAt(i));
    }
    for (const double scale : {1.0, 10.0, 300.0}) {
      for (int scroll = 0; scroll < 50000; scroll += 1331) {
        m_row.SetScale(scale);
        m_row.SetScrollPos(static_cast<int>(scroll / scale));
        const RowView view = RowViewOf(m_row, 700);
        const ItemIndexRange near = ItemsNearView(m_row, view);
        EXPECT_EQ(near.inOrder, apart) << change.what;
        for (int i = 0; i < m_row.GetItemCount(); ++i) {
          const DragItem& item = *m_row.TimelineItemAt(i);
          if (PlaceItemBox(view, PlainStart(item), m_row.ItemLength(&item)).visible) {
            EXPECT_TRUE(i >= near.first && i < near.last)
                << change.what << ": item " << i << " scale " << scale << " scroll " << scroll;
          }
        }
      }
    }
  }
  ClearContentTables();
}

TEST_F(BlendZones, ThePositionLineIsKeptWithinTheEndMark) {
  m_row.SetEndMark(300);
  EXPECT_EQ(m_row.ClampPositionLine(120), 0);
  EXPECT_EQ(m_row.GetClampedFrame(), 120);
  EXPECT_EQ(m_row.ClampPositionLine(300), 1);
  EXPECT_EQ(m_row.GetClampedFrame(), 300);
  EXPECT_EQ(m_row.ClampPositionLine(9000), 1);
  EXPECT_EQ(m_row.GetClampedFrame(), 300);
}

TEST(BlendMarkers, PicturesFollowTheZoneWidthAndTheBlendType) {
  struct Case {
    int width;
    bool fixed;
    int type;
    std::vector<PicturePlacement> expected;
  };
  const Case cases[] = {
      {7, true, 0, {{676, 50, 21, 1, 13}, {676, 50, 1, 1, 13}}},
      {8, true, 1, {{675, 50, 24, 10, 10}, {687, 50, 4, 10, 10}}},
      {19, false, 4, {{693, 50, 4, 10, 10}}},
      {20, true, 0, {{601, 50, 20, 20, 20}, {694, 50, 0, 20, 20}}},
      {40, false, 3, {{690, 50, 0, 20, 20}}},
      {40, true, 5, {{601, 50, 20, 20, 20}}},  // no picture for an unknown type
  };
  for (const Case& c : cases) {
    BlendZone zone;
    zone.span = {50, c.width, 0, true};
    zone.fullyFixed = c.fixed;
    zone.type = c.type;
    EXPECT_EQ(BlendZoneMarkers(zone), c.expected) << c.width << " " << c.type;
  }
  EXPECT_EQ(BlendTargetColor(0), 0xFF0000u);
  EXPECT_EQ(BlendTargetColor(1), 0x0000FFu);
  EXPECT_EQ(BlendTargetColor(2), 0x00FF00u);
  EXPECT_FALSE(BlendTargetColor(3).has_value());
}

}  // namespace
}  // namespace korvel::timeline
