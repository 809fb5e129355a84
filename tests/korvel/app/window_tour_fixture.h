#pragma once
// The real Korvel main window for the tours of its controls: the program's
// objects as it starts them (without the package mount and the catalogue
// load, or with the sample content for the pages that list it), the window
// shown and active, message boxes recorded, and a press of a control that
// notes the modal windows and boxes it brought up.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/package/package_list.h"
#include "engine/util/registry.h"
#include "korvel/app/app_services.h"
#include "korvel/app/korvel_view.h"
#include "korvel/app/main_window.h"
#include "korvel/app/program_objects.h"
#include "korvel/app/qt_shell_windows.h"
#include "korvel/app/stage_page_links.h"
#include "korvel/controls/owner_drawn_tab.h"
#include "korvel/shell/korvel_app.h"
#include "korvel/shell/preview_link.h"
#include "korvel/shell/shell_limits.h"
#include "korvel/tabs_ui/shared/face_save_dialog.h"
#include "korvel/tabs_ui/side_panel/property_dialog.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/rows/row_geometry.h"
#include "korvel/timeline_ui/preview_window.h"
#include "korvel/timeline_ui/timeline_row_window.h"
#include "korvel/timeline_ui/timeline_view_dialog.h"
#include "tests/support/gui/modal_act.h"
#include "tests/support/gui/modal_watch.h"
#include "tests/support/gui/typing.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvel::app::testing {

// Korvel's program objects as the program starts them, but for the package
// mount and the catalogue load, with HDR off; InitInstance has run.
inline std::unique_ptr<CTevoraKorvelApp> StartKorvelWithoutContent(QtShellWindows& windows) {
  WriteRegDword(korvel::shell::kEditorKeyPath, "HDR", 0);
  korvel::shell::ShellServices services;
  services.mountPackages = [] {};
  services.loadContentCatalog = [] {};
  auto app = std::make_unique<CTevoraKorvelApp>(windows, services);
  EXPECT_TRUE(app->InitInstance());
  return app;
}

// Korvel's program objects as the program starts them, with the sample
// content's packages mounted and its catalogue loaded (the program's folder
// must be the sample content's), with HDR off; InitInstance has run.
inline std::unique_ptr<CTevoraKorvelApp> StartKorvelWithSampleContent(QtShellWindows& windows) {
  WriteRegDword(korvel::shell::kEditorKeyPath, "HDR", 0);
  auto app = std::make_unique<CTevoraKorvelApp>(windows, korvel::shell::ShellServices{});
  EXPECT_TRUE(app->InitInstance());
  return app;
}

// Korvel as the program starts it over the sample content (the program's
// folder must be the sample content's): the program's services with its
// preview device in the preview window's view, the hosts installed, and
// then, as the program's first idle pass does once the window is up, the
// device started, the stage page's preset applied to it and the project the
// editor starts with made. Once a process:
// the program's single objects (the project state, the preview host) keep
// the first application object's catalogue, as the program has one; ctest
// runs each test in a process of its own, and a second start fails at once
// instead of drawing from a catalogue that is gone.
// With beforeStart, the files and settings it leaves in the temporary home
// are those the start finds (the render settings it stores replace HDR off).
inline std::unique_ptr<CTevoraKorvelApp> StartKorvelWithPreviewDevice(QtShellWindows& windows,
                                                                      const std::function<void()>& beforeStart = {}) {
  static bool started = false;
  if (started) {
    ADD_FAILURE() << "the sample content and the preview device start once a process: run one test at a time";
    return StartKorvelWithoutContent(windows);
  }
  started = true;
  WriteRegDword(korvel::shell::kEditorKeyPath, "HDR", 0);
  if (beforeStart) beforeStart();
  korvel::shell::ShellServices services = MakeShellServices();
  AddProgramPreviewServices(services, windows);
  auto app = std::make_unique<CTevoraKorvelApp>(windows, std::move(services));
  EXPECT_TRUE(app->InitInstance());
  InstallProgramHosts();
  windows.MainWindow()->show();
  EXPECT_TRUE(app->StartPreviewDevice());
  ReapplyStagePreset();
  app->OpenCommandLineDocument();
  return app;
}

