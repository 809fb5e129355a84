// The movie dialog in the running Korvel over the sample project, with the
// program's own preview device: opened from the preview's movie button,
// its controls used as a user uses them, and the written movie read back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "korvel/movie/movie_dialog_model.h"
#include "korvel/movie/movie_result.h"
#include "korvel/movie/movie_render_settings.h"
#include "korvel/movie_ui/encoder_options_dialog.h"
#include "korvel/movie_ui/movie_render_dialog.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "korvel/timeline_ui/preview_window.h"
#include "tests/korvel/app/window_tour_fixture.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/support/gui/typing.h"

namespace {

using korvel::movie_ui::CMovieRenderDlg;
using korvel::movie_ui::EncoderOptionsDialog;

class MovieOutputTour : public korvel::app::testing::KorvelWindowTour {
 public:
  MovieOutputTour() : KorvelWindowTour(WithPreviewDevice{}) {}
  // In a home whose folder's name holds namePart.
  explicit MovieOutputTour(std::string_view namePart) : KorvelWindowTour(WithPreviewDevice{}, HomeNamed{namePart}) {}

  // The sample project opened from the file menu, as a user opens it.
  void OpenSampleProject() {
    korvel::app::testing::AnswerFileDialogWith((testsupport::SampleDataPath() / "database" / "sample_01.edf").string());
    // The music's waveform is read under a progress window that closes by
    // itself.
    Main().MenuAction(korvel::shell::kCmdOpenProject)->trigger();
    ASSERT_FALSE(korvel::app::ProgramEditData().GetBgmPath().empty()) << "the sample project did not open";
  }
  // The preview's movie button pressed; act runs on the movie dialog while
  // it is up. False when no dialog came.
  bool OnMovieDialog(const std::function<void(CMovieRenderDlg&)>& act) {
    auto* preview = Main().findChild<korvel::timeline_ui::CPreviewDialog*>();
    const auto& r = korvel::timeline::kPreviewButtonRects[korvel::timeline::kZoneMovieOutput];
    return korvel::app::testing::ActOnModal<CMovieRenderDlg>(
        [&] { QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.y + r.height / 2)); }, act);
  }
};

template <typename W>
W* Item(CMovieRenderDlg& dialog, int id) {
  return dialog.findChild<W*>(QStringLiteral("item%1").arg(id));
}

// The list's entry that contains the text, picked in its opened list.
void ChooseEntryContaining(QComboBox* list, const char* text) {
  ASSERT_NE(list, nullptr);
  const int entry = list->findText(QString::fromUtf8(text), Qt::MatchContains);
  ASSERT_GE(entry, 0) << text;
  list->showPopup();
  QAbstractItemView* view = list->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(entry, 0)).center());
  ASSERT_TRUE(QTest::qWaitFor([list] { return !list->view()->isVisible(); }));
}

// Types over the field's text and presses Enter.
void Enter(QLineEdit* field, const std::string& text) {
  ASSERT_NE(field, nullptr);
  field->setFocus();
  field->selectAll();
  testsupport::TypeText(field, QString::fromStdString(text));
  QTest::keyClick(field, Qt::Key_Return);
}

// 詳細 beside an encoder's list pressed; act runs on the encoder's settings
// window while it is up, and OK closes it. False when no window came.
bool OnEncoderSettings(QPushButton* details, const std::function<void(EncoderOptionsDialog&)>& act) {
  EXPECT_TRUE(details && details->isEnabled());
  if (!details) return false;
  return korvel::app::testing::ActOnModal<EncoderOptionsDialog>(
      [details] { QTest::mouseClick(details, Qt::LeftButton); },
      [&act](EncoderOptionsDialog& window) {
        act(window);
        korvel::app::testing::ClickButtonOfRole(window, QDialogButtonBox::AcceptRole);
      });
}

