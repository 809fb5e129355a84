#include "korvel/movie_ui/movie_render_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>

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
#include "tests/support/gui/typing.h"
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
    testsupport::TypeText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  testsupport::TempHome m_home;  // the file dialogs' remembered folders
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
  ASSERT_EQ(m_dialog->Model().RunState(), kRunStateFrames);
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
  ASSERT_EQ(m_dialog->Model().RunState(), kRunStateFrames);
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

namespace {

// The state every named control shows: a list's entry, a box's or radio's
// check, an edit's text.
std::map<std::string, std::string> ControlStates(QWidget* dialog) {
  std::map<std::string, std::string> states;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    const std::string name = w->objectName().toStdString();
    if (name.rfind("item", 0) != 0) continue;
    if (auto* combo = qobject_cast<QComboBox*>(w)) states[name] = combo->currentText().toStdString();
    else if (auto* check = qobject_cast<QAbstractButton*>(w); check && check->isCheckable())
      states[name] = check->isChecked() ? "checked" : "unchecked";
    else if (auto* edit = qobject_cast<QLineEdit*>(w)) states[name] = edit->text().toStdString();
  }
  return states;
}

// Picks the list's entry in its popup, as a user does.
void ChooseEntry(QComboBox* list, int entry) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(entry, 0)).center());
  EXPECT_TRUE(QTest::qWaitFor([list] { return !list->view()->isVisible(); }));
}

int EntryContaining(QComboBox* list, const char* text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->itemText(i).contains(QString::fromUtf8(text))) return i;
  return -1;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Each control of the dialog pressed as a user presses it: the closed dialog
// writes what it shows into its settings file, and the dialog opened again on
// that file shows the control as it was left and every other control as
// before. The range and its unit are worked out anew at each opening.
TEST_F(MovieRenderDialogTest, EachChoiceIsKeptInTheSettingsFileAndShownWhenTheDialogOpensAgain) {
  m_host.samples = {2, 4, 8};
  const auto open = [this](const std::filesystem::path& file) {
    m_dialog = std::make_unique<CMovieRenderDlg>(m_host, file, nullptr);
    m_dialog->show();
    return QTest::qWaitForWindowExposed(m_dialog.get());
  };
  const auto close = [this] {
    QTest::mouseClick(Item<QPushButton>(2), Qt::LeftButton);
    return !m_dialog->isVisible();
  };
  ASSERT_TRUE(open(m_dir.Path() / "untouched.dat"));
  ASSERT_TRUE(close());
  const std::vector<uint8_t> untouched = FileBytes(m_dir.Path() / "untouched.dat");
  ASSERT_FALSE(untouched.empty());

  struct Case {
    const char* control;
    int item;
    std::function<std::string()> press;  // gives what the control shows after
  };
  const auto choose = [this](int item, const char* entry) {
    return [this, item, entry] {
      QComboBox* list = Item<QComboBox>(item);
      const int i = EntryContaining(list, entry);
      EXPECT_GE(i, 0) << entry;
      ChooseEntry(list, i);
      return list->currentText().toStdString();
    };
  };
  const auto click = [this](int item) {
    return [this, item] {
      QTest::mouseClick(Item<QAbstractButton>(item), Qt::LeftButton, {}, QPoint(5, 5));
      return std::string(Item<QAbstractButton>(item)->isChecked() ? "checked" : "unchecked");
    };
  };
  const auto type = [this](int item, const char* text) {
    return [this, item, text] {
      Enter(Item<QLineEdit>(item), QString::fromUtf8(text));
      return Item<QLineEdit>(item)->text().toStdString();
    };
  };
  const std::string path = (m_dir.Path() / "kept.avi").string();
  const Case cases[] = {
      {"アスペクト比 4：3", 1174, choose(1174, "4：3")},
      {"フレームレート 60fps", 1017, choose(1017, "60fps")},
      {"解像度 from the list", 1047, choose(1047, "1280")},
      {"幅 typed", 1172, type(1172, "640")},
      {"高さ typed", 1173, type(1173, "270")},
      {"動画圧縮コーデック Motion JPEG", 1046, choose(1046, "Motion JPEG")},
      {"音声圧縮コーデック MPEG Layer-3", 1049, choose(1049, "MPEG Layer-3")},
      {"アンチエイリアス 4x", 1075, choose(1075, "x4(MSAA)")},
      {"BGM出力 off", 1050, click(1050)},
      {"SE出力 off", 1051, click(1051)},
      {"グローエフェクト 使用する", 1288, click(1288)},
      {"ソフトフィルタ 使用する", 1293, click(1293)},
      {"被写界深度 使用する", 1295, click(1295)},
      {"セルフシャドウ 使用する", 1175, click(1175)},
      {"物理演算の使用 使用する", 1298, click(1298)},
      {"ソフトシャドウ 使用する", 1176, click(1176)},
      {"出力先 typed", 1053, type(1053, path.c_str())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::filesystem::path file = m_dir.Path() / (std::to_string(c.item) + ".dat");
    ASSERT_TRUE(open(file));
    const std::map<std::string, std::string> before = ControlStates(m_dialog.get());
    const std::string shown = c.press();
    std::map<std::string, std::string> left = ControlStates(m_dialog.get());
    EXPECT_NE(left, before) << "the press changed what the dialog shows";
    EXPECT_EQ(left["item" + std::to_string(c.item)], shown);
    ASSERT_TRUE(close());
    EXPECT_NE(FileBytes(file), untouched) << "the choice reached the file";

    ASSERT_TRUE(open(file));
    std::map<std::string, std::string> again = ControlStates(m_dialog.get());
    for (const char* worked_out : {"item1064", "item1065", "item1161", "item1162"}) {
      left.erase(worked_out);
      again.erase(worked_out);
    }
    EXPECT_EQ(again, left);
    ASSERT_TRUE(close());
  }
}

// The range, rate, size and encoder chosen in the dialog are those of the
// movie its start button writes.
TEST_F(MovieRenderDialogTest, TheMovieWrittenHasTheRangeRateSizeAndEncoderChosen) {
  movietest::CaptureBlackFrames();
  const std::filesystem::path output = m_dir.Path() / "chosen.avi";
  ChooseEntry(Item<QComboBox>(1017), 1);  // 30fps
  ChooseEntry(Item<QComboBox>(1046), EntryContaining(Item<QComboBox>(1046), "Motion JPEG"));
  Enter(Item<QLineEdit>(1172), "640");
  ASSERT_EQ(Item<QLineEdit>(1173)->text(), "360");
  Enter(Item<QLineEdit>(1064), "12");
  Enter(Item<QLineEdit>(1065), "35");
  Enter(Item<QLineEdit>(1053), QString::fromStdString(output.string()));
  QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([this] { return m_dialog->Model().RunState() == korvel::movie::kRunStateIdle; }, 20000));
  korvel::movie::SetFrameCaptureForTesting(nullptr);
  ASSERT_TRUE(std::filesystem::exists(output));
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力が完了しました。");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), "24");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "r_frame_rate"), "30/1");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "width"), "640");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "height"), "360");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "codec_name"), "mjpeg");
}

