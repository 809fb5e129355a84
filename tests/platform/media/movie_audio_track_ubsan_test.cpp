// The movie's sound stream built with the undefined-behaviour sanitizer (its
// source is compiled into this test with it, see CMakeLists.txt): any call the
// C library declares undefined, such as a null buffer handed to memset when an
// encoder has no start-up delay to drop, ends the test where it happens.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/avi_output.h"
#include "platform/media/encoder_open.h"
#include "platform/media/movie_audio_track.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace {

namespace sf = soundfixtures;

TEST(MovieAudioTrackUnderUbsan, a_pcm_stream_opens_encodes_and_flushes) {
  testsupport::TempDir dir;
  const auto file = dir.Path() / "song.wav";
  const std::vector<uint8_t> wav = sf::Wav(snd::MakePcmFormat(2, 44100, 16), sf::Bytes(sf::Tone16(2, 44100, 44100)));
  testsupport::WriteFileBytes(file, std::string(wav.begin(), wav.end()));
  std::string error;
  // PCM: no start-up delay.
  AVCodecContext* encoder = media::OpenAudioEncoder(nullptr, {}, {}, &error);
  ASSERT_NE(encoder, nullptr) << error;
  auto track = media::MovieAudioTrack::Open({file, 0, 10000000, 0}, encoder, &error);
  ASSERT_TRUE(track) << error;
  media::AviOutputError outputError{};
  auto output = media::AviOutput::Create(dir.Path() / "movie.avi", &outputError);
  ASSERT_TRUE(output);
  const int stream = output->AddStream(track->Encoder());
  ASSERT_GE(stream, 0);
  ASSERT_TRUE(output->Begin());
  EXPECT_TRUE(track->EncodeUntil(10000000, true, *output, stream));
  EXPECT_TRUE(track->Flush(*output, stream));
  EXPECT_TRUE(output->Finish());
}

}  // namespace
