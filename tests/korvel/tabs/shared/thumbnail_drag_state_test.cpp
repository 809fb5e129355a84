// The page side of a thumbnail drag: what a press does to the live preview and
// the drag, and which row a release goes to.
#include "korvel/tabs/shared/thumbnail_drag_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvel::tabs {
namespace {

// Records each call a drag state makes on its preview port as a string, so a test can compare the
// whole log and catch a wrong order as well as a surplus call. Presses go into ThumbnailDragState,
// which answers whether a drag began and drives the port. The tests clear the log between presses
// to look at one press alone. The choice of a drop row is tested apart, as a plain function of the
// tab, the y position and the row spans.
class RecordingPreview : public ThumbnailPreviewPort {
 public:
  void BindPreviewToCell(int cell) override { calls.push_back("bind " + std::to_string(cell)); }
  void UnbindPreview() override { calls.push_back("unbind"); }
  void LoadTabPreview(int index, int flag) override {
    calls.push_back((flag ? "load " : "unload ") + std::to_string(index));
  }
  void RepaintCell(int cell) override { calls.push_back("repaint " + std::to_string(cell)); }
  std::vector<std::string> calls;
};

constexpr timeline::RowPoint kAt{300, 200};

TEST(ThumbnailDragState, PressingASecondCellUnloadsTheFirstItemBeforeLoadingTheSecond) {
  RecordingPreview preview;
  ThumbnailDragState drag(preview);
  EXPECT_TRUE(drag.Press(2, 12, kAt));
  EXPECT_EQ(preview.calls, (std::vector<std::string>{"bind 2", "load 12"}));
  EXPECT_EQ(drag.SelectedCell(), 2);
  EXPECT_EQ(drag.DragPoint(), kAt);
  drag.EndDrag();
  EXPECT_EQ(drag.DragPoint(), (timeline::RowPoint{})) << "no grab point without a drag";
  EXPECT_EQ(drag.SelectedCell(), 2) << "the live preview outlives the drag";

  // The new cell is bound before the old one is repainted, and item 12 is unloaded before 15 is
  // loaded.
  preview.calls.clear();
  EXPECT_TRUE(drag.Press(5, 15, kAt));
  EXPECT_EQ(preview.calls, (std::vector<std::string>{"bind 5", "repaint 2", "unload 12", "load 15"}));
  EXPECT_EQ(drag.PreviewIndex(), 15);
}

TEST(ThumbnailDragState, APressOnEmptySpaceEndsThePreviewAndAnItemLoadedBeforeIsUnloadedOnTheNextPress) {
  RecordingPreview preview;
  ThumbnailDragState drag(preview);
  drag.Press(1, 7, kAt);
  preview.calls.clear();
  EXPECT_FALSE(drag.Press(-1, -1, kAt));
  EXPECT_EQ(preview.calls, (std::vector<std::string>{"unbind", "unload 7", "repaint 1"}));
  EXPECT_EQ(drag.SelectedCell(), -1);
  EXPECT_EQ(drag.DragIndex(), -1);
  EXPECT_EQ(drag.PreviewIndex(), 7) << "the preview index is kept";

  preview.calls.clear();
  // Item 7 stays remembered after the empty press although no cell is selected. The next press on
  // a cell therefore unloads 7 again, but repaints nothing.
  drag.Press(-1, -1, kAt);
  EXPECT_TRUE(preview.calls.empty()) << "nothing selected, nothing to end";
  drag.Press(0, 3, kAt);
  EXPECT_EQ(preview.calls, (std::vector<std::string>{"bind 0", "unload 7", "load 3"}));
}

TEST(ThumbnailDragTarget, TheTimelineTabDecidesWhichCharactersRowTakesTheRelease) {
  // Character rows on the screen: 1 at 100..143, 2 at 200..243 (hidden on the
  // all-rows tab in one case), 3 missing.
  const RowSpan shown[3] = {{100, 143, true, true}, {200, 243, true, true}, {}};
  // Both of the first two spans cover y 120 here, so only the shown flag of the first can make the
  // answer character 2's row.
  const RowSpan firstHidden[3] = {{100, 143, false, true}, {100, 143, true, true}, {}};
  const struct {
    const char* what;
    int tab, y;
    const RowSpan* rows;
    int character;
  } cases[] = {
      {"character 1's tab over its row", 0, 120, shown, 0},
      {"character 1's tab over character 2's row", 0, 220, shown, -1},
      {"character 2's tab over its row", 1, 220, shown, 1},
      {"on a row's top edge", 0, 100, shown, -1},
      {"a missing row", 2, 120, shown, -1},
      {"all rows, over character 2", 7, 220, shown, 1},
      {"all rows, between two panels", 7, 170, shown, -1},
      {"favourites, the first shown row", 8, 120, firstHidden, 1},
      {"the effect tab", 3, 120, shown, -1},
      {"no tab yet", -1, 120, shown, -1},
  };
  // The result is a 0-based character, or -1 for no row. Tabs 0 to 2 accept only their own
  // character's row, so y 220 on tab 0 gives -1 although another row lies there.
  for (const auto& c : cases) EXPECT_EQ(ChooseDropCharacter(c.tab, c.y, c.rows), c.character) << c.what;
}

}  // namespace
}  // namespace korvel::tabs