// The side panel with one of its pages shown by a click on the page's tab,
// as a user chooses it; null when the page did not come.
inline korvel::tabs_ui::CPropertyDialog* ShowSidePanelPage(KorvelMainWindow& main, int page) {
  auto* panel = main.findChild<korvel::tabs_ui::CPropertyDialog*>();
  if (!panel) return nullptr;
  CCusCtrlTab* tabs = panel->TabControl();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
  return panel->GetCurrentTab() == page ? panel : nullptr;
}

// The sample's effects are yellow (a ring of light, sparkles); nothing else
// in a cell's live picture (the wooden stage, its screen, the neutral dancer)
// is: the pixels of that yellow in a picture.
inline int EffectYellowPixels(const QImage& picture) {
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 190 && c.green() > 160 && c.blue() < 110) ++n;
    }
  return n;
}

// Answers the next file dialog with the path, as a user types the name and
// presses Save or Open.
inline void AnswerFileDialogWith(const std::string& path) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll->stop();
    poll->deleteLater();
    dialog->selectFile(QString::fromStdString(path));
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
  poll->start(10);
}

// The row's window in the timeline window while it is shown, else null.
inline korvel::timeline_ui::TimelineRowWindow* RowWindowOf(korvel::timeline_ui::CTimelineViewDialog& timeline,
                                                           korvel::timeline::CCusCtrlTimeline& row) {
  for (auto* window : timeline.findChildren<korvel::timeline_ui::TimelineRowWindow*>())
    if (&window->Row() == &row && window->isVisible()) return window;
  return nullptr;
}

// The first x of the row's window past its header where the row is at the
// tick.
inline int XAtTick(QWidget& window, const korvel::timeline::CCusCtrlTimeline& row, int tick) {
  int x = korvel::timeline::kRowHeaderWidth + 1;
  while (x < window.width() && row.TimeAtX(x) < tick) ++x;
  return x;
}

// The timeline window's panel chosen by a click on its tab, then a click on
// the row's window at the tick, as a user presses an item there; false when
// the row's window is not shown.
inline bool ClickRowAtTick(korvel::timeline_ui::CTimelineViewDialog& timeline, int panel,
                           korvel::timeline::CCusCtrlTimeline& row, int tick) {
  CCusCtrlTab* tabs = timeline.TabStrip();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(panel).center());
  QApplication::processEvents();
  korvel::timeline_ui::TimelineRowWindow* window = RowWindowOf(timeline, row);
  if (!window) return false;
  int x = 0;
  while (x < window->View()->width() && row.TimeAtX(x + korvel::timeline_ui::TimelineRowWindow::kHeaderWidth) < tick)
    ++x;
  QTest::mouseClick(window->View(), Qt::LeftButton, {}, QPoint(x, 20));
  QApplication::processEvents();
  return true;
}

// Runs the press that opens a modal dialog of type D and acts on it once it
// is up, as a user does.
using testsupport::ActOnModal;

// Clicks the button of the dialog's button box that has the role.
inline void ClickButtonOfRole(QDialog& dialog, QDialogButtonBox::ButtonRole role) {
  auto* box = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == role) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  ADD_FAILURE() << "no button of role " << role;
}

// The button of the window with the caption, null when it has none.
inline QAbstractButton* ButtonCaptioned(QWidget& window, const char* caption) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->text() == QString::fromUtf8(caption)) return button;
  return nullptr;
}

// The submenu of the file menu whose title starts with the text, as the menu
// shows it when it opens (its lists filled anew); null when it has none.
inline QMenu* FileSubmenu(KorvelMainWindow& main, const char* titleStart) {
  QMenu* file = main.Popup(0);
  emit file->aboutToShow();
  for (QAction* entry : file->actions())
    if (entry->menu() && entry->text().startsWith(QString::fromUtf8(titleStart))) return entry->menu();
  return nullptr;
}

