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
  long long bytes = 0;

  ~Decoding() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&convert);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool Open(const std::filesystem::path& file) {
    if (!packet || !frame || avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format, nullptr) < 0) return false;
    const AVCodec* decoder = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder || !(codec = avcodec_alloc_context3(decoder))) return false;
    if (avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) return false;
    codec->pkt_timebase = format->streams[stream]->time_base;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
    streamIndex = stream;
    return swr_alloc_set_opts2(&convert, &codec->ch_layout, AV_SAMPLE_FMT_S16, codec->sample_rate,
                               &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0, nullptr) == 0 &&
           swr_init(convert) == 0;
  }

  // Converts every frame the decoder has ready.
  bool Drain() {
    int channels = codec->ch_layout.nb_channels;
    while (true) {
      int got = avcodec_receive_frame(codec, frame);
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return false;
      pcm.resize(size_t(frame->nb_samples) * channels * 2);
      uint8_t* out = pcm.data();
      int n = swr_convert(convert, &out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                          frame->nb_samples);
      av_frame_unref(frame);
      if (n < 0) return false;
      bytes += (long long)n * channels * 2;
    }
  }

  bool Run() {
    while (av_read_frame(format, packet) >= 0) {
      bool ours = packet->stream_index == streamIndex;
      int sent = ours ? avcodec_send_packet(codec, packet) : 0;
      av_packet_unref(packet);
      if (sent < 0 && sent != AVERROR_INVALIDDATA) return false;
      if (ours && !Drain()) return false;
    }
    return avcodec_send_packet(codec, nullptr) >= 0 && Drain();
  }

};

}  // namespace

long long DecodeWithFfmpeg(const std::filesystem::path& file) {
  Decoding d;
  if (!d.Open(file) || !d.Run()) return -1;
  return d.bytes;
}

}  // namespace bench
