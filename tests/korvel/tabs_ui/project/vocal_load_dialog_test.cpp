// The capture's progress dialog on screen: where it opens, that nothing the
// user does closes it, and that it closes with the capture's outcome.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "korvel/tabs_ui/project/property_vocal_load_dialog.h"

namespace korvel::tabs_ui {
namespace {

// A capture the test finishes: it reports 30 % until told to complete or fail.
struct ControlledCapture {
  int outcome = tabs::kVocalLoadRunning;
  uint8_t points[2] = {7, 8};
  tabs::CapturePoll Poll() {
    return [this](uint8_t** out, int32_t* length, uint32_t, int32_t* progress) -> HRESULT {
      if (outcome == tabs::kVocalLoadDone) {
        *out = points;
        *length = 2;
        *progress = 100;
        return S_OK;
      }
      *progress = outcome == tabs::kVocalLoadFailed ? -1 : 30;
      return E_FAIL;
    };
  }
};

// Runs body once the dialog is up and its first polls have run.
void WhenShown(CPropertyVocalLoadDialog& dialog, std::function<void()> body) {
  QTimer::singleShot(0, &dialog, [&dialog, body = std::move(body)] {
    QTRY_VERIFY(dialog.isVisible());
    QTest::qWait(50);
    body();
  });
}

TEST(VocalLoadDialog, ItOpensCentredOverTheMainWindowAndOnlyTheCaptureClosesIt) {
  QWidget main;
  main.setGeometry(100, 80, 500, 400);
  main.show();
  ControlledCapture capture;
  CPropertyVocalLoadDialog dialog(&main, capture.Poll());
  uint8_t* points = nullptr;
  int32_t length = 0;
  dialog.SetWork(QStringLiteral("BGM読み込み中"), &points, &length);
  bool checked = false;
  WhenShown(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BGM読み込み中"));
    EXPECT_EQ(dialog.frameGeometry().center().x() / 4, main.frameGeometry().center().x() / 4);
    EXPECT_EQ(dialog.frameGeometry().center().y() / 4, main.frameGeometry().center().y() / 4);
    // The dialog polls on a timer; a loaded machine may not have run it yet.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.ProgressBar()->value() == 30, 5000);
    EXPECT_EQ(dialog.ProgressBar()->value(), 30);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.close();
    QTest::qWait(150);
    EXPECT_TRUE(dialog.isVisible());
    checked = true;
    capture.outcome = tabs::kVocalLoadDone;
  });
  EXPECT_EQ(dialog.DoModal(), tabs::kVocalLoadDone);
  EXPECT_TRUE(checked);
  EXPECT_EQ(points, capture.points);
  EXPECT_EQ(length, 2);
}

TEST(VocalLoadDialog, AMainWindowHangingOffTheScreenLeavesTheDialogInsideIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget main;
  main.setGeometry(area.left() - 400, area.top() - 300, 500, 400);
  main.show();
  ControlledCapture capture;
  CPropertyVocalLoadDialog dialog(&main, capture.Poll());
  uint8_t* points = nullptr;
  int32_t length = 0;
  dialog.SetWork(QStringLiteral("口パクデータ生成中"), &points, &length);
  WhenShown(dialog, [&] {
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    capture.outcome = tabs::kVocalLoadFailed;
  });
  EXPECT_EQ(dialog.DoModal(), tabs::kVocalLoadFailed);
  EXPECT_EQ(points, nullptr);
}

TEST(VocalLoadDialog, ACaptureThatCannotStartClosesTheDialogAsFailed) {
  ControlledCapture capture;
  capture.outcome = tabs::kVocalLoadFailed;
  CPropertyVocalLoadDialog dialog(nullptr, capture.Poll());
  uint8_t* points = nullptr;
  int32_t length = 0;
  dialog.SetWork(QStringLiteral("口パクデータ生成中"), &points, &length);
  EXPECT_EQ(dialog.DoModal(), tabs::kVocalLoadFailed);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace korvel::tabs_ui
