/*
 * Computes the rectangles and the text origin for both caption styles of a group box from the
 * item's rectangle and the measured caption size, leaving the choice of style to the caller.
 */
#include "korvel/controls/owner_draw_geometry.h"

namespace korvel {

GroupBoxPlan PlanGroupBox(const CtlRect& item, int captionWidth, int captionHeight) {
  GroupBoxPlan plan;
  plan.frame = {item.left, item.top + kGroupFrameTop, item.right, item.bottom};
  const CtlRect c{item.left + kGroupCaptionLeft, item.top,
                  item.left + captionWidth + kGroupCaptionRight,
                  item.top + captionHeight};
  plan.caption = c;
  // "Half the bottom" is half the caption box's bottom coordinate.
  const int half = c.bottom / 2;
  // For an item at top 0 with a caption 12 high, half is 6: the two parts meet at 7, just below
  // the frame's top at 6.
  plan.lineBack = {c.left, c.top, c.right, half + 1};
  plan.lineFill = {c.left, half + 1, c.right, c.bottom};
  plan.labelFrame = {c.left - 2, c.top, c.right + 2, half + 2};
  plan.labelFill = {c.left, c.top + 2, c.right, c.bottom};
  plan.textX = c.left + 2;
  plan.textY = c.top + 2;
  return plan;
}

}  // namespace korvel
