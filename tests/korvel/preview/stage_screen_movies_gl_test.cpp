// The stage screen's video and picture and the event videos on an engine
// device: numbering and bounds of the event list, seeks before a video's
// start, waited seeks that leave the frame of their time in the texture,
// and refused files that leave the screen without a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/graphics/device.h"
#include "engine/graphics/screen_targets.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/preview_limits.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/preview/stage_screen_source.h"
#include "platform/gfx/image.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 10;
constexpr int kFps = 10;

// The colour (0xRRGGBB) of a video texture's bottom-left pixel as the
// picture shows it (row 0 of the texture is the picture's bottom row).
uint32_t BottomColourOf(gfx::Texture* texture) {
  texture->ApplyStagedPixels();
  gfx::Surface* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  gfx::Image image;
  GetD3DDevice()->ReadSurface(level, &image);
  level->Release();
  return image.Pixel(0, 0) & 0xFFFFFF;
}

class StageScreenMovies : public devicetest::EngineDeviceTest {
 protected:
  void SetUp() override {
    EngineDeviceTest::SetUp();
    ASSERT_TRUE(Start());
    m_video = m_app.Path() / "clip.avi";
    ASSERT_TRUE(mediatest::WriteVideoFile(m_video, kFrames, kFps, 16, 8));
    m_notVideo = m_app.Path() / "notes.avi";
    std::ofstream(m_notVideo) << "not a video";
  }
  void TearDown() override {
    korvel::ReleaseAllMovies();
    EngineDeviceTest::TearDown();
  }
  fs::path m_video, m_notVideo;
};

TEST_F(StageScreenMovies, event_videos_take_bounded_numbers_and_stand_still_before_their_start) {
  const int base = korvel::EventMovieCount();
  const int number = base + 3;
  gfx::Texture* texture = nullptr;
  ASSERT_EQ(korvel::AddEventMovie(testsupport::EnginePath(m_video).c_str(), number, &texture, 70), number);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(korvel::EventMovieCount(), number + 1);
  for (int n = base; n < number; ++n) EXPECT_FALSE(korvel::GetEventMovie(n)->movie.HasPlayer()) << n;
  EXPECT_EQ(korvel::GetEventMovie(number)->textureSlot, 70);
  EXPECT_EQ(korvel::HasActiveMovie(), 1);

  // Numbers from project data name a bounded list only.
  gfx::Texture* none = reinterpret_cast<gfx::Texture*>(1);
  EXPECT_EQ(korvel::AddEventMovie(testsupport::EnginePath(m_video).c_str(), korvel::kMaxEventMovies, &none, 71), -1);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(korvel::AddEventMovie(testsupport::EnginePath(m_video).c_str(), -7, nullptr, 71), -1);
  EXPECT_EQ(korvel::EventMovieCount(), number + 1);

  korvel::SetEventMovieStart(2.0, number);
  korvel::SeekEventMovie(1.0, number);
  EXPECT_EQ(korvel::GetEventMovie(number)->movie.position, 0.0);
  EXPECT_EQ(korvel::GetEventMovie(number)->movie.player->IsPlaying(), 0);

  korvel::SeekEventMovieAndWait(2.55, number);
  EXPECT_NEAR(korvel::GetEventMovie(number)->movie.position, 0.55, 1e-9);
  EXPECT_EQ(BottomColourOf(texture), mediatest::VideoBottomColour(5));
  // Every video at once: the event's seconds count from its start.
  korvel::SeekAllMoviesAndWait(2.75);
  EXPECT_NEAR(korvel::GetEventMovie(number)->movie.position, 0.75, 1e-9);
  EXPECT_EQ(BottomColourOf(texture), mediatest::VideoBottomColour(7));
  korvel::SeekAllMovies(1.5);
  EXPECT_EQ(korvel::GetEventMovie(number)->movie.position, 0.0);

  // A file that is no video keeps its record without a picture.
  gfx::Texture* refused = nullptr;
  const int other = korvel::AddEventMovie(testsupport::EnginePath(m_notVideo).c_str(), -1, &refused, 72);
  EXPECT_EQ(other, number + 1);
  EXPECT_EQ(refused, nullptr);
  texture->Release();

  // Releasing every movie ends the stage screen's video and every event video.
  ASSERT_EQ(korvel::SetStageScreenMovie(testsupport::EnginePath(m_video).c_str()), S_OK);
  korvel::ReleaseAllMovies();
  EXPECT_EQ(korvel::HasActiveMovie(), 0);
  EXPECT_FALSE(korvel::StageScreenMovie().HasPlayer());
  EXPECT_FALSE(korvel::GetEventMovie(number)->movie.HasPlayer());
  EXPECT_EQ(korvel::GetStageScreenSource().movieTexture, nullptr);
}

TEST_F(StageScreenMovies, the_stage_screen_shows_the_sought_frame_and_a_refused_file_shows_nothing) {
  ASSERT_EQ(korvel::SetStageScreenMovie(testsupport::EnginePath(m_video).c_str()), S_OK);
  EXPECT_TRUE(korvel::StageScreenError().empty());
  gfx::Texture* movie = korvel::GetStageScreenSource().movieTexture;
  ASSERT_NE(movie, nullptr);
  ASSERT_NE(GetStageScreenTexture().texture, nullptr);
  EXPECT_EQ(GetStageScreenTexture().texture->Width(), uint32_t(korvel::kStageScreenTextureSize));

  korvel::SeekStageScreenMovieAndWait(0.35);
  EXPECT_EQ(BottomColourOf(movie), mediatest::VideoBottomColour(3));
  // Past the end it holds the last frame.
  korvel::SeekStageScreenMovieAndWait(50.0);
  EXPECT_EQ(BottomColourOf(movie), mediatest::VideoBottomColour(kFrames - 1));

  korvel::ClearStageScreen();
  EXPECT_EQ(korvel::GetStageScreenSource().movieTexture, nullptr);
  EXPECT_FALSE(korvel::StageScreenMovie().HasPlayer());

  EXPECT_TRUE(d3dx::Failed(korvel::SetStageScreenMovie(testsupport::EnginePath(m_notVideo).c_str())));
  EXPECT_FALSE(korvel::StageScreenError().empty());
  EXPECT_EQ(korvel::GetStageScreenSource().movieTexture, nullptr);
  EXPECT_TRUE(d3dx::Failed(korvel::SetStageScreenImage(testsupport::EnginePath(m_notVideo).c_str())));
  EXPECT_EQ(korvel::GetStageScreenSource().imageSlot, -1);
}

}  // namespace
