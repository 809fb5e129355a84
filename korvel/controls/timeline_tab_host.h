#pragma once
// What the owner-drawn tab control asks of the timeline window when that window
// is its parent: the timeline window implements it, and the tab's context menu
// is offered only under such a parent.

class TimelineTabHost {
 public:
  virtual ~TimelineTabHost() = default;
  // Shows the panel of tab `index`.
  virtual void ShowTimelinePanel(int index) = 0;
};
