// The launcher's menu window: its pictures, the start-and-wait of an editor,
// closing, and the single-instance lock of the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QSystemTrayIcon>

#include "launcher/app/launcher_bitmaps.h"
#include "launcher/app/launcher_dialog.h"
#include "launcher/resources/launcher_resources.h"
#include "platform/os/named_mutex.h"
#include "platform/os/paths.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using launcher::kMenuButtons;
using launcher::LauncherDialog;
using testsupport::TempDir;

QPoint Centre(int button) {
  const launcher::HotRect& r = kMenuButtons[button].rect;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  const Qt::MouseButtons held = (type == QEvent::MouseButtonPress) ? Qt::MouseButtons(button) : Qt::NoButton;
  QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

void Click(QWidget& widget, int button) {
  SendMouse(widget, QEvent::MouseButtonPress, Centre(button), Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, Centre(button), Qt::LeftButton);
}

// Writes an executable shell script into the folder.
void WriteScript(const std::filesystem::path& path, const std::string& body) {
  testsupport::WriteFileBytes(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

// Puts the launcher's folder into a fresh folder for the test.
class LauncherDialogTest : public ::testing::Test {
 protected:
  LauncherDialogTest() { os::SetAppFolderForTesting(folder.Path()); }
  ~LauncherDialogTest() override { os::SetAppFolderForTesting({}); }

  TempDir folder;
};

TEST(LauncherPictures, every_picture_of_the_menu_is_embedded_at_its_size) {
  for (const launcher::MenuButtonDef& def : kMenuButtons) {
    for (int id : {def.normalBitmap, def.hoverBitmap, def.pressedBitmap}) {
      SCOPED_TRACE(id);
      const QPixmap pixmap = launcher::LoadLauncherBitmap(id);
      EXPECT_EQ(pixmap.size(), QSize(launcher::kButtonBitmapWidth, launcher::kButtonBitmapHeight));
    }
    // The three looks of a button differ.
    const QImage normal = launcher::LoadLauncherBitmap(def.normalBitmap).toImage();
    EXPECT_NE(normal, launcher::LoadLauncherBitmap(def.hoverBitmap).toImage());
    EXPECT_NE(normal, launcher::LoadLauncherBitmap(def.pressedBitmap).toImage());
  }
  EXPECT_EQ(launcher::LoadLauncherBitmap(launcher::kBitmapPicture).size(),
            QSize(launcher::kPictureWidth, launcher::kPictureHeight));
  EXPECT_EQ(launcher::LoadLauncherBitmap(launcher::kBitmapBar).size(),
            QSize(launcher::kBarWidth, launcher::kBarHeight));
  const QIcon icon = launcher::LauncherIcon();
  for (int size : {16, 32, 48}) EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size));
}

TEST_F(LauncherDialogTest, the_drawn_button_pictures_follow_the_hit_test) {
  LauncherDialog dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  auto pictureAt = [&](int button) {
    const launcher::HotRect& r = kMenuButtons[button].rect;
    return dialog.grab(QRect(r.x, r.y, r.width, r.height)).toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto bitmap = [](int id) { return launcher::LoadLauncherBitmap(id).toImage().convertToFormat(QImage::Format_RGB32); };

  EXPECT_EQ(pictureAt(2), bitmap(kMenuButtons[2].normalBitmap));
  SendMouse(dialog, QEvent::MouseMove, Centre(2), Qt::NoButton);
  EXPECT_EQ(pictureAt(2), bitmap(kMenuButtons[2].hoverBitmap));
  EXPECT_EQ(pictureAt(1), bitmap(kMenuButtons[1].normalBitmap));

  // A click on the line between two buttons hits neither.
  SendMouse(dialog, QEvent::MouseButtonPress, QPoint(Centre(2).x(), kMenuButtons[2].rect.y), Qt::LeftButton);
  EXPECT_FALSE(dialog.ClickPending());
  EXPECT_EQ(pictureAt(2), bitmap(kMenuButtons[2].normalBitmap));

  // The right button does nothing at all.
  SendMouse(dialog, QEvent::MouseButtonPress, Centre(2), Qt::RightButton);
  EXPECT_FALSE(dialog.ClickPending());

  SendMouse(dialog, QEvent::MouseButtonPress, Centre(2), Qt::LeftButton);
  EXPECT_TRUE(dialog.ClickPending());
  EXPECT_EQ(pictureAt(2), bitmap(kMenuButtons[2].pressedBitmap));
  // Moves during the delay keep the pressed picture.
  SendMouse(dialog, QEvent::MouseMove, Centre(0), Qt::NoButton);
  EXPECT_EQ(pictureAt(2), bitmap(kMenuButtons[2].pressedBitmap));
  EXPECT_EQ(pictureAt(0), bitmap(kMenuButtons[0].normalBitmap));
}

TEST_F(LauncherDialogTest, an_editor_runs_while_the_menu_waits_hidden_and_the_menu_comes_back_on_top) {
  // The stand-in editor notes how many arguments it got, then runs for a while.
  WriteScript(folder.Path() / "Korvel", "echo \"$#\" > \"$(dirname \"$0\")/ran\"\nsleep 0.5\n");
  LauncherDialog dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  Click(dialog, 0);
  EXPECT_TRUE(dialog.isVisible());  // the action waits for the click delay
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
  EXPECT_TRUE(dialog.Menu().EditorRunning());

  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 10000));
  EXPECT_FALSE(dialog.Menu().EditorRunning());
  EXPECT_EQ(dialog.Menu().PendingItem(), -1);
  EXPECT_EQ(dialog.Menu().Items()[0].currentBitmap, kMenuButtons[0].normalBitmap);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.Path() / "ran"), "0\n");
}

