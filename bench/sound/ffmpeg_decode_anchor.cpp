/*
 * Decodes one audio file from start to end through FFmpeg and counts the 16-bit PCM bytes it
 * yields, keeping none of the samples. Open must succeed before Run, since it sets up the demuxer,
 * decoder and converter that Run drives. Each packet of the chosen stream goes to the decoder,
 * Drain takes the frames that come out, and Convert turns each into PCM and adds to the count. A
 * failed step ends the pass with -1.
 */
#include "bench/sound/ffmpeg_decode_anchor.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace bench {

namespace {

struct Decoding {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* convert = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> pcm;
  int streamIndex = -1;
  int outChannels = 0;
  long long bytes = 0;

  // Also runs after an Open that stopped halfway: these FFmpeg calls accept a pointer to null, so
  // members never set are harmless.
  ~Decoding() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&convert);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Open(const std::filesystem::path& file, int rate, int channels) {
    if (!packet || !frame || avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder || !(codec = avcodec_alloc_context3(decoder))) return false;
    if (avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) return false;
    // The codec parameters carry no time base, so the decoder is told here, before it opens, which
    // unit the packet timestamps use.
    codec->pkt_timebase = format->streams[stream]->time_base;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    streamIndex = stream;
    AVChannelLayout in{}, out{};
    // A stream may give only a channel count; the converter then gets the default layout for that
    // count.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in, codec->ch_layout.nb_channels);
    else
      av_channel_layout_copy(&in, &codec->ch_layout);
    if (channels > 0)
      av_channel_layout_default(&out, channels);
    else
      av_channel_layout_copy(&out, &in);
    outChannels = out.nb_channels;
    const int r = swr_alloc_set_opts2(&convert, &out, AV_SAMPLE_FMT_S16, rate > 0 ? rate : codec->sample_rate, &in,
                                      codec->sample_fmt, codec->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    return r == 0 && swr_init(convert) == 0;
  }

  // Converts n frames of in (null: the resampler's tail) into pcm.
  bool Convert(const uint8_t** in, int n) {
    const int room = swr_get_out_samples(convert, n);
    if (room < 0) return false;
    // The buffer is overwritten by each call. The extra byte keeps data() non-null even when room
    // is 0.
    pcm.resize(size_t(room) * outChannels * 2 + 1);
    uint8_t* out = pcm.data();
    const int got = swr_convert(convert, &out, room, in, n);
    if (got < 0) return false;
    // Counts frames actually written, not room: 1,024 stereo frames add 1024 * 2 * 2 = 4,096
    // bytes.
    bytes += (long long)got * outChannels * 2;
    return true;
  }

  // Converts every frame the decoder has ready.
  bool Drain() {
    while (true) {
      int got = avcodec_receive_frame(codec, frame);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      const bool ok = Convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      av_frame_unref(frame);
      if (!ok) return false;
    }
  }

  bool Run() {
    while (av_read_frame(format, packet) >= 0) {
      bool ours = packet->stream_index == streamIndex;
      int sent = ours ? avcodec_send_packet(codec, packet) : 0;
      av_packet_unref(packet);
      // A packet the decoder rejects as invalid data is skipped and the pass goes on; other errors
      // end it.
      if (sent < 0 && sent != AVERROR_INVALIDDATA) return false;
      if (ours && !Drain()) return false;
    }
    // The null packet marks the end of input, so the decoder releases the frames it still holds.
    if (avcodec_send_packet(codec, nullptr) < 0 || !Drain()) return false;
    // Flushes the converter until a call adds no bytes; starting from -1 guarantees at least one
    // call.
    for (long long before = -1; bytes != before;) {
      before = bytes;
      if (!Convert(nullptr, 0)) return false;
    }
    return true;
  }
};

}  // namespace

long long DecodeWithFfmpeg(const std::filesystem::path& file, int outRate, int outChannels) {
  Decoding d;
  if (!d.Open(file, outRate, outChannels) || !d.Run()) return -1;
  return d.bytes;
}

}  // namespace bench
