// A tour of Korvel's main menu: every entry the menu bar offers is triggered
// through its own action in the real main window, as a click on it does, and
// what the user then sees is checked: the dialog that opens (closed again at
// once), the message box that comes, the check mark and the state it stands
// for, the window title. One table drives the tour, and a check that the
// table and the tests it names leave no entry of the menu bar out.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" keyword would rename a member of it.
#include "korvel/timeline/files/project_file.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "korvel/app/editor_window_frame.h"
#include "korvel/app/korvel_view.h"
#include "korvel/app/program_objects.h"
#include "korvel/shell/editor_access.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/timeline/panels/panel_kinds.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline_ui/timeline_settings_dialog.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/paths.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/support/gui/modal_act.h"
#include "tests/support/gui/save_dialog_parts.h"
#include "tests/support/gui/typing.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::app::KorvelMainWindow;
using korvel::app::testing::Seen;
namespace ids = korvel::shell;

using MenuTour = korvel::app::testing::KorvelWindowTour;

using testsupport::ExpectOneStartingWith;

// One entry of the main menu, pressed on an untouched new project, and what
// the user sees: the modal window that opens ("" none), the message box that
// comes ("" none), the check mark afterwards, and a check of its own.
struct MenuCase {
  int command;
  const char* dialog;  // the opened window's class and title, "" none
  const char* box;     // the start of the box's text, "" none
  bool checkedAfter;
  std::function<void(MenuTour&)> effect;
};

const MenuCase kMenuCases[] = {
    {ids::kCmdNewProject, "", "", false,
     [](MenuTour& t) {
       EXPECT_EQ(t.Main().windowTitle().toStdString(), "新規プロジェクト - Tevora -コルヴェル-");
     }},
    {ids::kCmdOpenProject, "QFileDialog: ", "", false, {}},
    // An untitled project is saved under a name the user gives first.
    {ids::kCmdSaveProject, "QFileDialog: ", "", false, {}},
    {ids::kCmdSaveProjectAs, "QFileDialog: ", "", false, {}},
    // Nothing to act on in an empty project: no dialog, no box.
    {ids::kCmdDelete, "", "", false, {}},
    {ids::kCmdSelectAll, "", "", false, {}},
    {ids::kCmdCopyTimeline, "", "", false, {}},
    {ids::kCmdPasteTimeline, "", "", false, {}},
    {ids::kCmdRenderSettings, "korvel::app::CSetingDialog: プレビュー用画面表示設定", "", false, {}},
    {ids::kCmdOtherSettings, "korvel::timeline_ui::CTimelineSetingDialog: その他の設定", "", false, {}},
    // The picture is asked for first; a closed dialog leaves projection off.
    {ids::kCmdScreenProjection, "QFileDialog: ", "", false,
     [](MenuTour&) { EXPECT_EQ(korvel::app::ProgramEditData().GetScreenProjection(), 0); }},
    {ids::kCmdPreviewCamera, "", "", true,
     [](MenuTour& t) { EXPECT_NE(t.app->PreviewCamera.PreviewCameraMode, 0); }},
    {ids::kCmdDockWindows, "", "", true,
     [](MenuTour& t) {
       EXPECT_TRUE(t.Main().View()->EditorFrame(korvel::shell::EditorWindow::kProperty)->IsDocked());
     }},
    // The test program's folder holds no manual.
    {ids::kCmdManual, "", "マニュアルが見つかりません。", false, {}},
    {ids::kCmdAbout, "korvel::app::CAboutDlg: Tevora -コルヴェル-", "", false, {}},
};

TEST_F(MenuTour, EveryEntryOfTheMainMenuShowsItsEffectWhenPressed) {
  for (QMenu* popup : Main().menuBar()->findChildren<QMenu*>()) emit popup->aboutToShow();
  for (const MenuCase& c : kMenuCases) {
    SCOPED_TRACE(c.command);
    QAction* action = Main().MenuAction(c.command);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    const Seen seen = Press(action);
    ExpectOneStartingWith(seen.dialogs, c.dialog);
    ExpectOneStartingWith(seen.boxes, c.box);
    EXPECT_EQ(action->isChecked(), c.checkedAfter);
    if (c.effect) c.effect(*this);
  }
}

