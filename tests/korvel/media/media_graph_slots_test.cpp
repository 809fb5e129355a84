#include "korvel/media/media_graph_slots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "korvel/media/media_player.h"
#include "platform/media/encoder_catalogue.h"
#include "tests/korvel/media/media_test_env.h"

namespace sf = soundfixtures;

namespace {

using namespace std::chrono_literals;
using korvel::MediaGraphOwner;
using korvel::SharedMediaGraphSlots;
using mediatest::PlayerTest;

// A job that counts until it is cancelled.
std::unique_ptr<media::MediaJob> EndlessJob() {
  return media::MediaJob::Start([](media::MediaJob& job) {
    for (int64_t i = 1; job.Checkpoint(); ++i) {
      job.SetPosition(i);
      std::this_thread::sleep_for(1ms);
    }
    return false;
  });
}

class SlotsTest : public PlayerTest {
 protected:
  void TearDown() override {
    ReleaseMediaGraphObjects();
    SharedMediaGraphSlots().audioCompressorName.clear();
    PlayerTest::TearDown();
  }
};

TEST_F(SlotsTest, the_player_and_the_movie_output_take_the_one_owner_token_from_each_other) {
  const std::string wav = Wav("tone.wav", snd::MakePcmFormat(2, 44100, 16), sf::Bytes(sf::Tone16(2, 44100, 4410)));
  ASSERT_EQ(LoadAudioFile(nullptr, wav.c_str()), S_OK);
  EXPECT_EQ(SharedMediaGraphSlots().owner, MediaGraphOwner::kMediaPlayer);

  // The movie output taking the slots closes the player.
  EXPECT_EQ(CreateMediaGraph(MediaGraphOwner::kMovieOutput), S_OK);
  EXPECT_EQ(SharedMediaGraphSlots().owner, MediaGraphOwner::kMovieOutput);
  EXPECT_EQ(CloseMedia(), E_FAIL);  // nothing was left open

  // Closing the (closed) player leaves the movie's job alone.
  SharedMediaGraphSlots().job = EndlessJob();
  CloseMedia();
  EXPECT_EQ(SharedMediaGraphSlots().owner, MediaGraphOwner::kMovieOutput);
  EXPECT_NE(SharedMediaGraphSlots().job, nullptr);

  // The player loading a file takes the slots back and the job ends.
  ASSERT_EQ(LoadAudioFile(nullptr, wav.c_str()), S_OK);
  EXPECT_EQ(SharedMediaGraphSlots().owner, MediaGraphOwner::kMediaPlayer);
  EXPECT_EQ(SharedMediaGraphSlots().job, nullptr);
  EXPECT_EQ(CloseMedia(), S_OK);
  EXPECT_EQ(SharedMediaGraphSlots().owner, MediaGraphOwner::kNone);
}

TEST_F(SlotsTest, a_release_empties_the_video_encoder_name_but_keeps_the_audio_name) {
  korvel::MediaGraphSlots& s = SharedMediaGraphSlots();
  CreateMediaGraph(MediaGraphOwner::kMovieOutput);
  s.videoCompressor = media::FindEncoder(media::EncoderKind::kVideo, "Motion JPEG");
  s.videoCompressorName = "Motion JPEG";
  s.audioCompressorName = "MPEG Layer-2";

  // A new graph forgets the video encoder itself and keeps its name.
  CreateMediaGraph(MediaGraphOwner::kMovieOutput);
  EXPECT_EQ(s.videoCompressor, nullptr);
  EXPECT_EQ(s.videoCompressorName, "Motion JPEG");

  ReleaseMediaGraphObjects();
  EXPECT_EQ(s.videoCompressorName, "");
  EXPECT_EQ(s.audioCompressorName, "MPEG Layer-2");
}

TEST_F(SlotsTest, pause_and_resume_act_on_the_job_in_the_slots_and_fail_without_one) {
  EXPECT_EQ(PauseMediaGraph(), E_FAIL);
  EXPECT_EQ(ResumeMediaGraph(), E_FAIL);
  CreateMediaGraph(MediaGraphOwner::kMovieOutput);
  SharedMediaGraphSlots().job = EndlessJob();
  media::MediaJob& job = *SharedMediaGraphSlots().job;
  EXPECT_EQ(ResumeMediaGraph(), S_OK);  // running: nothing to resume
  EXPECT_FALSE(job.Paused());
  EXPECT_EQ(PauseMediaGraph(), S_OK);
  EXPECT_EQ(PauseMediaGraph(), S_OK);  // paused already
  const int64_t held = job.Position();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(job.Position(), held);
  EXPECT_EQ(ResumeMediaGraph(), S_OK);
  for (int i = 0; i < 2000 && job.Position() == held; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_GT(job.Position(), held);
  // Releasing the slots ends the job and its thread.
  ReleaseMediaGraphObjects();
  EXPECT_EQ(SharedMediaGraphSlots().job, nullptr);
}

}  // namespace
