// Videos played onto textures: frames land in the texture, seeks show the
// frame of their time and stop there, stop times end playing, and files that
// are no video are refused with a reason.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "korvel/media/movie_player.h"
#include "korvel/media/movie_texture.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/support/gfx_device.h"
#include "tests/support/temp_home.h"

namespace {

// The clip lasts 10 / 10 = 1.0 second, and frame n is on show from n / 10 s to (n + 1) / 10 s.
constexpr int kWidth = 16;
constexpr int kHeight = 8;
constexpr int kFrames = 10;
constexpr int kFps = 10;

// The colour (0xRRGGBB) of texture level 0 at (x, y) once staged frames are uploaded.
uint32_t TexturePixel(const testsupport::HeadlessDevice& device, gfx::Texture* texture, uint32_t x, uint32_t y) {
  // A rendered frame is only staged until this call, so reading the surface without it would show
  // older contents.
  texture->ApplyStagedPixels();
  gfx::Ref<gfx::Surface> level;
  texture->GetSurfaceLevel(0, level.Out());
  const gfx::Image image = device.Read(level.Get());
  // The mask drops the top byte, so colours compare as 0xRRGGBB whatever alpha the texture holds.
  return image.Pixel(x, y) & 0xFFFFFF;
}

// Polls as the wait of a seek does: on while the player reports a pause.
HRESULT WaitPastPauses(korvel::CMoviePlayer& player) {
  // The loop ends on the first code other than a pause, so an abort or a failure reaches the
  // caller as well as a completed seek.
  HRESULT code;
  do code = player.PollEvent();
  while (code == korvel::kMovieEventPaused);
  return code;
}

class MoviePlayerTest : public ::testing::Test {
 protected:
  // Each test gets a freshly written clip. A failed assertion here keeps the test body from
  // running without a device or a video.
  void SetUp() override {
    ASSERT_TRUE(device.Ok());
    video = home.Path() / "clip.avi";
    ASSERT_TRUE(mediatest::WriteVideoFile(video, kFrames, kFps, kWidth, kHeight));
  }
  // Members are destroyed in reverse order, so the folder outlives the device.
  testsupport::TempHome home;
  testsupport::HeadlessDevice device{32, 32};
  std::filesystem::path video;
};

TEST_F(MoviePlayerTest, a_frame_lands_bottom_row_first_and_only_when_its_size_and_bytes_agree) {
  korvel::CMovieTexture renderer(device.Get());
  // The height goes in as -2 and the texture comes out 2 rows high: the sign is not part of the
  // size.
  ASSERT_EQ(renderer.SetMediaType({korvel::MovieFormatType::kVideoInfo, korvel::MovieMajorType::kVideo,
                                   korvel::MovieSubtype::kRgb24, 3, -2}),
            S_OK);
  ASSERT_NE(renderer.Texture(), nullptr);
  EXPECT_EQ(renderer.Texture()->Width(), 3u);
  EXPECT_EQ(renderer.Texture()->Height(), 2u);
  // Top row red, bottom row blue, stored top row first with a 12-byte pitch.
  const uint8_t pixels[24] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0};
  // A row of 3 pixels takes 9 bytes and is padded to the pitch of 12, so two rows fill the 24
  // bytes.
  korvel::MovieSample sample{pixels, sizeof pixels, 3, 2, 12, true};

  // Each entry changes one value of the good sample. Four pixels still fit the 12-byte pitch, so
  // only the width check can refuse them. The last row starts at byte 12 and needs 9 more, so 20
  // bytes are one short of the 21 required, and a pitch of 8 is one short of a row.
  const struct {
    const char* what;
    korvel::MovieSample sample;
  } refused[] = {
      {"wider than the video", {pixels, sizeof pixels, 4, 2, 12, true}},
      {"taller than the video", {pixels, sizeof pixels, 3, 3, 12, true}},
      {"bytes short of the last row", {pixels, 20, 3, 2, 12, true}},
      {"a pitch shorter than a row", {pixels, sizeof pixels, 3, 2, 8, true}},
  };
  for (const auto& c : refused) EXPECT_EQ(renderer.DoRenderSample(&c.sample), d3dx::E_INVALIDARG) << c.what;

  ASSERT_EQ(renderer.DoRenderSample(&sample), S_OK);
  // Pixel bytes run blue, green, red, so the stored 255, 0, 0 of the bottom row reads back as
  // 0x0000FF, and it sits in texture row 0.
  EXPECT_EQ(TexturePixel(device, renderer.Texture(), 1, 0), 0x0000FFu);  // the picture's bottom row
  EXPECT_EQ(TexturePixel(device, renderer.Texture(), 1, 1), 0xFF0000u);
}

