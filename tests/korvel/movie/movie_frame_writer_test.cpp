#include "korvel/movie/movie_frame_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "korvel/movie/movie_recompression.h"
#include "korvel/movie/movie_render.h"
#include "platform/os/cp932.h"
#include "platform/os/file_io.h"
#include "tests/korvel/movie/movie_test_env.h"

namespace {

using namespace korvel::movie;
using movietest::DecodedFrameIndexes;
using movietest::kHeight;
using movietest::kWidth;
namespace fs = std::filesystem;

// The pictures a run would render: picture k shows k as eight bands, the
// highest bit at the top, as the fixtures' decoder reads them.
media::Bgra32Picture IndexPicture(int k, int width = kWidth, int height = kHeight) {
  media::Bgra32Picture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t v = (k >> (7 - y * 8 / height)) & 1 ? 255 : 0;
    std::fill_n(p.pixels.begin() + ptrdiff_t(size_t(y) * size_t(width) * 4), size_t(width) * 4, v);
  }
  return p;
}

std::vector<int> Range(int first, int count) {
  std::vector<int> v(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) v[size_t(i)] = first + i;
  return v;
}

class FrameWriterTest : public movietest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    SharedMovieWriterState().stage = kStageIdle;
    SetFrameCaptureForTesting([this](media::Bgra32Picture* p) {
      if (m_failCaptureAt >= 0 && m_captures++ >= m_failCaptureAt) return E_FAIL;
      *p = IndexPicture(m_next);
      return S_OK;
    });
    // Three frames to a segment.
    SetSegmentByteLimitForTesting(int64_t(kWidth) * kHeight * 3 * 3 - 1);
  }
  void TearDown() override {
    FinishMovieFrames(1);
    SetFrameCaptureForTesting(nullptr);
    SetSegmentByteLimitForTesting(kSegmentByteLimit);
    MovieTest::TearDown();
  }
  HRESULT Begin(int32_t recompress = 0) {
    return BeginMovieOutput(Output(), kWidth, kHeight, 30.0, 1, recompress,
                            m_videoState, m_audioState);
  }
  HRESULT Write() {
    const HRESULT hr = WriteMovieFrame();
    ++m_next;
    return hr;
  }
  int32_t Stage() const { return SharedMovieWriterState().stage; }

  int m_next = 0;  // the index the next captured frame shows
  int m_failCaptureAt = -1;
  int m_captures = 0;
};

