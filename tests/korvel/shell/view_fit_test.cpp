// The editor windows laid out for a view smaller than their default layout:
// the preview's picture and seek bar, the whole property window and the
// timeline's first rows all inside the view, none of them over another's.
#include "korvel/shell/view_fit.h"

#include <gtest/gtest.h>

namespace {

using korvel::shell::EditorWindow;
using korvel::shell::EditorWindowsInView;
using korvel::shell::SubWindowPlacement;

SubWindowPlacement At(const korvel::shell::EditorWindowRects& rects, EditorWindow window) {
  return rects[static_cast<size_t>(window)];
}

bool Overlap(const SubWindowPlacement& a, const SubWindowPlacement& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(EditorWindowsInView, a_view_that_holds_the_default_layout_keeps_it) {
  for (const auto& [width, height] : {std::pair{1257, 875}, {1280, 880}, {1700, 1300}}) {
    const korvel::shell::EditorWindowRects rects = EditorWindowsInView(width, height);
    for (EditorWindow w : {EditorWindow::kPreview, EditorWindow::kProperty, EditorWindow::kTimeline})
      EXPECT_EQ(At(rects, w), korvel::shell::DefaultSubWindowPlacement(w)) << width << " x " << height;
  }
}

TEST(EditorWindowsInView, a_laptop_view_shows_the_picture_the_panel_and_the_first_rows) {
  // The views of maximised windows on 1366 x 768 and 1440 x 900 screens, and of a 1280 x 720 one.
  for (const auto& [width, height] : {std::pair{1350, 642}, {1424, 774}, {1264, 594}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const korvel::shell::EditorWindowRects rects = EditorWindowsInView(width, height);
    const SubWindowPlacement preview = At(rects, EditorWindow::kPreview);
    const SubWindowPlacement property = At(rects, EditorWindow::kProperty);
    const SubWindowPlacement timeline = At(rects, EditorWindow::kTimeline);
    EXPECT_EQ(preview, korvel::shell::DefaultSubWindowPlacement(EditorWindow::kPreview));
    EXPECT_EQ(property.x + property.width, width) << "the panel keeps to the right edge";
    EXPECT_LE(property.y + property.height, height);
    EXPECT_FALSE(Overlap(property, preview));
    EXPECT_FALSE(Overlap(property, timeline));
    // The timeline lies over the preview's buttons at most, below its picture and seek bar.
    EXPECT_GE(timeline.y, preview.y + korvel::shell::kPreviewPictureAndSeekBarHeight);
    EXPECT_EQ(timeline.y + timeline.height, height) << "reaches the view's bottom and no further";
    if (height >= korvel::shell::kPreviewPictureAndSeekBarHeight + korvel::shell::kTimelineFirstRowsHeight) {
      EXPECT_GE(timeline.height, korvel::shell::kTimelineFirstRowsHeight);
    }
    EXPECT_EQ(timeline.x, 0);
    // Beside the panel where it rises beside it, else below both windows across the view.
    EXPECT_EQ(timeline.width, timeline.y < property.y + property.height ? property.x : width);
  }
}

TEST(EditorWindowsInView, a_view_only_too_narrow_moves_the_panel_left_and_gives_the_timeline_its_width) {
  const korvel::shell::EditorWindowRects rects = EditorWindowsInView(1100, 900);
  EXPECT_EQ(At(rects, EditorWindow::kProperty), (SubWindowPlacement{596, 0, 504, 575}));
  EXPECT_EQ(At(rects, EditorWindow::kTimeline), (SubWindowPlacement{0, 575, 1100, 300}));
}

}  // namespace
