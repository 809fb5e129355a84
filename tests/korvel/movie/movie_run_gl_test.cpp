// Movie output runs end to end on the headless engine: the dialog's model,
// the run and the timeline's playback stepping a project, written at
// 426 x 240 and 30 fps: a dancer with music and a click through MJPEG and PCM
// twice in a row, the sound as long as the pictures on both sound paths, and
// a range whose frames are those of the whole movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "engine/render/frame_renderer.h"
#include "engine/scene/content_tables.h"
#include "engine/scene/weather.h"
#include "engine/sound/sound_system.h"
#include "engine/view/camera.h"
#include "korvel/catalog/catalog_records.h"
#include "korvel/catalog/content_catalog.h"
#include "korvel/media/sound_to_wav.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_frame_writer.h"
#include "korvel/movie/movie_output_run.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "korvel/movie/timeline_movie_run_host.h"
#include "korvel/preview/character_scene.h"
#include "korvel/preview/picture_overlay.h"
#include "korvel/preview/preview_frame.h"
#include "korvel/preview/camera_set.h"
#include "korvel/preview/stage_scene.h"
#include "korvel/scene/bgm_control.h"
#include "korvel/preview/event_movies.h"
#include "korvel/preview/stage_screen.h"
#include "korvel/scene/render_state.h"
#include "korvel/scene/scene_host.h"
#include "korvel/tabs/stage/engine_stage_port.h"
#include "korvel/tabs/stage/stage_environment.h"
#include "korvel/tabs/stage/stage_playback_hooks.h"
#include "korvel/timeline/controller/timeline_scene_runtime.h"
#include "korvel/timeline/panels/timeline_model.h"
#include "korvel/timeline/project/edit_data.h"
#include "korvel/timeline/project/project_hosts.h"
#include "platform/gfx/image.h"
#include "platform/media/audio_file_decoder.h"
#include "platform/os/cp932.h"
#include "platform/os/message_box.h"
#include "platform/os/message_text.h"
#include "platform/sound/riff.h"
#include "platform/os/paths.h"
#include "tests/engine/graphics/device/engine_device_fixture.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/korvel/movie/movie_engine_test.h"
#include "tests/korvel/preview/fake_preview_host.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/korvel/timeline/scene/engine_dancer.h"
#include "tests/korvel/timeline/scene/motion_records.h"
#include "tests/korvel/timeline/scene/picture_event_project.h"
#include "tests/platform/sound/sound_fixtures.h"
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
    korvel::ReleaseAllMovies();
    korvel::Pictures().clear();
    korvel::PictureSources().clear();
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

// A project over the program's timeline machinery with the movie dialog and
// its run on top, as the preview window's command makes them.
struct MovieProject {
  explicit MovieProject(const ContentCatalog& catalog, gfx::PresentTarget& picture, devicetest::SinkWindow& main,
                        const fs::path& folder)
      : runtime(project, model, &catalog, WindowLinks()), host(project, model, runtime, RunLinks(main)),
        dialog(host), run(dialog, host), folder(folder) {
    host.SetMoviePicture(&picture);
    OpenDialog();
  }
  // The dialog as it opens on the project, set to write dance.avi in the
  // folder at 30 fps and 426 wide.
  void OpenDialog() {
    dialog.OnInitDialog(folder / "mr.dat");
    MovieDialogControls& c = dialog.Controls();
    c.outputPath = (folder / "dance.avi").string();
    dialog.CommitOutputPath();
    c.frameRate = 1;
    dialog.OnFrameRateChange();
    c.width = "426";
    dialog.ApplySizeEdit(true);
  }
  TimelineWindowLinks WindowLinks() {
    TimelineWindowLinks links;
    links.currentPosition = [this] { return position; };
    links.setCurrentPosition = [this](int ticks) { position = ticks; };
    links.storeCurrentPosition = [this](int ticks) { position = ticks; };
    return links;
  }
  MovieTimelineLinks RunLinks(devicetest::SinkWindow& main) {
    MovieTimelineLinks links;
    links.setCurrentPosition = [this](int32_t ticks) {
      position = ticks;
      runtime.PoseSceneAtCurrentPosition(ticks);
    };
    links.restorePreviewViewSlot = [&main] { RegisterPreviewWindowCallbacks(&main); };
    return links;
  }
  void SetRange(int from, int to) {
    MovieDialogControls& c = dialog.Controls();
    c.rangeStart = std::to_string(from);
    c.rangeEnd = std::to_string(to);
    dialog.UpdateMovieEstimate();
  }
  void ChooseVideo(const char* prefix) {
    MovieDialogControls& c = dialog.Controls();
    for (size_t i = 0; i < c.videoCompressors.size(); ++i)
      if (c.videoCompressors[i].rfind(prefix, 0) == 0) c.videoCompressor = int32_t(i);
    dialog.OnVideoCompressorChange();
  }
  void SetMusic(const fs::path& file, int startTicks, int wholeSeconds) {
    project.SetBgmPath(os::Utf8ToCp932Path(file.string()));
    project.SetLastBgmPath(project.GetBgmPath());
    project.SetBgmStartTime(startTicks);
    project.SetBgmLength(wholeSeconds);
  }
  // A sound effect on event row 0, or with music, a sound event marked as the
  // music ("BGMとして使う").
  void AddSoundEffect(const fs::path& file, int startTicks, int lengthTicks, bool music = false) {
    DragItem* effect = testing_records::PlaceItem(*model.GetTimelineLine(PlayTrackListToPanel(kEventList), 0), 0,
                                                  startTicks, lengthTicks);
    effect->m_Event = std::make_unique<DragItemEventData>();
    effect->m_Event->m_Type = 4;
    effect->m_Event->m_Sound = EventSoundRecord{os::Utf8ToCp932Path(file.string()), {}, music ? 1 : 0};
  }
  // Starts the run and steps it to its end; the last message box's text.
  std::string RunToEnd(testsupport::MessageBoxScript& boxes) {
    run.StartMovieOutput();
    if (dialog.RunState() != kRunStateFrames) return "not started: " + boxes.Last().TextUtf8();
    for (int i = 0; i < 20000 && dialog.RunState() != kRunStateIdle; ++i) run.StepMovieOutput();
    std::string shown;
    for (const auto& r : boxes.Requests()) shown += r.TextUtf8() + " | ";
    return boxes.Last().TextUtf8() == "ムービー出力が完了しました。" ? boxes.Last().TextUtf8() : shown;
  }

  CEditData project;
  RowHost rows;
  TimelineModel model{project.GetTimeBase(), rows, {}};
  int position = 0;
  TimelineSceneRuntime runtime;
  TimelineMovieRunHost host;
  MovieDialogModel dialog;
  MovieOutputRun run;
  fs::path folder;
};