// Every entry the menu bar offers is in the tour's table, but for the ones
// the tour leaves to tests of their own: the movie output (it needs the
// preview device), the exit (it ends the window), the edit steps and
// clipboard entries (greyed in an empty project; the timeline tests press
// them on rows), the default layout (pressed after a window was moved, by
// a test of its own).
TEST_F(MenuTour, TheTourCoversEveryEntryTheMenuBarOffers) {
  for (QMenu* popup : Main().menuBar()->findChildren<QMenu*>()) emit popup->aboutToShow();
  std::vector<int> covered;
  for (const MenuCase& c : kMenuCases) covered.push_back(c.command);
  const std::vector<int> elsewhere = {ids::kCmdMovieOutput, ids::kCmdExit,  ids::kCmdUndo,
                                      ids::kCmdRedo,        ids::kCmdCut,   ids::kCmdCopy,
                                      ids::kCmdPaste,       ids::kCmdAddTimeline, ids::kCmdDeleteTimeline,
                                      ids::kCmdDefaultLayout};
  for (QAction* top : Main().menuBar()->actions()) {
    if (!top->menu()) continue;
    for (QAction* entry : top->menu()->actions()) {
      if (entry->isSeparator() || entry->menu()) continue;
      const int command = entry->data().toInt();
      const bool listed = std::find(covered.begin(), covered.end(), command) != covered.end() ||
                          std::find(elsewhere.begin(), elsewhere.end(), command) != elsewhere.end();
      EXPECT_TRUE(listed) << entry->text().toStdString();
    }
  }
}

// The edit steps and the clipboard entries are greyed while nothing can be
// undone, redone, copied or pasted, and pressing one then changes nothing.
TEST_F(MenuTour, TheGreyedEditEntriesOfAnEmptyProjectDoNothing) {
  emit Main().Popup(1)->aboutToShow();
  const QString title = Main().windowTitle();
  for (int command : {ids::kCmdUndo, ids::kCmdRedo, ids::kCmdCut, ids::kCmdCopy, ids::kCmdPaste}) {
    SCOPED_TRACE(command);
    QAction* action = Main().MenuAction(command);
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(action->isEnabled());
    const Seen seen = Press(action);
    EXPECT_TRUE(seen.dialogs.empty() && seen.boxes.empty()) << testsupport::Joined(seen.dialogs);
    EXPECT_EQ(Main().windowTitle(), title) << "the project is untouched";
  }
}

// The bound keys pressed on the window, as a user types them, and the
// toolbar's file buttons clicked: each shows what its menu entry shows.
TEST_F(MenuTour, TheBoundKeysAndTheToolbarButtonsShowWhatTheirMenuEntriesShow) {
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* dialog;
    const char* box;
  };
  const Key keys[] = {
      {Qt::Key_O, Qt::ControlModifier, "QFileDialog: ", ""},
      {Qt::Key_S, Qt::ControlModifier, "QFileDialog: ", ""},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "QFileDialog: ", ""},
      {Qt::Key_F1, Qt::NoModifier, "", "マニュアルが見つかりません。"},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    // The window manager gives the window back its activation when a dialog
    // closes; the offscreen platform leaves that to the program.
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    const Seen seen = Press([&] { QTest::keyClick(&Main(), k.key, k.modifiers); });
    ExpectOneStartingWith(seen.dialogs, k.dialog);
    ExpectOneStartingWith(seen.boxes, k.box);
  }
  // F5 plays and F6 stops, back at the start.
  korvel::shell::EditorWindowsAccess& access = korvel::app::ProgramEditorWindows();
  Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  QTest::keyClick(&Main(), Qt::Key_F5);
  EXPECT_TRUE(access.IsPreviewPlaying());
  QTest::keyClick(&Main(), Qt::Key_F6);
  EXPECT_FALSE(access.IsPreviewPlaying());

  // The toolbar's save button asks for a name as the menu's entry does; its
  // new button gives the new project's title.
  ExpectOneStartingWith(Press(Main().ToolbarAction(ids::kCmdSaveProject)).dialogs, "QFileDialog: ");
  const Seen renewed = Press(Main().ToolbarAction(ids::kCmdNewProject));
  EXPECT_TRUE(renewed.dialogs.empty() && renewed.boxes.empty());
  EXPECT_EQ(Main().windowTitle().toStdString(), "新規プロジェクト - Tevora -コルヴェル-");
}

