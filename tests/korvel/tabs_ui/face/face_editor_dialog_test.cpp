// The face editor on screen, beside the face page and a character's face row:
// picked parts drive the preview face, a face saved through the save-name
// dialog becomes a file and a face of the page that drops onto the row, and
// the row's item keeps its face by file name while other files are saved and
// deleted (renumbered, its runtime track brought in line) until its own file
// goes. Loading a file into the preview, overwriting and deleting several
// files follow the list's selection, a file that cannot be deleted is
// reported; closing gives the engine back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/content_tables.h"
#include "engine/util/folders.h"
#include "engine/util/frame_timer.h"
#include "engine/view/lights.h"
#include "korvel/controls/color_button.h"
#include "korvel/controls/static_graph.h"
#include "korvel/controls/thumbnail_strip.h"
#include "korvel/tabs_ui/face/face_custom_dialog.h"
#include "korvel/tabs_ui/face/face_tab.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "korvel/tabs_ui/shared/timeline_rows_drop_port.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/items/drag_item.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_panel_window.h"
#include "platform/d3dx/bmp_file.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "platform/ui/window_messages.h"
#include "tests/korvel/tabs/shared/tab_page_fixtures.h"
#include "tests/korvel/timeline/rows/recording_history.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace korvel::tabs_ui {
namespace {

namespace fs = std::filesystem;
constexpr int kFaceRow = 1;

class RecordingTracks : public timeline::TrackUpdatePort {
 public:
  void UpdatePlayTracks(const std::vector<int>& keys, const std::vector<std::vector<int>>& groups,
                        int operation) override {
    updates.push_back({keys, groups, operation});
  }
  struct Update {
    std::vector<int> keys;
    std::vector<std::vector<int>> groups;
    int operation;
  };
  std::vector<Update> updates;
};

fs::path FaceFolder() { return os::ToFileSystemPath(GetUserDataFolder() + "/facedat"); }

class FaceEditorTest : public ::testing::Test {
 protected:
  FaceEditorTest() {
    m_catalog.faceVertexCheckDone = true;
    // Four expressions per part, the closed eye (1) quick, as the sample has them.
    for (auto* list : {&m_catalog.eyeParts, &m_catalog.eyebrowParts, &m_catalog.mouthParts})
      for (int32_t i = 0; i < 4; ++i) list->push_back({i, i, list == &m_catalog.eyeParts && i == 1 ? 1 : 0, {}});
    m_ports.history = &m_history;
    m_ports.askInsertQuestion = [](int, bool) { return timeline::kInsertShift; };
    // As the program wires them: the side panel first, then the drop port
    // whose rows ask the panel about its drags, handed to the panel's pages.
    m_panel = std::make_unique<CPropertyDialog>(tabs::PageServices{&m_catalog, &m_windows, nullptr, &m_editData});
    m_ports.pages = m_panel.get();
    m_drop = std::make_unique<TimelineRowsDropPort>(m_model, m_rows, [] { return 0; }, m_ports);
    m_panel->SetDropPort(m_drop.get());
    m_panel->move(0, 0);
    m_panel->show();
    m_panel->SelectTab(tabs::kPageFace);
    m_rowWindow =
        std::make_unique<timeline_ui::TimelinePanelWindow>(*m_model.GetTimelinePanel(0), m_rows, &m_timeline);
    m_rowWindow->setGeometry(0, 0, 1200, 200);
    m_timeline.setGeometry(0, 700, 1200, 300);
    m_timeline.show();
    InitFrameTimer(30);
    SetDirectionalLight(0, 0.25f, 1, 0);
  }
  ~FaceEditorTest() override { ClearContentTables(); }

