// The movie's frames from a started engine: the capture of the back buffer
// with and without the 4:3 crop, and 2 s of the sample scene written at
// 426 x 240 and 30 fps into segments split after 20 frames, recompressed,
// and assembled with the sample music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/character/character_record.h"
#include "engine/character/character_slots.h"
#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/mesh_shadow_targets.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/scene/render_state.h"
#include "platform/gfx/surface.h"
#include "platform/media/video_file_decoder.h"
#include "platform/os/paths.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/movie/movie_engine_test.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;
using namespace korvel::movie;

class MovieOutputGl : public movietest::MovieEngineTest {
 protected:
  static gfx::Surface* BackBuffer() {
    gfx::Surface* back = nullptr;
    EXPECT_FALSE(gfx::Failed(GetD3DDevice()->GetBackBuffer(0, 0, &back)));
    return back;
  }
  static void Fill(int left, int top, int right, int bottom, gfx::Color32 colour) {
    gfx::Surface* back = BackBuffer();
    const gfx::Rect r{left, top, right, bottom};
    GetD3DDevice()->ColorFill(back, &r, colour);
    back->Release();
  }

  testsupport::TempDir m_out;
  CompressorDialogState m_video, m_audio;
};

// The frames written are the back buffer, the centred 4:3 part of it for a
// 4:3 movie, uncompressed as bottom-up frames or encoded; a picture drawn
// after the back buffer was presented is the one written.
TEST_F(MovieOutputGl, TheFramesWrittenAreTheBackBufferCutToTheCentred4By3Part) {
  StartAt(160, 90);
  // The back buffer: black, a red column at x 20 (the first of the 4:3 part,
  // 120 wide), a green one at x 139 (its last), a blue top row.
  RenderPreviewWindow();
  Fill(0, 0, 160, 90, 0xFF000000);
  Fill(20, 0, 21, 90, 0xFFFF0000);
  Fill(139, 0, 140, 90, 0xFF00FF00);
  Fill(0, 0, 160, 1, 0xFF0000FF);
  media::Bgra32Picture picture;
  ASSERT_EQ(CaptureMoviePicture(&picture), S_OK);
  ASSERT_EQ(picture.width, 160);
  ASSERT_EQ(picture.height, 90);
  EXPECT_EQ(picture.pixels[size_t(10 * 160 + 20) * 4 + 2], 255) << "the fill after the presentation";

  for (const char* encoder : {"", "FFV1 Lossless"}) {
    SCOPED_TRACE(encoder);
    ASSERT_EQ(SelectVideoCompressor(encoder), S_OK);
    ASSERT_EQ(BeginMovieOutput(m_out.Path() / "crop.avi", 120, 90, 30.0, 0, 0, m_video, m_audio), S_OK);
    const fs::path base = SharedMovieWriterState().segmentBase;
    EXPECT_EQ(SharedMovieWriterState().encodedSegments, *encoder != 0);
    ASSERT_EQ(WriteMovieFrame(), S_OK);
    ASSERT_EQ(FinishMovieFrames(0), S_OK);
    const auto frames = movietest::DecodedRgbFrames(SegmentFileName(base, 0), 120, 90);
    ASSERT_EQ(frames.size(), 1u);
    const auto at = [&](int x, int y) { return frames[0].data() + size_t(y * 120 + x) * 3; };
    EXPECT_EQ(at(0, 45)[0], 255) << "red at the left edge";
    EXPECT_EQ(at(119, 45)[1], 255) << "green at the right edge";
    EXPECT_EQ(at(60, 45)[2], 0);
    EXPECT_EQ(at(60, 0)[2], 255) << "the blue top row at the top";
    ReleaseMovieGraph();
    SharedMovieWriterState() = MovieWriterState{};
  }
  SelectVideoCompressor("");
}

// [SECTION] The sample scene as a movie

constexpr int kW = 426, kH = 240;
constexpr int kBlock = 24;  // the frame index as 8 blocks along the top

void DrawIndex(int index) {
  for (int bit = 0; bit < 8; ++bit) {
    const bool on = (index >> (7 - bit)) & 1;
    const gfx::Rect r{bit * kBlock, 0, (bit + 1) * kBlock, kBlock};
    gfx::Surface* back = nullptr;
    GetD3DDevice()->GetBackBuffer(0, 0, &back);
    GetD3DDevice()->ColorFill(back, &r, on ? 0xFFFFFFFF : 0xFF000000);
    back->Release();
  }
}

