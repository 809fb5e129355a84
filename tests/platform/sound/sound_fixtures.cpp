/*
 * Makes sound files in memory for tests, writing RIFF and MP3 tag bytes by hand and leaving the
 * Vorbis and MP3 encoding to libvorbis and libavcodec. Samples start in Tone16; Tone8 or Bytes
 * turns them into the byte data Wav wraps, while EncodeOgg and EncodeMp3 take the 16-bit samples
 * directly. A finished Ogg image can then pass through ShiftOggGranules or SetOggGranules, which
 * share one page walker. No state is kept between calls, and an encoder that can't be set up gives
 * an empty vector.
 */
#include "tests/platform/sound/sound_fixtures.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace soundfixtures {
namespace {

// Low byte first whatever the host's byte order, as RIFF needs; Put32 builds on it, so 0x12345678
// comes out as 78 56 34 12.
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, uint16_t(x));
  Put16(v, uint16_t(x >> 16));
}
// The size field holds the body's length without the pad byte: a 17-byte body is stored with size
// 17 but takes 18 bytes, so that the next chunk starts at an even offset.
void Chunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
  v.insert(v.end(), id, id + 4);
  Put32(v, uint32_t(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}

}  // namespace

std::vector<int16_t> Tone16(uint16_t channels, uint32_t rate, uint32_t frames, float hz) {
  std::vector<int16_t> v(size_t(frames) * channels);
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) {
      double t = double(i) / rate;
      // Channel c sounds at (c + 1) times hz, so swapped channels differ. The sine stays within
      // 12000 and the ramp runs from -1000 to 999, so the sum stays within 13000 and never
      // overflows 16 bits.
      double s = 12000.0 * std::sin(2 * M_PI * hz * (c + 1) * t) + double(i % 2000) - 1000.0;
      v[size_t(i) * channels + c] = int16_t(std::lround(s));
    }
  }
  return v;
}

std::vector<uint8_t> Tone8(uint16_t channels, uint32_t rate, uint32_t frames) {
  std::vector<int16_t> t = Tone16(channels, rate, frames);
  std::vector<uint8_t> v(t.size());
  // Keeps the high byte and moves silence to 128: -13000 becomes -51, then 77.
  for (size_t i = 0; i < t.size(); ++i) v[i] = uint8_t((t[i] >> 8) + 128);
  return v;
}

std::vector<uint8_t> Bytes(const std::vector<int16_t>& pcm) {
  std::vector<uint8_t> v;
  v.reserve(pcm.size() * 2);
  for (int16_t s : pcm) Put16(v, uint16_t(s));
  return v;
}

std::vector<uint8_t> Wav(const snd::WaveFormat& f, const std::vector<uint8_t>& data, const WavLayout& layout) {
  std::vector<uint8_t> chunks;
  if (layout.factBeforeFmt) Chunk(chunks, "fact", {0x10, 0, 0, 0});
  std::vector<uint8_t> fmt;
  // In the extensible form the real format tag moves into the GUID written further down.
  Put16(fmt, layout.extensible ? 0xFFFE : layout.formatTag);
  Put16(fmt, f.channels);
  Put32(fmt, f.samplesPerSec);
  Put32(fmt, f.avgBytesPerSec);
  Put16(fmt, f.blockAlign);
  Put16(fmt, f.bitsPerSample);
  if (layout.extensible) {
    // Bytes that follow this field: 2 of valid bits, 4 of mask and 16 of GUID.
    Put16(fmt, 22);
    Put16(fmt, layout.validBits ? layout.validBits : f.bitsPerSample);
    Put32(fmt, layout.channelMask);
    Put16(fmt, layout.formatTag);
    fmt.insert(fmt.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    // Can only shorten the chunk, which is 40 bytes here; the 22 written above stays even when the
    // extension is cut.
    fmt.resize(std::min<size_t>(fmt.size(), layout.extensibleBytes));
  } else if (layout.fmtSize >= 18) {
    // An empty extension: the chunk becomes 18 bytes for any fmtSize from 18 up.
    Put16(fmt, 0);
  }
  Chunk(chunks, "fmt ", fmt);
  if (layout.listBeforeData) {
    // 17 bytes, an odd length, so Chunk puts a pad byte between this and the data chunk.
    std::vector<uint8_t> list = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 5, 0, 0, 0, 'T', 'o', 'n', 'e', 0};
    Chunk(chunks, "LIST", list);
  }
  Chunk(chunks, "data", data);
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  // Counts "WAVE" and the chunks but not the 8 bytes of "RIFF" and this field. A 16-byte fmt and
  // 4000 data bytes give 24 + 4008 + 4 = 4036.
  Put32(v, uint32_t(chunks.size() + 4));
  v.insert(v.end(), {'W', 'A', 'V', 'E'});
  v.insert(v.end(), chunks.begin(), chunks.end());
  return v;
}