  std::unique_ptr<CFaceCustomDialog> OpenEditor() {
    FaceEditorLinks links;
    links.files = {&m_catalog, &m_model, &m_tracks, [this](int count) { Faces().ShowFaceList(count); }};
    links.renderFrame = [this] { ++m_frames; };
    auto editor = std::make_unique<CFaceCustomDialog>(std::move(links));
    editor->show();
    QApplication::processEvents();
    return editor;
  }
  static QPushButton* Button(CFaceCustomDialog& editor, const char* name) {
    return editor.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  static void Pick(CFaceCustomDialog& editor, int part, int cell) {
    CCusCtrlSideScrollThumbail* strip = editor.Strip(part);
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->GetCellWindow(cell)->geometry().center());
  }
  // "追加登録" with the name typed into the save-name dialog.
  static void SaveAs(CFaceCustomDialog& editor, const char* name) {
    QTimer::singleShot(0, [name] {
      auto* names = qobject_cast<CCusCtrlFaceSaveDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(names, nullptr);
      names->NameField()->setText(QString::fromUtf8(name));
      QTest::mouseClick(names->findChild<QPushButton*>(QStringLiteral("SaveNameOk")), Qt::LeftButton);
    });
    QTest::mouseClick(Button(editor, "NewSaveButton"), Qt::LeftButton);
  }
  // Clicks the first row and Ctrl-clicks the others, as a user picks files;
  // no rows: a click below the rows, which picks none.
  static void Select(CFaceCustomDialog& editor, const std::vector<int>& rows) {
    QListWidget* list = editor.FileList();
    if (rows.empty()) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
      ASSERT_TRUE(list->selectedItems().isEmpty());
      return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                        list->visualItemRect(list->item(rows[i])).center());
    ASSERT_EQ(list->selectedItems().size(), static_cast<qsizetype>(rows.size()));
  }
  // Clicks the strip's right arrow until the middle of its last cell is in
  // view.
  static void ScrollToLastCell(CFaceCustomDialog& editor, int part) {
    CCusCtrlSideScrollThumbail* strip = editor.Strip(part);
    QScrollBar* bar = strip->ScrollBar();
    const int last = strip->CellCount() - 1;
    const QRect before = strip->GetCellRect(last);
    const QRect shown(strip->mapToGlobal(QPoint(0, 0)), strip->size());
    for (int click = 0; strip->ScrollPos() < bar->maximum() && !shown.contains(strip->GetCellRect(last).center()) && click < 100;
         ++click)
      QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
    ASSERT_NE(strip->GetCellRect(last), before) << "the strip scrolled";
    ASSERT_TRUE(shown.contains(strip->GetCellRect(last).center()));
  }
  static std::vector<std::string> Listed(CFaceCustomDialog& editor) {
    std::vector<std::string> names;
    for (int i = 0; i < editor.FileList()->count(); ++i) names.push_back(editor.FileList()->item(i)->text().toStdString());
    return names;
  }
  static int32_t FileInt(const std::string& name, size_t offset) {
    const std::string bytes = testsupport::ReadFileBytes(FaceFolder() / name);
    int32_t v = 0;
    if (bytes.size() >= offset + 4) std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  }

  CFaceTab& Faces() { return *m_panel->GetFaceTab(); }
  CFaceScrollDialog& List() { return *Faces().GetFaceList(); }
  timeline::CCusCtrlTimeline& FaceRow() { return *m_model.GetTimelinePanel(0)->GetLine(kFaceRow); }
  void DropOnFaceRow(int cell) {
    const QPoint target = List().mapFromGlobal(m_rows.Find(&FaceRow())->mapToGlobal(QPoint(162 + 400, 20)));
    QTest::mousePress(&List(), Qt::LeftButton, {}, List().Cell(cell)->geometry().center());
    QTest::mouseMove(&List(), target);
    QTest::mouseRelease(&List(), Qt::LeftButton, {}, target);
  }

  testsupport::TempHome m_home;
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
  timeline::CEditData m_editData;
  tabs::fixtures::RecordingPageWindows m_windows;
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
  RecordingTracks m_tracks;
  int m_frames = 0;
};

