/*
 * Runs the movie dialog's model without a window: the tests write into the control values, call
 * the handler that a user action would trigger, and read the controls, the settings and the host's
 * recorded calls. Opening loads the settings file and the project range; closing writes the file
 * and puts the preview back. Handlers take their input from the controls, so a value has to be
 * written before its handler runs. Tests that need stored settings save the file first and open
 * afterwards.
 */
#include "korvel/movie/movie_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "korvel/movie/compressor_list_names.h"
#include "platform/os/message_text.h"
#include "tests/korvel/movie/recording_dialog_host.h"
#include "platform/os/file_io.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace {

using namespace korvel::movie;
using movietest::RecordingDialogHost;

class DialogModelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SelectVideoCompressor("");
    SelectAudioCompressor("");
  }
  // Each call builds a new model on the same host and the same file, so a second Open shows what
  // came back from the file. References to the earlier model or its controls no longer hold
  // afterwards.
  MovieDialogModel& Open() {
    m_model = std::make_unique<MovieDialogModel>(m_host);
    m_model->OnInitDialog(m_dir.Path() / "mr.dat");
    return *m_model;
  }
  MovieDialogControls& C() { return m_model->Controls(); }

  // A folder with letters CP932 lacks: the settings file and its messages keep them.
  testsupport::TempDir m_dir{"José-한글"};
  testsupport::MessageBoxScript m_boxes;
  RecordingDialogHost m_host;
  std::unique_ptr<MovieDialogModel> m_model;
};

TEST_F(DialogModelTest, WithoutASettingsFileTheDialogOpensOnTheDefaultsAndTheWholeProject) {
  // The project: 2 s from 0.5 s at 30 fps.
  m_host.startTicks = 60;
  m_host.lengthTicks = 240;
  Open();
  EXPECT_EQ(m_host.Count("CloseMedia"), 1);
  EXPECT_TRUE(C().bgm);
  EXPECT_TRUE(C().se);
  EXPECT_EQ(C().aspect, 1);
  EXPECT_EQ(C().frameRate, 0) << "24fps";
  EXPECT_EQ(m_model->Settings().FrameRate, 24.0);
  EXPECT_EQ(C().videoCompressors.at(size_t(C().videoCompressor)), kUncompressedEntry);
  EXPECT_EQ(C().audioCompressors.at(size_t(C().audioCompressor)), kUncompressedEntry);
  EXPECT_EQ(C().resolutions, (std::vector<std::string>{"720×406", "1280×720", "1920×1080"}));
  EXPECT_EQ(C().resolution, 0);
  // The size edits show the selected entry, never a size of 0.
  EXPECT_EQ(C().width, "720");
  EXPECT_EQ(C().height, "406");
  EXPECT_EQ(C().antiAliasEntries.at(size_t(C().antiAlias)), "無し");
  for (int32_t o : C().options) EXPECT_EQ(o, 1) << "使用しない";
  EXPECT_FALSE(C().tempCompression);
  EXPECT_FALSE(C().tempCompressionEnabled) << "nothing to compress with";
  // The range in frames at 24 fps: 12 .. 60.
  EXPECT_EQ(C().rangeUnit, 0);
  // The end is start plus length: 0.5 s x 24 = 12 and 2.5 s x 24 = 60.
  EXPECT_EQ(C().rangeStart, "12");
  EXPECT_EQ(C().rangeEnd, "60");
  EXPECT_EQ(C().unitCaption, "1秒=24フレーム");
  EXPECT_EQ(m_host.fps, 24) << "the project runs at the movie's rate";
  EXPECT_EQ(C().elapsed, "00:00:00");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(DialogModelTest, UnitsAndFrameRatesConvertTheRange) {
  m_host.lengthTicks = 1200;  // 10 s
  Open();
  C().frameRate = 1;
  m_model->OnFrameRateChange();  // 24 -> 30: 0 .. 240 becomes 0 .. 300
  EXPECT_EQ(C().rangeEnd, "300");
  C().rangeStart = "57";  // 1.9 s
  m_model->UpdateMovieEstimate();
  m_model->OnUnitSeconds();
  EXPECT_EQ(C().unitCaption, "秒単位");
  EXPECT_EQ(C().rangeStart, "1") << "1.9 s truncated";
  EXPECT_EQ(C().rangeEnd, "10");
  EXPECT_DOUBLE_EQ(m_model->RangeSeconds(), 9.0);
  EXPECT_EQ(m_model->RangeFrames(), 270);
  C().frameRate = 2;
  m_model->OnFrameRateChange();  // seconds stay
  EXPECT_EQ(C().rangeStart, "1");
  EXPECT_EQ(C().rangeEnd, "10");
  m_model->OnUnitFrames();
  // Built from the whole second on show, 1 x 60; the exact 1.9 s would have given 114.
  EXPECT_EQ(C().rangeStart, "60") << "1.9 s is not kept";
  EXPECT_EQ(C().rangeEnd, "600");
  C().frameRate = 1;
  m_model->OnFrameRateChange();  // 60 -> 30 halves frames
  EXPECT_EQ(C().rangeStart, "30");
  EXPECT_EQ(C().rangeEnd, "300");
  EXPECT_EQ(C().unitCaption, "1秒=30フレーム");
}

TEST_F(DialogModelTest, SizesFollowTheEditedSideAndTheEstimateFollowsTheSize) {
  m_host.lengthTicks = 1200;
  Open();
  C().width = "1000";
  // True means the width was edited and the height follows: 1000 / 16 is 62 in whole numbers, and
  // 62 x 9 = 558.
  m_model->ApplySizeEdit(true);
  EXPECT_EQ(C().height, "558");
  C().height = "405";
  // 405 / 9 x 16 gives 720 x 405, which is then moved to the listed 720 x 406.
  m_model->ApplySizeEdit(false);
  EXPECT_EQ(C().width, "720");
  EXPECT_EQ(C().height, "406");
  // 720 x 406 x 3 = 856 KB a frame, 240 frames.
  EXPECT_EQ(C().temporaryUse, "200(MB)");
  C().aspect = 0;
  // A change of aspect swaps the list and puts the new list's first size into the edits.
  m_model->OnAspectChange();
  EXPECT_EQ(C().resolutions.size(), 5u);
  EXPECT_EQ(C().width, "320");
  EXPECT_EQ(C().height, "240");
}

TEST_F(DialogModelTest, TheAntiAliasListFollowsTheDeviceAndAStoredPositionItLacksIsNone) {
  // One device and one stored setting: the sample counts the host supports, the kinds the list
  // must then offer, the kind in the file and the entry that must be selected.
  struct Case {
    std::set<int> samples;
    std::vector<int32_t> kinds;
    int32_t stored, selected;
  };
  const Case cases[] = {
      {{}, {0, 1, 2, 3, 4}, 5, 0},
      {{4}, {0, 1, 2, 3, 4, 6}, 5, 0},  // position 5 asks for x2
      {{2, 4, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, 7, 7},
      {{2, 4, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, 3, 3},
  };
  // In the second row a plain bounds check would accept 5, as six kinds are offered; but kind 5 is
  // not among them, so the selection falls back to entry 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MovieRenderSettings s;
    s.AntiAlias = c.stored;
    ASSERT_TRUE(SaveMovieRenderSettings(m_dir.Path() / "mr.dat", s));
    m_host.samples = c.samples;
    Open();
    std::vector<int32_t> kinds;
    for (int32_t k : m_model->AntiAliasKinds())
      if (k >= 0) kinds.push_back(k);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(C().antiAlias, c.selected);
    // Drops the calls of the opening, so that only the one from applying the options is compared.
    m_host.calls.clear();
    m_model->ApplyMovieRenderOptions();
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"ApplyAntiAliasKind " + std::to_string(c.kinds[size_t(c.selected)])}));
  }
  EXPECT_EQ(C().antiAliasEntries.back(), "x8(MSAA)");
}

