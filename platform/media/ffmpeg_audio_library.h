// FFmpeg's audio decoding functions, loaded from its libraries when a sound
// first needs them rather than when the program starts: a program that never
// decodes an MP3 or an Ogg Vorbis sound (Pindle, Ostra) does not load FFmpeg's codec library and the
// several dozen codec libraries behind it, which cost a start a few tens of
// milliseconds.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

namespace media {

struct FfmpegAudioFunctions {
  decltype(&::avcodec_find_decoder) findDecoder;
  decltype(&::avcodec_find_decoder_by_name) findDecoderByName;
  decltype(&::avcodec_alloc_context3) allocContext;
  decltype(&::avcodec_free_context) freeContext;
  decltype(&::avcodec_open2) open;
  decltype(&::avcodec_send_packet) sendPacket;
  decltype(&::avcodec_receive_frame) receiveFrame;
  decltype(&::avcodec_flush_buffers) flushBuffers;
  decltype(&::av_packet_alloc) packetAlloc;
  decltype(&::av_packet_free) packetFree;
  decltype(&::av_packet_unref) packetUnref;
  decltype(&::av_new_packet) newPacket;
  decltype(&::av_frame_alloc) frameAlloc;
  decltype(&::av_frame_free) frameFree;
  decltype(&::av_frame_unref) frameUnref;
  decltype(&::av_mallocz) mallocz;
  decltype(&::swr_alloc_set_opts2) swrAllocSetOpts;
  decltype(&::swr_init) swrInit;
  decltype(&::swr_convert) swrConvert;
  decltype(&::swr_free) swrFree;
};

// The functions, loaded once (thread-safe) from the library versions the
// program was built against; nullptr when a library or a function is missing,
// which leaves MP3 and Ogg Vorbis sounds undecodable rather than the program unable to start.
const FfmpegAudioFunctions* FfmpegAudio();

}  // namespace media
