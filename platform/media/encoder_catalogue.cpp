/*
 * Holds the fixed tables of video and audio encoders with their options, and answers lookups in
 * them. A lookup by kind picks the table, then AviTakes asks the linked FFmpeg whether it has the
 * encoder and whether the AVI muxer accepts its codec. The results point into the static tables,
 * so they stay valid while the program runs and the caller frees nothing.
 */
#include "platform/media/encoder_catalogue.h"

#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {
namespace {

// Fixed quality 1 (best) .. 31; 3 looks close to the source at movie sizes.
constexpr EncoderOption kQuality{"qscale", "画質 (1 = 最高)", 1, 31, 3};
constexpr EncoderOption kKeyInterval{"g", "キーフレーム間隔 (フレーム)", 1, 600, 12};

// An entry keeps a span of its options and not a copy, so these arrays need static storage to
// outlive the entries.
constexpr std::array kMpeg4Options{kQuality, kKeyInterval};
constexpr std::array kMjpegOptions{kQuality};
// The three zeros are the integer range, which is not looked at for a choice option. With no
// fallback choice given, the first one, "left", applies.
constexpr std::array kHuffyuvOptions{EncoderOption{"pred", "予測方式", 0, 0, 0, "left|plane|median"}};
constexpr std::array kUtvideoOptions{EncoderOption{"pred", "予測方式", 0, 0, 0, "left|none|gradient|median"}};
constexpr std::array kFfv1Options{EncoderOption{"slices", "スライス数", 0, 64, 0}};
// The key interval is spelled out here instead of sharing kKeyInterval because its fallback
// differs: 250 frames, not 12.
constexpr std::array kX264Options{
    EncoderOption{"preset", "プリセット", 0, 0, 0, "ultrafast|superfast|veryfast|faster|fast|medium|slow|slower|veryslow",
                  "medium"},
    EncoderOption{"crf", "画質 (0 = 可逆, 51 = 最低)", 0, 51, 23}, EncoderOption{"g", "キーフレーム間隔 (フレーム)", 1, 600, 250}};
// Bit rates from the lowest up; 192 kbit/s unless chosen.
constexpr std::array kMp3Options{
    EncoderOption{"b", "ビットレート (bit/s)", 0, 0, 0, "64000|96000|128000|160000|192000|256000|320000", "192000"}};
// The fallback must be named, as the first choice, 128000, would apply otherwise.
constexpr std::array kMp2Options{
    EncoderOption{"b", "ビットレート (bit/s)", 0, 0, 0, "128000|160000|192000|224000|256000|320000|384000", "192000"}};
constexpr std::array kAc3Options{
    EncoderOption{"b", "ビットレート (bit/s)", 0, 0, 0, "128000|160000|192000|224000|256000|384000|448000", "192000"}};

// The order is the order of the lists. The names must stay as they are: the
// movie settings of earlier runs refer to them.
const std::array kVideo{
    EncoderEntry{"mpeg4", "MPEG-4 Visual", EncoderKind::kVideo, "yuv420p", kMpeg4Options},
    EncoderEntry{"msmpeg4v2", "Microsoft MPEG-4 v2", EncoderKind::kVideo, "yuv420p", kMpeg4Options},
    EncoderEntry{"mjpeg", "Motion JPEG", EncoderKind::kVideo, "yuvj420p", kMjpegOptions},
    EncoderEntry{"huffyuv", "HuffYUV Lossless", EncoderKind::kVideo, nullptr, kHuffyuvOptions},
    EncoderEntry{"ffvhuff", "FFmpeg HuffYUV Lossless", EncoderKind::kVideo, nullptr, kHuffyuvOptions},
    EncoderEntry{"ffv1", "FFV1 Lossless", EncoderKind::kVideo, nullptr, kFfv1Options},
    EncoderEntry{"utvideo", "Ut Video Lossless", EncoderKind::kVideo, nullptr, kUtvideoOptions},
    EncoderEntry{"zmbv", "Zip Motion Blocks Video", EncoderKind::kVideo, "bgr0", {}},
    EncoderEntry{"libx264", "H.264 (x264)", EncoderKind::kVideo, "yuv420p", kX264Options},
};

// An empty option list means that the opener passes no settings to the encoder. The null pixel
// format has no effect for sound, where the opener picks a sample format instead.
const std::array kAudio{
    EncoderEntry{"libmp3lame", "MPEG Layer-3 (LAME)", EncoderKind::kAudio, nullptr, kMp3Options},
    EncoderEntry{"mp2", "MPEG Layer-2", EncoderKind::kAudio, nullptr, kMp2Options},
    EncoderEntry{"ac3", "Dolby AC-3", EncoderKind::kAudio, nullptr, kAc3Options},
    EncoderEntry{"adpcm_ms", "Microsoft ADPCM", EncoderKind::kAudio, nullptr, {}},
    EncoderEntry{"pcm_mulaw", "CCITT u-Law", EncoderKind::kAudio, nullptr, {}},
    EncoderEntry{"pcm_alaw", "CCITT A-Law", EncoderKind::kAudio, nullptr, {}},
};

// The query answers 1 for yes, 0 for no and a negative error when the muxer cannot tell, so the
// comparison with 1 also turns away the unknown case. A missing encoder or muxer gives false
// before the query is made.
bool AviTakes(const EncoderEntry& e) {
  const AVCodec* codec = avcodec_find_encoder_by_name(e.codecName);
  const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
  return codec && avi && avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) == 1;
}

}  // namespace

std::span<const EncoderEntry> EncoderCandidates(EncoderKind kind) {
  if (kind == EncoderKind::kVideo) return kVideo;
  return kAudio;
}

std::vector<const EncoderEntry*> AvailableEncoders(EncoderKind kind) {
  std::vector<const EncoderEntry*> out;
  // The loop variable must stay a reference: the addresses collected here are those of the table's
  // elements, not of a local copy.
  for (const EncoderEntry& e : EncoderCandidates(kind))
    if (AviTakes(e)) out.push_back(&e);
  return out;
}

// Compares names first, so FFmpeg is asked about the matching entry alone. A listed name whose
// encoder is unavailable gives null, the same as an unknown name.
const EncoderEntry* FindEncoder(EncoderKind kind, std::string_view displayName) {
  for (const EncoderEntry& e : EncoderCandidates(kind))
    if (displayName == e.displayName) return AviTakes(e) ? &e : nullptr;
  return nullptr;
}

// ParseEncoderOptions uses this as its filter: a key that is not found here is dropped from the
// saved settings.
const EncoderOption* FindEncoderOption(const EncoderEntry& entry, std::string_view key) {
  for (const EncoderOption& o : entry.options)
    if (key == o.key) return &o;
  return nullptr;
}

}  // namespace media
