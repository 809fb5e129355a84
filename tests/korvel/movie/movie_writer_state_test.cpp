#include "korvel/movie/movie_writer_state.h"

#include <gtest/gtest.h>

#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/support/temp_home.h"

namespace {

using namespace korvel::movie;


class WriterStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MovieWriterState& w = SharedMovieWriterState();
    w = MovieWriterState{};
    w.finalPath = m_dir.Path() / "dance.avi";
    w.segmentBase = m_dir.Path() / "dance.avi_buf";
  }
  void TearDown() override {
    UnlockSegmentFiles();
    SharedMovieWriterState() = MovieWriterState{};
  }
  std::filesystem::path Segment(int i) {
    const auto path = SegmentFileName(SharedMovieWriterState().segmentBase, i);
    testsupport::WriteFileBytes(path, "RIFF");
    return path;
  }
  testsupport::TempDir m_dir;
};

TEST_F(WriterStateTest, SegmentNamesAppendThePlainDecimalIndexAndAvi) {
  EXPECT_EQ(SegmentFileName("/m/dance.avi_buf", 0), std::filesystem::path("/m/dance.avi_buf0.avi"));
  EXPECT_EQ(SegmentFileName("/m/dance.avi_buf", 12), std::filesystem::path("/m/dance.avi_buf12.avi"));
}

TEST_F(WriterStateTest, DeletingRemovesTheSegmentsUpToTheCurrentIndexOnly) {
  for (int i = 0; i < 4; ++i) Segment(i);
  SharedMovieWriterState().segmentIndex = 2;
  DeleteSegmentFiles();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::filesystem::exists(SegmentFileName(SharedMovieWriterState().segmentBase, i)));
  EXPECT_TRUE(std::filesystem::exists(SegmentFileName(SharedMovieWriterState().segmentBase, 3)));
  DeleteSegmentFiles();  // already gone: nothing to do, nothing fails
}

TEST_F(WriterStateTest, LockedSegmentsKeepOtherLockersOutUntilUnlocked) {
  UnlockSegmentFiles();  // an empty list: nothing happens
  const auto a = Segment(0);
  const auto b = Segment(1);
  LockSegmentFile(a);
  LockSegmentFile(b);
  LockSegmentFile(m_dir.Path() / "missing.avi");  // ignored
  EXPECT_EQ(SharedMovieWriterState().lockedSegments.size(), 2u);
  EXPECT_FALSE(movietest::OthersCanLock(a));
  EXPECT_FALSE(movietest::OthersCanLock(b));
  UnlockSegmentFiles();
  EXPECT_TRUE(SharedMovieWriterState().lockedSegments.empty());
  EXPECT_TRUE(movietest::OthersCanLock(a));
  EXPECT_TRUE(movietest::OthersCanLock(b));
}

}  // namespace