// The field's text replaced by typing, then left with Tab, as a user types a
// value; the field must be shown and enabled.
inline void TypeAndLeave(QLineEdit* edit, const char* textUtf8) {
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible() && edit->isEnabled()) << edit->objectName().toStdString();
  edit->setFocus();
  edit->selectAll();
  testsupport::TypeText(edit, QString::fromUtf8(textUtf8));
  QTest::keyClick(edit, Qt::Key_Tab);
}

// A click on the button, which must be shown and enabled, as a user clicks it.
inline void ClickShownButton(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
}

// Answers the save-name dialog the editors open with the name, as a user
// types it and presses OK; answered is set when the name dialog came.
inline void AnswerSaveNameWith(const QString& name, bool* answered) {
  QTimer::singleShot(0, [name, answered] {
    auto* names = qobject_cast<korvel::tabs_ui::CCusCtrlFaceSaveDialog*>(QApplication::activeModalWidget());
    if (!names) return;
    names->NameField()->setFocus();
    testsupport::TypeText(names->NameField(), name);
    QTest::mouseClick(names->findChild<QPushButton*>(QStringLiteral("SaveNameOk")), Qt::LeftButton);
    *answered = true;
  });
}

// Runs the press; when the dialog of the class comes up, 追加登録 is clicked
// in it with the name answered, then 閉じる. The names the dialog's file list
// showed after the save, empty when the dialog never came.
template <typename Dialog>
std::vector<std::string> SaveInEditorOfPress(const std::function<void()>& press, const char* saveButton,
                                             const char* closeButton, const QString& name) {
  std::vector<std::string> listed;
  QTimer drive;
  QObject::connect(&drive, &QTimer::timeout, [&] {
    auto* editor = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!editor) return;
    drive.stop();
    bool answered = false;
    AnswerSaveNameWith(name, &answered);
    QTest::mouseClick(editor->template findChild<QPushButton*>(QString::fromLatin1(saveButton)), Qt::LeftButton);
    EXPECT_TRUE(answered) << "the name dialog came";
    for (int i = 0; i < editor->FileList()->count(); ++i)
      listed.push_back(editor->FileList()->item(i)->text().toStdString());
    QTest::mouseClick(editor->template findChild<QPushButton*>(QString::fromLatin1(closeButton)), Qt::LeftButton);
  });
  drive.start(10);
  press();
  drive.stop();
  return listed;
}

// What a press of one control showed: the modal windows that came up (their
// class and title), and the message boxes.
struct Seen {
  std::vector<std::string> dialogs;  // "ClassName: title"
  std::vector<std::string> boxes;    // the boxes' texts
};

class KorvelWindowTour : public ::testing::Test {
 public:  // the table's checks reach the window
  KorvelWindowTour() : KorvelWindowTour(false) {}
  ~KorvelWindowTour() override {
    // The engine goes before the window it presents into (nothing without a
    // device).
    korvel::shell::ShutdownPreviewDevice();
    windows.DestroyMainWindow();
    app->ExitInstance();
    if (appFolder) UnmountPackages();
    // The backups the tour's edits queued are written before its home goes:
    // the writer finds the user data folder when it writes, and the project
    // state outlives the tour.
    ProgramEditData().WaitForBackups();
  }
  KorvelMainWindow& Main() { return *windows.MainWindow(); }
  korvel::timeline_ui::CTimelineViewDialog& Timeline() {
    return *Main().findChild<korvel::timeline_ui::CTimelineViewDialog*>();
  }
  // The timeline's panel with its rows and items.
  korvel::timeline::TimelinePanel& TimelinePanelOf(int panel) { return *Timeline().Model().GetTimelinePanel(panel); }

