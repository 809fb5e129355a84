/*
 * Opens video and audio encoders through one shared routine, OpenEncoder, and prepares pictures
 * for them. The video and audio functions each pass a setup callback that fills in the format
 * fields; OpenEncoder then applies the catalogue options, opens the codec and frees the context if
 * a step fails. MakeEncoderScaler and SetFixedQuality work on an encoder opened this way, reading
 * the pixel format, flags and quality stored in its context.
 */
#include "platform/media/encoder_open.h"

#include <cstdlib>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "platform/media/ffmpeg_allocation_cap.h"

namespace media {
namespace {

// Lets callers pass null when they do not want the reason.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Allocates the context of the named encoder, lets setup fill the stream's
// parameters, applies the entry's options and opens it.
AVCodecContext* OpenEncoder(const char* codecName, const EncoderEntry* entry, const EncoderOptionValues& values,
                            const std::function<bool(AVCodecContext*, const AVCodec*)>& setup, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
  if (!codec) {
    SetError(error, std::string("no encoder ") + codecName);
    return nullptr;
  }
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx) {
    SetError(error, "out of memory");
    return nullptr;
  }
  // Runs before the open because avcodec_open2 reads the format, size and rate from the context.
  if (!setup(ctx, codec)) {
    SetError(error, std::string(codecName) + " does not take this format");
    avcodec_free_context(&ctx);
    return nullptr;
  }
  AVDictionary* dict = nullptr;
  if (entry) {
    // Goes through the entry's options, not the given values, so an option nobody chose is still
    // set to its fallback and a value for an unlisted key is ignored.
    for (const EncoderOption& option : entry->options) {
      const std::string value = EncoderOptionValue(values, option);
      if (std::string_view(option.key) == "qscale") {
        // Fixed quality: the encoders read it as a lambda, not a bit rate.
        ctx->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg's lambda scale has 118 units per quality step, so quality 3 becomes 354.
        ctx->global_quality = FF_QP2LAMBDA * std::atoi(value.c_str());
      } else {
        av_dict_set(&dict, option.key, value.c_str(), 0);
      }
    }
  }
  int r = 0;
  {
    // FFmpeg's allocation limit is global to the process. The inner block ends the scope right
    // after the open, so the encoder limit does not stay in force longer than this call needs.
    const EncoderAllocations wide(av_max_alloc);
    r = avcodec_open2(ctx, codec, &dict);
  }
  // Freed before the result is looked at, so both outcomes release it; the open leaves in it the
  // options it did not use.
  av_dict_free(&dict);
  if (r < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(r, text, sizeof text);
    SetError(error, std::string(codecName) + " cannot be opened: " + text);
    avcodec_free_context(&ctx);
    return nullptr;
  }
  return ctx;
}

// The scaler takes JPEG's full-range formats as their plain twins with the
// range set; asked for them directly it warns and builds itself anew per call.
AVPixelFormat PlainTwin(AVPixelFormat f, bool* fullRange) {
  *fullRange = true;
  // A yuvj420p encoder, such as the catalogue's mjpeg, gives yuv420p with fullRange true. Any
  // other format comes back unchanged with fullRange false.
  switch (f) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    default: *fullRange = false; return f;
  }
}

// A null list counts as empty. AV_PIX_FMT_NONE is never found, since it is the end mark, so an
// entry without a wanted format falls through to the best match.
bool Contains(const AVPixelFormat* list, AVPixelFormat f) {
  for (; list && *list != AV_PIX_FMT_NONE; ++list)
    if (*list == f) return true;
  return false;
}

}  // namespace

