// The face page in the side panel: its list window shows every face of the
// table (built-in faces, then user faces) with the face's own thumbnail, a
// cell dragged onto a character's face row places that face there as one undo
// step, the rows' questions are answered "nothing" while there is no list
// window, and the editor button runs the editor with the main preview off and
// the timeline's update flag given back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/scene/content_tables.h"
#include "korvel/controls/color_button.h"
#include "korvel/controls/static_graph.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/tabs_ui/shared/live_preview_probe.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

constexpr int kBuiltInFaces = 4;
constexpr int kUserFaces = 5;
constexpr int kFaceRow = 1;
const QColor kThumbnailColour(200, 40, 90);

std::vector<uint8_t> BmpOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return {bytes.begin(), bytes.end()};
}

// The page's windows with the main preview's slot and the update flag kept.
class EditorWindows : public tabs::fixtures::RecordingPageWindows {
 public:
  bool IsUpdateEnabled() const override { return updateEnabled; }
  void SetPreviewSlotActive(bool active) override { slotActive = active; }
  bool slotActive = true;
};

class FacePageTest : public ::testing::Test {
 protected:
  FacePageTest() {
    QImage thumbnail(174, 117, QImage::Format_RGB32);
    thumbnail.fill(kThumbnailColour);
    for (int n = 0; n < kBuiltInFaces + kUserFaces; ++n) {
      FaceRecord face{};
      face.number = n < kBuiltInFaces ? n : 128 + (n - kBuiltInFaces);
      face.length = 240;
      std::snprintf(face.name, sizeof face.name, "face%d.fc", n);
      m_catalog.faces.push_back(face);
      // Face 1 carries bytes that are no picture: its cell stays blank.
      m_catalog.facePayloads.push_back(n == 1 ? std::vector<uint8_t>(60, 0x42) : BmpOf(thumbnail));
      SetFaceTableEntry(face.number, {0, face.length, face.number, 0});
    }
    m_ports.history = &m_history;
    m_ports.askInsertQuestion = [](int, bool) { return timeline::kInsertShift; };
    // As the program wires them: the side panel first, then the drop port
    // whose rows ask the panel about its drags, handed to the panel's pages.
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{&m_catalog, &m_windows, nullptr, &m_editData});
    m_ports.pages = m_panel.get();
    m_drop = std::make_unique<TimelineRowsDropPort>(m_model, m_rows, [this] { return m_timelineTab; }, m_ports);
    m_panel->SetDropPort(m_drop.get());
    m_panel->move(0, 0);
    m_panel->show();
    m_panel->SelectTab(tabs::kPageFace);
    m_rowWindow =
        std::make_unique<timeline_ui::TimelinePanelWindow>(*m_model.GetTimelinePanel(0), m_rows, &m_timeline);
    m_rowWindow->setGeometry(0, 0, 1200, 200);
    m_timeline.setGeometry(0, 700, 1200, 300);
    m_timeline.show();
    QApplication::processEvents();
  }
  ~FacePageTest() override { ClearContentTables(); }

  CFaceTab& Faces() { return *m_panel->GetFaceTab(); }
  CFaceScrollDialog& List() { return *Faces().GetFaceList(); }
  timeline::CCusCtrlTimeline& FaceRow() { return *m_model.GetTimelinePanel(0)->GetLine(kFaceRow); }
  QPoint OnFaceRow(int x, int y) { return List().mapFromGlobal(m_rows.Find(&FaceRow())->mapToGlobal(QPoint(x, y))); }
  void Drag(int cell, QPoint target) {
    QTest::mousePress(&List(), Qt::LeftButton, {}, List().Cell(cell)->geometry().center());
    QTest::mouseMove(&List(), target);
    QTest::mouseRelease(&List(), Qt::LeftButton, {}, target);
  }

  testsupport::TempHome m_home;
  ContentCatalog m_catalog;
  timeline::CEditData m_editData;
  EditorWindows m_windows;
  timeline::TimeBase m_time;
  tabs::fixtures::CatalogRowHost m_project{&m_catalog};
  timeline::TimelineModel m_model{m_time, m_project, {}};
  timeline_ui::RowWindowSet m_rows;
  QWidget m_timeline;
  std::unique_ptr<timeline_ui::TimelinePanelWindow> m_rowWindow;
  timeline::testing::RecordingHistory m_history;
  timeline::RowDropPorts m_ports;
  std::unique_ptr<TimelineRowsDropPort> m_drop;
  std::unique_ptr<CPropertyDialog> m_panel;
  int m_timelineTab = 0;
};