TEST_F(FaceEditorTest, ASavedFaceIsDroppedOnARowFollowsItsFileThroughSavesAndDeletesAndLosesItsFaceWithIt) {
  gfx::Light lightsBefore[tabs::kFaceEditorSavedLights];
  for (int n = 0; n < tabs::kFaceEditorSavedLights; ++n) GetLightRecord(n, &lightsBefore[n]);
  auto editor = OpenEditor();
  EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("表情カスタム"));
  EXPECT_EQ(editor->FolderLabel()->text().toStdString(), "保存先 [ " + os::Cp932ToUtf8(GetUserDataFolder()) + "/facedat ]");
  for (int part = 0; part < 3; ++part) EXPECT_EQ(editor->Strip(part)->CellCount(), 4) << part;
  EXPECT_EQ(GetFrameRate(), 60.0);
  QTest::qWait(50);
  EXPECT_GT(m_frames, 0) << "the idle renders the preview";

  // The closed eye is quick and shows at once; the open mouth blends in.
  Pick(*editor, 0, 1);
  Pick(*editor, 2, 1);
  const tabs::FacePreviewParts& parts = editor->Session().Parts();
  EXPECT_EQ(parts.current, (std::array<int32_t, 3>{1, 0, 1}));
  EXPECT_EQ(parts.weights[0], 1.0f);
  EXPECT_EQ(parts.weights[3], 0.0f);

  SaveAs(*editor, "smile");
  ASSERT_EQ(Listed(*editor), (std::vector<std::string>{"smile.fc"}));
  EXPECT_EQ(FileInt("smile.fc", 12 + 16), 1);
  EXPECT_EQ(FileInt("smile.fc", 12 + 32), 1);
  EXPECT_EQ(FileInt("smile.fc", 12 + 48), 1) << "a face with a quick part is quick";
  // The thumbnail is a whole 174 x 117 BMP even without a preview device.
  const std::string smile = testsupport::ReadFileBytes(FaceFolder() / "smile.fc");
  d3dx::BmpLayout layout;
  ASSERT_EQ(d3dx::ParseBmp(reinterpret_cast<const uint8_t*>(smile.data()) + 328, smile.size() - 328, &layout),
            d3dx::BmpError::kNone);
  EXPECT_EQ(layout.width, 174);
  EXPECT_EQ(layout.height, 117);
  ASSERT_EQ(Faces().GetFaceList()->GetBuiltCellCount(), 1);

  // Dropped on the face row, the item is face 128 of "smile.fc".
  DropOnFaceRow(0);
  ASSERT_EQ(FaceRow().GetItemCount(), 1);
  timeline::DragItem* item = FaceRow().TimelineItemAt(0);
  EXPECT_EQ(item->m_ContentId, 128);
  EXPECT_EQ(item->m_Name, "smile.fc");

  // "angry" sorts first: smile's item follows it to 129, its track converted again.
  Pick(*editor, 1, 2);
  SaveAs(*editor, "angry");
  EXPECT_EQ(Listed(*editor), (std::vector<std::string>{"angry.fc", "smile.fc"}));
  EXPECT_EQ(item->m_ContentId, 129);
  ASSERT_FALSE(m_tracks.updates.empty());
  EXPECT_EQ(m_tracks.updates.back().keys, std::vector<int>{kFaceRow});
  EXPECT_EQ(m_tracks.updates.back().groups, (std::vector<std::vector<int>>{{item->m_TrackIndex}}));
  EXPECT_EQ(Faces().GetFaceList()->GetBuiltCellCount(), 2);

  // Loading smile into the preview: a quick face, so every part at once.
  Select(*editor, {1});
  QTest::mouseClick(Button(*editor, "ApplyToPreviewButton"), Qt::LeftButton);
  EXPECT_EQ(parts.current, (std::array<int32_t, 3>{1, 0, 1}));
  EXPECT_EQ(parts.weights[0], 1.0f);
  EXPECT_EQ(parts.weights[3], 1.0f);
  EXPECT_EQ(fs::path(editor->CurrentPathCp932()).filename(), "smile.fc");

  // Deleting angry asks first; smile's item moves back to 128.
  Select(*editor, {0});
  m_boxes.Answer(os::IDYES);
  QTest::mouseClick(Button(*editor, "DeleteButton"), Qt::LeftButton);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "[ angry.fc ] を削除しますか？");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "フェイスカスタムデータの削除");
  EXPECT_FALSE(fs::exists(FaceFolder() / "angry.fc"));
  EXPECT_EQ(Listed(*editor), (std::vector<std::string>{"smile.fc"}));
  EXPECT_EQ(item->m_ContentId, 128);
  EXPECT_EQ(m_tracks.updates.back().groups, (std::vector<std::vector<int>>{{item->m_TrackIndex}}));

  // Deleting smile leaves the item without a face.
  Select(*editor, {0});
  m_boxes.Answer(os::IDYES);
  QTest::mouseClick(Button(*editor, "DeleteButton"), Qt::LeftButton);
  EXPECT_TRUE(Listed(*editor).empty());
  EXPECT_EQ(item->m_ContentId, -1);
  EXPECT_NE(item->m_Flags & timeline::item_flags::kContentMissing, 0u);
  EXPECT_EQ(Faces().GetFaceList(), nullptr) << "no face left to list";

  editor.reset();
  EXPECT_EQ(GetFrameRate(), 30.0);
  for (int n = 0; n < tabs::kFaceEditorSavedLights; ++n) {
    gfx::Light after;
    GetLightRecord(n, &after);
    EXPECT_EQ(std::memcmp(&lightsBefore[n], &after, sizeof after), 0) << n;
  }
}

