#pragma once
// Where the owner-drawn group box puts its frame and caption. No Qt.
#include "korvel/controls/control_rect.h"

namespace korvel {

constexpr int kGroupFrameTop = 6;     // the frame line runs this far below the top
constexpr int kGroupCaptionLeft = 6;  // caption box left of the item's left edge
constexpr int kGroupCaptionRight = 10;  // caption box right edge beyond the text width

struct GroupBoxPlan {
  CtlRect frame;    // rounded frame region (corner 5 x 5)
  CtlRect caption;  // the caption box; empty without a caption
  // Caption style 0 (on the frame line): the upper part in the background
  // colour, the lower part in the fill colour.
  CtlRect lineBack;
  CtlRect lineFill;
  // Caption style 1 (in a label box): a rounded frame (3 x 3) and a rounded
  // fill (3 x 3) below it.
  CtlRect labelFrame;
  CtlRect labelFill;
  int textX = 0;
  int textY = 0;
};

// The plan for an item rectangle and a caption of that measured size.
GroupBoxPlan PlanGroupBox(const CtlRect& item, int captionWidth, int captionHeight);

}  // namespace korvel