TEST_F(DialogModelTest, ClosingWritesTheSettingsAndPutsThePreviewBackInOrder) {
  // Set before opening, because these are the values the closing has to put back: 60 fps, rate
  // 0.5, the song and scale 2 all return in the calls below.
  m_host.fps = 60;
  m_host.rate = 0.5;
  m_host.bgm = "/music/song.wav";
  m_host.scale = 2;
  Open();
  C().outputPath = "/movies/out.avi";
  m_model->CommitOutputPath();
  // The control is a list position where 1 means not used; the file stores the opposite sense, so
  // this 0 becomes Glow 1.
  C().options[kOptionGlow] = 0;
  C().se = false;
  // Two runs set the playback rate to 1 meanwhile.
  m_host.rate = 1.0;
  m_host.calls.clear();
  ASSERT_TRUE(m_model->OnCancelCommand());
  // The whole sequence is compared, order included. The stage screen texture is prepared twice,
  // once after the preview device is back and once after the play tracks are rebuilt.
  EXPECT_EQ(m_host.calls, (std::vector<std::string>{
                              "ApplyAntiAliasKind 0", "ReleaseAllTextEntries", "ClearCharacterBufferSkip",
                              "SetProjectFps 60", "RestorePreviewDevice 2", "RestoreDebugFont",
                              "RestorePhysicsSetting", "SetWeatherFrameRate 30", "SetPlaybackRate 0.5",
                              "PrepareStageScreenTexture", "SetFixedTimeStep 0", "LoadBgm /music/song.wav",
                              "SetMovieOutputActive 0", "ClickPreviewStop", "BuildPlayTracks",
                              "PrepareStageScreenTexture"}));
  const MovieRenderSettings stored = LoadMovieRenderSettings(m_dir.Path() / "mr.dat");
  EXPECT_EQ(stored.OutputPath, "/movies/out.avi");
  EXPECT_EQ(stored.Glow, 1);
  EXPECT_EQ(stored.Se, 0);
  EXPECT_EQ(stored.FrameRate, 24.0);

  // Reopened: everything but the temporary compression comes back.
  Open();
  EXPECT_EQ(C().outputPath, "/movies/out.avi");
  EXPECT_EQ(C().options[kOptionGlow], 0);
  EXPECT_FALSE(C().se);
  EXPECT_FALSE(C().tempCompression);

  // While a run goes on the dialog stays.
  m_model->SetRunState(2);
  EXPECT_FALSE(m_model->OnCancelCommand());
}