constexpr const char* kCompleted = "ムービー出力が完了しました。";

// How many pixels of a decoded RGB frame are strongly red (r > 200, g < 60)
// with a blue channel the test asks for.
template <typename BlueTest>
size_t RedishPixels(const std::vector<uint8_t>& rgb, BlueTest blue) {
  size_t n = 0;
  for (size_t k = 0; k + 2 < rgb.size(); k += 3) n += rgb[k] > 200 && rgb[k + 1] < 60 && blue(rgb[k + 2]);
  return n;
}

// Dancer 0 in the engine and in the project, dancing the sample dance
// (dance 1) from the start for the given ticks.
void DancerDancing(MovieProject& p, int ticks) {
  ASSERT_EQ(testing_records::PrepareEngineDancer(0, 0), nullptr);
  DanceTableEntry entry{};
  entry.number = 1;
  entry.movementScale = 1.0f;
  ASSERT_TRUE(SetDanceTableEntry(1, entry, "data/mot/dance_001.anm"));
  p.project.SetHeaderValue(0, 1);
  testing_records::PlaceDance(p.model, 0, 1, 0, ticks);
}

TEST_F(MovieRunGl, ARunWritesTheRangeWithItsMusicAndClickInPlaceAndASecondRunDoesTheSame) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  // The project: a dancer dancing from the start, music from 0.25 s, a click
  // effect at 1.5 s. The range is frames 15..75 at 30 fps (0.5 s to 2.5 s).
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_NO_FATAL_FAILURE(DancerDancing(p, 4 * 120));
  p.project.SetPreviewOption(1);

  const std::vector<int16_t> music = movietest::ClickTrack(4 * kRate, 4 * kRate + 1);  // noise, no click
  const fs::path musicFile = dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(musicFile, music, kRate));
  p.SetMusic(musicFile, 30, 4);  // from 0.25 s
  std::vector<int16_t> click(size_t(kRate / 2) * 2, 0);
  click[0] = click[1] = 20000;
  const fs::path clickFile = dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(clickFile, click, kRate));
  p.AddSoundEffect(clickFile, 4 * 45, 4 * 15);
  p.SetRange(15, 75);
  p.ChooseVideo("Motion JPEG");
  ASSERT_NE(p.dialog.Controls().videoCompressor, 0);

  const fs::path output = dir.Path() / "dance.avi";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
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
    EXPECT_EQ(GetSoundLength(0), 0u) << "the click goes into the movie's sound, not into the sound slots";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.Path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"click.wav", "dance.avi", "music.wav"}));
  }

  // Closing puts the preview back.
  EXPECT_TRUE(p.run.OnCancelCommand());
  EXPECT_EQ(GetBackBufferWidth(), 720);
  EXPECT_EQ(GetBackBufferHeight(), 406);
  EXPECT_EQ(GetFixedTimeStep(), 0.0);
  EXPECT_FALSE(p.runtime.IsMovieOutputActive());
  EXPECT_EQ(p.project.GetFps(), 30);
  EXPECT_TRUE(fs::exists(dir.Path() / "mr.dat"));
}

// A three-minute range with music that needs resampling (44.1 kHz) and a
// sound effect, so that the sound is mixed: the run writes every frame of the
// range at the smallest size and the sound is as long as the pictures, each
// of the music's clicks and the effect's at their place, as FFmpeg reads the
// movie back.
TEST_F(MovieRunGl, AThreeMinuteRangeWithResampledMusicAndAnEffectExportsWhole) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  constexpr int kSeconds = 180, kMusicRate = 44100;
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_NO_FATAL_FAILURE(DancerDancing(p, kSeconds * 120));
  p.project.SetPreviewOption(1);
  // Quiet music with a click at each whole ten seconds.
  std::vector<int16_t> music(size_t(kSeconds + 1) * kMusicRate * 2);
  for (size_t i = 0; i < music.size(); ++i) music[i] = int16_t((i * 7919) % 401) - 200;
  for (size_t at = size_t(10) * kMusicRate; at < music.size() / 2; at += size_t(10) * kMusicRate)
    music[at * 2] = music[at * 2 + 1] = 30000;
  const fs::path musicFile = dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(musicFile, music, kMusicRate));
  p.SetMusic(musicFile, 0, kSeconds + 1);
  std::vector<int16_t> click(size_t(kRate / 2) * 2, 0);
  click[0] = click[1] = 30000;
  const fs::path clickFile = dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(clickFile, click, kRate));
  p.AddSoundEffect(clickFile, 175 * 120, 60);  // at 2:55
  // At 24 fps, the fewest frames a movie has: the start's free-space check
  // asks for their room uncompressed (1.3 GB), though the movie takes 0.1 GB.
  p.dialog.Controls().frameRate = 0;
  p.dialog.OnFrameRateChange();
  p.SetRange(0, kSeconds * 24);
  p.ChooseVideo("Motion JPEG");

  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const fs::path output = dir.Path() / "dance.avi";
  const int frames = kSeconds * 24 + 1;
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), std::to_string(frames));
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "width"), "426");
  const std::vector<int16_t> audio = movietest::DecodedAudio(output, 0);
  ASSERT_EQ(audio.size(), size_t(kRate) * frames / 24 * 2);
  auto loudestNear = [&](double seconds) {
    size_t best = size_t((seconds - 0.25) * kRate);
    for (size_t k = best; k < size_t((seconds + 0.25) * kRate); ++k)
      if (audio[k * 2] > audio[best * 2]) best = k;
    return best;
  };
  for (int s = 10; s < kSeconds; s += 10) {
    EXPECT_NEAR(double(loudestNear(s)), double(s) * kRate, 1.0) << "the music's click at " << s << " s";
  }
  EXPECT_EQ(loudestNear(175.0), size_t(175) * kRate) << "the effect";
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"click.wav", "dance.avi", "music.wav"}));
}