int ReadIndex(const media::Rgb24Frame& f) {
  int index = 0;
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t* p = f.pixels.data() + size_t(kBlock / 2) * size_t(f.pitch) + size_t(bit * kBlock + kBlock / 2) * 3;
    index = index * 2 + (p[1] > 128 ? 1 : 0);
  }
  return index;
}

class SampleMovie : public MovieOutputGl {
 protected:
  void SetUp() override {
    MovieOutputGl::SetUp();
    StartAt(kW, kH);
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    m_host.catalog = &m_catalog;
  }
  void TearDown() override {
    UnloadCharacter(0);
    UnloadStage();
    ClearAllDataTables();
    MovieOutputGl::TearDown();
  }
  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  testsupport::MessageBoxScript m_catalogBoxes;
  ContentCatalog m_catalog;
  testing::FakePreviewHost m_host;
};

TEST_F(SampleMovie, TwoSecondsWithASplitAndRecompressionBecomeOneMovieWithTheMusic) {
  CharacterRecord record;
  ResetCharacterRecord(&record);
  CopyCharacterRecordIn(0, &record);
  StoreCharacterPosition(0, 0, 0, 0);
  ASSERT_TRUE(LoadCharacterEditData(0));
  MarkStageReady();
  LoadStage(0);
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
  SetClearColor(0xFF, 0x30, 0x38, 0x48);
  SetFixedTimeStep(1.0 / 30.0);

  const fs::path output = m_out.Path() / "dance.avi";
  SetSegmentByteLimitForTesting(int64_t(kW) * kH * 3 * 20 - 1);
  ASSERT_EQ(SelectVideoCompressor("Motion JPEG"), S_OK);
  ASSERT_EQ(BeginMovieOutput(output, kW, kH, 30.0, 1, 1, m_video, m_audio), S_OK);
  // 2 s at 30 fps: frames 1 .. 61, as a run writes them.
  constexpr int kFrames = 61;
  for (int k = 0; k < kFrames; ++k) {
    RenderPreviewWindow();
    DrawIndex(k);
    ASSERT_EQ(WriteMovieFrame(), S_OK) << k;
  }
  SetSegmentByteLimitForTesting(kSegmentByteLimit);
  EXPECT_EQ(SharedMovieWriterState().segmentIndex, 3);
  ASSERT_EQ(FinishMovieFrames(0), S_OK);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(movietest::ProbeStream(SegmentFileName(SharedMovieWriterState().segmentBase, i), "v:0", "codec_name"),
              "mjpeg")
        << i;

  // The music from 0.5 s on, under the whole movie.
  const fs::path music = testsupport::SampleDataPath() / "sound" / "loop_120bpm.wav";
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(music, 0.0, 0.5, 0.0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  int32_t code = kStageAssembling;
  for (int i = 0; i < 1200 && code == kStageAssembling; ++i) code = PollMovieRender();
  ASSERT_EQ(code, kStageCompleted);
  SelectVideoCompressor("");

  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), "61");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "r_frame_rate"), "30/1");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "width"), "426");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "height"), "240");

  // Every frame in order: nothing blank or repeated at the splits.
  std::string error;
  auto decoder = media::VideoFileDecoder::Open(output, &error);
  ASSERT_TRUE(decoder) << error;
  std::vector<int> indexes, expected;
  media::Rgb24Frame f;
  while (decoder->NextFrame(&f)) indexes.push_back(ReadIndex(f));
  for (int k = 0; k < kFrames; ++k) expected.push_back(k);
  EXPECT_EQ(indexes, expected);

  // The sound is as long as the pictures and starts with the music's sample
  // at 0.5 s (both at 48 kHz; the resampler's start may differ slightly).
  const std::vector<int16_t> sound = movietest::DecodedAudio(output, 0);
  const std::vector<int16_t> reference = movietest::DecodedAudio(music, 0);
  EXPECT_NEAR(double(sound.size()) / 2 / 48000, kFrames / 30.0, 1.0 / 30.0);
  ASSERT_GT(reference.size(), size_t(48000 + 4000));
  const auto mismatch = [&](int shift) {
    double e = 0;
    for (size_t i = 64; i < 4000; ++i) e += std::abs(sound[i] - reference[size_t(24000 * 2 + shift * 2) + i]);
    return e / 3936;
  };
  EXPECT_LT(mismatch(0), 64.0);
  EXPECT_LT(mismatch(0), mismatch(1));
  EXPECT_LT(mismatch(0), mismatch(-1));
}

}  // namespace
}  // namespace korvel