// 詳細 for "Motion JPEG(VFW)" and for "MPEG Layer-3 (LAME)(VFW)" opens the
// encoder's settings window, and what it sets is in the movie: a second
// movie of the same frames made at the coarsest JPEG quality takes fewer
// bits for its pictures, and its sound has the bit rate picked.
TEST_F(MovieOutputTour, TheEncodersSettingsOpenFromDetailsAndReachTheWrittenMovie) {
  OpenSampleProject();
  const std::filesystem::path plain = home.Path() / "plain.avi", tuned = home.Path() / "tuned.avi";
  for (const std::filesystem::path& movie : {plain, tuned}) {
    SCOPED_TRACE(movie.filename().string());
    const bool tune = movie == tuned;
    bool windows = false;
    ASSERT_TRUE(OnMovieDialog([&](CMovieRenderDlg& d) {
      ChooseEntryContaining(Item<QComboBox>(d, 1046), "Motion JPEG");
      ChooseEntryContaining(Item<QComboBox>(d, 1049), "MPEG Layer-3");
      if (tune) {
        const bool video = OnEncoderSettings(Item<QPushButton>(d, 1048), [](EncoderOptionsDialog& w) {
          QSpinBox* quality = w.NumberField(0);
          ASSERT_NE(quality, nullptr);
          quality->selectAll();
          QTest::keyClicks(quality, QStringLiteral("31"));
        });
        // Opened again, the window shows what OK left; what Cancel leaves is
        // not kept.
        int shown = 0;
        const bool again = korvel::app::testing::ActOnModal<EncoderOptionsDialog>(
            [&d] { QTest::mouseClick(Item<QPushButton>(d, 1048), Qt::LeftButton); },
            [&shown](EncoderOptionsDialog& w) {
              shown = w.NumberField(0)->value();
              w.NumberField(0)->selectAll();
              QTest::keyClicks(w.NumberField(0), QStringLiteral("5"));
              korvel::app::testing::ClickButtonOfRole(w, QDialogButtonBox::RejectRole);
            });
        EXPECT_TRUE(again);
        EXPECT_EQ(shown, 31);
        const bool audio = OnEncoderSettings(Item<QPushButton>(d, 1058), [](EncoderOptionsDialog& w) {
          QComboBox* rate = w.ChoiceField(0);
          ASSERT_NE(rate, nullptr);
          ChooseEntryContaining(rate, "320000");
        });
        windows = video && audio;
        if (!windows) return;
      }
      Enter(Item<QLineEdit>(d, 1053), movie.string());
      Enter(Item<QLineEdit>(d, 1064), "0");
      Enter(Item<QLineEdit>(d, 1065), "11");
      QTest::mouseClick(Item<QPushButton>(d, 1044), Qt::LeftButton);
      EXPECT_TRUE(QTest::qWaitFor([&d] { return d.Model().RunState() == korvel::movie::kRunStateIdle; }, 120000));
    }));
    if (tune) {
      ASSERT_TRUE(windows) << "詳細 opened no settings window";
    }
    ASSERT_EQ(boxes.Last().TextUtf8(), "ムービー出力が完了しました。");
    ASSERT_TRUE(std::filesystem::exists(movie));
  }
  EXPECT_EQ(movietest::ProbeStream(plain, "v:0", "codec_name"), "mjpeg");
  EXPECT_EQ(movietest::ProbeStream(plain, "a:0", "bit_rate"), "192000");
  EXPECT_EQ(movietest::ProbeStream(tuned, "a:0", "bit_rate"), "320000");
  const long plainBits = std::stol("0" + movietest::ProbeStream(plain, "v:0", "bit_rate"));
  const long tunedBits = std::stol("0" + movietest::ProbeStream(tuned, "v:0", "bit_rate"));
  EXPECT_GT(plainBits, 0);
  EXPECT_LT(tunedBits * 2, plainBits) << "quality 31 against the default 3";
}

// A movie aborted while its frames are written (キャンセル, then Yes to the
// question) is told as stopped and leaves the preview stopped, its play
// button shown, both while the dialog stays open and after it closes.
TEST_F(MovieOutputTour, AMovieAbortedInItsFramesLeavesThePreviewStoppedWithItsPlayButton) {
  OpenSampleProject();
  auto* preview = Main().findChild<korvel::timeline_ui::CPreviewDialog*>();
  ASSERT_NE(preview, nullptr);
  ASSERT_FALSE(preview->IsPlaying());
  ASSERT_TRUE(OnMovieDialog([&](CMovieRenderDlg& d) {
    Enter(Item<QLineEdit>(d, 1053), (home.Path() / "aborted.avi").string());
    Enter(Item<QLineEdit>(d, 1064), "0");
    Enter(Item<QLineEdit>(d, 1065), "900");
    QTest::mouseClick(Item<QPushButton>(d, 1044), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&d] { return d.Model().RunState() == korvel::movie::kRunStateFrames; }, 60000));
    EXPECT_TRUE(preview->IsPlaying()) << "the run plays the project frame by frame";
    QTest::mouseClick(Item<QPushButton>(d, 2), Qt::LeftButton);  // answered Yes
    const std::vector<testsupport::MessageBoxRequest> told = boxes.Requests();
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2].TextUtf8(), "ムービー出力を中断しますか？");
    EXPECT_EQ(told.back().TextUtf8(), "ムービー出力を中断しました。\n作成中のファイルはすべて削除しました。");
    ASSERT_EQ(d.Model().RunState(), korvel::movie::kRunStateIdle);
    EXPECT_TRUE(d.isVisible()) << "the dialog stays after an abort";
    EXPECT_FALSE(preview->IsPlaying()) << "the pause button with nothing playing";
  }));
  EXPECT_FALSE(preview->IsPlaying());
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "aborted.avi"));
}