TEST_F(FaceEditorTest, OverwriteTakesTheFirstSelectedFileDeleteAsksOnceForSeveralAndEnterCloses) {
  auto editor = OpenEditor();
  for (const char* name : {"a", "b", "c"}) SaveAs(*editor, name);
  ASSERT_EQ(Listed(*editor), (std::vector<std::string>{"a.fc", "b.fc", "c.fc"}));

  // The fourth eye, scrolled into view. Several selected: the lowest is
  // overwritten, after its question; No keeps it.
  ScrollToLastCell(*editor, 0);
  Pick(*editor, 0, 3);
  EXPECT_EQ(editor->Session().Parts().current[0], 3);
  Select(*editor, {2, 1});
  m_boxes.Answer(os::IDNO);
  QTest::mouseClick(Button(*editor, "OverwriteButton"), Qt::LeftButton);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "[ b.fc ] へ上書きしますか？");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "フェイスカスタムデータの上書き");
  EXPECT_EQ(FileInt("b.fc", 12 + 16), 0);
  m_boxes.Answer(os::IDYES);
  QTest::mouseClick(Button(*editor, "OverwriteButton"), Qt::LeftButton);
  EXPECT_EQ(FileInt("b.fc", 12 + 16), 3);
  EXPECT_EQ(FileInt("c.fc", 12 + 16), 0);
  EXPECT_EQ(m_catalog.faces.size(), 3u) << "an overwrite adds no face";

  // Nothing selected: the commands do nothing.
  Select(*editor, {});
  const size_t boxes = m_boxes.Count();
  for (const char* button : {"OverwriteButton", "DeleteButton", "ApplyToPreviewButton"})
    QTest::mouseClick(Button(*editor, button), Qt::LeftButton);
  EXPECT_EQ(m_boxes.Count(), boxes);

  Select(*editor, {0, 2});
  m_boxes.Answer(os::IDNO);
  QTest::mouseClick(Button(*editor, "DeleteButton"), Qt::LeftButton);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "現在選択されている、2個のフェイスデータを削除しますか？");
  EXPECT_EQ(Listed(*editor).size(), 3u);
  m_boxes.Answer(os::IDYES);
  QTest::mouseClick(Button(*editor, "DeleteButton"), Qt::LeftButton);
  EXPECT_EQ(Listed(*editor), (std::vector<std::string>{"b.fc"}));
  ASSERT_EQ(m_catalog.faces.size(), 1u);
  EXPECT_EQ(m_catalog.faces[0].number, 128);

  // A file gone behind the editor's back cannot be deleted: it says so.
  fs::remove(FaceFolder() / "b.fc");
  Select(*editor, {0});
  m_boxes.Answer(os::IDYES);
  QTest::mouseClick(Button(*editor, "DeleteButton"), Qt::LeftButton);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "次のフェイスデータを削除できませんでした\nb.fc");
  EXPECT_TRUE(Listed(*editor).empty());

  QTest::keyClick(editor.get(), Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(editor->result(), QDialog::Rejected);
}

// 閉じる, Escape and Enter each close the editor as cancelled, and the
// closed editor gives the engine's frame rate back.
TEST_F(FaceEditorTest, TheCloseButtonEscapeAndEnterEachCloseTheEditorAndGiveTheFrameRateBack) {
  struct Way {
    const char* name;
    std::function<void(CFaceCustomDialog&)> press;
  };
  const Way ways[] = {
      {"閉じる", [](CFaceCustomDialog& e) { QTest::mouseClick(Button(e, "CloseButton"), Qt::LeftButton); }},
      {"Escape", [](CFaceCustomDialog& e) { QTest::keyClick(&e, Qt::Key_Escape); }},
      {"Enter", [](CFaceCustomDialog& e) { QTest::keyClick(&e, Qt::Key_Return); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    auto editor = OpenEditor();
    ASSERT_EQ(GetFrameRate(), 60.0);
    way.press(*editor);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    editor.reset();
    EXPECT_EQ(GetFrameRate(), 30.0);
  }
}

}  // namespace
}  // namespace korvel::tabs_ui
