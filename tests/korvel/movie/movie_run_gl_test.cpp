// A movie output run end to end on the headless engine: the dialog's model,
// the run and the timeline's playback stepping a project with a dancer, its
// music and a sound-effect click, written at 426 x 240 and 30 fps with the
// MJPEG encoder and PCM sound, twice in a row, then the dialog closed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/character/data_tables.h"
#include "engine/graphics/device.h"
#include "engine/graphics/effect_buffers.h"
#include "engine/graphics/engine_state.h"
#include "engine/graphics/render_hooks.h"
#include "engine/graphics/render_settings.h"
#include "engine/graphics/renderer_state.h"
#include "engine/graphics/view_slots.h"
#include "engine/model/instance/view_frame_timer.h"
#include "engine/scene/content_tables.h"
#include "engine/view/camera.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_output_run.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/movie/timeline_movie_run_host.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/scene/render_state.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "platform/os/cp932.h"
#include "platform/os/paths.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/movie/movie_engine_test.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/support/message_box_script.h"
#include "tests/support/package_fixture.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_home.h"

namespace korvel::movie {
namespace {

namespace fs = std::filesystem;
using namespace korvel::timeline;

constexpr int kRate = 48000;

class MovieRunGl : public movietest::MovieEngineTest {
 protected:
  void SetUp() override {
    MovieEngineTest::SetUp();
    StartAt(720, 406);
    m_picture.Resize(256, 144);
    ASSERT_EQ(m_mount.Result(), S_OK);
    ASSERT_EQ(LoadEngineDataTables(), S_OK);
    LoadContentCatalog(m_catalog);
    ResetCharacterScene();
  }
  void TearDown() override {
    DeleteMovieSoundBuffer();
    UnloadCharacter(0);
    ClearContentTables();
    ClearAllDataTables();
    MovieEngineTest::TearDown();
  }

