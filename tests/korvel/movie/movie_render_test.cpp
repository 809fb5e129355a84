/*
 * Assembles movies from segment files and placed sounds, then reads the results back by probing
 * and decoding them. The usual order is segments, compressor choice, BuildMovieTimeline,
 * AddMovieAudio, StartMovieRender and polling to the end. The stage in SharedMovieWriterState ties
 * these calls together: it decides what each does, and some tests set it by hand. The encoder
 * choice and the running job live in SharedMediaGraphSlots. Hooks and injected failures show what
 * is on disk at a given moment and what remains after a render fails or is released.
 */
#include "korvel/movie/movie_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/movie_result.h"
#include "platform/os/file_io.h"
#include "tests/korvel/media/media_fixtures.h"
#include "tests/korvel/movie/movie_test_env.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/sample_data.h"

namespace {

using namespace korvel::movie;
using movietest::DecodedAudio;
using movietest::DecodedFrameIndexes;
using movietest::MovieTest;
using movietest::ProbeStream;

// At 30 fps one picture lasts 48000 / 30 = 1600 samples, the figure the length checks below use.
constexpr int kRate = 48000;

// The frame indexes expected of a whole movie, 0 to n - 1. A lost, repeated or swapped picture
// breaks the match.
std::vector<int> Iota(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[size_t(i)] = i;
  return v;
}

class RenderTest : public MovieTest {};

TEST_F(RenderTest, SegmentsAndPlacedSoundBecomeAnMjpegMovieWithSampleExactPcm) {
  // Three segments of 10, 7 and 12 frames at 30 fps: 29 frames, 0.9667 s.
  Segments({10, 7, 12});
  // A 48 kHz source of 3 s with a click at 0.9 s, placed from T = 0.2 s on
  // the movie taking the file from Ms = 0.5 s.
  const int64_t click = 43200;
  // The click at sample 43200 lies 0.4 s after the media start of 0.5 s, so with the placement at
  // 0.2 s it is due 0.6 s into the movie.
  const std::vector<int16_t> source = movietest::ClickTrack(3 * kRate, click);
  const auto wav = m_dir.Path() / "music.wav";
  ASSERT_TRUE(movietest::WriteWav(wav, source, kRate));
  testsupport::WriteFileBytes(Output(), "the previous movie");
  SelectVideoCompressor("Motion JPEG");

  EXPECT_EQ(GetMovieDurationSeconds(), 0);  // only in stage 4
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  EXPECT_EQ(SharedMovieWriterState().stage, kStageAssembling);
  ASSERT_EQ(AddMovieAudio(wav, 0.2, 0.5, 0), S_OK);
  // The output's folder is flushed to the disk once the new movie has
  // replaced the previous one, so that the rename survives a power cut.
  std::vector<std::string> atFolderSync;
  // The hook reads the output's first four bytes at the moment of the flush: "RIFF" shows that the
  // new movie already has the name, while "the p" cut to four letters would be the old content.
  // The exact match below also demands that the folder is flushed once.
  os::SetFolderSyncHookForTesting([&](const std::filesystem::path& folder) {
    if (folder == Output().parent_path()) atFolderSync.push_back(testsupport::ReadFileBytes(Output()).substr(0, 4));
  });
  ASSERT_EQ(StartMovieRender(), S_OK);
  // The previous movie stays until the new one is complete.
  EXPECT_EQ(testsupport::ReadFileBytes(Output()), "the previous movie");
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  os::SetFolderSyncHookForTesting(nullptr);
  EXPECT_EQ(atFolderSync, std::vector<std::string>{"RIFF"});
  EXPECT_EQ(GetMovieRenderSeconds(), 0);
  EXPECT_EQ(PollMovieRender(), kStageIdle);  // a completed output goes back to idle

  // Segments are gone, the movie is in place, nothing is left beside it.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::filesystem::exists(Segment(i)));
  EXPECT_FALSE(std::filesystem::exists(MovieRenderTemporaryPath()));
  EXPECT_EQ(ProbeStream(Output(), "v:0", "codec_name"), "mjpeg");
  EXPECT_EQ(ProbeStream(Output(), "v:0", "r_frame_rate"), "30/1");
  // This counts the frames read from the stream, so it does not rest on the number the header
  // declares.
  EXPECT_EQ(ProbeStream(Output(), "v:0", "nb_read_frames"), "29");
  EXPECT_EQ(DecodedFrameIndexes(Output()), Iota(29));
  EXPECT_EQ(ProbeStream(Output(), "a:0", "codec_name"), "pcm_s16le");
  EXPECT_EQ(ProbeStream(Output(), "a:0", "sample_rate"), "48000");

  const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
  // t is 9600 and ms is 24000, both counted in stereo sample pairs. The buffers are interleaved,
  // hence the factor of 2 in the indexes below.
  const size_t t = size_t(0.2 * kRate);
  const size_t ms = size_t(0.5 * kRate);
  // The sound ends with the video: 29 frames of 1600 samples.
  ASSERT_EQ(audio.size(), size_t(29 * 1600 * 2));
  for (size_t i = 0; i < t * 2; ++i) ASSERT_EQ(audio[i], 0) << "sample " << i / 2 << " before T";
  // A tenth of a second is compared value by value. The source is already at the movie's rate and
  // the track is PCM, so nothing may differ.
  for (size_t i = 0; i < 4800 * 2; ++i) ASSERT_EQ(audio[t * 2 + i], source[ms * 2 + i]) << "sample " << i / 2;
  size_t loudest = 0;
  // Looks at the left channel and keeps the first of equal peaks. The click is expected at 9600 +
  // 43200 - 24000 = 28800.
  for (size_t i = 0; i < audio.size() / 2; ++i)
    if (std::abs(audio[i * 2]) > std::abs(audio[loudest * 2])) loudest = i;
  EXPECT_NEAR(double(loudest), double(t + (click - ms)), 1.0);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// The finished movie is flushed to the disk before it takes the output's
// name: when it is flushed it is whole and the previous movie is still at the
// name, so that no power cut after the rename leaves a movie whose pictures
// never reached the disk in place of the previous one.
TEST_F(RenderTest, TheFinishedMovieIsFlushedWholeBeforeItReplacesThePreviousOne) {
  Segments({6});
  testsupport::WriteFileBytes(Output(), "the previous movie");
  struct Flush {
    std::filesystem::path file;
    std::uintmax_t bytes;
    std::string atTheOutput;
  };
  std::vector<Flush> flushes;
  // Records the file's size and the output's content while the flush takes place, since neither
  // can be recovered once the render has ended.
  os::SetFileSyncHookForTesting([&](const std::filesystem::path& file) {
    std::error_code ec;
    flushes.push_back({file, std::filesystem::file_size(file, ec), testsupport::ReadFileBytes(Output())});
  });
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  const std::filesystem::path part = MovieRenderTemporaryPath();
  const int32_t end = PollToEnd();
  os::SetFileSyncHookForTesting(nullptr);
  ASSERT_EQ(end, kStageCompleted);
  ASSERT_EQ(flushes.size(), 1u);
  EXPECT_EQ(flushes[0].file, part);
  // Equal sizes show that nothing was appended after the flush.
  EXPECT_EQ(flushes[0].bytes, std::filesystem::file_size(Output()));
  EXPECT_EQ(flushes[0].atTheOutput, "the previous movie");
  EXPECT_EQ(ProbeStream(Output(), "v:0", "nb_read_frames"), "6");
}

TEST_F(RenderTest, TheChosenEncoderStaysWhenTheMusicPlayerHeldTheSlots) {
  // The preview's music player holds the slots when the render takes them:
  // closing it must not lose the movie's encoder.
  Segments({5});
  SelectVideoCompressor("Motion JPEG");
  // Setting the owner by hand stands in for an open player. It comes after the compressor choice,
  // so the name is already in the slots when the render takes them over.
  korvel::SharedMediaGraphSlots().owner = korvel::MediaGraphOwner::kMediaPlayer;
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(ProbeStream(Output(), "v:0", "codec_name"), "mjpeg");
}

TEST_F(RenderTest, WithAnMp3EncoderTheSampleMusicLastsAsLongAsTheVideoWithinOneFrame) {
  const auto music = testsupport::SampleDataPath() / "sound" / "loop_120bpm.wav";
  ASSERT_TRUE(std::filesystem::exists(music)) << music;
  Segments({20, 25});  // 1.5 s
  SelectVideoCompressor("Motion JPEG");
  SelectAudioCompressor("MPEG Layer-3 (LAME)");
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(music, 0.25, 1.0, 0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(ProbeStream(Output(), "a:0", "codec_name"), "mp3");
  // 1152 samples are one MP3 frame, 0.024 s at 48 kHz. The encoder works in whole frames, so the
  // length cannot be expected to match more closely.
  EXPECT_NEAR(std::stod(ProbeStream(Output(), "a:0", "duration")), 1.5, 1152.0 / kRate);
  EXPECT_EQ(DecodedFrameIndexes(Output()), Iota(45));
  // Quiet until T (less the decoder's own delay, well under 0.1 s).
  const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
  ASSERT_GT(audio.size(), size_t(0.25 * kRate) * 2);
  int peakBefore = 0, peakAfter = 0;
  // The quiet part is measured up to 0.2 s and the loud part from 0.35 s, leaving a margin around
  // the placement at 0.25 s for the codec's delay and smearing. The limit is 64 instead of 0
  // because MP3 is lossy.
  for (size_t i = 0; i < size_t(0.2 * kRate) * 2; ++i) peakBefore = std::max(peakBefore, std::abs(int(audio[i])));
  for (size_t i = size_t(0.35 * kRate) * 2; i < audio.size(); ++i) peakAfter = std::max(peakAfter, std::abs(int(audio[i])));
  EXPECT_LT(peakBefore, 64);
  EXPECT_GT(peakAfter, 1000);
}

TEST_F(RenderTest, SoundFilesOfEveryKindBecomeTheMoviesSoundTrack) {
  namespace sf = soundfixtures;
  const std::vector<int16_t> tone = sf::Tone16(2, 44100, 44100);
  struct Source {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The sources differ in container, sample rate, channel count and sample size, yet each must
  // come out as 48 kHz stereo.
  std::vector<Source> sources = {
      {"stereo44.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone))},
      {"mono22.wav", sf::Wav(snd::MakePcmFormat(1, 22050, 8), sf::Tone8(1, 22050, 22050))},
      {"list.wav", sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(tone), {18, true, false})},
      {"tone.ogg", sf::EncodeOgg(tone, 2, 44100)},
  };
  if (sf::HaveMp3Encoder()) sources.push_back({"tone.mp3", sf::EncodeMp3(tone, 2, 44100)});
  std::vector<std::filesystem::path> files;
  for (const Source& src : sources) {
    files.push_back(m_dir.Path() / src.name);
    testsupport::WriteFileBytes(files.back(), std::string(src.bytes.begin(), src.bytes.end()));
  }
  // A movie with pictures gives its sound.
  files.push_back(m_dir.Path() / "with_pictures.avi");
  ASSERT_TRUE(mediatest::WriteMuxedFile(files.back(), "avi", "pcm_s16le", tone, 2, 44100, true));
  for (const auto& file : files) {
    Segments({15});
    ASSERT_EQ(BuildMovieTimeline(), S_OK) << file;
    ASSERT_EQ(AddMovieAudio(file, 0.1, 0.2, 0), S_OK) << file;
    ASSERT_EQ(StartMovieRender(), S_OK) << file;
    ASSERT_EQ(PollToEnd(), kStageCompleted) << file;
    const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
    // 15 pictures of 1600 samples give 24000 stereo pairs, whatever the rate of the source.
    EXPECT_EQ(audio.size(), size_t(15 * 1600 * 2)) << file;
    int before = 0, after = 0;
    for (size_t i = 0; i < size_t(0.1 * kRate) * 2; ++i) before = std::max(before, std::abs(int(audio[i])));
    for (size_t i = size_t(0.15 * kRate) * 2; i < audio.size(); ++i) after = std::max(after, std::abs(int(audio[i])));
    // No audio compressor is chosen here, so the silence must be exactly 0, unlike in the MP3
    // test.
    EXPECT_EQ(before, 0) << file;
    EXPECT_GT(after, 1000) << file;
    // Building from the completed stage would just go back to idle, so the stage is set by hand to
    // let the next file's build assemble again.
    SharedMovieWriterState().stage = kStageFramesDone;
  }
}

TEST_F(RenderTest, UncompressedPicturesAndASecondSoundGoInAsPlainStreams) {
  Segments({6});
  const auto wav = m_dir.Path() / "a.wav";
  ASSERT_TRUE(movietest::WriteWav(wav, movietest::ClickTrack(kRate, 100), kRate));
  // A name that is not installed selects nothing (the name stored before,
  // none here, stays): no message, and the pictures go in uncompressed.
  SelectVideoCompressor("Gone Codec");
  EXPECT_EQ(korvel::SharedMediaGraphSlots().videoCompressorName, "");
  SelectAudioCompressor("MPEG Layer-2");
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(wav, 0, 0, 0), S_OK);
  // Adding the same file again makes a second stream; the two are not mixed into one.
  ASSERT_EQ(AddMovieAudio(wav, 0, 0, 0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(ProbeStream(Output(), "v:0", "codec_name"), "rawvideo");
  EXPECT_EQ(ProbeStream(Output(), "v:0", "pix_fmt"), "bgr24");
  EXPECT_EQ(DecodedFrameIndexes(Output()), Iota(6));
  // The chosen audio compressor applies to the first sound stream. The second goes in as PCM.
  EXPECT_EQ(ProbeStream(Output(), "a:0", "codec_name"), "mp2");
  EXPECT_EQ(ProbeStream(Output(), "a:1", "codec_name"), "pcm_s16le");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(RenderTest, SettingsSavedFromTheEncodersWindowReachTheMovie) {
  Segments({6});
  const auto wav = m_dir.Path() / "a.wav";
  ASSERT_TRUE(movietest::WriteWav(wav, movietest::ClickTrack(kRate, 100), kRate));
  SelectAudioCompressor("MPEG Layer-2");
  // What the settings window saved into the movie dialog's record.
  m_audioState.valid = 1;
  // The record holds the encoder's options as text, a name and a value on a line. The rate given
  // here must come back as the stream's bit_rate.
  m_audioState.data = "b=384000\n";
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(wav, 0, 0, 0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(ProbeStream(Output(), "a:0", "bit_rate"), "384000");
}

TEST_F(RenderTest, AnEncoderThatRefusesTheMovieWarnsAndItsStreamGoesInUncompressed) {
  // H.264 in 4:2:0 takes only even picture sizes.
  if (!media::FindEncoder(media::EncoderKind::kVideo, "H.264 (x264)")) GTEST_SKIP() << "no x264 here";
  // Both sides are odd, and 4:2:0 halves the colour planes in each direction, so the encoder has
  // to refuse the size.
  Segments({3}, 95, 63);
  SelectVideoCompressor("H.264 (x264)");
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  // The warning is shown by StartMovieRender itself, before the first poll, and the start still
  // returns S_OK.
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(),
            "動画圧縮コーデックの接続に失敗しました。\n圧縮が正しく行われない、または動画が正しく出力されない場合があります。");
  EXPECT_EQ(m_boxes.Last().flags & os::MB_ICONMASK, os::MB_ICONWARNING);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(ProbeStream(Output(), "v:0", "codec_name"), "rawvideo");
  // The size is passed because these segments do not have the fixture's usual dimensions.
  EXPECT_EQ(DecodedFrameIndexes(Output(), 95, 63), Iota(3));
}

TEST_F(RenderTest, AFailedRenderEndsInStageSevenKeepingThePreviousMovie) {
  Segments({8, 8});
  testsupport::WriteFileBytes(Output(), "the previous movie");
  // The failure is armed before the build, so that the render breaks off after a start that
  // succeeded.
  media::SetMovieAssemblyFailureForTesting(5);
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  EXPECT_EQ(PollToEnd(), kStageFailed);
  // A failure stays through further polls, whereas a completed render goes back to idle at the
  // next one.
  EXPECT_EQ(PollMovieRender(), kStageFailed);
  EXPECT_EQ(GetMovieRenderSeconds(), 0);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(std::filesystem::exists(Segment(i)));
  EXPECT_EQ(testsupport::ReadFileBytes(Output()), "the previous movie");
  // Nothing half written stays beside it.
  EXPECT_FALSE(std::filesystem::exists(MovieRenderTemporaryPath()));
}

TEST_F(RenderTest, AMovieFileThatCannotBeCreatedIsReportedAsAccessDenied) {
  Segments({4});
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  // Something that is not a file stands where the render writes.
  std::filesystem::create_directory(MovieRenderTemporaryPath());
  EXPECT_EQ(StartMovieRender(), E_ACCESSDENIED);
  // A refused start leaves the stage where the build put it. It does not move to failed, so the
  // returned code is what tells the caller.
  EXPECT_EQ(SharedMovieWriterState().stage, kStageAssembling);
}

TEST_F(RenderTest, AnOutputFolderRemovedDuringTheRenderEndsItInStageSeven) {
  Segments({30, 30});
  std::filesystem::create_directories(m_dir.Path() / "out");
  // The output is moved to a folder of its own before the build, so that the folder can be removed
  // without touching the segments.
  SharedMovieWriterState().finalPath = m_dir.Path() / "out" / "dance.avi";
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  // Pausing holds the render, so the removal surely falls in the middle of it and not after a
  // quick finish.
  ASSERT_EQ(PauseMediaGraph(), S_OK);
  std::filesystem::remove_all(m_dir.Path() / "out");
  ASSERT_EQ(ResumeMediaGraph(), S_OK);
  EXPECT_EQ(PollToEnd(), kStageFailed);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(std::filesystem::exists(Segment(i)));
}

TEST_F(RenderTest, ASegmentThatCannotBeReadFailsTheBuildSoThatThePollReportsIt) {
  Segments({4, 4});
  // The second segment is spoiled and the first stays readable: one bad segment is enough to fail
  // the build, and the good one is deleted too.
  testsupport::WriteFileBytes(Segment(1), "not a movie");
  EXPECT_EQ(BuildMovieTimeline(), E_FAIL);
  EXPECT_EQ(SharedMovieWriterState().stage, kStageFailed);
  // After a failed build a sound is refused outright, but the start returns S_OK, so a caller that
  // goes on to poll learns of the failure there.
  EXPECT_EQ(AddMovieAudio(m_dir.Path() / "x.wav", 0, 0, 0), E_FAIL);
  EXPECT_EQ(StartMovieRender(), S_OK);  // nothing starts; the poll tells
  EXPECT_EQ(PollMovieRender(), kStageFailed);
  EXPECT_FALSE(std::filesystem::exists(Segment(0)));
}

TEST_F(RenderTest, StageCodesOutsideTheAssemblyAreHandledAsThePartsSay) {
  SharedMovieWriterState().stage = kStageCompleted;
  // In the completed stage a build makes nothing and resets to idle, where adding a sound and
  // starting are both refused.
  EXPECT_EQ(BuildMovieTimeline(), S_OK);
  EXPECT_EQ(SharedMovieWriterState().stage, kStageIdle);
  EXPECT_EQ(AddMovieAudio("x.wav", 0, 0, 0), E_FAIL);
  EXPECT_EQ(StartMovieRender(), E_FAIL);
  EXPECT_EQ(PollMovieRender(), kStageIdle);
  SharedMovieWriterState().stage = kStageWritingFrames;
  // While frames are still being written, a build returns S_OK and leaves the stage alone.
  EXPECT_EQ(BuildMovieTimeline(), S_OK);
  EXPECT_EQ(PollMovieRender(), kStageWritingFrames);
}

TEST_F(RenderTest, SoundBeyondTheFileOrTheVideoIsLeftOut) {
  Segments({6});
  const auto wav = m_dir.Path() / "a.wav";
  ASSERT_TRUE(movietest::WriteWav(wav, movietest::ClickTrack(kRate, 100), kRate));
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  // The file is 1 s long and the six pictures last 0.2 s, so a media start of 5 s and a placement
  // at 1 s both miss.
  EXPECT_EQ(AddMovieAudio(wav, 0, 5.0, 0), E_FAIL);  // media start past the file's end
  EXPECT_EQ(AddMovieAudio(wav, 1.0, 0, 0), E_FAIL);  // starts after the video
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  // The refused sounds leave no empty stream behind: the probe finds no codec name. The render
  // itself is not harmed by the refusals.
  EXPECT_EQ(ProbeStream(Output(), "a:0", "codec_name"), "");
}

TEST_F(RenderTest, ASoundShorterThanTheMovieIsFollowedBySilenceToThePicturesEnd) {
  Segments({30});  // 1 s
  // 0.5 s of sound placed at 0.2 s: heard to 0.7 s, then silence to 1 s.
  const std::vector<int16_t> source = movietest::ClickTrack(kRate / 2, 100);
  const auto wav = m_dir.Path() / "short.wav";
  ASSERT_TRUE(movietest::WriteWav(wav, source, kRate));
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(wav, 0.2, 0, 0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  const std::vector<int16_t> audio = DecodedAudio(Output(), 0);
  ASSERT_EQ(audio.size(), size_t(kRate) * 2) << "exactly the pictures' second";
  const size_t t = size_t(0.2 * kRate) * 2;
  for (size_t i = 0; i < audio.size(); ++i) {
    // The test of i >= t comes first because i - t is unsigned and would wrap. With t = 19200 and
    // 48000 source values, the sound runs to value 67200, which is pair 33600 or 0.7 s.
    const int16_t expected = i >= t && i - t < source.size() ? source[i - t] : 0;
    ASSERT_EQ(audio[i], expected) << "sample " << i / 2;
  }
}

// Overwrites every frame count of an AVI's headers.
void ClaimFrames(const std::filesystem::path& avi, uint32_t frames) {
  std::string bytes = testsupport::ReadFileBytes(avi);
  auto put = [&](const char* tag, size_t offset) {
    // A RIFF chunk is a four-byte tag, a four-byte size and then its data, hence the 8. Each match
    // of the tag is patched, and one too close to the end of the file is passed over.
    for (size_t at = bytes.find(tag); at != std::string::npos; at = bytes.find(tag, at + 4))
      if (at + 8 + offset + 4 <= bytes.size()) std::memcpy(&bytes[at + 8 + offset], &frames, 4);
  };
  // The offsets are those of the frame totals in the main header, the stream header and the
  // OpenDML extended header.
  put("avih", 16);
  put("strh", 32);
  put("dmlh", 0);
  testsupport::WriteFileBytes(avi, bytes);
}

TEST_F(RenderTest, ASegmentClaimingMoreFramesThanItHoldsDoesNotStretchTheSound) {
  Segments({6});
  ClaimFrames(Segment(0), 30 * 3600);  // an hour
  const auto wav = m_dir.Path() / "a.wav";
  // The sound lasts 2 s against 0.2 s of pictures, so trusting the claimed 108000 frames would
  // give 96000 samples where about 9600 are expected.
  ASSERT_TRUE(movietest::WriteWav(wav, movietest::ClickTrack(2 * kRate, 100), kRate));
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(wav, 0, 0, 0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(DecodedFrameIndexes(Output()), Iota(6));
  // 6 frames of sound, give or take one frame of the PCM encoder.
  EXPECT_NEAR(double(DecodedAudio(Output(), 0).size() / 2), 6 * 1600.0, 1024.0);
}

TEST_F(RenderTest, SegmentsWithAnEmptyFirstPositionAddNoBlankOrRepeatedFrame) {
  // Segments from a writer that left stream position 0 empty.
  ASSERT_TRUE(movietest::WriteSegment(Segment(0), 0, 5, 30, movietest::kWidth, movietest::kHeight, false, 1));
  // The picture numbers go on from 5, so the joined movie must read 0 to 9.
  ASSERT_TRUE(movietest::WriteSegment(Segment(1), 5, 5, 30, movietest::kWidth, movietest::kHeight, false, 1));
  // The index names the last segment, 1 for two files. It is set by hand because these segments
  // are written directly.
  SharedMovieWriterState().segmentIndex = 1;
  const auto wav = m_dir.Path() / "a.wav";
  ASSERT_TRUE(movietest::WriteWav(wav, movietest::ClickTrack(kRate, 100), kRate));
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(AddMovieAudio(wav, 0, 0, 0), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(DecodedFrameIndexes(Output()), Iota(10));
  EXPECT_NEAR(double(DecodedAudio(Output(), 0).size() / 2), 10 * 1600.0, 1024.0);
}

TEST_F(RenderTest, ReleasingARunningRenderStopsItAndDeletesTheSegments) {
  Segments({30, 30});
  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PauseMediaGraph(), S_OK);  // held, so that it is surely still running
  EXPECT_EQ(PollMovieRender(), kStageAssembling);
  // Release has to end a job that is still held, without a resume before it.
  EXPECT_EQ(ReleaseMovieGraph(), S_OK);
  EXPECT_EQ(korvel::SharedMediaGraphSlots().job, nullptr);
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(std::filesystem::exists(Segment(i)));
  // Unlike after a failed render, the unfinished temporary file stays after a release, and nothing
  // appears under the output's name.
  EXPECT_TRUE(std::filesystem::exists(MovieRenderTemporaryPath()));
  EXPECT_FALSE(std::filesystem::exists(Output()));
}

}  // namespace