namespace {

// Gives each page of the file that ends a packet (granule position above 0)
// the granule position change(index among them, granule) returns, and makes
// its checksum again.
template <typename Change>
std::vector<uint8_t> ChangeOggGranules(std::vector<uint8_t> ogg, Change change) {
  size_t index = 0;
  // Pages lie back to back. Each has a 27-byte header whose last byte counts the lacing values
  // after it, and their sum is the body length: values 255 and 10 mean a 29-byte header and a
  // 265-byte body.
  for (size_t at = 0; at + 27 <= ogg.size();) {
    ogg_page page;
    page.header = ogg.data() + at;
    page.header_len = 27 + ogg[at + 26];
    page.body = page.header + page.header_len;
    page.body_len = 0;
    for (int i = 0; i < ogg[at + 26]; ++i) page.body_len += ogg[at + 27 + size_t(i)];
    const int64_t granule = ogg_page_granulepos(&page);
    // Header pages carry 0 and a page on which no packet ends carries -1; neither is changed or
    // uses up an index.
    if (granule > 0) {
      const uint64_t moved = uint64_t(change(index++, granule));
      for (int i = 0; i < 8; ++i) ogg[at + 6 + size_t(i)] = uint8_t(moved >> (8 * i));
      // The checksum covers the header, so it has to follow the new granule bytes; libogg drops a
      // page whose checksum is wrong. The page points into the vector, so this writes in place.
      ogg_page_checksum_set(&page);
    }
    at += size_t(page.header_len + page.body_len);
  }
  return ogg;
}

}  // namespace

std::vector<uint8_t> ShiftOggGranules(std::vector<uint8_t> ogg, int64_t delta) {
  return ChangeOggGranules(std::move(ogg), [delta](size_t, int64_t granule) { return granule + delta; });
}

std::vector<uint8_t> SetOggGranules(std::vector<uint8_t> ogg, const std::vector<int64_t>& granules) {
  return ChangeOggGranules(std::move(ogg), [&granules](size_t index, int64_t granule) {
    // {-1, 5000} leaves the first such page alone, moves the second to 5000 and keeps all later
    // ones.
    return index < granules.size() && granules[index] >= 0 ? granules[index] : granule;
  });
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& pcm, uint16_t channels, uint32_t rate, uint32_t serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, long(rate), 0.6f) != 0) return out;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, int(serial));  // fixed serial: the same input gives the same file
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  // The headers go in first and in this order. The flush below closes their last page, because
  // Vorbis audio has to start on a fresh page.
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page page;
  auto emit = [&](ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page)) emit(page);
  // Moves whatever is ready from analysis through bitrate management into packets and pages.
  // Pageout hands over only pages that are full enough, so the rest waits for the final flush.
  auto pump = [&]() {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page)) emit(page);
      }
    }
  };
  size_t frames = pcm.size() / channels;
  const size_t kBlock = 1024;
  for (size_t at = 0; at < frames; at += kBlock) {
    // 2500 frames go in as 1024, 1024 and 452.
    size_t n = std::min(kBlock, frames - at);
    float** buf = vorbis_analysis_buffer(&vd, int(n));
    for (size_t i = 0; i < n; ++i)
      for (uint16_t c = 0; c < channels; ++c) buf[c][i] = pcm[(at + i) * channels + c] / 32768.0f;
    vorbis_analysis_wrote(&vd, int(n));
    pump();
  }
  // Zero frames tells libvorbis the input has ended; the pump after it fetches the remaining
  // blocks, without which the end of the sound would be missing.
  vorbis_analysis_wrote(&vd, 0);
  pump();
  while (ogg_stream_flush(&os, &page)) emit(page);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

bool HaveMp3Encoder() { return avcodec_find_encoder_by_name("libmp3lame") != nullptr; }

