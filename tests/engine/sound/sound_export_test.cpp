// The level at the cursor, WAV export, panned export and 3D play.
#include <cmath>

#include "engine/view/camera.h"
#include "engine/view/sound_listener.h"
#include "engine/sound/sound_slot.h"
#include "platform/os/crt_rand.h"
#include "platform/sound/device.h"
#include "platform/sound/riff.h"
#include "tests/engine/sound/sound_test_env.h"
#include "platform/os/paths.h"

namespace sf = soundfixtures;

namespace {

// Loads generated tones into numbered sound slots, then checks what the slots export, report and
// play. The export tests write a WAV file and read it back through DataOf, which walks the chunks
// with the RIFF reader, so the bytes compared are those on disk. The level and 3D tests use Pull
// to move the play cursors by a known number of samples. The listener test needs no slot and
// derives its expected axes from the camera.
const snd::WaveFormat kStereo = snd::MakePcmFormat(2, 44100, 16);
const snd::WaveFormat kMono = snd::MakePcmFormat(1, 44100, 16);

using SoundExportTest = SoundSystemTest;

// The data chunk of a WAV file written by the exports.
std::vector<uint8_t> DataOf(const std::string& path, snd::WaveFormat* format) {
  snd::RiffReader r;
  snd::RiffChunk riff, fmt, data;
  std::vector<uint8_t> out;
  if (!r.OpenFile(os::ToFileSystemPath(path).string()) || !r.DescendRiff(snd::FourCC("WAVE"), riff) || !r.FindChunk(snd::FourCC("fmt "), riff, fmt))
    return out;
  uint8_t b[18];
  // An 18-byte format chunk is required, so a file with the shorter 16-byte form comes back as
  // empty data.
  if (fmt.size != 18 || r.Read(b, 18) != 18) return out;
  format->channels = uint16_t(b[2] | b[3] << 8);
  // Three of the four little-endian bytes are enough for rates below 16777216; 44100 is 44 AC 00.
  format->samplesPerSec = uint32_t(b[4] | b[5] << 8 | b[6] << 16);
  // Back to the first chunk behind the four letters WAVE, so the data chunk is found wherever it
  // stands relative to the format chunk.
  r.Seek(riff.dataOffset + 4);
  if (!r.FindChunk(snd::FourCC("data"), riff, data)) return out;
  out.resize(data.size);
  r.Read(out.data(), out.size());
  return out;
}

TEST_F(SoundExportTest, streamed_sound_exports_whole_and_keeps_playing_where_it_was) {
  std::vector<uint8_t> pcm = sf::Bytes(sf::Tone16(2, 44100, 44100 * 5 / 2));
  ASSERT_EQ(LoadSoundSlot(File("in.wav", sf::Wav(kStereo, pcm)).c_str(), 0, 0, 1, nullptr, 0), S_OK);
  PlaySoundSlot(0, 0, 0);
  PullStreaming(44100 * 5 / 4);
  uint32_t before = 0, after = 0;
  GetSoundPosition(0, &before);
  std::string out = PathIn("out.wav");
  ASSERT_EQ(SaveSoundAsWave(out.c_str(), 0), S_OK);
  snd::WaveFormat f;
  // The export holds all 2.5 seconds although playback has already moved on by 1.25, so it does
  // not start at the play cursor.
  EXPECT_EQ(DataOf(out, &f), pcm);
  EXPECT_EQ(f.channels, 2);
  GetSoundPosition(0, &after);
  // Playback resumes on a multiple of 10, rounded down: a position of 1257 would come back as
  // 1250.
  EXPECT_EQ(after, before / 10 * 10);
  EXPECT_TRUE(IsSoundPlaying(0));
}

TEST_F(SoundExportTest, decoded_sound_exports_its_pcm) {
  std::vector<int16_t> tone = sf::Tone16(1, 44100, 44100 * 3 / 2);
  ASSERT_EQ(LoadSoundSlot(File("in.ogg", sf::EncodeOgg(tone, 1, 44100)).c_str(), 1, 0, 1, nullptr, 0), S_OK);
  std::string out = PathIn("ogg.wav");
  ASSERT_EQ(SaveSoundAsWave(out.c_str(), 1), S_OK);
  snd::WaveFormat f;
  // The codec is lossy, so the length is compared with the slot's own total, and the samples are
  // not compared with the tone.
  EXPECT_EQ(DataOf(out, &f).size(), SoundSlotAt(1).totalBytes);
  EXPECT_EQ(f.channels, 1);
}

TEST_F(SoundExportTest, panned_export_of_coincident_points_stays_centred_at_full_gain) {
  std::vector<int16_t> tone = sf::Tone16(1, 44100, 44100 / 2);
  ASSERT_EQ(LoadSoundSlot(File("m.wav", sf::Wav(kMono, sf::Bytes(tone))).c_str(), 2, 1, 2, nullptr, 0), S_OK);
  SoundPanPosition same[3] = {};  // L, A and B all at the origin
  std::string out = PathIn("pan.wav");
  ASSERT_EQ(SaveSoundAsPannedWave(out.c_str(), 2, same, 3), S_OK);
  snd::WaveFormat f;
  std::vector<uint8_t> data = DataOf(out, &f);
  ASSERT_EQ(data.size(), tone.size() * 4);
  EXPECT_EQ(f.channels, 2);
  for (size_t i = 0; i < tone.size(); ++i) {
    int16_t l = int16_t(data[4 * i] | data[4 * i + 1] << 8), r = int16_t(data[4 * i + 2] | data[4 * i + 3] << 8);
    ASSERT_EQ(l, tone[i]) << i;
    ASSERT_EQ(r, tone[i]) << i;
  }
  // A point to one side pans toward it; only 3D mono slots can be exported so.
  SoundPanPosition side[2] = {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}};
  ASSERT_EQ(SaveSoundAsPannedWave(out.c_str(), 2, side, 2), S_OK);
  data = DataOf(out, &f);
  int16_t l = int16_t(data[4 * 100] | data[4 * 100 + 1] << 8), r = int16_t(data[4 * 100 + 2] | data[4 * 100 + 3] << 8);
  EXPECT_EQ(l, int16_t(tone[100]));  // all to the left
  EXPECT_EQ(r, 0);
  ASSERT_EQ(LoadSoundSlot(File("m2.wav", sf::Wav(kMono, sf::Bytes(tone))).c_str(), 3, 0, 1, nullptr, 0), S_OK);
  // Slot 3 holds the same mono tone but was loaded with 0 where slot 2 had 1, so it is not a 3D
  // slot and is refused.
  EXPECT_EQ(SaveSoundAsPannedWave(out.c_str(), 3, side, 2), E_FAIL);
}

