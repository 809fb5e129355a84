/*
 * Checks the MP3 frame decoder against FFmpeg's floating-point decoder, sample for sample. An
 * encoded stream is cut into frames by reading their headers, and the same cuts feed both sides:
 * the reference, which rounds and clips its floats here, and the decoder under test, which adds
 * 16-bit bytes to one growing buffer. Both must take the frames in stream order. A second test
 * hands over input that is no frame and expects the buffer untouched.
 */
#include "platform/media/mp3_frame_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "tests/platform/sound/sound_fixtures.h"

namespace sf = soundfixtures;

namespace {

// The lengths of the layer III frames one after another in a raw stream.
std::vector<size_t> FrameLengths(const std::vector<uint8_t>& mp3) {
  static const int kKbps1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kKbps2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  static const int kRates[3] = {44100, 48000, 32000};
  std::vector<size_t> lengths;
  for (size_t at = 0; at + 4 <= mp3.size();) {
    const uint8_t* h = &mp3[at];
    int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int rate = kRates[(h[2] >> 2) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    int kbps = (version == 3 ? kKbps1 : kKbps2)[h[2] >> 4];
    // Integer division drops the fraction before the padding bit adds a byte: MPEG-1 at 128 kbps
    // and 44100 Hz gives 144 * 128000 / 44100 = 417, or 418 padded.
    size_t len = size_t((version == 3 ? 144 : 72) * kbps * 1000 / rate + ((h[2] >> 1) & 1));
    // A bitrate index of 0 or 15 gives 0 kbps and so a length of 0 or 1; stopping below 4 also
    // keeps the walk from standing still. A last frame cut short is left out.
    if (h[0] != 0xFF || len < 4 || at + len > mp3.size()) break;
    lengths.push_back(len);
    at += len;
  }
  return lengths;
}

// The frames decoded by FFmpeg's floating-point decoder, each sample
// rounded to nearest and clipped to 16 bits by hand; maxMagnitude receives
// the largest decoded magnitude.
std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& mp3, float* maxMagnitude) {
  std::vector<int16_t> out;
  const AVCodec* codec = avcodec_find_decoder_by_name("mp3float");
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  *maxMagnitude = 0;
  if (!codec || avcodec_open2(ctx, codec, nullptr) < 0) return out;
  size_t at = 0;
  for (size_t len : FrameLengths(mp3)) {
    av_new_packet(pkt, int(len));
    std::memcpy(pkt->data, &mp3[at], len);
    at += len;
    avcodec_send_packet(ctx, pkt);
    av_packet_unref(pkt);
    while (avcodec_receive_frame(ctx, frame) == 0) {
      int ch = frame->ch_layout.nb_channels;
      for (int i = 0; i < frame->nb_samples; ++i) {
        for (int c = 0; c < ch; ++c) {
          // The samples are planar, one plane per channel, so looping over channels inside frames
          // interleaves them.
          float v = reinterpret_cast<const float*>(frame->extended_data[c])[i];
          *maxMagnitude = std::max(*maxMagnitude, std::fabs(v));
          // Clipping comes after scaling, while the value is still a long: 1.0 becomes 32768,
          // which would wrap to -32768 in 16 bits, and is held at 32767.
          out.push_back(int16_t(std::clamp(std::lrint(v * 32768.0f), -32768L, 32767L)));
        }
      }
      av_frame_unref(frame);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  return out;
}

TEST(Mp3FrameDecoder, frames_give_the_decoders_samples_interleaved_rounded_and_clipped_to_16_bits) {
  if (!sf::HaveMp3Encoder()) GTEST_SKIP() << "no MP3 encoder in this FFmpeg";
  const struct {
    uint16_t channels;
    uint32_t rate;
  } cases[] = {{2, 44100}, {1, 22050}, {2, 11025}};  // MPEG-1, MPEG-2, MPEG-2.5
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    // A full-scale square wave, whose decoded edges overshoot full scale,
    // with the channels apart (the right one inverted).
    std::vector<int16_t> pcm(size_t(c.rate) * c.channels);
    for (size_t i = 0; i < pcm.size() / c.channels; ++i) {
      int16_t v = (i / 50) % 2 ? 32767 : -32768;
      // -1 - v swaps 32767 and -32768 exactly, where plain negation of -32768 would not fit 16
      // bits.
      for (int ch = 0; ch < c.channels; ++ch) pcm[i * c.channels + ch] = ch ? int16_t(-1 - v) : v;
    }
    std::vector<uint8_t> mp3 = sf::EncodeMp3(pcm, c.channels, c.rate);
    ASSERT_FALSE(mp3.empty());
    float peak = 0;
    std::vector<int16_t> want = ReferenceDecode(mp3, &peak);
    ASSERT_FALSE(want.empty());
    EXPECT_GT(peak, 1.0f) << "the decoded sound reaches past full scale, so clipping is tried";

    // One decoder serves all frames of a case, since a layer III frame can draw on bits and
    // overlap kept from earlier ones.
    media::Mp3FrameDecoder decoder;
    std::vector<uint8_t> got;
    size_t at = 0;
    for (size_t len : FrameLengths(mp3)) {
      int channels = 0, rate = 0;
      ASSERT_TRUE(decoder.DecodeFrame(&mp3[at], len, &got, &channels, &rate));
      EXPECT_EQ(channels, c.channels);
      EXPECT_EQ(rate, int(c.rate));
      at += len;
    }
    ASSERT_EQ(got.size(), want.size() * 2);
    std::vector<int16_t> samples(want.size());
    std::memcpy(samples.data(), got.data(), got.size());
    size_t mismatch = std::mismatch(samples.begin(), samples.end(), want.begin()).first - samples.begin();
    EXPECT_EQ(mismatch, samples.size()) << "first different sample";
  }
}

TEST(Mp3FrameDecoder, a_refused_frame_leaves_the_output_as_it_was) {
  media::Mp3FrameDecoder decoder;
  std::vector<uint8_t> out = {1, 2, 3};
  // The first byte is not 0xFF, so there is no frame sync; the bytes not listed are zero.
  const uint8_t garbage[417] = {0x12, 0x34};
  int channels = -1, rate = -1;
  EXPECT_FALSE(decoder.DecodeFrame(garbage, sizeof garbage, &out, &channels, &rate));
  EXPECT_FALSE(decoder.DecodeFrame(nullptr, 0, &out, &channels, &rate));
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