  // Runs the press; every modal window that comes up meanwhile is noted and
  // closed, as a user closes it, and the boxes are noted.
  Seen Press(const std::function<void()>& press) {
    Seen seen;
    const size_t boxesBefore = boxes.Count();
    seen.dialogs = testsupport::ModalWindowsOfPress(press);
    const std::vector<testsupport::MessageBoxRequest> all = boxes.Requests();
    for (size_t i = boxesBefore; i < all.size(); ++i) seen.boxes.push_back(all[i].TextUtf8());
    return seen;
  }
  // Triggers the action as a click on it does.
  Seen Press(QAction* action) {
    return Press([action] { action->trigger(); });
  }
  // A click on the preview's seek bar where it shows the tick, as a user
  // clicks its groove; true once the position is within a frame or two of it.
  bool SeekTo(int tick) {
    const korvel::timeline::CEditData& project = ProgramEditData();
    const int start = project.GetStartTime(), end = start + project.GetLength();
    QSlider* seek = Main().findChild<korvel::timeline_ui::CPreviewDialog*>()->SeekBar()->SeekSlider();
    // The thumb is put at the far end first, so that the click lands on the groove and not on it.
    seek->setFocus();
    const bool toEnd = 2 * (tick - start) < end - start;
    QTest::keyClick(seek, toEnd ? Qt::Key_End : Qt::Key_Home);
    IdleUntil([&] { return seek->value() == (toEnd ? seek->maximum() : seek->minimum()); });
    const int along = 14 + int(double(seek->width() - 28) * (tick - start) / double(end - start) + 0.5);
    QTest::mouseClick(seek, Qt::LeftButton, {}, QPoint(along, seek->height() / 2));
    const bool there = IdleUntil([&] { return std::abs(ProgramEditorWindows().GetCurrentPosition() - tick) <= (end - start) / 100; });
    if (!there) ADD_FAILURE() << "sought " << tick << ", at " << ProgramEditorWindows().GetCurrentPosition() << " (" << start << ".." << end << ")";
    return there;
  }
  // The program's idle passes, as its idle timer runs them, with the events
  // between them, until done answers true; false when 10 s passed first.
  bool IdleUntil(const std::function<bool()>& done) {
    QDeadlineTimer bound(10000);
    while (!done()) {
      if (bound.hasExpired()) return false;
      app->OnIdle(false);
      QApplication::processEvents();
    }
    return true;
  }

 protected:
  // With the sample content: the program's folder is the sample content's,
  // its packages are mounted and its catalogue fills the side panel's pages.
  explicit KorvelWindowTour(bool withSampleContent)
      : KorvelWindowTour(withSampleContent, withSampleContent ? StartKorvelWithSampleContent : StartKorvelWithoutContent) {}
  // The sample content with the program's own preview device.
  struct WithPreviewDevice {};
  explicit KorvelWindowTour(WithPreviewDevice)
      : KorvelWindowTour(true, [](QtShellWindows& w) { return StartKorvelWithPreviewDevice(w); }) {}
  // The same, with the temporary home made ready first (files and settings
  // the user had before the program starts).
  KorvelWindowTour(WithPreviewDevice, const std::function<void()>& beforeStart)
      : KorvelWindowTour(true, [beforeStart](QtShellWindows& w) {
          return StartKorvelWithPreviewDevice(w, beforeStart);
        }) {}
  // The sample content with the program's own preview device, in a home
  // whose folder's name holds namePart (letters outside CP932, as a user's
  // folder may hold).
  struct HomeNamed {
    std::string_view namePart;
  };
  KorvelWindowTour(WithPreviewDevice, HomeNamed named)
      : KorvelWindowTour(true, [](QtShellWindows& w) { return StartKorvelWithPreviewDevice(w); }, named.namePart) {}

 private:
  KorvelWindowTour(bool withSampleContent,
                   const std::function<std::unique_ptr<CTevoraKorvelApp>(QtShellWindows&)>& start,
                   std::string_view homeNamePart = {})
      : home(homeNamePart),
        appFolder(withSampleContent
                      ? std::make_unique<testsupport::ScopedAppFolder>(testsupport::SampleDataPath().parent_path())
                      : nullptr),
        app(start(windows)) {
    Main().show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Main()));
  }

 public:
  testsupport::TempHome home;
  testsupport::MessageBoxScript boxes;
  std::unique_ptr<testsupport::ScopedAppFolder> appFolder;
  korvel::app::QtShellWindows windows;
  std::unique_ptr<CTevoraKorvelApp> app;
};

}  // namespace korvel::app::testing