// A music of 3.7 s under a range of frames 0..120 at 30 fps: the movie has the
// range's 121 frames, both ends included, and on either sound path (the music
// alone handed on, or mixed with a sound effect) its sound is exactly as long
// as those pictures: the music to its last sample, then silence.
TEST_F(MovieRunGl, TheMusicPlaysToItsLastSampleAndTheSoundIsAsLongAsThePicturesOnBothPaths) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  const int64_t musicFrames = kRate * 37 / 10;
  const std::vector<int16_t> music = movietest::ClickTrack(musicFrames, musicFrames + 1);  // noise, no click
  const fs::path musicFile = dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(musicFile, music, kRate));
  p.SetMusic(musicFile, 0, 3);  // the project keeps whole seconds
  p.SetRange(0, 120);
  p.ChooseVideo("Motion JPEG");
  const fs::path output = dir.Path() / "dance.avi";
  const size_t pictures = 121;
  const size_t samples = size_t(kRate) * pictures / 30;

  std::vector<std::vector<int16_t>> sounds;
  for (const bool withEffect : {false, true}) {
    SCOPED_TRACE(withEffect ? "mixed with a sound effect" : "the music alone");
    if (withEffect) {
      const fs::path silent = dir.Path() / "silent.wav";
      ASSERT_TRUE(movietest::WriteWav(silent, std::vector<int16_t>(size_t(kRate) * 2, 0), kRate));
      p.AddSoundEffect(silent, 120, 120);
    }
    ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
    EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), std::to_string(pictures));
    const std::vector<int16_t> audio = movietest::DecodedAudio(output, 0);
    ASSERT_EQ(audio.size(), samples * 2) << "the sound lasts as long as the pictures";
    for (size_t i = 0; i < size_t(musicFrames) * 2; ++i) ASSERT_EQ(audio[i], music[i]) << "sample " << i / 2;
    for (size_t i = size_t(musicFrames) * 2; i < audio.size(); ++i) ASSERT_EQ(audio[i], 0) << "sample " << i / 2;
    sounds.push_back(audio);
  }
  EXPECT_EQ(sounds[0], sounds[1]) << "both paths end the music at the same sample";
}

// Music that starts before the project's time 0 (a project file may hold
// that) is heard to the range's end beside a sound effect, as it is alone:
// the mix reads it from its middle on for the whole track, where it spent
// the track's length on the part before time 0 and fell silent that much
// before the end.
TEST_F(MovieRunGl, MusicStartingBeforeTimeZeroIsHeardToTheEndWithOrWithoutASoundEffect) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  const std::vector<int16_t> music = movietest::ClickTrack(4 * kRate, 4 * kRate + 1);  // noise, no click
  const fs::path musicFile = dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(musicFile, music, kRate));
  p.SetMusic(musicFile, -120, 4);  // from -1 s
  p.OpenDialog();  // which takes the music's start
  p.SetRange(0, 60);
  p.ChooseVideo("Motion JPEG");
  const fs::path output = dir.Path() / "dance.avi";
  for (const bool withEffect : {false, true}) {
    SCOPED_TRACE(withEffect ? "mixed with a sound effect" : "the music alone");
    if (withEffect) {
      const fs::path silent = dir.Path() / "silent.wav";
      ASSERT_TRUE(movietest::WriteWav(silent, std::vector<int16_t>(size_t(kRate) * 2, 0), kRate));
      p.AddSoundEffect(silent, 120, 120);
    }
    ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
    const std::vector<int16_t> audio = movietest::DecodedAudio(output, 0);
    ASSERT_EQ(audio.size(), size_t(kRate) * 61 / 30 * 2);
    // Movie sample k is the music's sample one second in from k.
    for (size_t k = 0; k < audio.size() / 2; ++k) ASSERT_EQ(audio[k * 2], music[(size_t(kRate) + k) * 2]) << k;
  }
}

// Music the player refuses as the project opens (a folder, a header of 20 Hz)
// is named with why, and a movie with "BGM出力" is not started without it,
// whether a sound effect would be mixed beside it or not: the start names it
// and why again. Without "BGM出力" the movie is made without music.
TEST_F(MovieRunGl, MusicRefusedAsTheProjectOpensIsNamedWithWhyAndNoMovieIsStartedWithoutIt) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const fs::path folder = dir.Path() / "folder.wav";
  fs::create_directory(folder);
  const fs::path low = dir.Path() / "low.wav";
  const std::vector<uint8_t> lowBytes =
      soundfixtures::Wav(snd::MakePcmFormat(2, 20, 16), soundfixtures::Bytes(std::vector<int16_t>(80, 1000)));
  testsupport::WriteFileBytes(low, std::string(lowBytes.begin(), lowBytes.end()));
  std::vector<int16_t> click(size_t(kRate / 10) * 2, 0);
  click[0] = click[1] = 20000;
  const fs::path clickFile = dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(clickFile, click, kRate));
  const struct {
    fs::path music;
    const char* reason;
  } cases[] = {
      {folder, "ファイルではなくフォルダです。"},
      {low, "サンプリング周波数が 20 Hz と低すぎます（100 Hz 以上の音声をお使いください）。"},
  };
  const fs::path output = dir.Path() / "dance.avi";
  for (const auto& c : cases) {
    for (const bool withEffect : {false, true}) {
      SCOPED_TRACE(c.music.filename().string() + (withEffect ? ", with a sound effect" : ", alone"));
      MovieProject p(m_catalog, m_picture, m_main, dir.Path());
      p.SetMusic(c.music, 0, 2);
      if (withEffect) p.AddSoundEffect(clickFile, 4 * 10, 4 * 10);
      const std::string file = os::Utf8ToCp932Path((dir.Path() / "refused.edf").string());
      ASSERT_TRUE(p.project.SaveProject(file));
      const size_t before = m_boxes.Count();
      ASSERT_EQ(p.project.OpenProjectFile(file), 0);
      ASSERT_EQ(m_boxes.Count(), before + 1);
      EXPECT_EQ(m_boxes.Last().TextUtf8(),
                os::FailureMessageText("オーディオファイルの読み込みに失敗しました。", c.reason, c.music.string()));
      EXPECT_TRUE(p.project.GetBgmPath().empty());

      p.SetRange(0, 30);
      p.ChooseVideo("Motion JPEG");
      EXPECT_EQ(p.RunToEnd(m_boxes),
                "not started: " + os::FailureMessageText("BGMファイルの読み込みに失敗しました。", c.reason, c.music.string()));
      EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力エラー");
      EXPECT_FALSE(fs::exists(output));

      p.dialog.Controls().bgm = false;
      p.dialog.OnBgmClicked();
      ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
      EXPECT_EQ(movietest::ProbeStream(output, "a:0", "codec_name"), withEffect ? "pcm_s16le" : "");
      fs::remove(output);
    }
  }
}