// 参照 asks for the movie's file in the save dialog and puts the chosen name,
// with the movie's suffix, in the path field; 詳細 is there for an encoder
// that has settings.
TEST_F(MovieRenderDialogTest, BrowseFillsThePathAndTheDetailsButtonsComeWithAnEncoderThatHasSettings) {
  const std::string chosen = (m_dir.Path() / "browsed").string();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files) return;
    answer.stop();
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
    files->selectFile(QString::fromStdString(chosen));
    if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      name->setText(QString::fromStdString(chosen));
    static_cast<QDialog*>(files)->accept();
  });
  answer.start(10);
  QTest::mouseClick(Item<QPushButton>(1054), Qt::LeftButton);
  answer.stop();
  EXPECT_EQ(Item<QLineEdit>(1053)->text().toStdString(), chosen + ".avi");
  EXPECT_EQ(m_dialog->Model().Settings().OutputPath, chosen + ".avi");

  // 詳細 is offered for an encoder with settings only; it gives the notice
  // before the encoder's window, which the program's start installs.
  EXPECT_FALSE(Item<QPushButton>(1048)->isEnabled()) << "no settings while uncompressed";
  ChooseEntry(Item<QComboBox>(1046), EntryContaining(Item<QComboBox>(1046), "Motion JPEG"));
  ASSERT_TRUE(Item<QPushButton>(1048)->isEnabled());
  QTest::mouseClick(Item<QPushButton>(1048), Qt::LeftButton);
  EXPECT_EQ(m_boxes.Last().TextUtf8().rfind("詳細設定の変更には", 0), 0u);
  EXPECT_FALSE(Item<QPushButton>(1058)->isEnabled()) << "no settings while uncompressed";
  ChooseEntry(Item<QComboBox>(1049), EntryContaining(Item<QComboBox>(1049), "MPEG Layer-3"));
  EXPECT_TRUE(Item<QPushButton>(1058)->isEnabled());
}

