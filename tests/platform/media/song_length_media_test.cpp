// Files as long as a song, read whole. Every reader that a project plays a
// file through (the music and voice decoder that the preview, the lip-sync
// capture and the movie share, and the video decoder of the stage screen and
// the picture events) decodes in pieces of a bounded size, so a long file
// never meets the cap that guards against the sizes a damaged file declares.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/audio_file_decoder.h"
#include "platform/media/video_file_decoder.h"
#include "tests/platform/sound/sound_fixtures.h"
#include "tests/support/temp_home.h"

namespace sf = soundfixtures;

namespace {

// Ten minutes: twice the longest song a dance video is usually made for.
constexpr uint32_t kSongSeconds = 600;

std::filesystem::path Write(const testsupport::TempDir& dir, const std::string& name,
                            const std::vector<uint8_t>& bytes) {
  const auto path = dir.Path() / name;
  testsupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

int64_t DecodeAll(media::AudioFileDecoder& d) {
  std::vector<int16_t> chunk(8192 * size_t(d.OutputChannels()));
  int64_t frames = 0;
  while (size_t got = d.Read(chunk.data(), 8192)) frames += int64_t(got);
  return frames;
}

// Runs a shell command (ffmpeg making a fixture); true when it succeeds.
bool RunShell(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST(SongLengthMedia, a_ten_minute_sound_decodes_whole_in_each_format_a_project_plays) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    uint16_t channels;
    uint32_t rate;
  };
  const Case cases[] = {{"song.wav", 2, 48000}, {"voice.wav", 1, 22050}, {"song.ogg", 2, 44100}, {"song.mp3", 2, 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t frames = c.rate * kSongSeconds;
    const std::vector<int16_t> pcm = sf::Tone16(c.channels, c.rate, frames);
    const std::string name = c.name;
    std::vector<uint8_t> bytes;
    if (name.ends_with(".wav")) bytes = sf::Wav(snd::MakePcmFormat(c.channels, c.rate, 16), sf::Bytes(pcm));
    if (name.ends_with(".ogg")) bytes = sf::EncodeOgg(pcm, c.channels, c.rate);
    if (name.ends_with(".mp3")) bytes = sf::EncodeMp3(pcm, c.channels, c.rate);
    ASSERT_FALSE(bytes.empty());
    const auto path = Write(dir, name, bytes);

    std::string error;
    auto d = media::AudioFileDecoder::Open(path, &error);
    ASSERT_TRUE(d) << error;
    const int64_t decoded = DecodeAll(*d);
    // MP3 frames hold 1152 samples and the encoder puts its delay ahead.
    EXPECT_GE(decoded, int64_t(frames));
    EXPECT_LE(decoded, int64_t(frames) + 3 * 1152);
    EXPECT_EQ(media::CountDecodedAudioFrames(path), decoded);
    // A seek near the end lands there, and what is after it decodes.
    ASSERT_TRUE(d->SeekToFrame(int64_t(frames) - c.rate));
    EXPECT_GE(DecodeAll(*d), int64_t(c.rate));
  }
}

TEST(SongLengthMedia, a_ten_minute_video_decodes_to_its_last_frame_and_seeks_near_its_end) {
  testsupport::TempDir dir;
  // Small pictures at 30 frames a second with sound beside them, as a user's
  // camera or phone writes them (H.264 in MP4) and as AVI with MJPEG.
  for (const char* name : {"clip.mp4", "clip.avi"}) {
    SCOPED_TRACE(name);
    const auto path = dir.Path() / name;
    const std::string codec = std::string(name).ends_with(".mp4") ? "-c:v libx264 -preset ultrafast -c:a aac"
                                                                   : "-c:v mjpeg -c:a pcm_s16le";
    ASSERT_TRUE(RunShell("ffmpeg -v error -f lavfi -i testsrc2=s=64x36:r=30 -f lavfi -i sine=r=44100 -t " +
                    std::to_string(kSongSeconds) + " " + codec + " '" + path.string() + "'"));
    std::string error;
    auto d = media::VideoFileDecoder::Open(path, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_NEAR(d->Info().durationSeconds, kSongSeconds, 1.0);
    media::Rgb24Frame frame;
    int count = 0;
    double last = -1;
    while (d->NextFrame(&frame)) {
      ++count;
      last = frame.time;
    }
    EXPECT_EQ(count, int(kSongSeconds) * 30);
    EXPECT_NEAR(last, kSongSeconds - 1.0 / 30, 0.05);
    ASSERT_TRUE(d->Seek(kSongSeconds - 2.0));
    ASSERT_TRUE(d->NextFrame(&frame));
    EXPECT_NEAR(frame.time, kSongSeconds - 2.0, 0.05);
  }
}

}  // namespace