TEST_F(FrameWriterTest, FramesFillSegmentsInOrderFromPositionZeroAndFinishedOnesAreHeld) {
  ASSERT_EQ(Begin(), S_OK);
  EXPECT_EQ(Stage(), kStageWritingFrames);
  for (int k = 0; k < 7; ++k) ASSERT_EQ(Write(), S_OK) << k;
  EXPECT_EQ(SharedMovieWriterState().segmentIndex, 2);
  EXPECT_EQ(SharedMovieWriterState().segmentFrames, 1);
  EXPECT_FALSE(movietest::OthersCanLock(Segment(0)));
  EXPECT_FALSE(movietest::OthersCanLock(Segment(1)));
  ASSERT_EQ(FinishMovieFrames(0), S_OK);
  EXPECT_EQ(Stage(), kStageFramesDone);
  // No empty or repeated frame at either split.
  EXPECT_EQ(DecodedFrameIndexes(Segment(0)), Range(0, 3));
  EXPECT_EQ(DecodedFrameIndexes(Segment(1)), Range(3, 3));
  EXPECT_EQ(DecodedFrameIndexes(Segment(2)), Range(6, 1));
  EXPECT_EQ(movietest::ProbeStream(Segment(1), "v:0", "nb_read_frames"), "3");
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(FrameWriterTest, TheStagesOfAnOutputAndItsEnds) {
  EXPECT_EQ(WriteMovieFrame(), E_FAIL) << "no output begun";
  EXPECT_EQ(Stage(), kStageFailed);
  EXPECT_EQ(FinishMovieFrames(1), S_OK);

  // The movie that exists stays until a new one is complete, and a file of
  // the user's under a name the run's files take stays too: the run's files
  // are in its own folder.
  testsupport::WriteFileBytes(Output(), "old movie");
  const fs::path usersOwn = m_dir.Path() / "dance.avi_buf0.avi";
  testsupport::WriteFileBytes(usersOwn, "mine");
  ASSERT_EQ(Begin(), S_OK);
  const fs::path folder = SharedMovieWriterState().runFolder.Path();
  EXPECT_EQ(folder.parent_path(), m_dir.Path());
  EXPECT_EQ(Segment(0).parent_path(), folder);
  EXPECT_EQ(testsupport::ReadFileBytes(Output()), "old movie");
  for (int k = 0; k < 4; ++k) ASSERT_EQ(Write(), S_OK);
  // A final finish throws every segment away, and the run's folder with them.
  EXPECT_EQ(FinishMovieFrames(1), S_OK);
  EXPECT_EQ(Stage(), kStageIdle);
  EXPECT_FALSE(fs::exists(Segment(0)));
  EXPECT_FALSE(fs::exists(Segment(1)));
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(testsupport::ReadFileBytes(Output()), "old movie");
  EXPECT_EQ(testsupport::ReadFileBytes(usersOwn), "mine");
  EXPECT_EQ(WriteMovieFrame(), E_FAIL);
  EXPECT_EQ(Stage(), kStageFailed);
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// A folder that is gone or refuses writing (its mode read-only, which holds
// for root too, see ReadOnlyFolder) fails the begin with one message that
// says what failed, why and where.
TEST_F(FrameWriterTest, AnOutputFolderThatCannotTakeTheRunsFilesIsOneMessageSayingWhyAndWhere) {
  const fs::path gone = m_dir.Path() / "gone";
  const fs::path locked = m_dir.Path() / "locked";
  fs::create_directory(locked);
  const movietest::ReadOnlyFolder readOnly(locked);
  ASSERT_NE(readOnly.Error(), 0) << "the folder could not be made read-only";
  struct Case {
    fs::path folder;
    int error;
  } cases[] = {{gone, ENOENT}, {locked, readOnly.Error()}};
  for (const Case& c : cases) {
    const size_t before = m_boxes.Count();
    ASSERT_EQ(BeginMovieOutput(c.folder / "dance.avi", kWidth, kHeight, 30.0, 1, 0, m_videoState, m_audioState),
              E_FAIL);
    EXPECT_EQ(Stage(), kStageIdle);
    ASSERT_EQ(m_boxes.Count(), before + 1);
    EXPECT_EQ(m_boxes.Last().TextUtf8(), "ファイル作成に失敗しました。\n出力先のフォルダに一時ファイルを作れませんでした。" +
                                             os::SaveErrorText(c.error) + "\n" + c.folder.string());
    EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービーエラー");
    EXPECT_EQ(m_boxes.Last().flags, os::MB_OK | os::MB_ICONERROR);
    EXPECT_EQ(WriteMovieFrame(), E_FAIL);
    EXPECT_EQ(Stage(), kStageFailed);
  }
  EXPECT_TRUE(fs::is_empty(locked));

  // A picture that cannot be had fails the begin the same way, with no file
  // and no folder left.
  m_failCaptureAt = 0;
  EXPECT_EQ(BeginMovieOutput(m_dir.Path() / "dance.avi", kWidth, kHeight, 30.0, 1, 0, m_videoState, m_audioState),
            E_FAIL);
  EXPECT_EQ(m_boxes.Count(), 3u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "ファイル作成に失敗しました。\n映像を書き出せませんでした。");
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(m_dir.Path())) left.push_back(e.path());
  EXPECT_EQ(left, std::vector<fs::path>{locked});
}

TEST_F(FrameWriterTest, AFrameThatCannotBeCapturedClosesTheSegmentAndTheFinalFinishRemovesIt) {
  struct Case {
    int failAt;           // the capture that fails (0 is the begin's own)
    HRESULT lastWrite;    // what the write of the last frame returns
    int32_t stageAfter;
  };
  // Capture 3 is the fourth frame: refused. Capture 4 is the probe of the
  // second segment, after the third frame: that frame is written, the next
  // one is refused as written outside stage 2.
  const Case cases[] = {{3, E_FAIL, kStageIdle}, {4, S_OK, kStageIdle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    m_captures = 0;
    m_failCaptureAt = c.failAt;
    ASSERT_EQ(Begin(), S_OK);
    for (int k = 0; k < 2; ++k) ASSERT_EQ(Write(), S_OK);
    EXPECT_EQ(Write(), c.lastWrite);
    EXPECT_EQ(Stage(), c.stageAfter);
    EXPECT_EQ(WriteMovieFrame(), E_FAIL);
    EXPECT_TRUE(fs::exists(Segment(0)));
    EXPECT_EQ(FinishMovieFrames(1), S_OK);
    EXPECT_EQ(Stage(), kStageIdle);
    EXPECT_FALSE(fs::exists(Segment(0)));
    EXPECT_FALSE(fs::exists(Segment(1)));
  }
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(FrameWriterTest, WithRecompressionEverySegmentIsCompressedByTheEndOfTheFrames) {
  SelectVideoCompressor("Motion JPEG");
  ASSERT_EQ(Begin(1), S_OK);
  for (int k = 0; k < 8; ++k) ASSERT_EQ(Write(), S_OK) << k;
  ASSERT_EQ(FinishMovieFrames(0), S_OK);
  EXPECT_EQ(Stage(), kStageFramesDone);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(movietest::ProbeStream(Segment(i), "v:0", "codec_name"), "mjpeg") << i;
    EXPECT_FALSE(fs::exists(fs::path(Segment(i).string() + "comp.avi"))) << i;
  }
  EXPECT_EQ(DecodedFrameIndexes(Segment(0)), Range(0, 3));
  EXPECT_EQ(DecodedFrameIndexes(Segment(1)), Range(3, 3));
  EXPECT_EQ(DecodedFrameIndexes(Segment(2)), Range(6, 2));
  EXPECT_EQ(m_boxes.Count(), 0u);
}

// With an encoder chosen the segments are written compressed as the frames
// come, split where uncompressed ones would be, and the assembly only joins
// their pictures: the movie holds every frame once, in order.
TEST_F(FrameWriterTest, WithAnEncoderTheSegmentsAreWrittenCompressedAndTheMovieJoinsThem) {
  SelectVideoCompressor("Motion JPEG");
  ASSERT_EQ(Begin(), S_OK);
  EXPECT_TRUE(SharedMovieWriterState().encodedSegments);
  for (int k = 0; k < 8; ++k) ASSERT_EQ(Write(), S_OK) << k;
  ASSERT_EQ(DrainMovieFrames(), S_OK);
  ASSERT_EQ(FinishMovieFrames(0), S_OK);
  EXPECT_EQ(Stage(), kStageFramesDone);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(movietest::ProbeStream(Segment(i), "v:0", "codec_name"), "mjpeg") << i;
  EXPECT_EQ(DecodedFrameIndexes(Segment(0)), Range(0, 3));
  EXPECT_EQ(DecodedFrameIndexes(Segment(2)), Range(6, 2));

  ASSERT_EQ(BuildMovieTimeline(), S_OK);
  ASSERT_EQ(StartMovieRender(), S_OK);
  ASSERT_EQ(PollToEnd(), kStageCompleted);
  EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "codec_name"), "mjpeg");
  EXPECT_EQ(movietest::ProbeStream(Output(), "v:0", "r_frame_rate"), "30/1");
  EXPECT_EQ(DecodedFrameIndexes(Output()), Range(0, 8));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(Segment(i))) << i;
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST(SegmentSplit, ASegmentIsFullOnceItsFramesPassTheLimit) {
  struct Case {
    int32_t width, height, frames;
    bool full;
  };
  const Case cases[] = {
      {640, 480, 2275, false}, {640, 480, 2276, true}, {1920, 1080, 337, false}, {1920, 1080, 338, true},
      {426, 240, 1, false},    {INT_MAX, INT_MAX, INT_MAX, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SegmentIsFull(c.width, c.height, c.frames), c.full) << c.width << "x" << c.height << " " << c.frames;
}

TEST(MovieEstimate, MegabytesOfUncompressedFramesNeverWrapOrGoNegative) {
  struct Case {
    int32_t width, height, frames, megabytes;
  };
  const Case cases[] = {
      {640, 480, 300, 263},     {426, 240, 61, 17},         {1920, 1080, 0, 0},
      {-640, 480, 300, 0},      {640, 480, -5, 0},          {40000, 40000, 100, 457763},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimateMovieMegabytes(c.width, c.height, c.frames), c.megabytes)
        << c.width << "x" << c.height << " " << c.frames;
}

}  // namespace
