/*
 * Compresses movie segments on disk and checks the file, the lock and the poll result each attempt
 * ends with. Passing 0 starts a compression that the test then drives by polling, while passing 1
 * returns with the work done. Until it ends, the compressed copy sits beside the segment under a
 * temporary name. The writer state and the media graph outlast a single test, so the fixture sets
 * the stage before each one and releases the graph after it.
 */
#include "korvel/movie/movie_recompression.h"

#include <gtest/gtest.h>

#include "tests/korvel/movie/movie_test_env.h"

namespace {

using namespace korvel::movie;
using movietest::DecodedFrameIndexes;
using movietest::MovieTest;
using movietest::ProbeStream;

// Appends to the whole file name, so dance.avi_buf0.avi gives dance.avi_buf0.avicomp.avi in the
// same folder.
std::filesystem::path Temporary(const std::filesystem::path& segment) {
  std::filesystem::path p = segment;
  p += "comp.avi";
  return p;
}


class RecompressionTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    SharedMovieWriterState().stage = kStageWritingFrames;
    SharedMovieWriterState().recompress = 1;
  }
  void TearDown() override {
    UnlockSegmentFiles();
    // Any compression still running ends with the slots.
    ReleaseMediaGraphObjects();
    // Polled after the release, so a compression left by a test that stopped at a failed ASSERT is
    // settled before the base tears down.
    PollSegmentRecompression();
    MovieTest::TearDown();
  }
};

TEST_F(RecompressionTest, APolledCompressionRunsThenReplacesTheSegmentExactlyOnce) {
  Segments({40});
  SelectVideoCompressor("Motion JPEG");
  EXPECT_EQ(PollSegmentRecompression(), S_OK);  // none running
  ASSERT_EQ(RecompressSegment(Segment(0), 0), S_OK);
  // Held, so that the first poll surely finds it running.
  ASSERT_EQ(PauseMediaGraph(), S_OK);
  // E_FAIL here means still running, not failed.
  EXPECT_EQ(PollSegmentRecompression(), E_FAIL);
  EXPECT_TRUE(std::filesystem::exists(Temporary(Segment(0))));
  ASSERT_EQ(ResumeMediaGraph(), S_OK);
  HRESULT hr = E_FAIL;
  // Bounded at 600 polls, so a compression that never ends fails the ASSERT below instead of
  // hanging.
  for (int i = 0; i < 600 && hr == E_FAIL; ++i) hr = PollSegmentRecompression();
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(PollSegmentRecompression(), S_OK);
  EXPECT_FALSE(std::filesystem::exists(Temporary(Segment(0))));
  EXPECT_EQ(ProbeStream(Segment(0), "v:0", "codec_name"), "mjpeg");
  // Frame i must decode as index i, 0 to 39, so a lost, doubled or reordered frame shows.
  std::vector<int> expected(40);
  for (int i = 0; i < 40; ++i) expected[size_t(i)] = i;
  EXPECT_EQ(DecodedFrameIndexes(Segment(0)), expected);
  EXPECT_FALSE(movietest::OthersCanLock(Segment(0)));  // held once done
  EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(RecompressionTest, ACompressionThatFailsKeepsTheUncompressedSegmentAndLetsTheRunGoOn) {
  Segments({20});
  const std::string before = testsupport::ReadFileBytes(Segment(0));
  SelectVideoCompressor("Motion JPEG");
  media::SetMovieAssemblyFailureForTesting(6);
  ASSERT_EQ(RecompressSegment(Segment(0), 0), S_OK);
  HRESULT hr = E_FAIL;
  for (int i = 0; i < 600 && hr == E_FAIL; ++i) hr = PollSegmentRecompression();
  // A failed compression also polls as S_OK; an error here would look like one still running.
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(testsupport::ReadFileBytes(Segment(0)), before);
  EXPECT_FALSE(std::filesystem::exists(Temporary(Segment(0))));
  EXPECT_FALSE(movietest::OthersCanLock(Segment(0)));

  // The waiting form behaves alike.
  ASSERT_EQ(RecompressSegment(Segment(0), 1), S_OK);
  EXPECT_EQ(testsupport::ReadFileBytes(Segment(0)), before);
  EXPECT_FALSE(std::filesystem::exists(Temporary(Segment(0))));
}

TEST_F(RecompressionTest, TheWaitingFormIsDoneWhenItReturnsAndDoesNotHoldTheSegment) {
  Segments({12});
  SelectVideoCompressor("FFV1 Lossless");
  ASSERT_EQ(RecompressSegment(Segment(0), 1), S_OK);
  EXPECT_EQ(PollSegmentRecompression(), S_OK);
  EXPECT_FALSE(std::filesystem::exists(Temporary(Segment(0))));
  EXPECT_EQ(ProbeStream(Segment(0), "v:0", "codec_name"), "ffv1");
  EXPECT_TRUE(movietest::OthersCanLock(Segment(0)));
}

TEST_F(RecompressionTest, ALastSegmentCompressedWhileTheOneBeforeStillRunsEndsThatOneCleanly) {
  Segments({30, 10});
  const std::string first = testsupport::ReadFileBytes(Segment(0));
  SelectVideoCompressor("Motion JPEG");
  ASSERT_EQ(RecompressSegment(Segment(0), 0), S_OK);
  // Paused so that the first cannot finish before the second starts.
  ASSERT_EQ(PauseMediaGraph(), S_OK);
  ASSERT_EQ(RecompressSegment(Segment(1), 1), S_OK);
  EXPECT_FALSE(std::filesystem::exists(Temporary(Segment(0))));
  EXPECT_EQ(testsupport::ReadFileBytes(Segment(0)), first);
  EXPECT_FALSE(movietest::OthersCanLock(Segment(0)));
  EXPECT_EQ(ProbeStream(Segment(1), "v:0", "codec_name"), "mjpeg");
  EXPECT_EQ(PollSegmentRecompression(), S_OK);
}

TEST_F(RecompressionTest, ASegmentThatCannotBeReadShowsTheSourceMessageAndIsLeftAlone) {
  testsupport::WriteFileBytes(Segment(0), "broken");
  SelectVideoCompressor("Motion JPEG");
  EXPECT_LT(RecompressSegment(Segment(0), 0), 0);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().TextUtf8(), "sys:ソースフィルタの追加に失敗");
  EXPECT_EQ(m_boxes.Last().TitleUtf8(), "ムービーエラー");
  // The failed start leaves nothing running, so the poll does not answer E_FAIL.
  EXPECT_EQ(PollSegmentRecompression(), S_OK);
  EXPECT_EQ(testsupport::ReadFileBytes(Segment(0)), "broken");
}

}  // namespace