TEST_F(SoundExportTest, level_reads_the_sample_under_the_play_cursor) {
  std::vector<int16_t> mono = {0, 32767, -32768, 16384};
  ASSERT_EQ(LoadSoundSlot(File("l.wav", sf::Wav(kMono, sf::Bytes(mono))).c_str(), 4, 0, 1, nullptr, 0), S_OK);
  EXPECT_EQ(GetSoundLevel(4), 0.0f);  // not playing
  PlaySoundSlot(4, 0, DSBPLAY_LOOPING);
  // -32768 / 32767 lies just below -1 and is held at -1. Looping keeps the four-sample sound
  // playing through the pulls.
  const float expect[] = {0.0f, 1.0f, -1.0f, 16384 / 32767.0f};
  for (float e : expect) {
    EXPECT_FLOAT_EQ(GetSoundLevel(4), e);
    Pull(1);
  }
  snd::WaveFormat st8 = snd::MakePcmFormat(2, 44100, 8);
  ASSERT_EQ(LoadSoundSlot(File("l8.wav", sf::Wav(st8, {0xFF, 0x80, 0x00, 0x00})).c_str(), 5, 0, 1, nullptr, 0), S_OK);
  PlaySoundSlot(5, 0, DSBPLAY_LOOPING);
  // 8-bit samples are unsigned around 128, and the level is the mean of both channels: 0xFF gives
  // 127 / 127 = 1 and 0x80 gives 0, so 0.5.
  EXPECT_FLOAT_EQ(GetSoundLevel(5), 0.5f);
  Pull(1);
  EXPECT_FLOAT_EQ(GetSoundLevel(5), -1.0f);
}