std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& pcm, uint16_t channels, uint32_t rate, int bitRate,
                               int* encoderDelay) {
  std::vector<uint8_t> out;
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  if (!codec) return out;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->sample_rate = int(rate);
  av_channel_layout_default(&ctx->ch_layout, channels);
  ctx->bit_rate = bitRate;
  ctx->sample_fmt = AV_SAMPLE_FMT_S16P;
  // Tries planar 16-bit samples first, then planar float; the copy loop below follows whichever
  // format opened.
  if (avcodec_open2(ctx, codec, nullptr) < 0) {
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
      avcodec_free_context(&ctx);
      return out;
    }
  }
  // FFmpeg counts the decoder's delay into the padding it reports.
  if (encoderDelay) *encoderDelay = ctx->initial_padding - 529;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  size_t frames = pcm.size() / channels;
  int per = ctx->frame_size;
  // Stops when the encoder wants more input, has finished or reports an error.
  auto drain = [&]() {
    while (avcodec_receive_packet(ctx, pkt) == 0) {
      out.insert(out.end(), pkt->data, pkt->data + pkt->size);
      av_packet_unref(pkt);
    }
  };
  for (size_t at = 0; at < frames; at += size_t(per)) {
    int n = int(std::min<size_t>(size_t(per), frames - at));
    // The sample count, format and layout must be set before av_frame_get_buffer, which sizes the
    // planes from them; the unref after sending clears them, so each pass sets them again.
    frame->nb_samples = n;
    frame->format = ctx->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
    frame->sample_rate = ctx->sample_rate;
    av_frame_get_buffer(frame, 0);
    for (int i = 0; i < n; ++i) {
      for (int c = 0; c < channels; ++c) {
        int16_t s = pcm[(at + i) * channels + c];
        if (ctx->sample_fmt == AV_SAMPLE_FMT_S16P) reinterpret_cast<int16_t*>(frame->data[c])[i] = s;
        else reinterpret_cast<float*>(frame->data[c])[i] = s / 32768.0f;
      }
    }
    avcodec_send_frame(ctx, frame);
    av_frame_unref(frame);
    drain();
  }
  // A null frame starts the flush, so the drain after it collects the packets the encoder still
  // held back.
  avcodec_send_frame(ctx, nullptr);
  drain();
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return out;
}

std::vector<uint8_t> Mp3TagFrame(const uint8_t header[4], uint32_t frames, uint32_t bytes, const char* encoder,
                                 uint32_t delay, uint32_t padding) {
  static const uint16_t kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const uint32_t kRates[4] = {44100, 48000, 32000, 0};
  uint8_t h[4] = {header[0], header[1], uint8_t(header[2] & ~0x02), header[3]};  // no padding byte
  uint32_t rate = kRates[(h[2] >> 2) & 3];
  std::vector<uint8_t> f;
  if (rate == 0 || ((h[1] >> 3) & 3) != 3) return f;  // MPEG-1 only
  // 128 kbit/s at 44100 Hz gives 18432000 / 44100 = 417 bytes, rounded down; the padding bit is
  // cleared above to agree with this length.
  f.assign(144000u * kKbps[h[2] >> 4] / rate, 0);
  std::copy(h, h + 4, f.begin());
  // The tag sits after the side information, 17 bytes for mono (mode 3) and 32 otherwise, so at
  // offset 21 or 36.
  size_t at = 4 + ((h[3] >> 6) == 3 ? 17 : 32);
  // High byte first, unlike Put32.
  auto put32 = [&](size_t p, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[p + i] = uint8_t(v >> (24 - 8 * i));
  };
  std::memcpy(&f[at], "Info", 4);
  put32(at + 4, 3);  // frame and byte counts present
  put32(at + 8, frames);
  put32(at + 12, bytes);
  if (encoder) {
    size_t lame = at + 16;
    std::memcpy(&f[lame], encoder, std::min<size_t>(std::strlen(encoder), 9));
    // Two 12-bit values share three bytes: delay 576 and padding 1000 give 24 03 E8 in hex.
    // Neither may exceed 4095.
    f[lame + 21] = uint8_t(delay >> 4);
    f[lame + 22] = uint8_t((delay & 15) << 4 | (padding >> 8));
    f[lame + 23] = uint8_t(padding);
  }
  return f;
}

}  // namespace soundfixtures
