#pragma once
// The few drawing shapes the owner-drawn controls are made of: filled
// rectangles, rounded-rectangle regions filled or framed, on a QPainter with
// hard (not anti-aliased) edges. Rectangles exclude their right and bottom.
#include <QPainter>
#include <QPainterPath>

#include "korvel/controls/control_rect.h"
#include "platform/ui/colorref.h"

namespace korvel {

QRect ToQRect(const CtlRect& r);
CtlRect FromQRect(const QRect& r);

void FillRect(QPainter& painter, const CtlRect& rect, ui::COLORREF color);

// A rounded-rectangle region whose corners are ellipses of cornerW x cornerH.
QPainterPath RoundRectRegion(const CtlRect& rect, int cornerW, int cornerH);

void FillRoundRect(QPainter& painter, const CtlRect& rect, int cornerW, int cornerH,
                   ui::COLORREF color);

// Frames the inside of a rounded region with a border frameW wide and frameH high.
void FrameRoundRect(QPainter& painter, const CtlRect& rect, int cornerW, int cornerH,
                    ui::COLORREF color, int frameW, int frameH);

}  // namespace korvel