// A music file cut short on disk is told in the completion, with the file and
// where its sound ends, whatever else the project holds: alone, its own file
// goes into the movie; beside a sound effect it is mixed, and its item ends
// where its sound does. An Ogg file declares the length of its last whole
// page, which is where a cut one ends, but that page does not end its stream.
// A whole file that ends before its item (shortened since the project was
// opened with it) is told as music that ends before its item.
TEST_F(MovieRunGl, MusicCutShortOnDiskIsToldWhateverElseTheProjectHolds) {
  namespace sf = soundfixtures;
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const std::vector<int16_t> tone = sf::Tone16(2, 44100, 2 * 44100, 441.0f);
  struct Sound {
    const char* name;
    std::vector<uint8_t> bytes;
    bool declaresMore;
  };
  std::vector<Sound> sounds = {
      {"song.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone)), true},
      {"song.ogg", sf::EncodeOgg(tone, 2, 44100), true},
      {"short.ogg", {}, false},  // whole, of half the length
  };
  const std::vector<int16_t> second(tone.begin(), tone.begin() + long(tone.size() / 2));
  if (sf::HaveMp3Encoder()) sounds.push_back({"song.mp3", movietest::TaggedMp3(tone, 44100), true});
  const fs::path tick = dir.Path() / "tick.wav";
  ASSERT_TRUE(movietest::WriteWav(tick, movietest::ClickTrack(kRate / 20, 10), kRate));
  const fs::path output = dir.Path() / "dance.avi";
  for (const Sound& sound : sounds) {
    // About its first second stays.
    const fs::path file = dir.Path() / sound.name;
    if (sound.bytes.empty()) {
      const std::vector<uint8_t> whole = sf::EncodeOgg(second, 2, 44100);
      testsupport::WriteFileBytes(file, std::string(whole.begin(), whole.end()));
    } else {
      testsupport::WriteFileBytes(file, std::string(sound.bytes.begin(), sound.bytes.begin() + long(sound.bytes.size() / 2)));
    }
    // The project's figure: the whole file's two seconds when it was opened
    // before the cut, none of the cut file's under one second after it.
    for (const int projectSeconds : {2, 0}) {
      for (const bool withEffect : {false, true}) {
        SCOPED_TRACE(std::string(sound.name) + ", project figure " + std::to_string(projectSeconds) +
                     (withEffect ? ", with a sound effect" : ", alone"));
        MovieProject p(m_catalog, m_picture, m_main, dir.Path());
        p.SetMusic(file, 0, projectSeconds);
        if (withEffect) p.AddSoundEffect(tick, 4 * 51, 4 * 2);
        p.SetRange(0, 54);
        fs::remove(output);
        p.RunToEnd(m_boxes);
        ASSERT_EQ(m_boxes.Last().TextUtf8().rfind(kCompleted, 0), 0u) << m_boxes.Last().TextUtf8();
        const std::vector<int16_t> audio = movietest::DecodedAudio(output, 0);
        ASSERT_GE(audio.size(), size_t(1.7 * kRate) * 2);
        const auto loud = std::count_if(audio.begin() + long(0.1 * kRate) * 2, audio.begin() + long(0.8 * kRate) * 2,
                                        [](int16_t v) { return std::abs(int(v)) > 100; });
        EXPECT_GT(loud, long(0.3 * kRate)) << "the sound before the cut";
        for (size_t i = size_t(1.1 * kRate) * 2; i < size_t(1.65 * kRate) * 2; ++i) ASSERT_EQ(audio[i], 0) << i;

        const std::string message = m_boxes.Last().TextUtf8();
        const bool told = sound.declaresMore || projectSeconds > 0;
        if (!told) {
          EXPECT_EQ(message, kCompleted);
          continue;
        }
        const std::string notice = sound.declaresMore ? "\n音声ファイルが途中で切れているため、"
                                                      : "\nBGMの音声ファイルが項目より短いため、ファイルの ";
        EXPECT_EQ(message.find(std::string(kCompleted) + notice), 0u) << message;
        EXPECT_EQ(message.substr(message.size() - file.string().size()), file.string()) << message;
        EXPECT_NEAR(movietest::SoundEndSecondsIn(message), 1.0, file.extension() == ".ogg" ? 0.25 : 0.15) << message;
      }
    }
  }
}

// A project keeps its music and sounds as the engine keeps paths: CP932,
// relative to the program's folder, with either separator. The movie finds
// them there as the player does, not in the working folder.
TEST_F(MovieRunGl, MusicAndSoundsStoredRelativeToTheProgramFolderGoIntoTheMovie) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const fs::path program = dir.Path() / "program";
  fs::create_directories(program / "data" / "sound");
  fs::create_directories(program / "data" / "効果音");
  os::SetAppFolderForTesting(program);
  struct RestoreAppFolder {
    ~RestoreAppFolder() { os::SetAppFolderForTesting(testsupport::SampleDataPath().parent_path()); }
  } restore;
  ASSERT_NE(fs::current_path(), program);

  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  const std::vector<int16_t> music = movietest::ClickTrack(2 * kRate, 2 * kRate + 1);  // noise, no click
  ASSERT_TRUE(movietest::WriteWav(program / "data" / "sound" / "music.wav", music, kRate));
  std::vector<int16_t> click(size_t(kRate / 2) * 2, 0);
  click[0] = click[1] = 20000;
  ASSERT_TRUE(movietest::WriteWav(program / "data" / "効果音" / "click.wav", click, kRate));
  p.project.SetBgmPath("data\\sound\\music.wav");
  p.project.SetLastBgmPath(p.project.GetBgmPath());
  p.project.SetBgmLength(2);
  DragItem* effect = testing_records::PlaceItem(*p.model.GetTimelineLine(PlayTrackListToPanel(kEventList), 0), 0,
                                                4 * 30, 4 * 15);
  effect->m_Event = std::make_unique<DragItemEventData>();
  effect->m_Event->m_Type = 4;
  effect->m_Event->m_Sound = EventSoundRecord{os::Utf8ToCp932("data/効果音/click.wav"), {}, 0};
  p.SetRange(0, 60);
  p.ChooseVideo("Motion JPEG");

  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const std::vector<int16_t> audio = movietest::DecodedAudio(dir.Path() / "dance.avi", 0);
  ASSERT_EQ(audio.size(), size_t(kRate) * 61 / 30 * 2);
  const size_t clickAt = size_t(kRate);
  for (size_t k = 0; k < audio.size() / 2; ++k) {
    if (k == clickAt) continue;
    ASSERT_EQ(audio[k * 2], k < size_t(2 * kRate) ? music[k * 2] : 0) << "sample " << k;
  }
  EXPECT_EQ(audio[clickAt * 2], std::min(20000 + music[clickAt * 2], 32766)) << "the click is in the sound";
}

// The decoded PCM of a sound file as the program's decoder delivers it.
std::vector<int16_t> DecodedFile(const fs::path& file) {
  std::vector<int16_t> pcm;
  auto decoder = media::AudioFileDecoder::Open(file);
  if (!decoder) return pcm;
  std::vector<int16_t> block(4096 * size_t(decoder->OutputChannels()));
  while (const size_t got = decoder->Read(block.data(), 4096))
    pcm.insert(pcm.end(), block.begin(), block.begin() + std::ptrdiff_t(got * size_t(decoder->OutputChannels())));
  return pcm;
}

