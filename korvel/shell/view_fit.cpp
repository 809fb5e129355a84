#include "korvel/shell/view_fit.h"

#include <algorithm>

namespace korvel::shell {
namespace {

// In a view too narrow for the timeline as well: the timeline window's
// caption, tool row, strips and first row, the preview window's picture and
// seek bar from its top, and the narrowest timeline beside the property
// window that still shows its tool row's character, effect and camera tabs.
constexpr int kTimelineFirstRowHeight = 182;
constexpr int kPreviewPictureAndSeekBarHeight = 460;
constexpr int kTimelineNarrowest = 600;

SubWindowPlacement Default(EditorWindow window) { return DefaultSubWindowPlacement(window); }

int Right(const SubWindowPlacement& p) { return p.x + p.width; }
int Bottom(const SubWindowPlacement& p) { return p.y + p.height; }

}  // namespace

bool DefaultLayoutFits(int viewWidth, int viewHeight) {
  int right = 0, bottom = 0;
  for (int i = 0; i < kEditorWindowCount; ++i) {
    right = std::max(right, Right(Default(static_cast<EditorWindow>(i))));
    bottom = std::max(bottom, Bottom(Default(static_cast<EditorWindow>(i))));
  }
  return viewWidth >= right && viewHeight >= bottom;
}

EditorWindowRects EditorWindowsInView(int viewWidth, int viewHeight, int scrollBarWidth) {
  EditorWindowRects rects{Default(EditorWindow::kPreview), Default(EditorWindow::kProperty),
                          Default(EditorWindow::kTimeline)};
  if (DefaultLayoutFits(viewWidth, viewHeight)) return rects;
  SubWindowPlacement& preview = rects[static_cast<int>(EditorWindow::kPreview)];
  SubWindowPlacement& property = rects[static_cast<int>(EditorWindow::kProperty)];
  SubWindowPlacement& timeline = rects[static_cast<int>(EditorWindow::kTimeline)];
  if (viewHeight < Bottom(timeline) && viewWidth < timeline.width) {
    // Too narrow for the timeline's tabs and toolbar as well: the property
    // window keeps to the right edge, the timeline rises over the preview
    // window's buttons as far as its first row needs.
    property.x = std::max(0, viewWidth - property.width);
    timeline.y = std::clamp(viewHeight - kTimelineFirstRowHeight, preview.y + kPreviewPictureAndSeekBarHeight,
                            Bottom(preview));
    timeline.height = std::max(kEditorCaptionHeight, viewHeight - timeline.y);
    timeline.width = timeline.y < Bottom(property) && property.x >= kTimelineNarrowest ? property.x : viewWidth;
  } else if (viewHeight < Bottom(timeline)) {
    timeline = {0, std::max(0, viewHeight - kTimelineThreeRowsHeight), viewWidth, kTimelineThreeRowsHeight};
    const int above = timeline.y;
    property.width = std::min(viewWidth, Default(EditorWindow::kProperty).width + scrollBarWidth);
    property = {viewWidth - property.width, 0, property.width, above};
    preview = {0, 0, property.x, above};
  } else {
    property.x = std::clamp(viewWidth - property.width, 0, property.x);
    timeline.width = viewWidth;
  }
  return rects;
}

}  // namespace korvel::shell
