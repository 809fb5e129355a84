#pragma once
// Where the editor windows stand in a view smaller than their default layout
// (a laptop's 1366 x 768 screen): the preview, the property window and the
// timeline's first rows all in sight, without scrolling the view.
#include <array>

#include "korvel/shell/form_view.h"

namespace korvel::shell {

using EditorWindowRects = std::array<SubWindowPlacement, kEditorWindowCount>;

// The timeline window's caption, tool row, strips and first character row.
constexpr int kTimelineFirstRowsHeight = 182;
// The preview window's picture and seek bar, from the window's top.
constexpr int kPreviewPictureAndSeekBarHeight = 460;

// The default layout where the view holds it. In a view too low for it, the
// property window keeps to the view's right edge, the timeline rises over
// the preview window's buttons, below its picture and seek bar, as far as its
// first rows need, and reaches from the view's left edge to the property
// window and to the view's bottom. In a view only too narrow for it, the
// property window moves left as far as it must (over the preview window's
// right part) and the timeline takes the view's width.
EditorWindowRects EditorWindowsInView(int viewWidth, int viewHeight);

// Whether the default layout fits a view of this size as it is.
bool DefaultLayoutFits(int viewWidth, int viewHeight);

}  // namespace korvel::shell