TEST_F(SoundExportTest, three_d_play_takes_an_idle_buffer_and_steals_only_when_asked) {
  std::vector<uint8_t> tone = sf::Bytes(sf::Tone16(1, 44100, 4000));
  ASSERT_EQ(LoadSoundSlot(File("3d.wav", sf::Wav(kMono, tone)).c_str(), 6, 1, 3, nullptr, 0), S_OK);
  SoundSlot& s = SoundSlotAt(6);
  d3dx::Vector3 pos{0, 0, 30}, vel{};
  auto playing = [&](int i) {
    uint32_t st = 0;
    s.buffers[i]->GetStatus(&st);
    return (st & snd::kStatusPlaying) != 0;
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(PlaySoundSlot3D(6, &pos, &vel, 0, 0, 0), S_OK);
    EXPECT_TRUE(playing(i));
  }
  snd::Buffer3DParams p;
  s.buffers[2]->Get3DParams(&p);
  EXPECT_EQ(p.minDistance, 20.0f);
  EXPECT_EQ(p.maxDistance, 400.0f);
  EXPECT_EQ(p.position.z, 30.0f);
  EXPECT_EQ(p.mode, snd::Mode3D::kHeadRelative);
  // Moves the cursors off 0, so that the restart of a stolen buffer can be seen.
  Pull(100);
  // All busy: without steal buffer 0 plays on; with steal the C runtime's
  // generator picks one, which restarts from 0.
  ASSERT_EQ(PlaySoundSlot3D(6, &pos, &vel, 0, 1, 0), S_OK);
  EXPECT_EQ(GetSoundLoopFlag(6), 1u);
  os::Srand(1);
  // Foretells the pick by making the same draw, then seeds again so that the call repeats it. This
  // holds as long as the steal uses the first number drawn: 41 from seed 1, and 41 % 3 = 2.
  int pick = os::Rand() % 3;
  os::Srand(1);
  ASSERT_EQ(PlaySoundSlot3D(6, &pos, &vel, 0, 0, 1), S_OK);
  // Starts at 1 so that a call which writes nothing fails the check.
  uint32_t cursor = 1;
  s.buffers[pick]->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(cursor, 0u);
  EXPECT_EQ(PlaySoundSlot3D(7, &pos, &vel, 0, 0, 0), E_FAIL);
  d3dx::Vector3 moved{5, 0, 0};
  EXPECT_EQ(SetSound3DPosition(6, &moved, &vel), S_OK);
  s.buffers[1]->Get3DParams(&p);
  EXPECT_EQ(p.position.x, 5.0f);
}

}  // namespace

TEST_F(SoundExportTest, listener_sits_at_the_camera_look_at_facing_the_eye) {
  SetCameraF(0, 0, 10, 0, 2, 0, 0, 1, 0, 40);
  SetSoundListener(2.0f, 0.5f, 3.0f);
  const snd::ListenerParams p = GetSoundDeviceForTesting()->GetListener();
  EXPECT_EQ(p.position.y, 2.0f);
  EXPECT_EQ(p.position.z, 0.0f);
  // front = normalise(eye - target) = (0, -2, 10) / |..|; top = front turned by
  // a pitch of -90 degrees.
  const float n = std::sqrt(104.0f);
  // n is about 10.198. The expected axes are perpendicular, as -2 * 10 + 10 * 2 = 0, and both have
  // length 1.
  EXPECT_NEAR(p.front.y, -2 / n, 1e-6);
  EXPECT_NEAR(p.front.z, 10 / n, 1e-6);
  EXPECT_NEAR(p.top.y, 10 / n, 1e-6);
  EXPECT_NEAR(p.top.z, 2 / n, 1e-6);
  EXPECT_EQ(p.distanceFactor, 2.0f);
  EXPECT_EQ(p.dopplerFactor, 0.5f);
  EXPECT_EQ(p.rolloffFactor, 3.0f);
}
