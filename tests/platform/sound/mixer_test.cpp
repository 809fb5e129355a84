/*
 * Checks the mixer sample by sample on a headless device. A test creates a buffer, copies PCM into
 * it through Lock and Unlock, starts it, and pulls a chosen number of stereo frames from the
 * device. It then compares those frames, the cursor and the status with values worked out by hand.
 * Playback moves with the frames pulled, so the order of Play, Stop and Pull decides each result.
 * Cursors, lock ranges, play lengths and stop marks are in bytes, while pulls are in frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound/device.h"
#include "platform/sound/sound_limits.h"

namespace {

using snd::Buffer;
using snd::BufferDesc;
using snd::Device;
using snd::Status;

std::unique_ptr<Device> Headless() { return Device::Open(Device::Output::kHeadless); }

// The size is given in frames and turned into bytes: 3000 frames of 16-bit stereo, at 4 bytes
// each, make 12000. The default flags allow volume, frequency and pan; a test for 3D sound passes
// its own flags instead.
BufferDesc Desc(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames,
                uint32_t flags = snd::kCapsCtrlVolume | snd::kCapsCtrlFrequency | snd::kCapsCtrlPan) {
  BufferDesc d;
  d.flags = flags;
  d.format = snd::MakePcmFormat(channels, rate, bits);
  d.bytes = frames * d.format.blockAlign;
  return d;
}

// Locks the whole buffer, so the bytes given must match its size exactly. A failed ASSERT here
// ends only this helper, and the calling test goes on.
void Fill(Buffer& b, const std::vector<uint8_t>& bytes) {
  void* p1;
  void* p2;
  uint32_t n1, n2;
  ASSERT_EQ(b.Lock(0, 0, true, &p1, &n1, &p2, &n2), Status::kOk);
  ASSERT_EQ(n1, bytes.size());
  std::memcpy(p1, bytes.data(), n1);
  ASSERT_EQ(b.Unlock(p1, n1, p2, 0), Status::kOk);
}

// A stereo 16-bit ramp whose left and right samples differ.
std::vector<uint8_t> Ramp16(uint32_t frames) {
  std::vector<uint8_t> v;
  for (uint32_t i = 0; i < frames; ++i) {
    // Frame 0 is -1000 left and 500 right, frame 1 is -993 and 497. Each sample is stored low byte
    // first, so a mix-rate buffer at full volume can be compared with the pulled output byte for
    // byte on a little-endian machine.
    int16_t l = int16_t(i * 7 - 1000), r = int16_t(-int(i) * 3 + 500);
    v.push_back(uint8_t(l));
    v.push_back(uint8_t(uint16_t(l) >> 8));
    v.push_back(uint8_t(r));
    v.push_back(uint8_t(uint16_t(r) >> 8));
  }
  return v;
}

// The output is interleaved, left then right, so frame f is at out[2 * f] and out[2 * f + 1].
std::vector<int16_t> Pull(Device& d, size_t frames) {
  std::vector<int16_t> out(frames * 2);
  d.Pull(out.data(), frames);
  return out;
}

TEST(SoundMixer, buffer_at_mix_rate_and_full_volume_reproduces_its_pcm_then_stops) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, 3000), &b), Status::kOk);
  std::vector<uint8_t> pcm = Ramp16(3000);
  Fill(*b, pcm);
  ASSERT_EQ(b->Play(false), Status::kOk);
  // Pulls 1000 frames more than the buffer holds; those must come out as zeros, not as a repeat or
  // old data.
  std::vector<int16_t> out = Pull(*dev, 4000);
  EXPECT_EQ(0, std::memcmp(out.data(), pcm.data(), pcm.size()));
  for (size_t i = 3000 * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  uint32_t status = 99, cursor = 99;
  b->GetStatus(&status);
  b->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(cursor, 0u);  // a finished buffer starts over at the next Play
}

TEST(SoundMixer, looping_buffer_wraps_and_stop_keeps_the_cursor) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, 100), &b), Status::kOk);
  std::vector<uint8_t> pcm = Ramp16(100);
  Fill(*b, pcm);
  b->Play(true);
  // 250 frames are two full passes over the 100 and half of a third, which leaves the cursor at
  // frame 50, byte 200.
  std::vector<int16_t> out = Pull(*dev, 250);
  for (int f = 0; f < 250; ++f) {
    int16_t expect;
    // Only the left sample is compared: each frame is 4 bytes and starts with it.
    std::memcpy(&expect, pcm.data() + (f % 100) * 4, 2);
    ASSERT_EQ(out[2 * f], expect) << f;
  }
  uint32_t status = 0, cursor = 0;
  b->GetStatus(&status);
  EXPECT_EQ(status, snd::kStatusPlaying | snd::kStatusLooping);
  b->Stop();
  b->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(cursor, 50u * 4);
  // The device goes on being pulled while the buffer is stopped, and that must not move its
  // cursor.
  Pull(*dev, 10);
  b->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(cursor, 50u * 4);
}

TEST(SoundMixer, eight_bit_mono_is_centred_on_0x80_and_fills_both_channels) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(1, 44100, 8, 4), &b), Status::kOk);
  Fill(*b, {0x80, 0xFF, 0x00, 0x81});
  b->Play(false);
  std::vector<int16_t> out = Pull(*dev, 6);
  // Each byte becomes (value - 0x80) * 256: 0xFF gives 127 * 256 = 32512, 0x00 gives -32768 and
  // 0x81 gives 256. The last two frames lie past the end of the 4-frame buffer.
  std::vector<int16_t> expect = {0, 0, 32512, 32512, -32768, -32768, 256, 256, 0, 0, 0, 0};
  EXPECT_EQ(out, expect);
}

TEST(SoundMixer, new_eight_bit_buffer_holds_silence) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(1, 22050, 8, 10), &b), Status::kOk);
  void* p1;
  uint32_t n1;
  ASSERT_EQ(b->Lock(0, 10, false, &p1, &n1, nullptr, nullptr), Status::kOk);
  for (uint32_t i = 0; i < n1; ++i) EXPECT_EQ(static_cast<uint8_t*>(p1)[i], 0x80);
  // Zero bytes are reported as written, since the test only read the region.
  b->Unlock(p1, 0, nullptr, 0);
}

TEST(SoundMixer, volume_and_pan_attenuate_in_hundredths_of_a_decibel) {
  struct Case {
    int32_t volume, pan;
    float left, right;
  };
  // The factor is 10^(value / 2000): -600 is -6 dB, about 0.5012, and -2000 is -20 dB, 0.1. At
  // -10000 silence is expected. A positive pan lowers the left side and a negative one the right,
  // while the other side stays at full level.
  const Case cases[] = {
      {0, 0, 1.0f, 1.0f},          {-600, 0, 0.5012f, 0.5012f}, {-2000, 0, 0.1f, 0.1f},
      {-10000, 0, 0.0f, 0.0f},     {0, 600, 0.5012f, 1.0f},     {0, -10000, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    auto dev = Headless();
    std::unique_ptr<Buffer> b;
    ASSERT_EQ(dev->CreateBuffer(Desc(1, 44100, 16, 1), &b), Status::kOk);
    Fill(*b, {0x10, 0x27});  // 10000
    ASSERT_EQ(b->SetVolume(c.volume), Status::kOk);
    ASSERT_EQ(b->SetPan(c.pan), Status::kOk);
    b->Play(true);
    std::vector<int16_t> out = Pull(*dev, 1);
    EXPECT_NEAR(out[0], 10000 * c.left, 2) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[1], 10000 * c.right, 2) << c.volume << " " << c.pan;
  }
}

TEST(SoundMixer, frequency_resamples_and_moves_the_cursor_at_that_rate) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(1, 44100, 16, 8), &b), Status::kOk);
  Fill(*b, {0, 0, 0x64, 0, 0xC8, 0, 0x2C, 1, 0x90, 1, 0, 0, 0, 0, 0, 0});  // 0 100 200 300 400
  ASSERT_EQ(b->SetFrequency(22050), Status::kOk);
  b->Play(false);
  std::vector<int16_t> out = Pull(*dev, 6);
  std::vector<int16_t> left = {out[0], out[2], out[4], out[6], out[8], out[10]};
  // At 22050 Hz each output frame moves half a source frame, so every second value lies midway
  // between two samples: 50 is between 0 and 100. Six output frames use up three source frames,
  // which puts the cursor at byte 6.
  EXPECT_EQ(left, (std::vector<int16_t>{0, 50, 100, 150, 200, 250}));
  uint32_t cursor = 0, hz = 0;
  b->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(cursor, 3u * 2);
  ASSERT_EQ(b->SetFrequency(snd::kFrequencyOriginal), Status::kOk);
  b->GetFrequency(&hz);
  EXPECT_EQ(hz, 44100u);
  EXPECT_EQ(b->SetFrequency(99), Status::kInvalidParam);
  EXPECT_EQ(b->SetFrequency(200001), Status::kInvalidParam);
}

TEST(SoundMixer, buffers_without_controls_refuse_those_calls) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b3d, stereo3d;
  ASSERT_EQ(dev->CreateBuffer(Desc(1, 44100, 16, 10, snd::kCapsCtrl3D), &b3d), Status::kOk);
  EXPECT_EQ(b3d->SetVolume(-100), Status::kControlUnavailable);
  EXPECT_EQ(b3d->SetFrequency(22050), Status::kControlUnavailable);
  EXPECT_EQ(b3d->SetPan(10), Status::kControlUnavailable);
  EXPECT_EQ(b3d->Set3DParams({}), Status::kOk);
  // A 3D buffer has to be mono; the same description with two channels is refused.
  EXPECT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, 10, snd::kCapsCtrl3D), &stereo3d), Status::kInvalidParam);
  std::unique_ptr<Buffer> plain;
  ASSERT_EQ(dev->CreateBuffer(Desc(1, 44100, 16, 10), &plain), Status::kOk);
  EXPECT_EQ(plain->Set3DParams({}), Status::kControlUnavailable);
}

TEST(SoundMixer, unsupported_formats_and_sizes_are_refused) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  // Starts from a description that would be accepted, so that the format tag alone causes the
  // refusal. The calls below likewise change one value each: channels, bits, rate, then size.
  BufferDesc d = Desc(2, 44100, 16, 10);
  d.format.formatTag = snd::kFormatMpegLayer3;
  EXPECT_EQ(dev->CreateBuffer(d, &b), Status::kInvalidParam);
  EXPECT_EQ(dev->CreateBuffer(Desc(3, 44100, 16, 10), &b), Status::kInvalidParam);
  EXPECT_EQ(dev->CreateBuffer(Desc(2, 44100, 24, 10), &b), Status::kInvalidParam);
  EXPECT_EQ(dev->CreateBuffer(Desc(2, 50, 16, 10), &b), Status::kInvalidParam);
  EXPECT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, 0), &b), Status::kInvalidParam);
  // The limit is passed here as a count of 4-byte frames, not as a number of bytes.
  EXPECT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, snd::kMaxBufferBytes), &b), Status::kInvalidParam);
}

TEST(SoundMixer, lock_across_the_end_gives_two_regions_written_back_at_unlock) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(1, 44100, 8, 10), &b), Status::kOk);
  void* p1;
  void* p2;
  uint32_t n1, n2;
  // Six bytes from offset 7 run past the end of 10: three are bytes 7 to 9, the other three wrap
  // to bytes 0 to 2.
  ASSERT_EQ(b->Lock(7, 6, false, &p1, &n1, &p2, &n2), Status::kOk);
  EXPECT_EQ(n1, 3u);
  EXPECT_EQ(n2, 3u);
  std::memset(p1, 1, n1);
  std::memset(p2, 2, n2);
  // The refused call gets the same variables that Unlock uses next, so the test also relies on a
  // failed Lock leaving them unchanged.
  EXPECT_EQ(b->Lock(0, 1, false, &p1, &n1, &p2, &n2), Status::kFailed);  // one lock at a time
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), Status::kOk);
  ASSERT_EQ(b->Lock(0, 0, true, &p1, &n1, &p2, &n2), Status::kOk);
  const uint8_t expect[10] = {2, 2, 2, 0x80, 0x80, 0x80, 0x80, 1, 1, 1};
  EXPECT_EQ(0, std::memcmp(p1, expect, 10));
  b->Unlock(p1, 0, nullptr, 0);
  // Offset 10 is one past the last byte, and a length of 11 is more than the buffer holds.
  EXPECT_EQ(b->Lock(10, 1, false, &p1, &n1, &p2, &n2), Status::kInvalidParam);
  EXPECT_EQ(b->Lock(0, 11, false, &p1, &n1, &p2, &n2), Status::kInvalidParam);
}

TEST(SoundMixer, play_length_and_stop_mark_end_playback_inside_the_buffer) {
  auto dev = Headless();
  std::unique_ptr<Buffer> b;
  ASSERT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, 100), &b), Status::kOk);
  std::vector<uint8_t> pcm = Ramp16(100);
  Fill(*b, pcm);
  // Looping over the first 40 frames only.
  ASSERT_EQ(b->SetPlayLength(40 * 4), Status::kOk);
  b->Play(true);
  // 90 frames are two passes of 40 and 10 frames of a third, so output frame 80 is source frame 0
  // again and the cursor ends at frame 10.
  std::vector<int16_t> out = Pull(*dev, 90);
  EXPECT_EQ(0, std::memcmp(out.data() + 80 * 2, pcm.data() + 0, 10 * 4));
  // A stop mark ahead of the cursor (at 30, cursor at 10) stops exactly there.
  ASSERT_EQ(b->SetStopMark(30 * 4), Status::kOk);
  // 20 frames are left from the cursor at 10 to the mark at 30; the last 10 pulled must be silent.
  out = Pull(*dev, 30);
  EXPECT_EQ(0, std::memcmp(out.data(), pcm.data() + 10 * 4, 20 * 4));
  for (int i = 20 * 2; i < 30 * 2; ++i) ASSERT_EQ(out[i], 0);
  uint32_t status = 1, cursor = 0;
  b->GetStatus(&status);
  b->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(cursor, 30u * 4);
  // A mark behind the cursor is reached after the wrap; mark 0 means the wrap itself.
  b->Play(true);
  ASSERT_EQ(b->SetStopMark(0), Status::kOk);
  // Play went on from frame 30, so 10 frames remain before the wrap at 40 and the other 10 are
  // silent.
  out = Pull(*dev, 20);
  b->GetCurrentPosition(&cursor, nullptr);
  b->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(cursor, 0u);
  for (int i = 10 * 2; i < 20 * 2; ++i) ASSERT_EQ(out[i], 0);
}

TEST(SoundMixer, duplicates_share_sound_and_keep_their_own_cursor_and_volume) {
  auto dev = Headless();
  std::unique_ptr<Buffer> a, b;
  ASSERT_EQ(dev->CreateBuffer(Desc(2, 44100, 16, 50), &a), Status::kOk);
  // The duplicate is made before the sound is filled in, so hearing the ramp from it later shows
  // that both use the same data.
  ASSERT_EQ(dev->DuplicateBuffer(*a, &b), Status::kOk);
  std::vector<uint8_t> pcm = Ramp16(50);
  Fill(*a, pcm);
  b->SetVolume(-10000);
  a->SetCurrentPosition(10 * 4);
  a->Play(false);
  std::vector<int16_t> out = Pull(*dev, 5);
  EXPECT_EQ(0, std::memcmp(out.data(), pcm.data() + 40, 5 * 4));
  b->SetVolume(0);
  a->Stop();
  b->Play(false);
  // The duplicate starts at frame 0 although the first buffer was started at frame 10.
  out = Pull(*dev, 5);
  EXPECT_EQ(0, std::memcmp(out.data(), pcm.data(), 5 * 4));
  a.reset();  // the duplicate keeps the shared sound alive
  out = Pull(*dev, 5);
  EXPECT_EQ(0, std::memcmp(out.data(), pcm.data() + 20, 5 * 4));
}

TEST(SoundMixer, three_d_sound_fades_with_distance_and_pans_to_its_side) {
  auto dev = Headless();
  // Plays a one-frame loop of 10000 at the given place and returns its left and right output. The
  // buffer is destroyed on return, so one measurement isn't mixed into the next. EXPECT is used
  // because ASSERT can't return from a lambda that gives back a value.
  auto level = [&](snd::Vec3 pos, snd::Mode3D mode) {
    std::unique_ptr<Buffer> b;
    EXPECT_EQ(dev->CreateBuffer(Desc(1, 44100, 16, 1, snd::kCapsCtrl3D), &b), Status::kOk);
    Fill(*b, {0x10, 0x27});
    snd::Buffer3DParams p;
    p.position = pos;
    p.minDistance = 20;
    p.maxDistance = 400;
    p.mode = mode;
    b->Set3DParams(p);
    b->Play(true);
    std::vector<int16_t> out = Pull(*dev, 1);
    return std::pair<int, int>(out[0], out[1]);
  };
  snd::ListenerParams listener;  // at the origin, facing +z, top +y
  dev->SetListener(listener);
  auto near = level({0, 0, 10}, snd::Mode3D::kNormal);
  auto far = level({0, 0, 200}, snd::Mode3D::kNormal);
  auto beyond = level({0, 0, 4000}, snd::Mode3D::kNormal);
  // Up to the minimum distance of 20 the level is full. Beyond it the level is 20 / distance: 0.1
  // at 200, and 20 / 400 = 0.05 from the maximum distance on.
  EXPECT_EQ(near.first, 10000);
  EXPECT_NEAR(far.first, 1000, 2);
  EXPECT_EQ(beyond.first, 500);  // held at the maximum distance
  auto right = level({10, 0, 0}, snd::Mode3D::kHeadRelative);
  EXPECT_EQ(right.first, 0);
  EXPECT_EQ(right.second, 10000);
  // With the listener at x = 100, a source at x = 90 is 10 to its left and within the minimum
  // distance. Measured from the origin it would be on the right and fainter.
  listener.position = {100, 0, 0};
  dev->SetListener(listener);
  auto left = level({90, 0, 0}, snd::Mode3D::kNormal);
  EXPECT_EQ(left.first, 10000);
  EXPECT_EQ(left.second, 0);
}

}  // namespace