using korvel::app::testing::AnswerFileDialogWith;

// Two projects saved under their names are the recent-file entries, newest
// first; after a new project the older entry chosen from the menu opens that
// project again, with its row's item and its name in the title.
TEST_F(MenuTour, ARecentFileEntryOpensThatProjectAgain) {
  auto* timeline = Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  ASSERT_NE(timeline, nullptr);
  korvel::timeline::CCusCtrlTimeline& row =
      *timeline->Model().GetTimelinePanel(korvel::timeline::panel::kEffect)->LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  const std::string first = (home.Path() / "first.edf").string();
  const std::string second = (home.Path() / "second.edf").string();
  for (const std::string& path : {first, second}) {
    AnswerFileDialogWith(path);
    Main().MenuAction(ids::kCmdSaveProjectAs)->trigger();
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    row.ClearItems();  // the second project has an empty row
  }
  ASSERT_EQ(Press(Main().MenuAction(ids::kCmdNewProject)).boxes.size(), 0u);
  ASSERT_EQ(row.GetItemCount(), 0);

  QMenu* recent = korvel::app::testing::FileSubmenu(Main(), "最近使用したファイルを開く");
  ASSERT_NE(recent, nullptr);
  ASSERT_GE(recent->actions().size(), 2);
  EXPECT_EQ(recent->actions()[0]->text().toStdString(), "second.edf");
  EXPECT_EQ(recent->actions()[1]->text().toStdString(), "first.edf");
  const Seen opened = Press(recent->actions()[1]);
  // No question first (the new project is untouched); the tour's window has
  // no catalogue, so the load only says that the effect and the stage are
  // not there.
  EXPECT_TRUE(opened.dialogs.empty()) << testsupport::Joined(opened.dialogs);
  ASSERT_EQ(opened.boxes.size(), 2u) << testsupport::Joined(opened.boxes);
  EXPECT_EQ(opened.boxes[0].rfind("持っていないエフェクトがあります。", 0), 0u) << opened.boxes[0];
  ASSERT_EQ(row.GetItemCount(), 1);
  EXPECT_EQ(row.TimelineItemAt(0)->m_Start, 480);
  EXPECT_TRUE(Main().windowTitle().startsWith(QString::fromUtf8("first.edf"))) << Main().windowTitle().toStdString();
}

// A window dragged by its caption leaves the default layout; the options
// menu then offers ウィンドウをデフォルトの位置に戻す, and the entry puts
// the window back at its default place (a view that holds the default
// layout, where no window is shown fitted).
TEST_F(MenuTour, TheDefaultLayoutEntryPutsAWindowMovedByItsCaptionBack) {
  korvel::app::CTevoraKorvelView* view = Main().View();
  view->resize(QSize(1257, 875) + QSize(2 * view->frameWidth(), 2 * view->frameWidth()));
  korvel::app::EditorWindowFrame* frame = view->EditorFrame(korvel::shell::EditorWindow::kProperty);
  ASSERT_NE(frame, nullptr);
  const QPoint placed = frame->pos();
  ASSERT_EQ(placed, QPoint(753, 0));
  QLabel* caption = frame->Caption();
  const QPoint grip = caption->rect().center();
  QTest::mousePress(caption, Qt::LeftButton, {}, grip);
  QTest::mouseMove(caption, grip - QPoint(120, 0));
  QTest::mouseRelease(caption, Qt::LeftButton, {}, grip - QPoint(120, 0));
  ASSERT_NE(frame->pos(), placed) << "the caption drag moved nothing";

  QAction* entry = Main().MenuAction(ids::kCmdDefaultLayout);
  ASSERT_NE(entry, nullptr);
  // The options menu opening, as a click on its title opens it.
  for (QAction* top : Main().menuBar()->actions())
    if (top->menu() && top->menu()->actions().contains(entry)) emit top->menu()->aboutToShow();
  ASSERT_TRUE(entry->isEnabled());
  const Seen seen = Press(entry);
  EXPECT_TRUE(seen.dialogs.empty());
  EXPECT_EQ(frame->pos(), placed);
}

