#include "platform/media/ffmpeg_audio_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/media/ffmpeg_allocation_cap.h"

namespace media {
namespace {

// The shared object of a library by its major version, the one its headers
// (and so this program's calls) were written for.
void* OpenLibrary(const char* name, int major) {
  const std::string file = "lib" + std::string(name) + ".so." + std::to_string(major);
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) std::fprintf(stderr, "MP3 and Ogg Vorbis decoding is not available: %s\n", dlerror());
  return handle;
}

template <typename F>
bool Find(void* library, const char* symbol, F* out) {
  *out = reinterpret_cast<F>(dlsym(library, symbol));
  if (!*out) std::fprintf(stderr, "MP3 and Ogg Vorbis decoding is not available: FFmpeg has no %s\n", symbol);
  return *out != nullptr;
}

bool Load(FfmpegAudioFunctions* f) {
  // avutil first: the other two need it, and the frame functions live there.
  void* util = OpenLibrary("avutil", LIBAVUTIL_VERSION_MAJOR);
  void* codec = util ? OpenLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR) : nullptr;
  void* resample = codec ? OpenLibrary("swresample", LIBSWRESAMPLE_VERSION_MAJOR) : nullptr;
  if (!resample) return false;
  // The cap on FFmpeg's allocations (it lives in avutil, one for the process).
  decltype(&::av_max_alloc) setMaxAlloc = nullptr;
  if (!Find(util, "av_max_alloc", &setMaxAlloc)) return false;
  CapFfmpegAllocations(setMaxAlloc);
  return Find(codec, "avcodec_find_decoder", &f->findDecoder) &&
         Find(codec, "avcodec_find_decoder_by_name", &f->findDecoderByName) &&
         Find(codec, "avcodec_alloc_context3", &f->allocContext) &&
         Find(codec, "avcodec_free_context", &f->freeContext) && Find(codec, "avcodec_open2", &f->open) &&
         Find(codec, "avcodec_send_packet", &f->sendPacket) &&
         Find(codec, "avcodec_receive_frame", &f->receiveFrame) &&
         Find(codec, "avcodec_flush_buffers", &f->flushBuffers) && Find(codec, "av_packet_alloc", &f->packetAlloc) &&
         Find(codec, "av_packet_free", &f->packetFree) && Find(codec, "av_packet_unref", &f->packetUnref) &&
         Find(codec, "av_new_packet", &f->newPacket) && Find(util, "av_frame_alloc", &f->frameAlloc) &&
         Find(util, "av_frame_free", &f->frameFree) && Find(util, "av_frame_unref", &f->frameUnref) &&
         Find(util, "av_mallocz", &f->mallocz) &&
         Find(resample, "swr_alloc_set_opts2", &f->swrAllocSetOpts) && Find(resample, "swr_init", &f->swrInit) &&
         Find(resample, "swr_convert", &f->swrConvert) && Find(resample, "swr_free", &f->swrFree);
}

}  // namespace

const FfmpegAudioFunctions* FfmpegAudio() {
  static FfmpegAudioFunctions functions;
  static bool loaded = false;
  static std::once_flag once;
  // The libraries stay loaded for the rest of the process.
  std::call_once(once, [] { loaded = Load(&functions); });
  return loaded ? &functions : nullptr;
}

}  // namespace media
