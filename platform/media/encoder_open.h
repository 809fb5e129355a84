#pragma once
// Opens an FFmpeg encoder for the movie's AVI: the one place where an encoder
// context is set up, its settings applied and opened, for pictures and for
// sound alike.
#include <string>

#include "platform/media/encoder_catalogue.h"
#include "platform/media/encoder_options.h"

struct AVCodecContext;
struct AVFrame;
struct SwsContext;

namespace media {

struct VideoEncoderSetup {
  int width = 0;
  int height = 0;
  int fpsNum = 30;  // frames per second as a fraction
  int fpsDen = 1;
  // Threads the encoder may use; 0: as many as it can.
  int threads = 0;
};

struct AudioEncoderSetup {
  int sampleRate = 48000;
  int channels = 2;
};

// The encoders used when no encoder is chosen: pictures as 24-bit bottom-up
// RGB (what AVI calls a DIB), sound as 16-bit PCM.
inline constexpr const char* kUncompressedVideoCodec = "rawvideo";
inline constexpr const char* kUncompressedAudioCodec = "pcm_s16le";

// An opened encoder of entry (null: the uncompressed one) with every option of
// entry set from values or its fallback; null with the reason in *error when
// the encoder is missing or refuses the set-up. The caller frees it with
// avcodec_free_context.
AVCodecContext* OpenVideoEncoder(const EncoderEntry* entry, const VideoEncoderSetup& setup,
                                 const EncoderOptionValues& values, std::string* error);
// A scaler from pictures of width x height in the pixel format `from` (an
// AVPixelFormat) to the opened video encoder's pictures and colours, JPEG's
// full range included; null when it cannot be made. Freed with
// sws_freeContext.
SwsContext* MakeEncoderScaler(int width, int height, int from, const AVCodecContext* encoder);
// Gives the picture the encoder's fixed quality (the "qscale" option), which
// an encoder at a fixed quality reads from each picture it is sent; a picture
// for any other encoder is left as it is.
void SetFixedQuality(const AVCodecContext* encoder, AVFrame* picture);

AVCodecContext* OpenAudioEncoder(const EncoderEntry* entry, const AudioEncoderSetup& setup,
                                 const EncoderOptionValues& values, std::string* error);

}  // namespace media