// A sound effect of another format than WAVE is converted when the tracks are
// built: the preview's sound slot takes the converted copy, and the movie has
// the decoded sound at the event's place, from the same copy: the file is
// decoded once.
TEST_F(MovieRunGl, OggAndMp3SoundEventsPlayInThePreviewAndGoIntoTheMovieAtTheirPlace) {
  const std::vector<int16_t> tone = soundfixtures::Tone16(2, kRate, kRate / 2);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"tone.ogg", soundfixtures::EncodeOgg(tone, 2, kRate)}};
  if (soundfixtures::HaveMp3Encoder()) files.push_back({"tone.mp3", soundfixtures::EncodeMp3(tone, 2, kRate)});
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    testsupport::TempHome home;
    testsupport::TempDir dir;
    const fs::path file = dir.Path() / name;
    testsupport::WriteFileBytes(file, std::string(bytes.begin(), bytes.end()));
    const std::vector<int16_t> decoded = DecodedFile(file);
    ASSERT_GT(decoded.size(), size_t(kRate) / 4 * 2);
    const fs::path musicFile = dir.Path() / "silence.wav";
    ASSERT_TRUE(movietest::WriteWav(musicFile, std::vector<int16_t>(size_t(kRate) * 2 * 2, 0), kRate));

    MovieProject p(m_catalog, m_picture, m_main, dir.Path());
    p.SetMusic(musicFile, 0, 2);
    p.AddSoundEffect(file, 4 * 30, 4 * 15);  // 1 s to 1.5 s
    const uint64_t decodes = korvel::GetSoundDecodeCountForTesting();
    ASSERT_TRUE(p.runtime.BuildPlayTracks());
    EXPECT_EQ(korvel::GetSoundDecodeCountForTesting(), decodes + 1) << "the track build decodes the file";
    const std::string event = os::Utf8ToCp932Path(file.string());
    ASSERT_EQ(p.runtime.SoundCache().size(), 1u);
    const ConvertedSound& copy = p.runtime.SoundCache()[0];
    EXPECT_EQ(copy.name, event);
    ASSERT_TRUE(copy.data);
    ASSERT_TRUE(IsWaveImage(copy.data->data(), copy.data->size()));
    ASSERT_EQ(copy.data->size(), snd::kWaveHeaderBytes + decoded.size() * 2);
    EXPECT_EQ(std::memcmp(copy.data->data() + snd::kWaveHeaderBytes, decoded.data(), decoded.size() * 2), 0);
    // The scene inside the event loads the copy into the sound slot of the
    // event's row, as a playback step does.
    p.runtime.Scene().ApplyEventsAt(4 * 31);
    EXPECT_EQ(GetSoundLength(0), uint32_t(decoded.size() / 2 * 1000 / kRate)) << "slot 0 holds the copy";
    EXPECT_FALSE(p.runtime.Tables().List(kEventList)[0].IsContentMissing());

    p.SetRange(0, 60);
    p.ChooseVideo("Motion JPEG");
    ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
    EXPECT_EQ(korvel::GetSoundDecodeCountForTesting(), decodes + 1) << "the movie takes the track build's copy";
    const std::vector<int16_t> audio = movietest::DecodedAudio(dir.Path() / "dance.avi", 0);
    ASSERT_EQ(audio.size(), size_t(kRate) * 61 / 30 * 2);
    const size_t at = size_t(kRate), until = at + size_t(kRate) / 2 - 1;
    for (size_t k = 0; k < until; ++k) {
      for (size_t c = 0; c < 2; ++c) {
        const int16_t expected = k < at ? 0 : std::clamp<int16_t>(decoded[(k - at) * 2 + c], -32767, 32766);
        ASSERT_EQ(audio[k * 2 + c], expected) << "sample " << k << " channel " << c;
      }
    }
  }
}

// A sound file that cannot be decoded is told once, however often the tracks
// are built; the event and its file stay as they were and it plays nothing.
TEST_F(MovieRunGl, ASoundEventThatCannotBeDecodedIsToldOnceAndKept) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const fs::path file = dir.Path() / "broken.ogg";
  testsupport::WriteFileBytes(file, "OggS but no sound at all");
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  p.AddSoundEffect(file, 4 * 30, 4 * 15);
  ASSERT_TRUE(p.runtime.BuildPlayTracks());
  ASSERT_TRUE(p.runtime.BuildPlayTracks());
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            os::FailureMessageText(kSoundConvertFailedText, "音声として読み込めない形式のファイルです。", file.string()));
  EXPECT_EQ(m_boxes.Last().flags & os::MB_TYPEMASK, os::MB_OK);
  ASSERT_EQ(p.runtime.SoundCache().size(), 1u);
  EXPECT_EQ(p.runtime.SoundCache()[0].data, nullptr);
  p.runtime.Scene().ApplyEventsAt(4 * 31);
  EXPECT_EQ(GetSoundLength(0), 0u);
  const DragItem* item = p.model.GetTimelineLine(PlayTrackListToPanel(kEventList), 0)->TimelineItemAt(0);
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->m_Event && item->m_Event->m_Sound);
  EXPECT_EQ(item->m_Event->m_Sound->path, os::Utf8ToCp932Path(file.string()));
  EXPECT_EQ(item->m_Flags & item_flags::kContentMissing, 0u);
  EXPECT_EQ(testsupport::ReadFileBytes(file), "OggS but no sound at all");
}

// A sound event marked as the music whose file cannot be used (no sound in
// it, a header of 20 Hz) is named with why where the tracks' build converts
// it, and the movie's end says which file could not be used and why, with
// nothing kept.
TEST_F(MovieRunGl, AMusicEventThatCannotBeUsedIsNamedWithWhyAndTheMoviesEndSaysSo) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const fs::path broken = dir.Path() / "broken.ogg";
  testsupport::WriteFileBytes(broken, "OggS but no sound at all");
  const fs::path low = dir.Path() / "low.wav";
  const std::vector<uint8_t> lowBytes =
      soundfixtures::Wav(snd::MakePcmFormat(2, 20, 16), soundfixtures::Bytes(std::vector<int16_t>(80, 1000)));
  testsupport::WriteFileBytes(low, std::string(lowBytes.begin(), lowBytes.end()));
  const struct {
    fs::path file;
    const char* reason;
    bool convertedForThePreview;
  } cases[] = {
      {broken, "音声として読み込めない形式のファイルです。", true},
      {low, "サンプリング周波数が 20 Hz と低すぎます（100 Hz 以上の音声をお使いください）。", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    MovieProject p(m_catalog, m_picture, m_main, dir.Path());
    p.AddSoundEffect(c.file, 0, 4 * 30, true);
    const size_t before = m_boxes.Count();
    ASSERT_TRUE(p.runtime.BuildPlayTracks());
    if (c.convertedForThePreview) {
      ASSERT_EQ(m_boxes.Count(), before + 1);
      EXPECT_EQ(m_boxes.Last().TextUtf8(), os::FailureMessageText(kSoundConvertFailedText, c.reason, c.file.string()));
    }
    p.SetRange(0, 30);
    p.RunToEnd(m_boxes);
    EXPECT_EQ(m_boxes.Last().TextUtf8(),
              std::string("エラーが発生しました。\n音声ファイルを読み込めませんでした。") + c.reason + "\n" + c.file.string());
    EXPECT_FALSE(fs::exists(dir.Path() / "dance.avi"));
  }
}

