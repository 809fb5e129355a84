#include "korvel/shell/view_fit.h"

#include <algorithm>

namespace korvel::shell {
namespace {

// The narrowest timeline that shows its tool row's character, effect and camera tabs.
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

EditorWindowRects EditorWindowsInView(int viewWidth, int viewHeight) {
  EditorWindowRects rects{Default(EditorWindow::kPreview), Default(EditorWindow::kProperty),
                          Default(EditorWindow::kTimeline)};
  if (DefaultLayoutFits(viewWidth, viewHeight)) return rects;
  SubWindowPlacement& preview = rects[static_cast<int>(EditorWindow::kPreview)];
  SubWindowPlacement& property = rects[static_cast<int>(EditorWindow::kProperty)];
  SubWindowPlacement& timeline = rects[static_cast<int>(EditorWindow::kTimeline)];
  const bool tooLow = viewHeight < Bottom(timeline);
  if (tooLow) {
    property.x = std::max(0, viewWidth - property.width);
    timeline.y = std::clamp(viewHeight - kTimelineFirstRowsHeight, preview.y + kPreviewPictureAndSeekBarHeight,
                            Bottom(preview));
    timeline.height = std::max(kEditorCaptionHeight, viewHeight - timeline.y);
    // Beside the property window where that leaves the timeline its tool row.
    timeline.width = timeline.y < Bottom(property) && property.x >= kTimelineNarrowest ? property.x : viewWidth;
  } else {
    property.x = std::clamp(viewWidth - property.width, 0, property.x);
    timeline.width = viewWidth;
  }
  return rects;
}

}  // namespace korvel::shell
