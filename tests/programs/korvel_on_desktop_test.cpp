// Korvel on a real X display with a window manager, driven with the real
// pointer and keyboard as a new user drives it: the first-run notice is
// answered with a click and remembered at once, before the program ends; the
// exit question takes a click on はい, also when a category list of the side
// panel had the mouse when the question came, and the program then ends with
// status 0. Skipped where Xvfb, the window manager or the X tools are missing.
#include <gtest/gtest.h>

#include <QTest>

#include "korvel/app/app_layout.h"
#include "korvel/shell/app_profile.h"
#include "korvel/shell/shell_limits.h"
#include "platform/os/cp932.h"
#include "tests/programs/desktop_session.h"

namespace {

// The main window's default size, and where the dance page's "List" button
// lies in its client area in the default layout.
constexpr int kMainWidth = 1288;
constexpr int kListButtonX = 1174, kListButtonY = 143;
// A strip at the left of where the opened list lies, under the List button,
// over the page while it is closed.
const QRect kListStrip(1146, 154, 8, 95);

int FirstExecValue() {
  korvel::shell::AppProfile profile;
  profile.SetRegistryKey(korvel::shell::kProfileRegistryKey, os::Utf8ToCp932(korvel::shell::kAppTitleUtf8));
  return profile.GetProfileInt(korvel::shell::kSettingsSection, korvel::shell::kFirstExecValue, 0xFFFF);
}

// A message box's buttons sit at its bottom right, the last one rightmost.
QPoint ButtonFromRight(const testsupport::ScreenRect& box, int fromRight) {
  return {box.x + box.width - fromRight, box.y + box.height - 24};
}

TEST(KorvelOnDesktop, a_new_user_answers_the_first_run_notice_and_ends_the_editor_with_clicks) {
  if (!testsupport::DesktopToolsThere()) GTEST_SKIP() << "needs Xvfb, jwm, xdotool, xwininfo and xprop";
  testsupport::DesktopSession desktop;
  ASSERT_EQ(desktop.StartDesktop("1600x1200x24"), "");
  ASSERT_EQ(desktop.StartProgram(TEVORA_KORVEL_PROGRAM), "");
  const QString main = desktop.WaitForWindow(kMainWidth);
  ASSERT_FALSE(main.isEmpty()) << "the editor's window did not come up";

  // The first-run notice, a box with OK alone. The window shows while the
  // splash still stands over it; the notice comes once the splash is gone.
  QString notice;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString& id : desktop.Windows()) {
          const int width = desktop.Rect(id).width;
          if (id != main && width > 0 && width != korvel::app::kSplashWidth) notice = id;
        }
        return !notice.isEmpty();
      },
      testsupport::kProgramWaitMs));
  ASSERT_FALSE(notice.isEmpty()) << "no first-run notice";
  EXPECT_EQ(FirstExecValue(), 0xFFFF);
  const QPoint ok = ButtonFromRight(desktop.Rect(notice), 53);
  desktop.Click(ok.x(), ok.y());
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Rect(notice).width < 0; }, testsupport::kProgramWaitMs)) << "the click on OK went nowhere";
  EXPECT_TRUE(QTest::qWaitFor([&] { return FirstExecValue() == 0; }, testsupport::kProgramWaitMs))
      << "the answered notice is not remembered while the editor runs";

  // The dance page's category list opens under the pointer and holds the
  // mouse; the exit question comes from the keyboard (ファイル › 終了).
  const testsupport::ScreenRect window = desktop.Rect(main);
  const QByteArray closedList = desktop.Picture(main, kListStrip);
  ASSERT_FALSE(closedList.isEmpty()) << "no picture of the window";
  desktop.Click(window.x + kListButtonX, window.y + kListButtonY);
  ASSERT_TRUE(desktop.WaitForChange(main, kListStrip, closedList)) << "the category list did not open";
  desktop.Key("alt+f");
  const QString menu = desktop.WaitForOtherWindow(main);
  ASSERT_FALSE(menu.isEmpty()) << "the file menu did not open";
  desktop.Key("x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.Rect(menu).width < 0; }, testsupport::kProgramWaitMs))
      << "the file menu stayed open";
  const QString question = desktop.WaitForOtherWindow(main);
  ASSERT_FALSE(question.isEmpty()) << "no exit question";
  const QPoint yes = ButtonFromRight(desktop.Rect(question), 142);
  desktop.Click(yes.x(), yes.y());
  EXPECT_TRUE(desktop.Program().waitForFinished(testsupport::kProgramWaitMs)) << "the click on はい did not end the editor";
  EXPECT_EQ(desktop.Program().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(desktop.Program().exitCode(), 0);
}

}  // namespace