// BGM出力 and SE出力 clicked off keep the project's music and its sound
// effects out of the written movie's sound; left on, they are heard in it (a
// click at full scale in a quiet track).
TEST_F(MovieRenderDialogTest, TheMusicAndTheSoundEffectsAreInTheMovieOnlyWithTheirBoxesChecked) {
  movietest::CaptureBlackFrames();
  const std::filesystem::path click = m_dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(click, movietest::ClickTrack(48000, 12000), 48000));
  struct Case {
    const char* sound;
    int box;  // 1050 BGM出力, 1051 SE出力
    bool checked;
  };
  const Case cases[] = {{"music", 1050, true}, {"music", 1050, false}, {"effect", 1051, true}, {"effect", 1051, false}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + (c.checked ? " checked" : " unchecked"));
    const bool music = c.box == 1050;
    m_host.bgm = music ? click.string() : "";
    m_host.music = {korvel::movie::SoundClip{music ? click : std::filesystem::path(), 0.0, 10.0, 0.0, true, nullptr}};
    m_host.effects.clear();
    if (!music) m_host.effects = {korvel::movie::SoundClip{click, 0.0, 1.0, 0.0, false, nullptr}};
    m_dialog = std::make_unique<CMovieRenderDlg>(m_host, m_dir.Path() / "sound.dat", nullptr);
    m_dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    QCheckBox* box = Item<QCheckBox>(c.box);
    if (box->isChecked() != c.checked) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(box->isChecked(), c.checked);
    const std::filesystem::path output = m_dir.Path() / ("sound" + std::to_string(run++) + ".avi");
    Enter(Item<QLineEdit>(1053), QString::fromStdString(output.string()));
    Enter(Item<QLineEdit>(1065), "23");
    QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_dialog->Model().RunState() == korvel::movie::kRunStateIdle; }, 20000));
    ASSERT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力が完了しました。");
    int peak = 0;
    for (int16_t sample : movietest::DecodedAudio(output, 0)) peak = std::max(peak, std::abs(int(sample)));
    if (c.checked)
      EXPECT_GE(peak, 29000) << "the click is heard";
    else
      EXPECT_LT(peak, 20000) << "no click";
    QTest::mouseClick(Item<QPushButton>(2), Qt::LeftButton);
  }
  korvel::movie::SetFrameCaptureForTesting(nullptr);
}

// Escape during a run asks whether to abort, as キャンセル does: Yes stops the
// run, says so, and leaves the dialog open with its settings back, the
// stopped run's times cleared and no movie; the next Escape, with the dialog
// idle, closes it.
TEST_F(MovieRenderDialogTest, EscapeDuringARunAsksToAbortAndEscapeWhenIdleCloses) {
  movietest::CaptureBlackFrames();
  m_host.onRender = [] { QTest::qSleep(2); };
  m_host.stepMs = 1000;  // a second a frame on the host's clock
  const std::filesystem::path output = m_dir.Path() / "aborted.avi";
  Enter(Item<QLineEdit>(1053), QString::fromStdString(output.string()));
  QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
  ASSERT_EQ(m_dialog->Model().RunState(), korvel::movie::kRunStateFrames);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_host.steps > 12; }, 20000));
  EXPECT_NE(Item<QLabel>(1059)->text(), "00:00:00");
  EXPECT_NE(Item<QLabel>(1060)->text(), "00:00:00");
  m_boxes.Answer(os::IDYES);
  const size_t before = m_boxes.Count();
  QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
  ASSERT_EQ(m_boxes.Count(), before + 2);
  EXPECT_EQ(m_boxes.Requests()[before].TextUtf8(), "ムービー出力を中断しますか？");
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力を中断しました。\n作成中のファイルはすべて削除しました。");
  EXPECT_EQ(Item<QLabel>(1059)->text(), "00:00:00");
  EXPECT_EQ(Item<QLabel>(1060)->text(), "00:00:00");
  EXPECT_EQ(m_dialog->Model().RunState(), korvel::movie::kRunStateIdle);
  EXPECT_TRUE(m_dialog->isVisible());
  EXPECT_EQ(Item<QPushButton>(2)->text(), "閉じる");
  EXPECT_TRUE(Item<QLineEdit>(1053)->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(output));
  QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
  EXPECT_FALSE(m_dialog->isVisible());
  korvel::movie::SetFrameCaptureForTesting(nullptr);
}

// 一時ファイル圧縮 is offered with an encoder that compresses: clicked on, it
// tells what it costs and a run with it writes the movie; the uncompressed
// entry chosen again clears and greys it.
TEST_F(MovieRenderDialogTest, TemporaryCompressionIsOfferedWithAnEncoderAndTheMovieIsWrittenWithIt) {
  movietest::CaptureBlackFrames();
  QCheckBox* temporary = Item<QCheckBox>(1086);
  QComboBox* video = Item<QComboBox>(1046);
  ASSERT_FALSE(temporary->isEnabled());
  ChooseEntry(video, EntryContaining(video, "Motion JPEG"));
  ASSERT_TRUE(temporary->isEnabled());
  QTest::mouseClick(temporary, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(temporary->isChecked());
  EXPECT_EQ(m_boxes.Last().TextUtf8().rfind("一時ファイルに圧縮を行います。", 0), 0u);
  const std::filesystem::path output = m_dir.Path() / "squeezed.avi";
  Enter(Item<QLineEdit>(1053), QString::fromStdString(output.string()));
  Enter(Item<QLineEdit>(1065), "23");
  QTest::mouseClick(Item<QPushButton>(1044), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_dialog->Model().RunState() == korvel::movie::kRunStateIdle; }, 20000));
  korvel::movie::SetFrameCaptureForTesting(nullptr);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力が完了しました。");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), "24");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "codec_name"), "mjpeg");
  EXPECT_TRUE(temporary->isChecked()) << "kept for the next run";

  ChooseEntry(video, 0);  // ＜無圧縮＞
  EXPECT_FALSE(temporary->isChecked());
  EXPECT_FALSE(temporary->isEnabled());
}
