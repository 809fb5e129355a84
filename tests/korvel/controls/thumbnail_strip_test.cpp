// The scrolling thumbnail strip: cells laid out at a pitch of 153, scrolled by a
// third of a page or a page, and a click that picks the cell under it and
// always tells the parent.
#include "korvel/controls/thumbnail_strip.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <vector>

#include "korvel/controls/static_graph.h"
#include "korvel/controls/thumbnail_strip_layout.h"
#include "tests/korvel/controls/message_recorder.h"

using testsupport::MessageRecorder;

namespace {

// The hue moves 40 degrees per picture and repeats after nine, so the few used in a test all
// differ.
std::vector<QPixmap> Thumbnails(int count) {
  std::vector<QPixmap> out;
  for (int i = 0; i < count; ++i) {
    QPixmap p(140, 60);  // smaller than the cell: the rest of the cell is white
    p.fill(QColor::fromHsv(i * 40 % 360, 200, 200));
    out.push_back(p);
  }
  return out;
}

class ThumbnailStripTest : public ::testing::Test {
 protected:
  // The recorder is the strip's parent, so the click messages the strip sends end up in
  // m_dialog.messages.
  ThumbnailStripTest() {
    m_dialog.resize(400, 200);
    m_strip = new CCusCtrlSideScrollThumbail(&m_dialog);
    m_strip->move(10, 10);
    m_dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
  }

