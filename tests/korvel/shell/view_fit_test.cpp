// The editor windows laid out for a view smaller than their default layout:
// the preview, the property window and the timeline with its three rows all
// inside the view, none of them over another.
#include "korvel/shell/view_fit.h"

#include <gtest/gtest.h>

namespace {

using korvel::shell::EditorWindow;
using korvel::shell::EditorWindowsInView;
using korvel::shell::SubWindowPlacement;

constexpr int kScrollBar = 16;

SubWindowPlacement At(const korvel::shell::EditorWindowRects& rects, EditorWindow window) {
  return rects[static_cast<size_t>(window)];
}

bool Overlap(const SubWindowPlacement& a, const SubWindowPlacement& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(EditorWindowsInView, a_view_that_holds_the_default_layout_keeps_it) {
  for (const auto& [width, height] : {std::pair{1257, 875}, {1280, 880}, {1700, 1300}}) {
    const korvel::shell::EditorWindowRects rects = EditorWindowsInView(width, height, kScrollBar);
    for (EditorWindow w : {EditorWindow::kPreview, EditorWindow::kProperty, EditorWindow::kTimeline})
      EXPECT_EQ(At(rects, w), korvel::shell::DefaultSubWindowPlacement(w)) << width << " x " << height;
  }
}

// The views of maximised windows on 1366 x 768, 1440 x 900 and 1280 x 720
// screens: the timeline across the bottom as high as its three rows need,
// the property window at the right edge with room for its scroll bar, the
// preview left of it, the three reaching the view's edges and no further.
TEST(EditorWindowsInView, a_laptop_view_puts_the_timeline_across_its_bottom_under_the_other_two) {
  for (const auto& [width, height] : {std::pair{1358, 639}, {1424, 774}, {1272, 591}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const korvel::shell::EditorWindowRects rects = EditorWindowsInView(width, height, kScrollBar);
    const SubWindowPlacement preview = At(rects, EditorWindow::kPreview);
    const SubWindowPlacement property = At(rects, EditorWindow::kProperty);
    const SubWindowPlacement timeline = At(rects, EditorWindow::kTimeline);
    EXPECT_EQ(timeline, (SubWindowPlacement{0, height - korvel::shell::kTimelineThreeRowsHeight, width,
                                            korvel::shell::kTimelineThreeRowsHeight}));
    EXPECT_EQ(property, (SubWindowPlacement{width - 504 - kScrollBar, 0, 504 + kScrollBar, timeline.y}));
    EXPECT_EQ(preview, (SubWindowPlacement{0, 0, property.x, timeline.y}));
    EXPECT_FALSE(Overlap(preview, property) || Overlap(preview, timeline) || Overlap(property, timeline));
  }
}

// The view of the tests' 800 x 600 screen: the preview keeps its place, the
// property window the right edge, the timeline shows its first row.
TEST(EditorWindowsInView, a_view_too_narrow_for_the_timeline_keeps_the_preview_and_raises_the_timeline) {
  const korvel::shell::EditorWindowRects rects = EditorWindowsInView(796, 540, kScrollBar);
  EXPECT_EQ(At(rects, EditorWindow::kPreview), korvel::shell::DefaultSubWindowPlacement(EditorWindow::kPreview));
  EXPECT_EQ(At(rects, EditorWindow::kProperty).x, 796 - 504);
  EXPECT_EQ(At(rects, EditorWindow::kTimeline), (SubWindowPlacement{0, 460, 796, 80}));
}

TEST(EditorWindowsInView, a_view_only_too_narrow_moves_the_panel_left_and_gives_the_timeline_its_width) {
  const korvel::shell::EditorWindowRects rects = EditorWindowsInView(1100, 900, kScrollBar);
  EXPECT_EQ(At(rects, EditorWindow::kProperty), (SubWindowPlacement{596, 0, 504, 575}));
  EXPECT_EQ(At(rects, EditorWindow::kTimeline), (SubWindowPlacement{0, 575, 1100, 300}));
}

}  // namespace
