#include "korvel/movie_ui/movie_render_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/movie/movie_render_settings.h"
#include "platform/media/dib_frame.h"
#include "platform/os/cp932.h"
#include "tests/korvel/movie/black_frame_capture.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/movie/recording_dialog_host.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using korvel::movie_ui::CMovieRenderDlg;

class MovieRenderDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_host.lengthTicks = 1200;  // 10 s
    m_dialog = std::make_unique<CMovieRenderDlg>(m_host, m_dir.Path() / "mr.dat", nullptr);
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
  }
  void TearDown() override {
    m_dialog.reset();
    korvel::movie::SelectVideoCompressor("");
    korvel::movie::SelectAudioCompressor("");
  }
  template <typename W>
  W* Item(int id) {
    W* w = m_dialog->findChild<W*>(QStringLiteral("item%1").arg(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  // Types into an edit that has the focus and presses Enter.
  void Enter(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  testsupport::TempDir m_dir;
  testsupport::MessageBoxScript m_boxes;
  movietest::RecordingDialogHost m_host;
  std::unique_ptr<CMovieRenderDlg> m_dialog;
};

TEST_F(MovieRenderDialogTest, TheControlsShowTheSettingsUnderTheirItems) {
  EXPECT_EQ(m_dialog->windowTitle(), "- 動画出力　-");
  EXPECT_EQ(Item<QPushButton>(2)->text(), "閉じる");
  EXPECT_EQ(Item<QPushButton>(1044)->text(), "開始");
  EXPECT_EQ(Item<QComboBox>(1174)->currentText(), "16：9");
  EXPECT_EQ(Item<QComboBox>(1017)->currentText(), "24fps");
  EXPECT_EQ(Item<QComboBox>(1047)->currentText(), "720×406");
  EXPECT_EQ(Item<QComboBox>(1046)->currentText(), "＜無圧縮＞");
  EXPECT_EQ(Item<QComboBox>(1075)->currentText(), "無し");
  EXPECT_TRUE(Item<QCheckBox>(1050)->isChecked());
  EXPECT_TRUE(Item<QCheckBox>(1051)->isChecked());
  EXPECT_FALSE(Item<QCheckBox>(1086)->isEnabled());
  EXPECT_TRUE(Item<QRadioButton>(1289)->isChecked()) << "glow 使用しない";
  EXPECT_TRUE(Item<QRadioButton>(1161)->isChecked());
  EXPECT_EQ(Item<QLabel>(1301)->text(), "1秒=24フレーム");
  EXPECT_EQ(Item<QLineEdit>(1065)->text(), "240");
  EXPECT_EQ(Item<QLineEdit>(1053)->maxLength(), 260);
  EXPECT_EQ(Item<QLineEdit>(1064)->maxLength(), 5);
  EXPECT_EQ(Item<QLineEdit>(1172)->maxLength(), 4);
  EXPECT_EQ(Item<QWidget>(1055)->size(), QSize(256, 144));
}

TEST_F(MovieRenderDialogTest, EnterAppliesTheFocusedEditAndNeverClosesTheDialog) {
  Enter(Item<QLineEdit>(1172), "1000");
  EXPECT_EQ(Item<QLineEdit>(1173)->text(), "558");
  EXPECT_TRUE(m_dialog->isVisible());
  Enter(Item<QLineEdit>(1173), "405");
  EXPECT_EQ(Item<QLineEdit>(1172)->text(), "720");
  EXPECT_EQ(Item<QLineEdit>(1173)->text(), "406");
  Enter(Item<QLineEdit>(1065), "99999");
  EXPECT_EQ(Item<QLineEdit>(1065)->text(), "240") << "kept at the project's end";
  Enter(Item<QLineEdit>(1064), "300");
  EXPECT_EQ(Item<QLineEdit>(1064)->text(), "240") << "pulled down to the end";
  Enter(Item<QLineEdit>(1053), "/tmp/out.avi");
  EXPECT_EQ(m_dialog->Model().Settings().OutputPath, "/tmp/out.avi");
  EXPECT_TRUE(m_dialog->isVisible());
  EXPECT_EQ(m_dialog->result(), 0);
  EXPECT_EQ(m_boxes.Count(), 0u);

  // The frame rate list and the unit radios go through the model too.
  QComboBox* rate = Item<QComboBox>(1017);
  rate->setCurrentIndex(1);
  emit rate->activated(1);
  EXPECT_EQ(Item<QLineEdit>(1064)->text(), "300");
  EXPECT_EQ(Item<QLabel>(1301)->text(), "1秒=30フレーム");
  QTest::mouseClick(Item<QRadioButton>(1162), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Item<QLabel>(1301)->text(), "秒単位");
  EXPECT_EQ(Item<QLineEdit>(1064)->text(), "10");
}

TEST_F(MovieRenderDialogTest, TheCloseButtonWritesTheSettingsAndPutsThePreviewBack) {
  m_host.rate = 1.0;
  Enter(Item<QLineEdit>(1053), "/tmp/dance.avi");
  QTest::mouseClick(Item<QRadioButton>(1288), Qt::LeftButton);  // glow on
  m_host.calls.clear();
  QTest::mouseClick(Item<QPushButton>(2), Qt::LeftButton);
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
  EXPECT_EQ(m_host.Count("RestorePreviewDevice 1"), 1);
  EXPECT_EQ(m_host.Count("SetFixedTimeStep 0"), 1);
  EXPECT_EQ(m_host.Count("SetPlaybackRate 1"), 1);
  EXPECT_EQ(m_host.Count("SetProjectFps 30"), 1) << "the project's own rate";
  EXPECT_EQ(m_host.Count("BuildPlayTracks"), 1);
  EXPECT_EQ(m_host.calls.front(), "ApplyAntiAliasKind 0");
  EXPECT_EQ(m_host.calls.back(), "PrepareStageScreenTexture");
  const korvel::movie::MovieRenderSettings s = korvel::movie::LoadMovieRenderSettings(m_dir.Path() / "mr.dat");
  EXPECT_EQ(s.OutputPath, "/tmp/dance.avi");
  EXPECT_EQ(s.Glow, 1);
}

TEST_F(MovieRenderDialogTest, EscapeClosesOnlyWhileIdle) {
  m_dialog->Model().SetRunState(1);
  QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
  EXPECT_TRUE(m_dialog->isVisible());
  EXPECT_EQ(m_host.Count("BuildPlayTracks"), 0);
  m_dialog->Model().SetRunState(0);
  QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(m_dialog->isVisible());
  EXPECT_EQ(m_host.Count("BuildPlayTracks"), 1);
}

// A run through the dialog's own idle steps: the start button starts it, the
// 0 ms timer steps it, and while the abort question is open (a box with its
// own event loop, as a real one has) no step runs; No lets the run go on to
// a complete movie.
TEST_F(MovieRenderDialogTest, TheIdleTimerStepsARunAndStandsStillWhileTheAbortQuestionIsOpen) {
  using namespace korvel::movie;
  movietest::CaptureBlackFrames();
  m_host.onRender = [] { QTest::qSleep(2); };
  const std::filesystem::path output = m_dir.Path() / "dance.avi";
  Enter(Item<QLineEdit>(1053), QString::fromStdString(output.string()));
  Enter(Item<QLineEdit>(1065), "60");

  struct Seen {
    std::vector<std::string> texts;
    int stepsBefore = -1, stepsAfter = -1;
  } seen;
  movietest::RecordingDialogHost& host = m_host;
  os::SetMessageBoxHandler([&](std::string_view text, std::string_view, unsigned flags) {
    seen.texts.push_back(os::Cp932ToUtf8(std::string(text)));
    if ((flags & os::MB_TYPEMASK) != os::MB_YESNO) return os::IDOK;
    seen.stepsBefore = host.steps;
    QTest::qWait(100);  // the box's own loop: the timer keeps firing
    seen.stepsAfter = host.steps;
    return os::IDNO;
  });
  QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
  ASSERT_EQ(m_dialog->Model().RunState(), kRunFrames);
  EXPECT_EQ(Item<QPushButton>(2)->text(), "キャンセル");
  EXPECT_FALSE(Item<QLineEdit>(1053)->isEnabled());
  QTest::qWait(30);
  EXPECT_GT(host.steps, 1) << "the timer steps the run";
  QTest::mouseClick(Item<QPushButton>(2), Qt::LeftButton);
  EXPECT_EQ(seen.stepsAfter, seen.stepsBefore) << "no step while the question is open";
  EXPECT_TRUE(m_dialog->isVisible());
  for (int i = 0; i < 600 && m_dialog->Model().RunState() != kRunStateIdle; ++i) QTest::qWait(10);
  os::SetMessageBoxHandler(nullptr);
  SetFrameCaptureForTesting(nullptr);

  ASSERT_EQ(m_dialog->Model().RunState(), kRunStateIdle);
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"ムービー出力を中断しますか？", "ムービー出力が完了しました。"}));
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), "61");
  EXPECT_EQ(Item<QPushButton>(2)->text(), "閉じる");
  EXPECT_TRUE(Item<QLineEdit>(1053)->isEnabled());
  EXPECT_TRUE(m_dialog->isVisible());
}