// A project whose music went missing after it was opened, written without
// "BGM出力": the run leaves the player alone (it was closed for the movie),
// so no scene build of the frames, with an event on the timeline, tries the
// music or tells of it.
// Closing the dialog reloads the project's music once, as the editor's
// player needs it, and tells of it at most once.
TEST_F(MovieRunGl, MusicGoneMissingIsNotTriedDuringTheRunAndToldAtMostOnceAtTheClose) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  std::vector<int16_t> click(size_t(kRate / 10) * 2, 0);
  click[0] = click[1] = 20000;
  const fs::path clickFile = dir.Path() / "click.wav";
  ASSERT_TRUE(movietest::WriteWav(clickFile, click, kRate));
  const fs::path musicFile = dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(musicFile, movietest::ClickTrack(2 * kRate, 2 * kRate + 1), kRate));
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  EditDataSceneHost sceneHost(p.project);
  korvel::SetSceneHost(&sceneHost);
  struct ClearSceneHost {
    ~ClearSceneHost() { korvel::SetSceneHost(nullptr); }
  } clearSceneHost;
  p.SetMusic(musicFile, 0, 2);
  ASSERT_EQ(korvel::OpenProjectBgm(1), 1);
  fs::remove(musicFile);
  p.AddSoundEffect(clickFile, 4 * 10, 4 * 10);
  p.dialog.Controls().bgm = false;
  p.dialog.OnBgmClicked();
  p.SetRange(0, 30);
  const auto audioFailures = [this] {
    int n = 0;
    for (const auto& r : m_boxes.Requests()) n += r.TextUtf8().rfind("オーディオファイルの読み込みに失敗しました。", 0) == 0;
    return n;
  };
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  EXPECT_EQ(audioFailures(), 0) << "the run tried the music";
  EXPECT_TRUE(fs::exists(dir.Path() / "dance.avi"));
  EXPECT_TRUE(p.run.OnCancelCommand());
  EXPECT_LE(audioFailures(), 1) << "the close told of the music more than once";
  p.runtime.Transport().OnStop();
  EXPECT_LE(audioFailures(), 1) << "a stop told of it again";
  EXPECT_FALSE(p.project.GetLastBgmPath().empty()) << "the project keeps its music";
}

// A picture event is in the movie's frames while it runs, and in none before
// or after it: the movie's frames are drawn by the preview's own scene code.
TEST_F(MovieRunGl, APictureEventShowsInTheFramesItCoversAndInNoOthers) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_NO_FATAL_FAILURE(
      testing_records::OpenProjectWithPictureEvent(p.project, p.model, p.runtime, dir.Path(), {10, 20, 4}));
  p.SetRange(0, 40);
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const auto frames = movietest::DecodedRgbFrames(dir.Path() / "dance.avi", 426, 240);
  ASSERT_EQ(frames.size(), 41u);
  const auto redPixels = [](const std::vector<uint8_t>& rgb) {
    return RedishPixels(rgb, [](uint8_t b) { return b < 60; });
  };
  // 200 x 100 of the 720 x 406 picture space on a 426 x 240 frame.
  const size_t area = size_t(200 * 426 / 720) * size_t(100 * 240 / 406);
  for (const int frame : {0, 9, 30, 40}) EXPECT_EQ(redPixels(frames[size_t(frame)]), 0u) << "frame " << frame;
  for (const int frame : {15, 20, 25}) {
    EXPECT_NEAR(double(redPixels(frames[size_t(frame)])), double(area), area * 0.1) << "frame " << frame;
  }
}

// A picture event whose file is a video shows the video in its picture, the
// right way up and from the event's own start on: two thirds of a second
// into the event the video's first second (red above blue), a second and a
// sixth in its second (green above blue); a video that ran on the timeline's
// clock from the project's start would show green at the first of the two.
TEST_F(MovieRunGl, APictureEventsVideoShowsInTheMovieFromTheEventsStart) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  const fs::path video = dir.Path() / "colours.avi";
  // The event's source rectangle is its start place in the texture's pixels
  // (x 100 to 200, rows 50 to 100): of a 240 x 150 frame the rows from 50 to
  // 100, half of them above the frame's middle.
  ASSERT_TRUE(mediatest::WriteSecondsVideoFile(video, {0xFF0000, 0x00FF00, 0xFF0000}, 10, 240, 150, 0x0000FF));
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_NO_FATAL_FAILURE(testing_records::OpenProjectWithPictureEvent(p.project, p.model, p.runtime, dir.Path(),
                                                                       {15, 40, 4, video}));
  p.SetRange(0, 52);
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  constexpr int kFrameWidth = 426, kFrameHeight = 240;
  const auto frames = movietest::DecodedRgbFrames(dir.Path() / "dance.avi", kFrameWidth, kFrameHeight);
  ASSERT_EQ(frames.size(), 53u);
  // The pixels of a channel (0 red, 1 green, 2 blue) strong and the other
  // two weak, in the rows of the picture space's from..to.
  const auto pixels = [](const std::vector<uint8_t>& rgb, int channel, int from, int to) {
    size_t n = 0;
    for (int y = from * kFrameHeight / 406; y < to * kFrameHeight / 406; ++y)
      for (int x = 0; x < kFrameWidth; ++x) {
        const uint8_t* c = &rgb[size_t(y * kFrameWidth + x) * 3];
        bool strong = c[channel] > 200;
        for (int other = 0; other < 3; ++other) strong = strong && (other == channel || c[other] < 60);
        n += strong;
      }
    return n;
  };
  // The picture stands at y 50 to 150 of the picture space: its upper half
  // from 50 to 100, its lower one from 100 to 150, 200 wide.
  const size_t half = size_t(200 * kFrameWidth / 720) * size_t(50 * kFrameHeight / 406);
  const auto near = [half](size_t n) { return double(n) > half * 0.85 && double(n) < half * 1.15; };
  EXPECT_EQ(pixels(frames[10], 0, 0, 406) + pixels(frames[10], 2, 0, 406), 0u) << "before the event";
  EXPECT_TRUE(near(pixels(frames[35], 0, 50, 100))) << "red above: " << pixels(frames[35], 0, 50, 100);
  EXPECT_TRUE(near(pixels(frames[35], 2, 100, 150))) << "blue below: " << pixels(frames[35], 2, 100, 150);
  EXPECT_EQ(pixels(frames[35], 1, 0, 406), 0u) << "no green two thirds of a second in";
  EXPECT_TRUE(near(pixels(frames[50], 1, 50, 100))) << "green above: " << pixels(frames[50], 1, 50, 100);
  EXPECT_EQ(pixels(frames[50], 0, 0, 406), 0u) << "no red a second and a sixth in";
}

}  // namespace
}  // namespace korvel::movie

