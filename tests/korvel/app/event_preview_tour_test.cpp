// The event page's placement preview in the real program over the sample
// project, with the program's own preview device: the dancers loaded from
// the project, the page's fields typed as a user types them, and where the
// chosen dancer then stands in the scene.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "engine/model/instance/instance_slots.h"
#include "korvel/timeline/files/project_file.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "korvel/preview/character_scene.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/tabs/event/event_page_layout.h"
#include "korvel/tabs/shared/side_panel_model.h"
#include "korvel/tabs_ui/event/event_tab.h"
#include "korvel/tabs_ui/event/event_tab_menu.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/scene/character_motion.h"
#include "platform/ui/frame_view.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/sample_data.h"

namespace {

using namespace korvel::tabs::event_ctl;

class EventPreviewTour : public korvel::app::testing::KorvelWindowTour {
 public:
  EventPreviewTour() : KorvelWindowTour(WithPreviewDevice{}) {}

  // The sample project opened from the file menu, its first dancer loaded.
  void OpenSampleProject() {
    const std::string project = (testsupport::SampleDataPath() / "database" / "sample_01.edf").string();
    korvel::app::testing::AnswerFileDialogWith(project);
    Main().MenuAction(korvel::shell::kCmdOpenProject)->trigger();
    ASSERT_TRUE(IdleUntil([] { return korvel::app::ProgramEditData().GetHeaderValue(0) != 0; }))
        << "the sample's first dancer is loaded";
  }
  korvel::tabs_ui::CEventTab& Page() { return *panel->GetEventTab(); }
  void Type(int id, const char* text) {
    SCOPED_TRACE(id);
    korvel::app::testing::TypeAndLeave(Page().Edit(id), text);
  }
  void Click(int id) { korvel::app::testing::ClickShownButton(Page().Button(id)); }

  korvel::tabs_ui::CPropertyDialog* panel = nullptr;
};

// Where the dancer's body stands in the scene: the world x of its centre
// bone, as the preview draws it.
float StandingX(int c) {
  float p[3] = {};
  GetInstanceFrameWorldPosition(p, korvel::timeline::kCharacterBodySlots[c], "DanceBiped_COG");
  return p[0];
}

// With the preview on, X typed as 0, 50, 0, 50, 0 stands the sample's first
// dancer at one place for each 0 and 5 units to the right of it for each
// 50, in the scene and in the preview's picture, where each preview used to
// start from where the one before had left the dancer.
TEST_F(EventPreviewTour, TheSameTypedXStandsTheDancerAtTheSamePlaceWhateverWasTypedBefore) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject());
  panel = korvel::app::testing::ShowSidePanelPage(Main(), korvel::tabs::kPageEvent);
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->GetEventTabMenu()->LetterButton(0), Qt::LeftButton);
  ui::FrameView& view = *Main().View()->PreviewView();
  // The opened project drawn, as a user sees it before typing.
  ASSERT_TRUE(IdleUntil([&] { return !view.CurrentFrame().isNull(); }));
  const qint64 opened = view.CurrentFrame().cacheKey();
  ASSERT_TRUE(IdleUntil([&] { return view.CurrentFrame().cacheKey() != opened; }));
  Click(kCheckPreview);
  ASSERT_TRUE(Page().Button(kCheckPreview)->isChecked());
  struct Stand {
    float x;
    QImage picture;
  };
  std::vector<Stand> stands;
  for (const char* typed : {"0", "50", "0", "50", "0"}) {
    const qint64 before = view.CurrentFrame().cacheKey();
    Type(kEditX, typed);
    // The picture the program draws next, after the edit.
    ASSERT_TRUE(IdleUntil([&] { return view.CurrentFrame().cacheKey() != before; })) << "no picture came";
    stands.push_back({StandingX(0), view.CurrentFrame()});
  }
  for (size_t i = 0; i < stands.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "typed " << (i % 2 ? 50 : 0) << " as the " << i + 1 << ". value");
    EXPECT_NEAR(stands[i].x, stands[i % 2].x, 0.001f);
    EXPECT_TRUE(stands[i].picture == stands[i % 2].picture) << "the picture shows the same place";
  }
  EXPECT_NEAR(stands[1].x - stands[0].x, 5.0f, 0.001f) << "X 50 is 5 units right of X 0";
  EXPECT_FALSE(stands[0].picture == stands[1].picture);
}

// With the sample's events deleted from the edit menu, row by row, the
// evening's last and while the position lies past it, where the stage shows
// the evening: the stage is back at its own time of day, and the dancers
// stand where the project places them. The deletion puts the scene back
// before it builds it anew, as no event is left in the rows to do so.
TEST_F(EventPreviewTour, DeletingTheLastEventGivesTheStageItsOwnTimeOfDayBack) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject());
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  const int ownTime = data.GetTimeOfDay();
  korvel::timeline::TimelinePanel& events = TimelinePanelOf(korvel::timeline::panel::kEvent);
  // A click on a row's first item selects the row (and puts the position
  // there); the edit menu's select all and delete take all of its items.
  const auto selectRow = [&](int r) {
    korvel::timeline::CCusCtrlTimeline& row = *events.LineAt(r);
    const int tick = row.TimelineItemAt(0)->m_Start + 1;
    ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kEvent, row, tick));
    emit Main().Popup(1)->aboutToShow();
    Main().MenuAction(korvel::shell::kCmdSelectAll)->trigger();
  };
  const auto deleteSelected = [&](int r) {
    Main().MenuAction(korvel::shell::kCmdDelete)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(events.LineAt(r)->GetItemCount(), 0);
  };
  int weatherRow = -1;
  for (int r = 0; r < events.GetLineCount(); ++r) {
    const korvel::timeline::CCusCtrlTimeline& row = *events.LineAt(r);
    if (row.GetItemCount() == 0) continue;
    const korvel::timeline::DragItem& first = *row.TimelineItemAt(0);
    if (first.m_Event && first.m_Event->m_Type == 5) {
      weatherRow = r;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "event row " << r + 1);
    ASSERT_NO_FATAL_FAILURE(selectRow(r));
    ASSERT_NO_FATAL_FAILURE(deleteSelected(r));
  }
  ASSERT_GE(weatherRow, 0) << "the sample's weather row";
  ASSERT_NO_FATAL_FAILURE(selectRow(weatherRow));
  ASSERT_TRUE(SeekTo(30 * 4 * 60)) << "bar 30, after the evening fell";
  ASSERT_NE(data.GetTimeOfDay(), ownTime) << "the evening event's time of day";
  ASSERT_NO_FATAL_FAILURE(deleteSelected(weatherRow));

  EXPECT_EQ(data.GetTimeOfDay(), ownTime);
  const korvel::timeline::InitialPlacement& placement = data.GetInitialPlacement();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "dancer " << c + 1);
    d3dx::Vector3 p{};
    korvel::GetCharacterPosition(&p, c);
    EXPECT_NEAR(p.x, placement.positions[c][0], 0.001f);
    EXPECT_NEAR(p.z, placement.positions[c][2], 0.001f);
  }
}

}  // namespace
