#pragma once
// Where the editor windows stand in a view smaller than their default layout
// (a laptop's 1366 x 768 or 1280 x 720 screen): the preview's controls, the
// property window and the timeline's tabs, toolbar and three character rows
// all in sight at once, none over another, without scrolling the view.
#include <array>

#include "korvel/shell/form_view.h"

namespace korvel::shell {

using EditorWindowRects = std::array<SubWindowPlacement, kEditorWindowCount>;

// The timeline window with its caption, its tab and tool row, the ruler,
// tempo and waveform strips, the three rows of a character and the slider
// under them.
constexpr int kTimelineThreeRowsHeight = 299;

// The default layout where the view holds it. In a view too low for it but
// as wide as the timeline, the timeline lies across the view's bottom as
// high as its three rows need, and the preview and the property window share
// the rest above it: the property window at the right edge, as wide as its
// pages and a scroll bar beside them (scrollBarWidth), the preview left of
// it. A view narrower than the timeline as well holds no layout without
// overlaps: the property window keeps to the right edge (over the preview's
// right part) and the timeline rises as far as its first row needs. In a
// view only too narrow, the property window moves left as far as it must
// and the timeline takes the view's width.
EditorWindowRects EditorWindowsInView(int viewWidth, int viewHeight, int scrollBarWidth);

// Whether the default layout fits a view of this size as it is.
bool DefaultLayoutFits(int viewWidth, int viewHeight);

}  // namespace korvel::shell
