// The controls' headless rules: the forwarded command set, the thumbnail
// strip's scroll range, steps and hit test, the tab hit test, and the group
// box's caption geometry.
#include <gtest/gtest.h>

#include "korvel/controls/mouse_forwarding.h"
#include "korvel/controls/owner_draw_geometry.h"
#include "korvel/controls/tab_layout.h"
#include "korvel/controls/thumbnail_strip_layout.h"
#include "platform/ui/window_messages.h"

namespace {

TEST(MouseForwarding, exactly_the_item_menu_commands_are_sent_on) {
  const int forwarded[] = {32782, 32784, 32785, 32786, 32788, 32790, 32837, 32868, 32870, 32871,
                           32985, 32987, 32990, 32998, 33071, 33100, 33108, 33113, 33115, 33120,
                           33122, 33127, 33161};
  for (int c : forwarded) EXPECT_TRUE(korvel::IsForwardedRowCommand(c)) << c;
  // Mostly direct neighbours of the forwarded numbers, such as 32781 and 32783 around 32782, so a
  // test by range instead of by exact number would fail here.
  const int kept[] = {32781, 32783, 32787, 32789, 32869, 32988, 32989, 32999, 33070, 33101,
                      33107, 33114, 33121, 33128, 33160, 33162, 33040};
  for (int c : kept) EXPECT_FALSE(korvel::IsForwardedRowCommand(c)) << c;
  EXPECT_TRUE(korvel::IsSentToParentWaiting(32868));
  EXPECT_TRUE(korvel::IsSentToParentWaiting(32871));
  EXPECT_FALSE(korvel::IsSentToParentWaiting(32869));
  // 32837 is forwarded but not waited for, so the waiting commands are a narrower set than the
  // forwarded ones.
  EXPECT_FALSE(korvel::IsSentToParentWaiting(32837));
}

TEST(MouseForwarding, a_position_left_of_the_parent_survives_the_packing) {
  korvel::MouseForwarder f;
  f.SetOffsetX(162);
  const auto m = f.Move(0, -170, -3);  // a captured mouse left of and above the row
  // The offset applies to x alone: -170 + 162 = -8, while y stays -3. Both must come back from the
  // packed value with their sign.
  EXPECT_EQ(ui::LParamX(m.lParam), -8);
  EXPECT_EQ(ui::LParamY(m.lParam), -3);
}

TEST(ThumbnailStrip, two_cells_or_fewer_do_not_scroll_and_more_scroll_to_the_last_cell) {
  EXPECT_EQ(korvel::ThumbScrollMax(0), 0);
  // Two cells take 2 * 153 = 306, less than the 316 subtracted, so the range is held at 0 and does
  // not go negative. Three cells give 459 - 316 = 143.
  EXPECT_EQ(korvel::ThumbScrollMax(2), 0);
  EXPECT_EQ(korvel::ThumbScrollMax(3), 3 * 153 - 316);
  EXPECT_EQ(korvel::ThumbScrollMax(10), 10 * 153 - 316);
}

TEST(ThumbnailStrip, scroll_requests_step_by_a_third_page_or_a_page_and_stay_in_range) {
  using namespace ui::sb;
  struct Case {
    int code, position, track, expected;
  };
  const int max = 500;
  // A line is 153 / 3 = 51 and a page 153: 100 + 51 = 151, 20 - 51 is held at 0, and 400 + 153 is
  // held at 500. The track value counts for the two thumb codes and replaces the position.
  const Case cases[] = {
      {kLineRight, 100, 0, 151}, {kLineLeft, 100, 0, 49},   {kLineLeft, 20, 0, 0},
      {kPageRight, 100, 0, 253}, {kPageLeft, 100, 0, 0},    {kPageRight, 400, 0, 500},
      {kThumbTrack, 0, 321, 321}, {kThumbPosition, 0, 999, 500}, {kLeft, 321, 0, 0},
      {kRight, 0, 0, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(korvel::ThumbScrollTarget(c.code, c.position, c.track, 153, max), c.expected);
  }
  // The end of a scroll asks for no move, which is told apart from a move to 0 by the empty
  // result.
  EXPECT_FALSE(korvel::ThumbScrollTarget(kEndScroll, 100, 0, 153, max).has_value());
  EXPECT_EQ(korvel::ThumbScrollTarget(kLineRight, 0, 0, 153, 0), 0);
}

TEST(ThumbnailStrip, a_click_hits_the_first_visible_cell_holding_it_strictly_inside) {
  std::vector<korvel::CtlRect> cells;
  for (int i = 0; i < 4; ++i) cells.push_back(korvel::ThumbCellRect(i, 100));
  // Cells start 153 apart and are 143 wide, which leaves a gap of 10. The height of 100 loses 2 at
  // the top and at the bottom.
  EXPECT_EQ(cells[1], (korvel::CtlRect{153, 2, 296, 98}));
  EXPECT_EQ(korvel::ThumbCellAt(cells, 306, 160, 50), 1);
  EXPECT_FALSE(korvel::ThumbCellAt(cells, 306, 148, 50).has_value());  // the gap
  EXPECT_FALSE(korvel::ThumbCellAt(cells, 306, 153, 50).has_value());  // on the edge
  EXPECT_FALSE(korvel::ThumbCellAt(cells, 306, 160, 1).has_value());   // above the cells
  // A cell beyond the client's right edge is not hit.
  EXPECT_FALSE(korvel::ThumbCellAt(cells, 306, 500, 50).has_value());
}

TEST(TabLayout, the_tab_under_a_point_lies_strictly_between_its_edges) {
  const std::vector<korvel::CtlRect> tabs = {{0, 0, 40, 20}, {40, 0, 80, 20}};
  EXPECT_EQ(korvel::TabAtX(tabs, 10), 0);
  EXPECT_EQ(korvel::TabAtX(tabs, 41), 1);
  // Both tabs have an edge at 40, and neither of them claims it.
  EXPECT_FALSE(korvel::TabAtX(tabs, 40).has_value());
  EXPECT_FALSE(korvel::TabAtX(tabs, 120).has_value());
}

TEST(GroupBoxGeometry, the_caption_box_sits_on_the_frame_line_or_in_a_label) {
  const korvel::GroupBoxPlan plan = korvel::PlanGroupBox({0, 0, 200, 100}, 50, 14);
  EXPECT_EQ(plan.frame, (korvel::CtlRect{0, 6, 200, 100}));
  EXPECT_EQ(plan.caption, (korvel::CtlRect{6, 0, 60, 14}));  // left + width + 10
  // The caption box is split at y = 8 into lineBack above and lineFill below; together they cover
  // it exactly.
  EXPECT_EQ(plan.lineBack, (korvel::CtlRect{6, 0, 60, 8}));
  EXPECT_EQ(plan.lineFill, (korvel::CtlRect{6, 8, 60, 14}));
  // The label frame reaches 2 further than the caption box on both sides: 4 to 62 around 6 to 60.
  EXPECT_EQ(plan.labelFrame, (korvel::CtlRect{4, 0, 62, 9}));
  EXPECT_EQ(plan.labelFill, (korvel::CtlRect{6, 2, 60, 14}));
  EXPECT_EQ(plan.textX, 8);
  EXPECT_EQ(plan.textY, 2);
}

}  // namespace