TEST_F(FacePageTest, EveryFaceHasACellWithItsThumbnailAndTheListScrollsToTheLastRowOnly) {
  ASSERT_TRUE(Faces().isVisible());
  ASSERT_NE(Faces().GetFaceList(), nullptr);
  const int count = kBuiltInFaces + kUserFaces;
  ASSERT_EQ(List().GetBuiltCellCount(), count);
  EXPECT_EQ(List().GetColumns(), 2);
  for (int n = 0; n < count; ++n) EXPECT_EQ(List().CellPlace(n), n);
  // Cell j is table entry j; the numbers run on into the user faces.
  EXPECT_EQ(Faces().GetItemNoByIndex(3), 3);
  EXPECT_EQ(Faces().GetItemNoByIndex(4), 128);
  EXPECT_EQ(Faces().GetIndexByItemNo(130), 6);
  EXPECT_EQ(Faces().GetIndexByItemNo(99), -1);
  EXPECT_EQ(List().GetIndexByItemNo(130), 6) << "the list window answers from the same table";
  EXPECT_EQ(Faces().GetListItemNoAt(count - 1), 132);
  // The thumbnail fills its cell; bytes that are no picture leave it blank.
  EXPECT_EQ(Faces().GetCellBitmap(0).toImage().pixelColor(80, 60), kThumbnailColour);
  EXPECT_NE(Faces().GetCellBitmap(1).toImage().pixelColor(80, 60), kThumbnailColour);
  // Scrolled to the end, the last row sits at the bottom, with no empty
  // space below it.
  CStaticGraph* last = List().Cell(count - 1);
  ASSERT_GT(last->geometry().bottom(), List().height());
  List().ScrollBar()->setValue(List().ScrollBar()->maximum());
  EXPECT_LE(last->geometry().bottom(), List().height());
  EXPECT_GT(last->geometry().bottom() + 127, List().height());
  // The list window keeps the page's right edge and the button row free.
  EXPECT_EQ(List().geometry().right() + 1, Faces().width() - 20);
  EXPECT_GE(Faces().EditorButton()->geometry().top(), List().geometry().bottom());
}

TEST_F(FacePageTest, AFaceDroppedOnTheCharactersFaceRowBecomesItsItemAsOneStep) {
  Drag(5, OnFaceRow(162 + 400, 20));
  EXPECT_EQ(static_cast<int>(m_drop->LastResult()), static_cast<int>(timeline::RowDropResult::kDropped));
  ASSERT_EQ(FaceRow().GetItemCount(), 1);
  EXPECT_EQ(FaceRow().TimelineItemAt(0)->m_ContentId, 129);
  EXPECT_EQ(FaceRow().TimelineItemAt(0)->m_Name, "face5.fc");
  ASSERT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(m_history.steps[0].opCode, timeline::op_code::kItemInsert);
  EXPECT_EQ(Faces().GetDragItemNo(), -1);
  EXPECT_EQ(Faces().GetDragDataNo(), -1);
  EXPECT_EQ(List().GetSelectedCell(), -1) << "the accepted drop ends the live preview";
  EXPECT_FALSE(testing::LivePreviewCovers(List(), 5));
  EXPECT_FALSE(testing::SlotOneDraws());

  // While a cell is pressed the page tells the rows its face number.
  QTest::mousePress(&List(), Qt::LeftButton, {}, List().Cell(2)->geometry().center());
  EXPECT_EQ(Faces().GetDragItemNo(), 2);
  EXPECT_EQ(Faces().GetDragDataNo(), 2);
  QTest::mouseRelease(&List(), Qt::LeftButton, {}, QPoint(2, 2));

  // The effect tab, and below the rows on the all-rows tab: nowhere.
  m_timelineTab = timeline::panel::kEffect;
  Drag(1, OnFaceRow(162 + 800, 20));
  m_timelineTab = timeline::panel::kAll;
  Drag(1, OnFaceRow(162 + 800, 300));
  EXPECT_EQ(FaceRow().GetItemCount(), 1);
  EXPECT_EQ(m_history.steps.size(), 1u);
  EXPECT_EQ(Faces().GetDragItemNo(), -1);
}

TEST_F(FacePageTest, WithoutAListWindowTheRowsAreToldNothingIsDragged) {
  QTest::mousePress(&List(), Qt::LeftButton, {}, List().Cell(2)->geometry().center());
  Faces().ShowFaceList(0);
  EXPECT_EQ(Faces().GetFaceList(), nullptr);
  EXPECT_EQ(Faces().GetDragItemNo(), -1);
  EXPECT_EQ(Faces().GetDragDataNo(), -1);
  EXPECT_EQ(Faces().GetDragPoint(), (timeline::RowPoint{0, 0}));
  EXPECT_TRUE(Faces().GetCellBitmap(2).isNull());
  EXPECT_EQ(Faces().GetListItemNoAt(2), -1);
  Faces().SetDragIndex(-1);
  // The table itself still answers.
  EXPECT_EQ(Faces().GetItemNoByIndex(2), 2);
  EXPECT_EQ(Faces().GetIndexByItemNo(128), 4);
  // Showing the page again makes the list window anew.
  m_panel->SelectTab(tabs::kPageDance);
  m_panel->SelectTab(tabs::kPageFace);
  ASSERT_NE(Faces().GetFaceList(), nullptr);
  EXPECT_EQ(List().GetBuiltCellCount(), kBuiltInFaces + kUserFaces);
}

TEST_F(FacePageTest, TheEditorButtonRunsTheEditorWithTheMainPreviewOffAndGivesTheUpdateFlagBack) {
  for (const bool updating : {false, true}) {
    m_windows.updateEnabled = updating;
    bool slotDuringRun = true;
    Faces().SetFaceEditor([&] {
      slotDuringRun = m_windows.slotActive;
      m_windows.updateEnabled = !updating;
    });
    QTest::mouseClick(Faces().EditorButton(), Qt::LeftButton);
    EXPECT_FALSE(slotDuringRun);
    EXPECT_TRUE(m_windows.slotActive);
    EXPECT_EQ(m_windows.updateEnabled, updating);
  }
}

}  // namespace
}  // namespace korvel::tabs_ui