namespace korvel::movie {
namespace {

// The largest channel difference of two pictures, and how many pixels differ
// by more than a level.
struct PictureDifference {
  int largest = 0;
  size_t pixels = 0;
};
PictureDifference Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  PictureDifference d;
  for (size_t k = 0; k + 2 < a.size() && k + 2 < b.size(); k += 3) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[k + c]) - int(b[k + c])));
    d.largest = std::max(d.largest, most);
    d.pixels += most > 1;
  }
  return d;
}

// A range inside the project gives exactly the frames the whole movie has
// there: a dancer whose hair and skirt swing, on the stage, filmed by a
// catalogue camera moving along its path, with a face laid over the range.
TEST_F(MovieRunGl, ARangeGivesTheFramesOfTheWholeMovieThere) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  korvel::testing::FakePreviewHost preview;
  preview.catalog = &m_catalog;
  for (const struct CameraRecord& r : m_catalog.cameras) {
    ASSERT_TRUE(SetCameraTableEntry(r.block.number, r.block));
  }
  MarkStageReady();
  LoadStage(0);
  LoadStageCameraSet();
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_NO_FATAL_FAILURE(DancerDancing(p, 4 * 120));
  p.project.SetPreviewOption(1);
  p.model.Camera().AddLine();
  testing_records::PlaceItem(*p.model.GetTimelineLine(4, 0), 0, 0, 4 * 120);  // the swinging catalogue camera
  testing_records::PlaceItem(*p.model.GetTimelineLine(0, 1), 1, 4 * 25, 4 * 30);  // a face over the range
  ASSERT_TRUE(p.runtime.BuildPlayTracks());
  preview.cameraTracks = p.runtime.CameraTrackList();
  p.dialog.Controls().options[kOptionPhysics] = 0;  // "使用する"
  const fs::path output = dir.Path() / "dance.avi";

  p.SetRange(0, 60);
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const auto whole = movietest::DecodedRgbFrames(output, 426, 240);
  p.SetRange(30, 45);
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const auto range = movietest::DecodedRgbFrames(output, 426, 240);
  ASSERT_EQ(whole.size(), 61u);
  ASSERT_EQ(range.size(), 16u);
  for (size_t i = 0; i < range.size(); ++i) {
    const PictureDifference d = Difference(range[i], whole[30 + i]);
    EXPECT_EQ(d.pixels, 0u) << "frame " << 30 + i << ": up to " << d.largest << " levels apart";
  }
  // The frames are not all alike: the camera and the dancer move.
  EXPECT_GT(Difference(whole[30], whole[45]).pixels, 1000u);
  UnloadCameraSet();
  UnloadStage();
}

// A 4:3 movie at 640 x 480 with glow on, a dancer dancing: the engine renders
// 16:9 at 853 x 480 with its glow buffers and the writer keeps the centre
// 640 x 480 of it.
TEST_F(MovieRunGl, AFourByThreeMovieWithGlowIsWrittenAt640By480) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_NO_FATAL_FAILURE(DancerDancing(p, 4 * 60));
  MovieDialogControls& c = p.dialog.Controls();
  c.aspect = 0;
  p.dialog.OnAspectChange();
  c.width = "640";
  p.dialog.ApplySizeEdit(true);
  ASSERT_EQ(c.height, "480");
  c.options[kOptionGlow] = 0;  // 使用する
  p.dialog.ApplyMovieRenderOptions();
  ASSERT_EQ(p.dialog.Settings().Glow, 1);
  p.SetRange(0, 20);
  p.ChooseVideo("Motion JPEG");
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const fs::path output = dir.Path() / "dance.avi";
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "width"), "640");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "height"), "480");
  EXPECT_EQ(movietest::ProbeStream(output, "v:0", "nb_read_frames"), "21");
  EXPECT_TRUE(p.run.OnCancelCommand());
}

// A picture projected on the stage screen is in every frame of the movie,
// though each frame's scene build unbinds the screen's texture.
TEST_F(MovieRunGl, AProjectedPictureIsOnTheStageScreenInEveryFrameOfTheMovie) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  gfx::Image picture(32, 32, 0xFFFF00FF);
  const fs::path file = dir.Path() / "screen.png";
  ASSERT_TRUE(gfx::SaveImagePng(picture, file));
  korvel::testing::FakePreviewHost preview;
  preview.catalog = &m_catalog;
  MarkStageReady();
  LoadStage(0);
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  ASSERT_EQ(SetStageScreenImage(testsupport::EnginePath(file).c_str()), S_OK);
  p.project.SetScreenProjection(1);
  preview.projection = p.project.GetScreenProjection();
  SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
  p.SetRange(0, 5);
  ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted);
  const auto frames = movietest::DecodedRgbFrames(dir.Path() / "dance.avi", 426, 240);
  ASSERT_EQ(frames.size(), 6u);
  const auto magentaPixels = [](const std::vector<uint8_t>& rgb) {
    return RedishPixels(rgb, [](uint8_t b) { return b > 200; });
  };
  // The screen panel covers some 150 x 85 of the frame's pixels.
  for (size_t f = 0; f < frames.size(); ++f) EXPECT_GT(magentaPixels(frames[f]), 5000u) << "frame " << f;
  ClearStageScreen();
  UnloadStage();
}