AVCodecContext* OpenVideoEncoder(const EncoderEntry* entry, const VideoEncoderSetup& setup,
                                 const EncoderOptionValues& values, std::string* error) {
  const char* name = entry ? entry->codecName : kUncompressedVideoCodec;
  return OpenEncoder(
      name, entry, values,
      [&](AVCodecContext* ctx, const AVCodec* codec) {
        // Stays in force when there is no entry: uncompressed video is stored as BGR24.
        AVPixelFormat format = AV_PIX_FMT_BGR24;
        if (entry) {
          const AVPixelFormat wanted = entry->pixelFormat ? av_get_pix_fmt(entry->pixelFormat) : AV_PIX_FMT_NONE;
          format = Contains(codec->pix_fmts, wanted)
                       ? wanted
                       : avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
        }
        // Zero or negative rates must be refused here, as both numbers serve as a denominator
        // below.
        if (format == AV_PIX_FMT_NONE || setup.width <= 0 || setup.height <= 0 || setup.fpsNum <= 0 ||
            setup.fpsDen <= 0)
          return false;
        ctx->pix_fmt = format;
        ctx->width = setup.width;
        ctx->height = setup.height;
        // One tick is one frame: 30000/1001 frames per second gives a time base of 1001/30000, so
        // picture times can simply count frames.
        ctx->time_base = AVRational{setup.fpsDen, setup.fpsNum};
        ctx->framerate = AVRational{setup.fpsNum, setup.fpsDen};
        ctx->thread_count = setup.threads;
        return true;
      },
      error);
}

// The flag is set in OpenEncoder for entries with a "qscale" option. The quality is already in
// lambda units there and must not be scaled again.
void SetFixedQuality(const AVCodecContext* encoder, AVFrame* picture) {
  if (encoder && picture && (encoder->flags & AV_CODEC_FLAG_QSCALE)) picture->quality = encoder->global_quality;
}

SwsContext* MakeEncoderScaler(int width, int height, int from, const AVCodecContext* encoder) {
  bool fullRange = false;
  const AVPixelFormat to = PlainTwin(encoder->pix_fmt, &fullRange);
  // The source size may differ from the encoder's; the pictures are then resized as well as
  // converted.
  SwsContext* sws = sws_getContext(width, height, AVPixelFormat(from), encoder->width, encoder->height, to, SWS_BICUBIC,
                                   nullptr, nullptr, nullptr);
  if (sws && fullRange) {
    // JPEG colours use the BT.601 matrix. The two ones after the coefficients mark source and
    // target as full range; 0 and 1 << 16 leave brightness, contrast and saturation unchanged, the
    // latter being 1.0 in 16.16 fixed point.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(sws, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
  }
  return sws;
}

AVCodecContext* OpenAudioEncoder(const EncoderEntry* entry, const AudioEncoderSetup& setup,
                                 const EncoderOptionValues& values, std::string* error) {
  const char* name = entry ? entry->codecName : kUncompressedAudioCodec;
  return OpenEncoder(
      name, entry, values,
      [&](AVCodecContext* ctx, const AVCodec* codec) {
        AVSampleFormat format = AV_SAMPLE_FMT_NONE;
        // Takes the first format listed unless interleaved 16-bit is also there: a list of FLTP,
        // S16 gives S16, while FLTP, S16P gives FLTP because the planar form does not match. The
        // caller must feed samples in the format found in the opened context.
        for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
          if (format == AV_SAMPLE_FMT_NONE || *f == AV_SAMPLE_FMT_S16) format = *f;
        }
        if (format == AV_SAMPLE_FMT_NONE) return false;
        // A null list means the encoder names no fixed rates, so the rate is left for the open to
        // judge. The list ends with 0.
        if (codec->supported_samplerates) {
          bool rateOk = false;
          for (const int* r = codec->supported_samplerates; *r; ++r) rateOk |= *r == setup.sampleRate;
          if (!rateOk) return false;
        }
        ctx->sample_fmt = format;
        ctx->sample_rate = setup.sampleRate;
        av_channel_layout_default(&ctx->ch_layout, setup.channels);
        // One tick is one sample, so sound times count samples.
        ctx->time_base = AVRational{1, setup.sampleRate};
        return true;
      },
      error);
}

}  // namespace media
