/*
 * Encodes interleaved 16-bit samples in memory, to Ogg Vorbis through libvorbis and libogg, or to
 * MP3 through FFmpeg. Both encoders take the input in blocks, split it into one plane per channel,
 * and collect whatever output is ready after each block. Both then signal the end of input, so
 * that the data still held inside the encoder comes out too.
 */
#include "tools/mkdata/sound/audio_encoders.h"

#include <vorbis/vorbisenc.h>

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace mkdata {

namespace {

// A page's header and body are separate buffers owned by libogg, so they are copied out before the
// next page is asked for.
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>* out) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeOggVorbis(const std::vector<std::int16_t>& samples, int channels, int rate, int serial, float quality,
                     std::vector<std::uint8_t>* out, std::string* error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    // Only info exists at this point, so it alone is cleared; out keeps its old contents.
    vorbis_info_clear(&info);
    *error = "the Vorbis encoder refuses the format";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", "Tevora sample loop");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // Flushing forces the three header packets out now, so the audio begins on a fresh page, as
  // Vorbis in Ogg requires.
  out->clear();
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  const size_t frames = samples.size() / size_t(channels);
  constexpr size_t kChunk = 1024;
  bool ended = false;
  // Runs until the page marked as end of stream has been written, not just until the samples run
  // out.
  for (size_t at = 0; !ended;) {
    const size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input has ended.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(n));
      // Scales to floats from -1 up to just under 1: -32768 becomes -1 and 16384 becomes 0.5.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = float(samples[(at + i) * size_t(channels) + size_t(c)]) / 32768.0f;
      vorbis_analysis_wrote(&dsp, int(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(page, out);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // Taken down in reverse order of setup, with info last because the analysis state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

bool EncodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate, int bitRate,
               std::vector<std::uint8_t>* out, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
  if (!codec) {
    *error = "FFmpeg has no MP3 encoder here";
    return false;
  }
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = ctx && frame && packet;
  if (ok) {
    // Planar 16-bit samples: each channel has its own plane, filled separately below.
    ctx->sample_fmt = AV_SAMPLE_FMT_S16P;
    ctx->sample_rate = rate;
    ctx->bit_rate = bitRate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    // Bit-exact output: no encoder-version dependent extras in the stream.
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    ok = avcodec_open2(ctx, codec, nullptr) >= 0;
    if (!ok) *error = "the MP3 encoder refuses the format";
  }
  out->clear();
  auto drain = [&]() {
    // A negative result ends the loop; the encoder gives one when it wants more input or is
    // finished.
    while (avcodec_receive_packet(ctx, packet) >= 0) {
      out->insert(out->end(), packet->data, packet->data + packet->size);
      av_packet_unref(packet);
    }
  };
  if (ok) {
    // Known only once the codec is open.
    const int frameSize = ctx->frame_size;
    const size_t frames = samples.size() / size_t(channels);
    for (size_t at = 0; ok && at < frames; at += size_t(frameSize)) {
      // The last frame is padded with silence: with a frame size of 1152, 3000 samples per channel
      // go in as 1152, 1152 and 696 plus 456 zeros.
      const int n = int(std::min(size_t(frameSize), frames - at));
      // Set on every pass, because av_frame_unref below resets the fields along with the buffer.
      frame->nb_samples = frameSize;
      frame->format = ctx->sample_fmt;
      av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
      frame->sample_rate = rate;
      ok = av_frame_get_buffer(frame, 0) >= 0 && av_frame_make_writable(frame) >= 0;
      if (!ok) break;
      for (int c = 0; c < channels; ++c) {
        auto* plane = reinterpret_cast<std::int16_t*>(frame->data[c]);
        for (int i = 0; i < frameSize; ++i)
          plane[i] = i < n ? samples[(at + size_t(i)) * size_t(channels) + size_t(c)] : 0;
      }
      ok = avcodec_send_frame(ctx, frame) >= 0;
      av_frame_unref(frame);
      drain();
    }
    if (ok) {
      // A null frame starts the flush, and the drain then fetches the delayed packets.
      avcodec_send_frame(ctx, nullptr);
      drain();
    }
    if (!ok) *error = "MP3 encoding failed";
  }
  // The free calls accept null, so this one exit also serves when an allocation failed.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return ok && !out->empty();
}

}  // namespace mkdata