// Settings that cannot be written are told at the close, once: again only
// after a close whose write went through.
TEST_F(DialogModelTest, AClosingWhoseSettingsCannotBeWrittenSaysSoOnce) {
  // One opening and closing, with writes failing or not; returns the running total of boxes, which
  // is not reset between rounds. Since each round has a new model, the memory of having told the
  // user must outlast the model.
  const auto closeWith = [&](bool fails) {
    os::SetWriteFailureHookForTesting(
        fails ? std::function<bool(const std::filesystem::path&)>([](const std::filesystem::path&) { return true; })
              : nullptr);
    Open();
    EXPECT_TRUE(m_model->OnCancelCommand());
    os::SetWriteFailureHookForTesting(nullptr);
    return m_boxes.Count();
  };
  EXPECT_EQ(closeWith(true), 1u);
  // Why (the hook stands for a full disk), and the file, its path wrapped.
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ムービー出力の設定を保存できませんでした\nディスクの空きが足りません。\n\n" +
                                           os::WrapPathForMessage((m_dir.Path() / "mr.dat").string(), 48));
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力エラー");
  EXPECT_EQ(closeWith(true), 1u) << "told once";
  EXPECT_EQ(closeWith(false), 1u);
  EXPECT_EQ(closeWith(true), 2u) << "told again after a write went through";
}

TEST_F(DialogModelTest, APathTooLongIsCutWithAMessageAndAnUnknownFreeSpaceShowsADash) {
  Open();
  const std::string full = "/" + std::string(270, 'p');
  C().outputPath = full;
  m_model->CommitOutputPath();
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            os::WrapPathForMessage(full, 48) + "\n上記のファイル名は無効です。\nファイルのパスが長すぎます。");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力エラー");
  EXPECT_EQ(C().outputPath.size(), 258u);
  EXPECT_EQ(m_model->Settings().OutputPath.size(), 258u);

  // A character CP932 lacks is held as a seven-byte escape: one that would
  // cross the field's end is left out whole, so the edit ends in whole
  // letters and the settings hold the same path.
  const std::string head = "/" + std::string(254, 'p');
  C().outputPath = head + "éé";
  m_model->CommitOutputPath();
  EXPECT_EQ(C().outputPath, head);
  EXPECT_EQ(m_model->Settings().OutputPath, head);
  ASSERT_EQ(m_boxes.Count(), 2u);

  // Only whole megabytes count, so the 7 extra bytes vanish: 5 x 1024 = 5120.
  m_host.freeBytes = 5LL * 1024 * 1024 * 1024 + 7;
  EXPECT_EQ(m_model->UpdateDiskFree(), 5120);
  EXPECT_EQ(C().diskFree, "5120(MB)");
  m_host.freeBytes = -1;
  EXPECT_EQ(m_model->UpdateDiskFree(), -1);
  EXPECT_EQ(C().diskFree, "-");
}

TEST_F(DialogModelTest, AStoredCompressorIsFoundByItsNameAndUncompressedTurnsTemporaryCompressionOff) {
  MovieRenderSettings s;
  s.VideoCompressor = "motion jpeg";
  ASSERT_TRUE(SaveMovieRenderSettings(m_dir.Path() / "mr.dat", s));
  Open();
  const std::string& entry = C().videoCompressors.at(size_t(C().videoCompressor));
  // Only the beginning is compared, since the entry may carry a suffix such as (VFW).
  EXPECT_EQ(entry.rfind("Motion JPEG", 0), 0u) << entry;
  EXPECT_TRUE(C().tempCompressionEnabled);
  EXPECT_EQ(m_model->Compressible(), 1);
  // The settings take the catalogue's spelling in place of the stored one. That matters because
  // selecting an encoder matches the case exactly.
  EXPECT_EQ(m_model->Settings().VideoCompressor, "Motion JPEG");
  C().tempCompression = true;
  m_model->OnTempCompressionClicked();
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービー出力");

  C().videoCompressor = 0;
  m_model->OnVideoCompressorChange();
  EXPECT_FALSE(C().tempCompression);
  EXPECT_FALSE(C().tempCompressionEnabled);
  EXPECT_FALSE(C().videoDetailsEnabled);
  EXPECT_EQ(m_model->Settings().VideoCompressor, "");

  m_model->EnableMovieControls(0);
  EXPECT_EQ(C().closeCaption, "キャンセル");
  EXPECT_FALSE(C().settingsEnabled);
  EXPECT_FALSE(C().startEnabled);
  // Enabling does not switch everything on: the temporary compression stays off because entry 0 is
  // still selected.
  m_model->EnableMovieControls(1);
  EXPECT_EQ(C().closeCaption, "閉じる");
  EXPECT_TRUE(C().settingsEnabled);
  EXPECT_FALSE(C().tempCompressionEnabled) << "still nothing to compress with";
}

}  // namespace
