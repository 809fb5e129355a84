#pragma once
// The movie back end's test setting: a writer state whose frames are done,
// segments in a scratch folder, scripted message boxes, and the slots and
// encoders emptied afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "korvel/media/media_graph_slots.h"
#include "korvel/movie/compressor_catalogue.h"
#include "korvel/movie/movie_failure.h"
#include "korvel/movie/movie_render.h"
#include "korvel/movie/movie_writer_state.h"
#include "platform/media/movie_assembly.h"
#include "tests/korvel/movie/movie_fixtures.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_home.h"

namespace movietest {

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvel::movie::MovieWriterState& w = korvel::movie::SharedMovieWriterState();
    w = korvel::movie::MovieWriterState{};
    w.finalPath = m_dir.Path() / "dance.avi";
    w.segmentBase = m_dir.Path() / "dance.avi_buf";
    w.frameRate = 30.0;
    w.width = kWidth;
    w.height = kHeight;
    w.stage = korvel::movie::kStageFramesDone;
    w.videoDialogState = &m_videoState;
    w.audioDialogState = &m_audioState;
    // What an earlier test's run failed on says nothing about this one, as a
    // new run forgets it.
    korvel::movie::ForgetMovieFailure();
  }
  void TearDown() override {
    media::SetMovieAssemblyFailureForTesting(-1);
    korvel::movie::ReleaseMovieGraph();
    korvel::movie::SelectVideoCompressor("");
    korvel::movie::SelectAudioCompressor("");
    korvel::movie::SharedMovieWriterState() = korvel::movie::MovieWriterState{};
  }

  // Writes one segment per count, the frame indexes running on across them.
  void Segments(const std::vector<int>& counts, int width = kWidth, int height = kHeight) {
    korvel::movie::MovieWriterState& w = korvel::movie::SharedMovieWriterState();
    int first = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
      ASSERT_TRUE(WriteSegment(Segment(int(i)), first, counts[i], 30, width, height));
      first += counts[i];
    }
    w.segmentIndex = int32_t(counts.size()) - 1;
  }
  std::filesystem::path Segment(int i) const {
    return korvel::movie::SegmentFileName(korvel::movie::SharedMovieWriterState().segmentBase, i);
  }
  const std::filesystem::path& Output() const { return korvel::movie::SharedMovieWriterState().finalPath; }

  // Polls the render until it is no longer running; its last code.
  // The progress never goes back and never passes the length.
  int32_t PollToEnd() {
    int32_t code = 4;
    int32_t last = 0;
    for (int i = 0; i < 1200 && code == 4; ++i) {
      code = korvel::movie::PollMovieRender();
      if (code == 4) {
        const int32_t at = korvel::movie::GetMovieRenderSeconds();
        EXPECT_GE(at, last);
        EXPECT_LE(at, korvel::movie::GetMovieDurationSeconds());
        last = at;
      }
    }
    return code;
  }

  testsupport::TempDir m_dir;
  testsupport::MessageBoxScript m_boxes;
  korvel::movie::CompressorDialogState m_videoState;
  korvel::movie::CompressorDialogState m_audioState;
};

}  // namespace movietest