// A run's steps follow one another: every pass of the dialog's event loop
// steps it once, with no timer period between two frames, and the loop looks
// only now and then again once the run is over.
TEST_F(MovieRenderDialogTest, EveryPassOfTheEventLoopStepsARun) {
  using namespace korvel::movie;
  movietest::CaptureBlackFrames();
  Enter(Item<QLineEdit>(1053), QString::fromStdString((m_dir.Path() / "paced.avi").string()));
  Enter(Item<QLineEdit>(1065), "60");
  QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
  ASSERT_EQ(m_dialog->Model().RunState(), kRunFrames);
  const int before = m_host.steps;
  for (int pass = 0; pass < 10; ++pass) QCoreApplication::processEvents();
  EXPECT_GE(m_host.steps - before, 9) << "a step at each pass, not one a timer period";
  os::SetMessageBoxHandler([](std::string_view, std::string_view, unsigned) { return os::IDOK; });
  for (int i = 0; i < 600 && m_dialog->Model().RunState() != kRunStateIdle; ++i) QTest::qWait(10);
  os::SetMessageBoxHandler(nullptr);
  SetFrameCaptureForTesting(nullptr);
  ASSERT_EQ(m_dialog->Model().RunState(), kRunStateIdle);
  QTimer* idle = m_dialog->findChild<QTimer*>();
  ASSERT_NE(idle, nullptr);
  EXPECT_GT(idle->interval(), 0) << "no spinning while no run is under way";
}