  testsupport::ScopedMount m_mount{{testsupport::SampleDataPath().parent_path() / "pacdat" / "sample_content.pac",
                                    testsupport::SampleDataPath().parent_path() / "pacdat" / "characters.pac"}};
  testsupport::MessageBoxScript m_boxes;
  ContentCatalog m_catalog;
  devicetest::SinkWindow m_picture;
};

TEST_F(MovieRunGl, ARunWritesTheRangeWithItsMusicAndClickInPlaceAndASecondRunDoesTheSame) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  ASSERT_EQ(testing_records::PrepareEngineDancer(0, 0), nullptr);
  DanceTableEntry entry{};
  entry.number = 1;
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));

  // The project: a dancer dancing from the start, music from 0.25 s, a click
  // effect at 1.5 s. The range is frames 15..75 at 30 fps (0.5 s to 2.5 s).
  CEditData project;
  RowHost rows;
  TimelineModel model{project.GetTimeBase(), rows, {}};
  int position = 0;
  TimelineWindowLinks windowLinks;
  windowLinks.currentPosition = [&] { return position; };
  windowLinks.setCurrentPosition = [&](int ticks) { position = ticks; };
  windowLinks.storeCurrentPosition = [&](int ticks) { position = ticks; };
  TimelineSceneRuntime runtime(project, model, &m_catalog, windowLinks);
  project.SetHeaderValue(0, 1);
  project.SetPreviewOption(1);
  testing_records::PlaceDance(model, 0, 1, 0, 4 * 120);

  const std::vector<int16_t> music = movietest::ClickTrack(4 * kRate, 4 * kRate + 1);  // noise, no click
  const fs::path musicFile = dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(musicFile, music, kRate));
  project.SetBgmPath(os::Utf8ToCp932(musicFile.string()));
  project.SetLastBgmPath(project.GetBgmPath());
  project.SetBgmStartTime(30);  // 0.25 s
  project.SetBgmLength(4);
  std::vector<int16_t> click(size_t(kRate / 2) * 2, 0);
  click[0] = click[1] = 20000;
  const fs::path clickFile = dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(clickFile, click, kRate));
  DragItem* effect = testing_records::PlaceItem(*model.GetTimelineLine(PlayTrackListToPanel(kEventList), 0), 0,
                                                4 * 45, 4 * 15);
  effect->m_Event = std::make_unique<DragItemEventData>();
  effect->m_Event->m_Type = 4;
  effect->m_Event->m_Sound = EventSoundRecord{os::Utf8ToCp932(clickFile.string()), {}, 0};

  MovieTimelineLinks links;
  links.setCurrentPosition = [&](int32_t ticks) {
    position = ticks;
    runtime.PoseSceneAtCurrentPosition(ticks);
  };
  links.restorePreviewViewSlot = [&] { RegisterPreviewWindowCallbacks(&m_main); };
  TimelineMovieRunHost host(project, model, runtime, links);
  host.SetMoviePicture(&m_picture);
  MovieDialogModel dialog(host);
  MovieOutputRun run(dialog, host);
  dialog.OnInitDialog(dir.Path() / "mr.dat");
  MovieDialogControls& c = dialog.Controls();
  c.outputPath = (dir.Path() / "dance.avi").string();
  dialog.CommitOutputPath();
  c.frameRate = 1;
  dialog.OnFrameRateChange();
  c.width = "426";
  dialog.ApplySizeEdit(true);
  c.rangeStart = "15";
  c.rangeEnd = "75";
  dialog.UpdateMovieEstimate();
  for (size_t i = 0; i < c.videoCompressors.size(); ++i)
    if (c.videoCompressors[i].rfind("Motion JPEG", 0) == 0) c.videoCompressor = int32_t(i);
  ASSERT_NE(c.videoCompressor, 0);
  dialog.OnVideoCompressorChange();

  const fs::path output = dir.Path() / "dance.avi";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    run.StartMovieOutput();
    ASSERT_EQ(dialog.RunState(), kRunFrames) << m_boxes.Last().TextUtf8();
    EXPECT_EQ(GetBackBufferWidth(), 426);
    for (int i = 0; i < 20000 && dialog.RunState() != kRunStateIdle; ++i) run.StepMovieOutput();
    std::string shown;
    for (const auto& r : m_boxes.Requests()) shown += r.TextUtf8() + " | ";
    ASSERT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力が完了しました。") << shown;
    EXPECT_GE(m_picture.frames, 61) << "the frames were shown in the dialog's picture";
    EXPECT_EQ(m_picture.last.width, 426u);

    // 60 frames of range and its end frame.
    EXPECT_EQ(movietest::ProbeStream(output, "v:0", "codec_name"), "mjpeg");
    EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), "61");
    EXPECT_EQ(movietest::ProbeStream(output, "v:0", "r_frame_rate"), "30/1");
    EXPECT_EQ(movietest::ProbeStream(output, "v:0", "width"), "426");
    EXPECT_EQ(movietest::ProbeStream(output, "a:0", "codec_name"), "pcm_s16le");
    // The sound is exactly as long as the pictures: 61 / 30 s.
    const std::vector<int16_t> audio = movietest::DecodedAudio(output, 0);
    ASSERT_EQ(audio.size(), size_t(kRate) * 61 / 30 * 2);
    // Movie sample k is project time 0.5 s + k / 48 kHz: the music's sample
    // 0.25 s into its file, and the click at 1.5 s lands at 1 s.
    const size_t musicFrom = size_t(kRate / 4), clickAt = size_t(kRate);
    for (size_t k = 0; k < audio.size() / 2; ++k) {
      if (k == clickAt) continue;
      ASSERT_EQ(audio[k * 2], music[(musicFrom + k) * 2]) << k;
    }
    EXPECT_EQ(audio[clickAt * 2], std::min(20000 + music[(musicFrom + clickAt) * 2], 32766));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.Path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"click.wav", "dance.avi", "music.wav"}));
  }

  // Closing puts the preview back.
  EXPECT_TRUE(run.OnCancelCommand());
  EXPECT_EQ(GetBackBufferWidth(), 720);
  EXPECT_EQ(GetBackBufferHeight(), 406);
  EXPECT_EQ(GetFixedTimeStep(), 0.0);
  EXPECT_FALSE(runtime.IsMovieOutputActive());
  EXPECT_EQ(project.GetFps(), 30);
  EXPECT_TRUE(fs::exists(dir.Path() / "mr.dat"));
}

}  // namespace
}  // namespace korvel::movie