// A change to evening with "徐々に変化させる" ticked blends the lights over
// its length; unticked, the evening is there at its first frame. The floor
// in the middle of the frame shows it.
TEST_F(MovieRunGl, AGradualWeatherChangeBlendsOverItsLengthAndAnotherJumpsAtItsStart) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  korvel::testing::FakePreviewHost preview;
  preview.catalog = &m_catalog;
  MarkStageReady();
  LoadStage(0);
  korvel::tabs::EngineStagePort engine;
  struct Case {
    int gradual;
  };
  for (const Case c : {Case{1}, Case{0}}) {
    MovieProject p(m_catalog, m_picture, m_main, dir.Path());
    korvel::tabs::StageEnvironment environment(engine, &m_catalog, &p.project);
    environment.ApplyTimeAndWeather(0, 0);
    korvel::tabs::LinkWeatherEventsToStage(p.runtime.SceneHooks(), environment);
    // 晴れ(夕) from frame 10 for 30 frames, as the event page stores it.
    DragItem* change = testing_records::PlaceItem(*p.model.GetTimelineLine(PlayTrackListToPanel(kEventList), 0), 0,
                                                  10 * 4, 30 * 4);
    change->m_Event = std::make_unique<DragItemEventData>();
    change->m_Event->m_Type = 5;
    change->m_Event->m_Weather = EventWeatherRecord{{0, 30 * 4, c.gradual}};
    change->m_Event->m_WeatherExtra = EventWeatherExtra{{1, 30 * 4}};
    SetCameraF(0, 12, 46, 0, 9, 0, 0, 1, 0, 40);
    p.SetRange(0, 45);
    ASSERT_EQ(p.RunToEnd(m_boxes), kCompleted) << c.gradual;
    const auto frames = movietest::DecodedRgbFrames(dir.Path() / "dance.avi", 426, 240);
    ASSERT_EQ(frames.size(), 46u);
    // The floor's green, which the evening takes down.
    const auto floor = [&](int frame) {
      const std::vector<uint8_t>& rgb = frames[size_t(frame)];
      return int(rgb[(size_t(225) * 426 + 213) * 3 + 1]);
    };
    const int day = floor(5), evening = floor(44);
    ASSERT_GT(day - evening, 60) << "the evening is darker on the floor";
    if (c.gradual) {
      for (const int frame : {15, 25, 35}) {
        EXPECT_LT(floor(frame), day - 10) << "frame " << frame;
        EXPECT_GT(floor(frame), evening + 10) << "frame " << frame;
      }
      EXPECT_GT(floor(15), floor(25));
      EXPECT_GT(floor(25), floor(35));
    } else {
      for (const int frame : {11, 25}) EXPECT_NEAR(floor(frame), evening, 3) << "frame " << frame;
    }
  }
  UnloadStage();
}

// The weather's particles step by the movie's own frame rate while a movie is
// written (a 60 fps movie moves them half as far per frame as a 30 fps one),
// and by 30 again once the dialog closes.
TEST_F(MovieRunGl, AMovieStepsTheWeatherAtItsOwnFrameRateAndClosingPutsThirtyBack) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  ASSERT_EQ(WeatherEmitter().GetTimeScale(), 30.0);
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  p.dialog.Controls().frameRate = 2;  // 60 fps
  p.dialog.OnFrameRateChange();
  p.SetRange(0, 3);
  p.run.StartMovieOutput();
  ASSERT_EQ(p.dialog.RunState(), kRunStateFrames) << m_boxes.Last().TextUtf8();
  EXPECT_EQ(WeatherEmitter().GetTimeScale(), 60.0);
  EXPECT_DOUBLE_EQ(WeatherStepSize(kWeatherRain, 121.0, WeatherEmitter().GetTimeScale()),
                   WeatherStepSize(kWeatherRain, 121.0, 30.0) / 2);
  for (int i = 0; i < 20000 && p.dialog.RunState() != kRunStateIdle; ++i) p.run.StepMovieOutput();
  ASSERT_EQ(m_boxes.Last().TextUtf8(), kCompleted);
  EXPECT_TRUE(p.run.OnCancelCommand());
  EXPECT_EQ(WeatherEmitter().GetTimeScale(), 30.0);
}

// A movie's frames go to the GPU whole, where the preview hands each
// character over as it is drawn; closing the dialog gives the preview its
// hand-overs back, and the pictures are those of the preview's frames (the
// range and whole-run tests compare them).
TEST_F(MovieRunGl, AMovieDrawsWithoutHandingEachCharacterOverAndClosingGivesThePreviewItsHandOversBack) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  ASSERT_TRUE(CharacterHandOver());
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  p.SetRange(0, 3);
  p.run.StartMovieOutput();
  ASSERT_EQ(p.dialog.RunState(), kRunStateFrames) << m_boxes.Last().TextUtf8();
  EXPECT_FALSE(CharacterHandOver());
  for (int i = 0; i < 20000 && p.dialog.RunState() != kRunStateIdle; ++i) p.run.StepMovieOutput();
  ASSERT_EQ(m_boxes.Last().TextUtf8(), kCompleted);
  EXPECT_TRUE(p.run.OnCancelCommand());
  EXPECT_TRUE(CharacterHandOver());
}

// A run makes only the character layer buffers its character events fade
// through (buffer c + 3 x k: character c fading in, k = 0, or out, k = 1);
// closing gives the preview all six back.
TEST_F(MovieRunGl, ARunMakesOnlyTheCharacterLayerBuffersItsEventsFadeThrough) {
  testsupport::TempHome home;
  testsupport::TempDir dir;
  MovieProject p(m_catalog, m_picture, m_main, dir.Path());
  p.project.SetPreviewOption(1);
  // Character 1 hidden at frame 5, character 3 shown at frame 10.
  const auto characterEvent = [&](int row, int character, int shown, int startTicks) {
    DragItem* event = testing_records::PlaceItem(*p.model.GetTimelineLine(PlayTrackListToPanel(kEventList), row), 0,
                                                 startTicks, 4 * 5);
    event->m_Event = std::make_unique<DragItemEventData>();
    event->m_Event->m_Type = 0;
    EventCharaRecord c;
    c.character = character;
    c.shown = shown;
    event->m_Event->m_Chara = c;
  };
  characterEvent(0, 0, 0, 4 * 5);
  characterEvent(0, 2, 1, 4 * 10);
  p.SetRange(0, 3);
  const auto layers = [] {
    std::vector<int> made;
    for (int n = 0; n < kCharacterBufferCount; ++n)
      if (GetEffectBuffers().m_pTexCharactor[n].surface) made.push_back(n);
    return made;
  };
  p.run.StartMovieOutput();
  ASSERT_EQ(p.dialog.RunState(), kRunStateFrames) << m_boxes.Last().TextUtf8();
  EXPECT_EQ(layers(), (std::vector<int>{2, 3}));
  for (int i = 0; i < 20000 && p.dialog.RunState() != kRunStateIdle; ++i) p.run.StepMovieOutput();
  ASSERT_EQ(m_boxes.Last().TextUtf8(), kCompleted);
  EXPECT_TRUE(p.run.OnCancelCommand());
  EXPECT_EQ(layers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace korvel::movie