// With automatic backup switched on in その他の設定, an edit writes a backup;
// after a new project the file menu's backup list offers it, and its entry
// opens the project as the edit left it.
TEST_F(MenuTour, ABackupEntryOpensTheProjectAsTheLastEditLeftIt) {
  bool switched = false;
  QTimer::singleShot(0, [&switched] {
    auto* dialog = qobject_cast<korvel::timeline_ui::CTimelineSetingDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    QTest::mouseClick(dialog->Radio(1165), Qt::LeftButton);  // バックアップ: する
    if (QAbstractButton* ok = korvel::app::testing::ButtonCaptioned(*dialog, "OK")) {
      switched = dialog->Radio(1165)->isChecked();
      QTest::mouseClick(ok, Qt::LeftButton);
    }
  });
  Main().MenuAction(ids::kCmdOtherSettings)->trigger();
  ASSERT_TRUE(switched);
  korvel::timeline::CEditData& data = korvel::app::ProgramEditData();
  ASSERT_NE(data.IsBackupOn(), 0);

  // The edit: of two effects, the one a click selected is deleted from the
  // edit menu (a row added is backed up only by the next step: its step is
  // recorded before the row comes).
  korvel::timeline::CCusCtrlTimeline& row = *TimelinePanelOf(korvel::timeline::panel::kEffect).LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  row.AddItem(5, 1440, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  ASSERT_TRUE(korvel::app::testing::ClickRowAtTick(Timeline(), korvel::timeline::panel::kEffect, row, 600));
  ASSERT_TRUE(row.TimelineItemAt(0)->m_Selected);
  emit Main().Popup(1)->aboutToShow();
  Main().MenuAction(ids::kCmdDelete)->trigger();
  ASSERT_EQ(row.GetItemCount(), 1);
  data.WaitForBackups();

  boxes.Answer(os::IDNO);  // the edited project is not saved first
  Press(Main().MenuAction(ids::kCmdNewProject));
  ASSERT_EQ(row.GetItemCount(), 0);

  QMenu* backups = korvel::app::testing::FileSubmenu(Main(), "バックアップファイルを開く");
  ASSERT_NE(backups, nullptr);
  ASSERT_FALSE(backups->actions().empty());
  const QString newest = backups->actions()[0]->text();
  ASSERT_TRUE(newest.startsWith(QString::fromUtf8("オートバックアップ01"))) << newest.toStdString();
  const Seen opened = Press(backups->actions()[0]);
  // The tour's window has no catalogue: the load says the stage is not there.
  EXPECT_TRUE(opened.dialogs.empty()) << testsupport::Joined(opened.dialogs);
  ASSERT_EQ(row.GetItemCount(), 1) << "the backup holds the edit";
  EXPECT_EQ(row.TimelineItemAt(0)->m_Start, 1440);
}

// A project that cannot be read, chosen in ファイル › プロジェクトを開く (a
// project cut short, bytes of no file of the suite), is told with the
// program's words first, then why, then the file's whole name; the project
// that was open stays, its rows, its name and the title as they were.
TEST_F(MenuTour, AProjectThatCannotBeReadIsToldWithWhyAndItsWholeNameAndTheOpenProjectStays) {
  korvel::timeline::CCusCtrlTimeline& row = *TimelinePanelOf(korvel::timeline::panel::kEffect).LineAt(0);
  row.AddItem(5, 480, 0, 0, 1.0f, nullptr, nullptr, 0, {}, 360);
  const std::filesystem::path saved = home.Path() / "開いている_café.edf";
  AnswerFileDialogWith(saved.string());
  Main().MenuAction(ids::kCmdSaveProjectAs)->trigger();
  ASSERT_TRUE(std::filesystem::exists(saved));
  ASSERT_TRUE(Main().windowTitle().startsWith(QString::fromUtf8("開いている_café.edf - Tevora")))
      << Main().windowTitle().toStdString();

  const std::string whole = testsupport::ReadFileBytes(saved);
  std::string noise(4096, '\0');
  uint32_t seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  const struct {
    const char* what;
    std::filesystem::path file;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"cut short", home.Path() / "途中で切れた_ñ.edf", whole.substr(0, whole.size() / 2), "ファイルが壊れています。"},
      {"random bytes", home.Path() / "ばらばら.edf", noise, "別の種類のファイルです。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::WriteFileBytes(c.file, c.bytes);
    const size_t boxesBefore = boxes.Count();
    AnswerFileDialogWith(c.file.string());
    Main().MenuAction(ids::kCmdOpenProject)->trigger();
    ASSERT_EQ(boxes.Count(), boxesBefore + 1) << boxes.Last().TextUtf8();
    const std::string told = boxes.Last().TextUtf8();
    const QStringList lines = QString::fromStdString(told).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4) << told;
    EXPECT_EQ(lines[0].toStdString(), "ファイルの読み込みに失敗しました。");
    EXPECT_EQ(lines[1].toStdString(), c.why);
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_EQ(lines.mid(3).join(QString()).toStdString(), c.file.string()) << "the file's whole name";

    // The title still names the open project (the position it shows after
    // the dialog is the editor's own, as after any position refresh).
    const QString title = Main().windowTitle();
    EXPECT_TRUE(title.startsWith(QString::fromUtf8("開いている_café.edf"))) << title.toStdString();
    EXPECT_FALSE(title.contains(QString::fromStdString(c.file.filename().string()))) << title.toStdString();
    EXPECT_EQ(korvel::app::ProgramEditData().GetProjectPath(), os::Utf8ToCp932Path(saved.string()));
    ASSERT_EQ(row.GetItemCount(), 1);
    EXPECT_EQ(row.TimelineItemAt(0)->m_Start, 480);
  }
}