TEST_F(MoviePlayerTest, a_seek_shows_the_frame_of_its_time_and_stops_there) {
  korvel::CMoviePlayer player;
  ASSERT_EQ(player.InitTextureRenderer(device.Get(), testsupport::EnginePath(video).c_str(), 0), S_OK) << player.LastError();
  // Opening the video already starts it; no Run call has been made yet.
  EXPECT_EQ(player.IsPlaying(), 1);
  // The tolerance is just over one frame period of 0.1 s, so a duration counted one frame longer
  // or shorter still passes.
  EXPECT_NEAR(player.GetDuration(), 1.0, 0.11);
  // The texture is fetched once and read after every seek below, so the player has to keep drawing
  // into this same texture.
  gfx::Ref<gfx::Texture> texture;
  ASSERT_EQ(player.GetTexture(texture.Out()), S_OK);
  ASSERT_NE(texture.Get(), nullptr);
  EXPECT_EQ(player.GetTexture(nullptr), d3dx::E_POINTER);

  // The order covers seeks forward, to the last frame and backward.
  for (const int frame : {5, 9, 2}) {
    player.Run();
    // The added 0.05 s is half a frame: frame 5 is asked for at 0.55 s, the middle of its span, so
    // rounding cannot pick a neighbour.
    player.SeekTo(frame / double(kFps) + 0.05);
    EXPECT_EQ(WaitPastPauses(player), korvel::kMovieEventComplete) << "frame " << frame;
    EXPECT_EQ(TexturePixel(device, texture.Get(), 4, 0), mediatest::VideoBottomColour(frame)) << "frame " << frame;
    EXPECT_EQ(TexturePixel(device, texture.Get(), 4, kHeight - 1), mediatest::VideoTopColour(frame));
  }
  // A time past the end shows the last frame.
  player.SeekTo(5.0);
  // This seek has no Run before it, unlike those in the loop, and still completes.
  EXPECT_EQ(WaitPastPauses(player), korvel::kMovieEventComplete);
  EXPECT_EQ(TexturePixel(device, texture.Get(), 4, 0), mediatest::VideoBottomColour(kFrames - 1));

  // Stopped at the sought frame: nothing moves on by itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(TexturePixel(device, texture.Get(), 4, 0), mediatest::VideoBottomColour(9));
  // The completion was already handed out by the wait above, so a further poll reports an abort
  // instead of completing twice.
  EXPECT_EQ(player.PollEvent(), d3dx::E_ABORT);
}

TEST_F(MoviePlayerTest, a_stop_time_moved_to_the_end_plays_on_to_the_last_frame) {
  korvel::CMoviePlayer player;
  ASSERT_EQ(player.InitTextureRenderer(device.Get(), testsupport::EnginePath(video).c_str(), 0), S_OK);
  player.SeekTo(0.6);
  ASSERT_EQ(WaitPastPauses(player), korvel::kMovieEventComplete);
  player.Stop();
  // The seek left the player stopping at 0.6 s. The stop time has to move before Run for playback
  // to go on to the end.
  player.SetStopTime(player.GetDuration());
  player.Run();
  EXPECT_EQ(WaitPastPauses(player), korvel::kMovieEventComplete);
  // Frame 9 starts at 0.9 s, which is 9,000,000 in units of 100 ns.
  EXPECT_GE(player.CurrentPosition(), 9 * 1'000'000);
  gfx::Ref<gfx::Texture> texture;
  player.GetTexture(texture.Out());
  EXPECT_EQ(TexturePixel(device, texture.Get(), 0, 0), mediatest::VideoBottomColour(kFrames - 1));

  // A stopped player stays where it was.
  player.Stop();
  EXPECT_EQ(player.IsPlaying(), 0);
  const int64_t at = player.CurrentPosition();
  // 150 ms is longer than one frame period, so a clock still running would show in the position.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(player.CurrentPosition(), at);
}

TEST_F(MoviePlayerTest, files_that_are_no_video_are_refused_with_a_reason) {
  const std::filesystem::path text = home.Path() / "notes.avi";
  std::ofstream(text) << "this is not a video at all";
  const std::filesystem::path truncated = home.Path() / "cut.avi";
  {
    // The inner scope closes the input stream, and the temporary output stream closes at the end
    // of its statement, so the cut file is complete on disk before a player opens it.
    std::ifstream in(video, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 200);
  }
  for (const std::filesystem::path& bad : {home.Path() / "missing.avi", text, truncated}) {
    korvel::CMoviePlayer player;
    EXPECT_EQ(player.InitTextureRenderer(device.Get(), testsupport::EnginePath(bad).c_str(), 0), E_FAIL) << bad;
    EXPECT_FALSE(player.LastError().empty()) << bad;
    gfx::Ref<gfx::Texture> texture;
    // The call succeeds even though there is no texture, so callers must test the pointer and not
    // only the result code.
    EXPECT_EQ(player.GetTexture(texture.Out()), S_OK);
    EXPECT_EQ(texture.Get(), nullptr);
    // Without a video every call is harmless.
    EXPECT_EQ(player.SeekTo(1.0), 1);
    // 1 is S_FALSE, which counts as success: the request is accepted but has no effect.
    EXPECT_EQ(player.SetStopTime(1.0), 1);
    EXPECT_EQ(player.GetDuration(), 0.0);
    // E_FAIL sets a player without a video apart from a loaded one with nothing left to report,
    // which gives E_ABORT.
    EXPECT_EQ(player.PollEvent(), E_FAIL);
    player.Run();
    player.Stop();
  }
}

}  // namespace