// A movie whose frames cannot be written (a disk that takes no more than a
// megabyte) is told, naming the movie, and leaves the preview stopped with
// its play button.
TEST_F(MovieOutputTour, AMovieWhoseFramesCannotBeWrittenLeavesThePreviewStoppedWithItsPlayButton) {
  OpenSampleProject();
  auto* preview = Main().findChild<korvel::timeline_ui::CPreviewDialog*>();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(OnMovieDialog([&](CMovieRenderDlg& d) {
    Enter(Item<QLineEdit>(d, 1053), (home.Path() / "refused.avi").string());
    Enter(Item<QLineEdit>(d, 1064), "0");
    Enter(Item<QLineEdit>(d, 1065), "60");
    const movietest::FileSizeLimit limit(1 << 20);
    QTest::mouseClick(Item<QPushButton>(d, 1044), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&d] { return d.Model().RunState() == korvel::movie::kRunStateIdle; }, 60000));
    EXPECT_EQ(boxes.Last().TitleUtf8(), "ムービー出力エラー") << boxes.Last().TextUtf8();
    // The box names the movie asked for, not a file of the run's own folder,
    // which is gone with the run.
    EXPECT_EQ(boxes.Last().TextUtf8(), "ムービー作成に失敗しました。\n映像の一時ファイルを書き込めませんでした。\n" +
                                           (home.Path() / "refused.avi").string());
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(preview->IsPlaying()) << "the pause button with nothing playing";
  }));
  EXPECT_FALSE(preview->IsPlaying());
}

// A user whose home folder is named in letters outside ASCII and CP932: the
// movie dialog keeps what it was left with in the user data folder below that
// home, with no failure told, and shows it when it opens again.
class MovieOutputInAHomeNamedOutsideCp932 : public MovieOutputTour {
 public:
  MovieOutputInAHomeNamedOutsideCp932() : MovieOutputTour("José한글") {}
};

TEST_F(MovieOutputInAHomeNamedOutsideCp932, TheDialogsChoicesAreKeptBelowThatHomeAndShownWhenItOpensAgain) {
  OpenSampleProject();
  const std::filesystem::path movie = home.Path() / "ダンス한글.avi";
  ASSERT_TRUE(OnMovieDialog([&](CMovieRenderDlg& d) {
    Enter(Item<QLineEdit>(d, 1053), movie.string());
    ChooseEntryContaining(Item<QComboBox>(d, 1046), "Motion JPEG");
  }));
  for (const auto& box : boxes.Requests()) EXPECT_EQ(box.TextUtf8().find("設定を保存できません"), std::string::npos) << box.TextUtf8();
  const std::filesystem::path settings = korvel::movie::MovieRenderSettingsPath();
  EXPECT_EQ(settings.string().rfind(home.Path().string() + "/", 0), 0u) << settings;
  ASSERT_TRUE(std::filesystem::exists(settings)) << settings;
  EXPECT_EQ(korvel::movie::LoadMovieRenderSettings(settings).OutputPath, movie.string());

  QString shownPath, shownEncoder;
  ASSERT_TRUE(OnMovieDialog([&](CMovieRenderDlg& d) {
    shownPath = Item<QLineEdit>(d, 1053)->text();
    shownEncoder = Item<QComboBox>(d, 1046)->currentText();
  }));
  EXPECT_EQ(shownPath.toStdString(), movie.string());
  EXPECT_TRUE(shownEncoder.contains(QStringLiteral("Motion JPEG"))) << shownEncoder.toStdString();
}

}  // namespace