// Closing with a range edit still focused: the edit's editing ends as the
// dialog hides, and that must not put the movie's frame rate back on the
// project after the close gave the project its own rate.
TEST_F(MovieRenderDialogTest, ClosingWithARangeEditFocusedLeavesTheProjectAtItsOwnRate) {
  for (const bool byEscape : {true, false}) {
    if (!m_dialog->isVisible()) {
      m_dialog = std::make_unique<CMovieRenderDlg>(m_host, m_dir.Path() / "mr.dat", nullptr);
      m_dialog->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    QLineEdit* end = Item<QLineEdit>(1065);
    m_dialog->activateWindow();
    end->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([end] { return end->hasFocus(); })) << byEscape;
    m_host.calls.clear();
    if (byEscape)
      QTest::keyClick(end, Qt::Key_Escape);
    else
      m_dialog->close();
    EXPECT_FALSE(m_dialog->isVisible()) << byEscape;
    std::string lastRate;
    for (const std::string& call : m_host.calls)
      if (call.rfind("SetProjectFps", 0) == 0) lastRate = call;
    EXPECT_EQ(lastRate, "SetProjectFps 30") << byEscape;
  }
}

// The box that tells of a completed movie stands over a full progress bar,
// not over the last value the assembly's steps reached.
TEST_F(MovieRenderDialogTest, TheCompletionMessageShowsOverAFullProgressBar) {
  using namespace korvel::movie;
  movietest::CaptureBlackFrames();
  Enter(Item<QLineEdit>(1053), QString::fromStdString((m_dir.Path() / "short.avi").string()));
  Enter(Item<QLineEdit>(1065), "12");
  std::vector<std::pair<std::string, int>> seen;
  QProgressBar* bar = Item<QProgressBar>(1082);
  os::SetMessageBoxHandler([&](std::string_view text, std::string_view, unsigned) {
    seen.emplace_back(os::Cp932ToUtf8(std::string(text)), bar->value());
    return os::IDOK;
  });
  QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
  for (int i = 0; i < 600 && m_dialog->Model().RunState() != kRunStateIdle; ++i) QTest::qWait(10);
  os::SetMessageBoxHandler(nullptr);
  SetFrameCaptureForTesting(nullptr);

  ASSERT_EQ(m_dialog->Model().RunState(), kRunStateIdle);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "ムービー出力が完了しました。");
  EXPECT_EQ(seen[0].second, 100);
}

}  // namespace

// What the window shows of a widget (the backing store as last painted).
QImage Shown(QWidget* window, QWidget* w) {
  const QImage all = window->screen()->grabWindow(window->winId()).toImage();
  return all.copy(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).convertToFormat(QImage::Format_RGB32);
}

TEST_F(MovieRenderDialogTest, ARateChangeShowsTheRangeAtTheNewRateAtOnce) {
  m_host.lengthTicks = 480;  // 4 s: 96 frames at 24 fps
  m_dialog.reset();
  m_dialog = std::make_unique<CMovieRenderDlg>(m_host, m_dir.Path() / "mr.dat", nullptr);
  m_dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
  QLineEdit* end = Item<QLineEdit>(1065);
  EXPECT_EQ(end->text(), "96");
  QTest::qWait(20);
  QImage before = Shown(m_dialog.get(), end);
  // The user picks 30 fps and then 60 fps in the list's popup.
  QComboBox* rate = Item<QComboBox>(1017);
  for (const auto& [entry, frames] : {std::pair{1, "120"}, std::pair{2, "240"}}) {
    rate->showPopup();
    QAbstractItemView* view = rate->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(entry, 0)).center());
    QTest::qWait(50);
    EXPECT_EQ(end->text(), frames);
    const QImage after = Shown(m_dialog.get(), end);
    EXPECT_NE(after, before) << "the end field is painted anew with " << frames;
    before = after;
  }
}
