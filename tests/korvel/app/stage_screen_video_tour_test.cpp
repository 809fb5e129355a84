// A video projected on the stage screen in the real program, over the
// sample project: it plays with the timeline from the position the preview
// stands at, stands still when the timeline pauses, and its frames of the
// movie's times are on the screen in a written movie.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "korvel/preview/event_movies.h"
#include "korvel/preview/movie_slot.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/shell/frame_ids.h"
#include "korvel/shell/preview_link.h"
#include "korvel/timeline/playback/preview_seek_bar.h"
#include "tests/korvel/app/preview_reset_fixture.h"
#include "tests/korvel/movie/movie_fixtures.h"

namespace {

using korvel::app::testing::kScreenPixels;
using korvel::app::testing::kVideoGreen;
using korvel::app::testing::kVideoRed;
using korvel::app::testing::PixelsOf;

class StageScreenVideoTour : public korvel::app::testing::PreviewInUseTour {
 public:
  void ClickPlayPause() {
    const auto& r = korvel::timeline::kPreviewButtonRects[korvel::timeline::kZonePlayPause];
    QTest::mouseClick(&Preview(), Qt::LeftButton, {}, QPoint(r.x + r.width / 2, r.y + r.height / 2));
  }
  static bool VideoRuns() {
    const korvel::MovieSlot& movie = korvel::StageScreenMovie();
    return movie.player && movie.player->IsPlaying() != 0;
  }
};

// The pixels of a decoded RGB frame of one colour, as PixelsOf counts them.
int RgbPixelsOf(const std::vector<uint8_t>& rgb, int width, int height, uint32_t colour) {
  QImage image(rgb.data(), width, height, width * 3, QImage::Format_RGB888);
  return PixelsOf(image, colour);
}

TEST_F(StageScreenVideoTour, TheVideoPlaysWithTheTimelineStandsWithItsPauseAndIsInTheMovie) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleProject());
  ASSERT_NO_FATAL_FAILURE(ProjectTheVideo());
  MoveTo(1920);  // 16 s: the video's red
  ASSERT_TRUE(ScreenShowsThePosition());

  ClickPlayPause();
  ASSERT_TRUE(Preview().IsPlaying());
  EXPECT_TRUE(VideoRuns());
  EXPECT_TRUE(IdleUntil([this] { return PixelsOf(Picture(), kVideoGreen) > kScreenPixels; }))
      << "the video stood still on the screen while the timeline played";
  EXPECT_TRUE(IdleUntil([this] { return PixelsOf(Picture(), kVideoRed) > kScreenPixels; }))
      << "the video did not go on to its next second";

  ClickPlayPause();
  ASSERT_FALSE(Preview().IsPlaying());
  EXPECT_FALSE(VideoRuns()) << "the video played on after the pause";
  ClickPlayPause();
  EXPECT_TRUE(VideoRuns()) << "play again did not start the video again";
  ClickPlayPause();

  // A movie of the project's first 40 frames at 24 a second.
  const std::filesystem::path movie = home.Path() / "screen_movie.avi";
  ASSERT_TRUE(WithModal<korvel::movie_ui::CMovieRenderDlg>(
      [this] { Main().MenuAction(korvel::shell::kCmdMovieOutput)->trigger(); },
      [&movie](korvel::movie_ui::CMovieRenderDlg& dialog) {
        using korvel::app::testing::MovieItem;
        MovieItem<QLineEdit>(dialog, 1065)->setText(QStringLiteral("40"));
        MovieItem<QLineEdit>(dialog, 1053)->setText(QString::fromStdString(movie.string()));
        QTest::mouseClick(MovieItem<QPushButton>(dialog, 1044), Qt::LeftButton);
        QDeadlineTimer bound(120000);
        while (dialog.Model().RunState() != 0 && !bound.hasExpired()) QApplication::processEvents();
        QTest::mouseClick(MovieItem<QPushButton>(dialog, 2), Qt::LeftButton);
      }));
  const std::vector<std::vector<uint8_t>> frames = movietest::DecodedRgbFrames(movie, 720, 406);
  ASSERT_EQ(frames.size(), 41u);
  EXPECT_GT(RgbPixelsOf(frames[12], 720, 406, kVideoRed), kScreenPixels) << "half a second in: the video's red";
  EXPECT_GT(RgbPixelsOf(frames[36], 720, 406, kVideoGreen), kScreenPixels) << "1.5 s in: the video's green";

  // The view's end ends the video's player with the engine.
  ASSERT_TRUE(korvel::StageScreenMovie().HasPlayer());
  korvel::shell::ShutdownPreviewDevice();
  EXPECT_FALSE(korvel::StageScreenMovie().HasPlayer());
  EXPECT_EQ(korvel::HasActiveMovie(), 0);
}

}  // namespace
