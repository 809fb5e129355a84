// The thumbnail drag window: it follows the cursor, shows once the cursor has
// left the grab point, and is window slot 1's only while the drag lasts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/view_slots.h"
#include "korvel/tabs_ui/shared/thumbnail_drag_window.h"
#include "korvel/preview/tab_preview.h"
#include "platform/gfx/present_target.h"

namespace {

using korvel::tabs_ui::ThumbnailDragWindow;

// The cast goes through the PresentTarget pointer so the result compares equal to what
// GetViewWindow returns; a pointer to another base of the same object could hold a different
// address.
ViewWindow TargetOf(const ThumbnailDragWindow& w) { return static_cast<gfx::PresentTarget*>(w.View()); }

// The view slots and the tab preview are reached through free functions and outlive a test, so
// they are reset around each one. The windows are locals of the test body and are already
// destroyed when TearDown runs.
class ThumbnailDragWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { korvel::ResetTabPreviewView(); }
  void TearDown() override {
    ResetViewSlots();
    korvel::ResetTabPreviewView();
  }
};

TEST_F(ThumbnailDragWindowTest, ItWaitsAtTheGrabPointAndThenKeepsItsCornerAtTheCursor) {
  ThumbnailDragWindow window;
  window.Begin(QPoint(200, 150), QSize(174, 117));
  EXPECT_FALSE(window.isVisible()) << "a press without movement shows nothing";
  EXPECT_EQ(window.size(), QSize(174, 117));
  EXPECT_EQ(GetViewWindow(1), TargetOf(window));
  EXPECT_NE(GetViewSlot(1)->render, nullptr) << "slot 1 draws the mini-scene into it";

  window.Follow(QPoint(200, 150));
  EXPECT_FALSE(window.isVisible());
  // A move of (30, 10) from the grab point shows the window, its top-left corner exactly at the
  // cursor with no offset kept.
  window.Follow(QPoint(230, 160));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), QPoint(230, 160));

  window.End();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.IsDragging());
  EXPECT_EQ(GetViewWindow(1), nullptr);
  window.Follow(QPoint(300, 300));
  EXPECT_FALSE(window.isVisible()) << "no drag, no window";
}

TEST_F(ThumbnailDragWindowTest, AWindowDestroyedMidDragLeavesSlotOneWithoutIt) {
  auto window = std::make_unique<ThumbnailDragWindow>();
  window->Begin(QPoint(10, 10), QSize(80, 60));
  window->Follow(QPoint(20, 20));
  ASSERT_EQ(GetViewWindow(1), TargetOf(*window));
  // Destroyed without End: the destructor itself has to clear the slot's window and render, or
  // slot 1 would keep pointing at a dead view.
  window.reset();
  EXPECT_EQ(GetViewWindow(1), nullptr);
  EXPECT_EQ(GetViewSlot(1)->render, nullptr);

  // Another window of the slot stays when a drag window goes.
  ThumbnailDragWindow other;
  other.Begin(QPoint(0, 0), QSize(80, 60));
  {
    // This one never calls Begin, so its destructor must leave alone the slot that the other
    // window holds.
    ThumbnailDragWindow idle;
  }
  EXPECT_EQ(GetViewWindow(1), TargetOf(other));
}

}  // namespace