TEST_F(LauncherDialogTest, an_editor_that_cannot_be_started_brings_the_menu_back_at_once_and_ready) {
  // KorvelOld is missing; Ostra is there but may not be run.
  testsupport::WriteFileBytes(folder.Path() / "Ostra", "#!/bin/sh\n");
  chmod((folder.Path() / "Ostra").c_str(), 0644);
  testsupport::MessageBoxScript boxes;
  for (int button : {3, 2}) {
    SCOPED_TRACE(button);
    const size_t shown = boxes.Count();
    LauncherDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    Click(dialog, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Menu().PendingItem() == -1; }, 5000));
    QTest::qWait(50);  // a late failure report would arrive here
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.Menu().EditorRunning());
    EXPECT_EQ(dialog.Menu().Items()[button].currentBitmap, kMenuButtons[button].normalBitmap);
    // The user is told which program did not start, once.
    ASSERT_EQ(boxes.Count(), shown + 1);
    EXPECT_EQ(boxes.Last().TextUtf8().rfind("次のプログラムを起動できませんでした。\n", 0), 0u);

    // Ready for the next click at once.
    Click(dialog, button);
    EXPECT_TRUE(dialog.ClickPending());
  }
}

TEST_F(LauncherDialogTest, the_close_button_closes_the_menu_after_the_delay_and_removes_the_tray_icon) {
  LauncherDialog dialog;
  QSignalSpy closed(&dialog, &LauncherDialog::launcherClosed);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const bool trayShown = dialog.TrayIconShown();
  EXPECT_EQ(trayShown, QSystemTrayIcon::isSystemTrayAvailable());

  Click(dialog, launcher::kCloseButton);
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(dialog.Menu().Items()[4].currentBitmap, kMenuButtons[4].pressedBitmap);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 5000));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.TrayIconShown());
}

TEST_F(LauncherDialogTest, the_menu_cannot_be_closed_while_its_editor_runs) {
  WriteScript(folder.Path() / "Pindle", "sleep 0.5\n");
  LauncherDialog dialog;
  QSignalSpy closed(&dialog, &LauncherDialog::launcherClosed);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  Click(dialog, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Menu().EditorRunning(); }, 5000));
  EXPECT_FALSE(dialog.close());
  EXPECT_EQ(closed.count(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 10000));
  EXPECT_TRUE(dialog.close());
  EXPECT_EQ(closed.count(), 1);
}

TEST(LauncherProgram, the_launcher_holds_its_lock_while_it_runs_and_a_second_one_ends_silently) {
  testsupport::TempHome home;  // the lock folder; the programs inherit TEVORA_HOME

  QProcess first;
  first.setProgram(QStringLiteral(TEVORA_LAUNCHER_PROGRAM));
  first.start();
  ASSERT_TRUE(first.waitForStarted(10000));
  // Each look takes the lock for a moment only, so that the launcher can get it.
  auto heldByAnother = [] {
    os::NamedMutex look;
    return look.Acquire("TevoraLancher") == os::NamedMutex::Result::kAlreadyHeld;
  };
  EXPECT_TRUE(QTest::qWaitFor(heldByAnother, 10000));

  QProcess second;
  second.setProgram(QStringLiteral(TEVORA_LAUNCHER_PROGRAM));
  second.start();
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
  EXPECT_TRUE(second.readAllStandardError().isEmpty());
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(10000);
  EXPECT_FALSE(heldByAnother());
}

}  // namespace

namespace {

// The tray icon only shows that the launcher runs: it carries the program's
// tip and no menu, and a click or a double click on it leaves the menu as it
// was (no editor started, the menu still shown).
TEST_F(LauncherDialogTest, the_tray_icon_offers_no_menu_and_a_click_on_it_changes_nothing) {
  LauncherDialog dialog;
  QSignalSpy closed(&dialog, &LauncherDialog::launcherClosed);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* tray = dialog.findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), QString::fromUtf8(launcher::kTrayTip));
  EXPECT_EQ(tray->contextMenu(), nullptr);
  for (auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Context,
                      QSystemTrayIcon::MiddleClick})
    emit tray->activated(reason);
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.ClickPending()) << "no button was pressed";
  EXPECT_EQ(closed.count(), 0);
}

}  // namespace
