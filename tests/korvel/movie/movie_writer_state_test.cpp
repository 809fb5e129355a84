/*
 * Checks how the movie writer names, recognises, deletes and locks its segment files. The
 * functions that delete and lock work on the one shared writer state, so the fixture gives each
 * test a fresh state pointing into a scratch folder and clears it afterwards. The naming rule ties
 * the parts together: the tests build paths with SegmentFileName, and the same names must be
 * recognised as the run's own and found again for deletion.
 */
#include "korvel/movie/movie_writer_state.h"

#include <gtest/gtest.h>

#include "korvel/media/sound_to_wav.h"
#include "platform/os/file_io.h"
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
  // Unlocking has to come first, since the list of locked files is part of the state that the next
  // statement replaces.
  void TearDown() override {
    UnlockSegmentFiles();
    SharedMovieWriterState() = MovieWriterState{};
  }
  // Puts a four-byte file where the run would keep segment i. That is enough here, as these tests
  // look only at whether a file exists or can be locked, not at its contents.
  std::filesystem::path Segment(int i) {
    const auto path = SegmentFileName(SharedMovieWriterState().segmentBase, i);
    testsupport::WriteFileBytes(path, "RIFF");
    return path;
  }
  testsupport::TempDir m_dir;
};

// The index is appended without padding, so 12 follows the base directly as "_buf12.avi".
TEST_F(WriterStateTest, SegmentNamesAppendThePlainDecimalIndexAndAvi) {
  EXPECT_EQ(SegmentFileName("/m/dance.avi_buf", 0), std::filesystem::path("/m/dance.avi_buf0.avi"));
  EXPECT_EQ(SegmentFileName("/m/dance.avi_buf", 12), std::filesystem::path("/m/dance.avi_buf12.avi"));
}

// The names the run's own code gives its files are the run's, for any
// movie's name; a name the run never gives is the user's.
TEST(RunFileNames, AreThoseTheRunGivesItsFilesAndNoOthers) {
  const std::filesystem::path folder = "/m/tevora-movie-host-1-abcdef";
  // Expected names come from the naming functions where there is one, so a change to a naming rule
  // that the recogniser does not follow shows up here. Among the refused names,
  // "dance.avi_buf.avi" has no index and "_buf1.avi" has nothing before "_buf".
  const struct {
    std::string name;
    bool runs;
  } cases[] = {
      {SegmentFileName(folder / "my dance.avi_buf", 0).filename().string(), true},
      {SegmentFileName(folder / "a.avi_buf", 12).filename().string(), true},
      {SegmentFileName(folder / "a.avi_buf", 12).filename().string() + "comp.avi", true},
      {"dance.avi.part", true},
      {kSoundBufferName, true},
      {korvel::DecodedSoundName("/music/song.mp3").filename().string(), true},
      {korvel::DecodedSoundName("/music/click.WAV").filename().string(), true},
      {os::TemporaryPathForTesting(folder / "song.buf.wav").filename().string(), true},
      {"notes.txt", false},
      {"dance.avi", false},
      {"dance.avi_buf.avi", false},
      {"_buf1.avi", false},
      {"dance_buf1.mp4", false},
      {"soundbuf.wav.bak", false},
      {"song.wav", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRunFileName(c.name), c.runs) << c.name;
}

// segmentIndex is the last segment's index, not a count: with 2, files 0, 1 and 2 go and file 3
// stays.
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
  // Three calls were made, but the missing file adds no entry to the list.
  EXPECT_EQ(SharedMovieWriterState().lockedSegments.size(), 2u);
  EXPECT_FALSE(movietest::OthersCanLock(a));
  EXPECT_FALSE(movietest::OthersCanLock(b));
  UnlockSegmentFiles();
  EXPECT_TRUE(SharedMovieWriterState().lockedSegments.empty());
  EXPECT_TRUE(movietest::OthersCanLock(a));
  EXPECT_TRUE(movietest::OthersCanLock(b));
}

}  // namespace