// Save As with a name of fewer letters than a file name may have but more
// bytes (90 Japanese letters): the dialog says the name is too long and greys
// Save, and Enter in the name field saves nothing, where the save went ahead
// and failed.
TEST_F(MenuTour, SaveAsGreysSaveForANameOfMoreBytesThanAFileNameMayHave) {
  std::string name;
  for (int i = 0; i < 90; ++i) name += "あ";
  const size_t boxesBefore = boxes.Count();
  const bool seen = korvel::app::testing::ActOnModal<QFileDialog>(
      [&] { Main().MenuAction(ids::kCmdSaveProjectAs)->trigger(); },
      [&](QFileDialog& dialog) {
        const testsupport::SaveDialogParts parts = testsupport::SaveDialogPartsOf(dialog);
        ASSERT_TRUE(parts.Found());
        parts.name->setFocus();
        parts.name->selectAll();
        testsupport::TypeText(parts.name, QString::fromStdString(name));
        EXPECT_TRUE(parts.tooLongNote->isVisible());
        EXPECT_FALSE(parts.save->isEnabled());
        QTest::keyClick(parts.name, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter saved the name";
      });
  EXPECT_TRUE(seen);
  EXPECT_EQ(boxes.Count(), boxesBefore) << boxes.Last().TextUtf8();
  EXPECT_EQ(korvel::app::ProgramEditData().GetProjectPath(), "") << "the project took the name";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path()))
    EXPECT_EQ(entry.path().filename().string().rfind("ああ", 0), std::string::npos) << entry.path().string();
}

}  // namespace

namespace {

// In the open dialog a folder's name typed and Enter go into that folder,
// where the dialog asked for "database.edf" and told it was not found; the
// type box keeps its filter, and a project's name typed without .edf opens
// that project.
TEST_F(MenuTour, TheOpenDialogGoesIntoATypedFolderAndOpensATypedNameWithoutItsSuffix) {
  const std::filesystem::path data = testsupport::SampleDataPath();
  const size_t boxesBefore = boxes.Count();
  const bool seen = korvel::app::testing::ActOnModal<QFileDialog>(
      [&] { Main().MenuAction(ids::kCmdOpenProject)->trigger(); },
      [&](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(data.string()));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(name && types);
        const QString shown = types->currentText();
        name->setFocus();
        testsupport::TypeText(name, QStringLiteral("database"));
        const std::vector<std::string> told =
            testsupport::QtBoxesOfPress([name] { QTest::keyClick(name, Qt::Key_Return); });
        EXPECT_TRUE(told.empty()) << told.front();
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(std::filesystem::path(dialog.directory().absolutePath().toStdString()), data / "database");
        EXPECT_EQ(boxes.Count(), boxesBefore) << boxes.Last().TextUtf8();
        EXPECT_EQ(types->currentText(), shown);
        testsupport::TypeText(name, QStringLiteral("sample_02"));
        QTest::keyClick(name, Qt::Key_Return);
      });
  ASSERT_TRUE(seen);
  EXPECT_EQ(os::ToFileSystemPath(korvel::app::ProgramEditData().GetProjectPath()), data / "database" / "sample_02.edf");
}

}  // namespace