  MessageRecorder m_dialog;
  CCusCtrlSideScrollThumbail* m_strip = nullptr;
};

// Two cells take 2 * 153 = 306 pixels, less than the view's 316, so the scroll range is empty and
// both requests leave the position at 0.
TEST_F(ThumbnailStripTest, two_cells_or_fewer_do_not_scroll) {
  const auto bitmaps = Thumbnails(2);
  m_strip->SetThumbnails(bitmaps.data(), 2);
  EXPECT_EQ(m_strip->ScrollBar()->minimum(), 0);
  EXPECT_EQ(m_strip->ScrollBar()->maximum(), 0);
  m_strip->OnHScroll(ui::sb::kLineRight, 0);
  m_strip->OnHScroll(ui::sb::kPageRight, 0);
  EXPECT_EQ(m_strip->ScrollPos(), 0);
  EXPECT_EQ(m_strip->GetCellWindow(1)->geometry().left(), 153);
}

TEST_F(ThumbnailStripTest, cells_sit_at_their_pitch_and_show_their_bitmaps_on_the_grey_strip) {
  const auto bitmaps = Thumbnails(3);
  m_strip->SetThumbnails(bitmaps.data(), 3);
  ASSERT_EQ(m_strip->CellCount(), 3);
  for (int i = 0; i < 3; ++i) {
    CStaticGraph* cell = m_strip->GetCellWindow(i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ui::ControlIdOf(cell), 30000 + i);
    EXPECT_EQ(cell->geometry().left(), i * 153);
    EXPECT_EQ(cell->geometry().width(), 143);
    EXPECT_EQ(cell->geometry().top(), 2);
  }
  // Indices outside 0 to CellCount() - 1 give null on either side.
  EXPECT_EQ(m_strip->GetCellWindow(3), nullptr);
  EXPECT_EQ(m_strip->GetCellWindow(-1), nullptr);
  // GetCellRect answers in screen coordinates, while geometry() above is relative to the strip.
  EXPECT_EQ(m_strip->GetCellRect(1).topLeft(), m_strip->mapToGlobal(QPoint(153, 2)));

  const QImage shot = m_strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Cells start at y = 2, so row 20 of the strip is row 18 of the bitmap.
  EXPECT_EQ(shot.pixel(153 + 10, 20), bitmaps[1].toImage().pixel(10, 18) | 0xFF000000u);
  // Column 141 is past the 140-pixel bitmap but inside the 143-pixel cell.
  EXPECT_EQ(shot.pixel(153 + 141, 20), 0xFFFFFFFFu);  // the cell beyond its bitmap
  // Cell 0 ends at column 142 and cell 1 starts at 153, so 148 lies between them.
  EXPECT_EQ(shot.pixel(148, 20), 0xFFC0C0C0u);        // the gap
}

TEST_F(ThumbnailStripTest, scrolling_steps_a_third_page_or_a_page_and_moves_the_cells) {
  const auto bitmaps = Thumbnails(5);
  m_strip->SetThumbnails(bitmaps.data(), 5);
  // The range is the content less the view: 765 - 316 = 449.
  EXPECT_EQ(m_strip->ScrollBar()->maximum(), 5 * 153 - 316);
  EXPECT_EQ(m_strip->ScrollBar()->pageStep(), 153);

  // A single step is a third of the page, 153 / 3 = 51; the page step after it gives 51 + 153 =
  // 204.
  m_strip->ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(m_strip->ScrollPos(), 51);
  EXPECT_EQ(m_strip->ScrollBar()->value(), 51);
  EXPECT_EQ(m_strip->GetCellWindow(0)->geometry().left(), -51);
  m_strip->ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(m_strip->ScrollPos(), 204);
  m_strip->OnHScroll(ui::sb::kRight, 0);
  EXPECT_EQ(m_strip->ScrollPos(), 449);
  // The cell starts at 4 * 153 - 449 = 163 and is 143 wide, so it ends at 306; its 10-pixel gap
  // fills the view up to 316.
  EXPECT_EQ(m_strip->GetCellWindow(4)->geometry().right() + 1, 306);  // the last cell ends the view
  // For a thumb drag the second argument is the new position itself, not a step.
  m_strip->OnHScroll(ui::sb::kThumbTrack, 100);
  EXPECT_EQ(m_strip->ScrollPos(), 100);
  EXPECT_EQ(m_strip->GetCellWindow(0)->geometry().left(), -100);

  // New thumbnails start from the first cell again.
  m_strip->SetThumbnails(bitmaps.data(), 4);
  EXPECT_EQ(m_strip->ScrollPos(), 0);
  EXPECT_EQ(m_strip->ScrollBar()->value(), 0);
  EXPECT_EQ(m_strip->GetCellWindow(0)->geometry().left(), 0);
  // A null array is accepted with a count of 0 and removes the cells.
  m_strip->SetThumbnails(nullptr, 0);
  EXPECT_EQ(m_strip->CellCount(), 0);
}

TEST(ThumbnailStrip, a_strip_not_yet_on_screen_scrolls_its_cells_too) {
  // This strip has no parent and is not shown before it scrolls, so the cells must move without
  // relying on visibility.
  CCusCtrlSideScrollThumbail strip;
  const auto bitmaps = Thumbnails(4);
  strip.SetThumbnails(bitmaps.data(), 4);
  strip.OnHScroll(ui::sb::kLineRight, 0);
  EXPECT_EQ(strip.GetCellWindow(0)->geometry().left(), -51);
  strip.show();
  // Showing the strip must keep the scrolled layout and not put the cells back at their unscrolled
  // places.
  EXPECT_EQ(strip.GetCellWindow(1)->geometry().left(), 153 - 51);
}

TEST_F(ThumbnailStripTest, a_click_picks_the_cell_under_it_and_a_click_in_a_gap_keeps_the_pick) {
  const auto bitmaps = Thumbnails(4);
  m_strip->SetThumbnails(bitmaps.data(), 4);
  m_strip->OnHScroll(ui::sb::kLineRight, 0);  // cells 51 px to the left

  // Scrolled by 51, cell 1 covers x 102 to 244, so x = 122 hits it. A pick that ignored the scroll
  // position would find cell 0.
  QTest::mouseClick(m_strip, Qt::LeftButton, Qt::NoModifier, QPoint(153 - 51 + 20, 30));
  EXPECT_EQ(m_strip->GetSelected(), 1);
  auto clicks = m_dialog.Of(korvel::kThumbClickMessage);
  ASSERT_EQ(clicks.size(), 1u);  // sent, not posted
  // lParam carries the strip's handle, so a parent can tell which strip was clicked.
  EXPECT_EQ(clicks[0].lParam, static_cast<intptr_t>(ui::HandleParam(m_strip)));
  EXPECT_NE(clicks[0].wParam & ui::mk::kLButton, 0u);  // the press's key flags

  // x = 97 falls in the gap from 92 to 101. The pick stays at 1, yet a second message still goes
  // out, with the Ctrl flag.
  QTest::mouseClick(m_strip, Qt::LeftButton, Qt::ControlModifier, QPoint(148 - 51, 30));
  EXPECT_EQ(m_strip->GetSelected(), 1);
  clicks = m_dialog.Of(korvel::kThumbClickMessage);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_NE(clicks[1].wParam & ui::mk::kControl, 0u);

  // Cell 2 starts at 306 - 51 = 255, so x = 285 is inside it.
  QTest::mouseClick(m_strip, Qt::LeftButton, Qt::NoModifier, QPoint(2 * 153 - 51 + 30, 30));
  EXPECT_EQ(m_strip->GetSelected(), 2);
}

}  // namespace
