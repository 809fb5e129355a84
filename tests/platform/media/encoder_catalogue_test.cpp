/*
 * Checks the table of video and audio encoders, the parsing of their option text and the encoders
 * opened from both. Entries are looked up by name, text is parsed against an entry, and the result
 * goes to the open functions, whose contexts the tests read and must free themselves. Where a
 * context's fields would prove too little, real pictures or sound are encoded into a temporary
 * AVI, and the stored codec or the file's size is checked.
 */
#include "platform/media/encoder_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "platform/media/encoder_open.h"
#include "platform/media/encoder_options.h"
#include "platform/media/local_media_file.h"
#include "platform/media/segment_video_encoder.h"
#include "tests/support/temp_home.h"

namespace {

using media::EncoderKind;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Encodes a few frames with an opened encoder into an AVI and reads back the
// codec of its stream; AV_CODEC_ID_NONE when any step fails.
AVCodecID EncodeIntoAvi(AVCodecContext* ctx, const std::filesystem::path& path) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "avi", path.c_str()) < 0) return AV_CODEC_ID_NONE;
  AVStream* st = avformat_new_stream(out, nullptr);
  avcodec_parameters_from_context(st->codecpar, ctx);
  st->time_base = ctx->time_base;
  // Writing the header may change the stream's time base, which is why packets are rescaled to it
  // later and not assumed to match the encoder's.
  bool ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  const bool video = ctx->codec_type == AVMEDIA_TYPE_VIDEO;
  // Rounds 0 to 3 send a frame each; round 4 sends null, which makes the encoder hand out whatever
  // it still holds.
  for (int i = 0; ok && i <= 4; ++i) {
    const bool flush = i == 4;
    if (!flush) {
      if (video) {
        frame->format = ctx->pix_fmt;
        frame->width = ctx->width;
        frame->height = ctx->height;
      } else {
        frame->format = ctx->sample_fmt;
        frame->sample_rate = ctx->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        // A frame size of 0 means that the encoder takes any number of samples, as PCM does; 1024
        // is then used.
        frame->nb_samples = ctx->frame_size > 0 ? ctx->frame_size : 1024;
      }
      ok = av_frame_get_buffer(frame, 0) >= 0;
      if (video) {
        // Planes after the first are filled for half the height, as 4:2:0 chroma has: 24 rows of a
        // 48 row picture. The fill value grows by 40 a picture, so the pictures differ.
        for (int p = 0; p < 4 && frame->data[p]; ++p)
          std::fill_n(frame->data[p], size_t(frame->linesize[p]) * size_t(ctx->height / (p ? 2 : 1)), uint8_t(40 * i));
      } else {
        // For sound FFmpeg sets only linesize[0], and it holds for each plane.
        for (int p = 0; p < 8 && frame->data[p]; ++p) std::fill_n(frame->data[p], size_t(frame->linesize[0]), uint8_t(0));
      }
      // Times count in pictures for video and in samples for sound: with 1024 samples a frame they
      // are 0, 1024, 2048 and 3072.
      frame->pts = video ? i : int64_t(i) * frame->nb_samples;
    }
    ok = ok && avcodec_send_frame(ctx, flush ? nullptr : frame) >= 0;
    // Unreferencing also resets the frame's fields, so format and size are set anew each round.
    // The encoder keeps its own reference to data it still needs.
    av_frame_unref(frame);
    // The loop ends when the encoder wants more input or is drained; neither counts as a failure.
    while (ok && avcodec_receive_packet(ctx, packet) == 0) {
      av_packet_rescale_ts(packet, ctx->time_base, st->time_base);
      packet->stream_index = 0;
      ok = av_interleaved_write_frame(out, packet) >= 0;
    }
  }
  ok = ok && av_write_trailer(out) >= 0;
  av_packet_free(&packet);
  av_frame_free(&frame);
  // The file is closed before it is opened again below, so that buffered bytes are on disk when it
  // is read back.
  avio_closep(&out->pb);
  avformat_free_context(out);
  if (!ok) return AV_CODEC_ID_NONE;
  AVFormatContext* in = nullptr;
  if (!media::OpenLocalMediaFile(path, &in)) return AV_CODEC_ID_NONE;
  const AVCodecID id = in->nb_streams == 1 ? in->streams[0]->codecpar->codec_id : AV_CODEC_ID_NONE;
  avformat_close_input(&in);
  return id;
}

TEST(EncoderCatalogue, EveryListedEncoderWritesAPlayableAviWithItsFallbackSettings) {
  testsupport::TempDir dir;
  for (EncoderKind kind : {EncoderKind::kVideo, EncoderKind::kAudio}) {
    const auto available = media::AvailableEncoders(kind);
    EXPECT_FALSE(available.empty());
    for (const media::EncoderEntry* e : available) {
      std::string error;
      AVCodecContext* ctx = kind == EncoderKind::kVideo
                                ? media::OpenVideoEncoder(e, {64, 48, 30, 1}, {}, &error)
                                : media::OpenAudioEncoder(e, {48000, 2}, {}, &error);
      ASSERT_NE(ctx, nullptr) << e->displayName << ": " << error;
      // Taken from the opened context, so the file is compared with what the encoder really
      // produces and not with a second table.
      const AVCodecID expected = ctx->codec_id;
      EXPECT_EQ(EncodeIntoAvi(ctx, dir.Path() / (std::string(e->codecName) + ".avi")), expected) << e->displayName;
      avcodec_free_context(&ctx);
    }
  }
}

TEST(EncoderCatalogue, NoNameIsTheBeginningOfAnotherEvenWithoutRegardToCase) {
  std::vector<std::string> names;
  // Names of both kinds go into one list, so a video name may not begin an audio name either.
  for (EncoderKind kind : {EncoderKind::kVideo, EncoderKind::kAudio})
    for (const media::EncoderEntry& e : media::EncoderCandidates(kind)) names.push_back(Lower(e.displayName));
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < names.size(); ++j) {
      if (i != j) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // a prefix. Two equal names fail as well, since only i == j is left out.
        EXPECT_NE(names[j].rfind(names[i], 0), 0u) << names[i] << " begins " << names[j];
      }
    }
}

TEST(EncoderCatalogue, SelectionByNameIsExactAndCaseSensitive) {
  ASSERT_NE(media::FindEncoder(EncoderKind::kVideo, "Motion JPEG"), nullptr);
  EXPECT_STREQ(media::FindEncoder(EncoderKind::kVideo, "Motion JPEG")->codecName, "mjpeg");
  // Other case, a mere beginning, a trailing space, nothing at all and the codec name in place of
  // the display name.
  for (const char* other : {"motion jpeg", "Motion", "Motion JPEG ", "", "mjpeg"})
    EXPECT_EQ(media::FindEncoder(EncoderKind::kVideo, other), nullptr) << other;
  // A name of the other kind is not found either.
  EXPECT_EQ(media::FindEncoder(EncoderKind::kAudio, "Motion JPEG"), nullptr);
}

TEST(EncoderOptions, OnlyKnownKeysWithAllowedValuesSurviveParsing) {
  const media::EncoderEntry* x264 = nullptr;
  // Found by codec name among the candidates; the entry serves only to parse text here and is
  // never opened.
  for (const media::EncoderEntry& e : media::EncoderCandidates(EncoderKind::kVideo))
    if (std::string_view(e.codecName) == "libx264") x264 = &e;
  ASSERT_NE(x264, nullptr);
  struct Case {
    const char* text;
    const char* kept;
  };
  // The kept options are compared as text, one key=value line each, so the first case also shows
  // that parsing and formatting return such text unchanged.
  const Case cases[] = {
      {"crf=18\npreset=slow\n", "crf=18\npreset=slow\n"},
      {"crf=52\n", ""},                  // beyond the range
      {"crf=-1\ncrf=1e3\ncrf=\n", ""},   // below it, not decimal, empty
      {"preset=placebo\n", ""},          // not one of the choices
      {"x264-params=a=b\n", ""},         // not a listed option
      {"crf=20\ncrf=30", "crf=30\n"},    // the last value counts, no final newline needed
      {"garbage\n\n=5\ng=1\n", "g=1\n"}, // broken lines are skipped
  };
  for (const Case& c : cases)
    EXPECT_EQ(media::FormatEncoderOptions(media::ParseEncoderOptions(*x264, c.text)), c.kept) << c.text;
  EXPECT_TRUE(media::ParseEncoderOptions(*x264, std::string(media::kMaxEncoderOptionsText + 1, '\n')).empty());
}

TEST(EncoderOptions, ChosenSettingsReachTheOpenedEncoder) {
  const media::EncoderEntry* mp3 = media::FindEncoder(EncoderKind::kAudio, "MPEG Layer-3 (LAME)");
  const media::EncoderEntry* mjpeg = media::FindEncoder(EncoderKind::kVideo, "Motion JPEG");
  ASSERT_TRUE(mp3 && mjpeg);
  std::string error;
  for (const char* rate : {"64000", "320000"}) {
    AVCodecContext* ctx = media::OpenAudioEncoder(mp3, {}, media::ParseEncoderOptions(*mp3, std::string("b=") + rate), &error);
    ASSERT_NE(ctx, nullptr) << error;
    EXPECT_EQ(ctx->bit_rate, std::stoll(rate));
    avcodec_free_context(&ctx);
  }
  AVCodecContext* ctx = media::OpenVideoEncoder(mjpeg, {64, 48, 30, 1}, media::ParseEncoderOptions(*mjpeg, "qscale=9"), &error);
  ASSERT_NE(ctx, nullptr) << error;
  EXPECT_TRUE(ctx->flags & AV_CODEC_FLAG_QSCALE);
  // FFmpeg holds the quality in lambda units, FF_QP2LAMBDA (118) to a step, so qscale=9 becomes
  // 1062.
  EXPECT_EQ(ctx->global_quality, 9 * FF_QP2LAMBDA);
  EXPECT_EQ(ctx->pix_fmt, AV_PIX_FMT_YUVJ420P);
  avcodec_free_context(&ctx);
}

// The fixed quality is what each picture is encoded at: a segment of the
// same busy pictures at the coarsest quality takes far fewer bytes than at
// the finest.
TEST(EncoderOptions, TheChosenQualityDecidesTheBytesOfEachPictureInASegment) {
  const media::EncoderEntry* mjpeg = media::FindEncoder(EncoderKind::kVideo, "Motion JPEG");
  ASSERT_NE(mjpeg, nullptr);
  testsupport::TempDir dir;
  constexpr int kW = 64, kH = 48;
  std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
  uint32_t seed = 12345;
  // Noise from a fixed seed is the same in each run and compresses badly, so the quality setting
  // has many bytes to save. The top byte is used because the low bits of such a generator repeat
  // quickly.
  for (uint8_t& p : pixels) p = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
  const media::Bgra32View picture{pixels.data(), kW, kH, uint32_t(kW) * 4};
  std::vector<uintmax_t> bytes;
  for (const char* quality : {"qscale=2", "qscale=31"}) {
    // Skips the 7 characters of "qscale=", which names the files 2.avi and 31.avi.
    const std::filesystem::path path = dir.Path() / (std::string(quality + 7) + ".avi");
    std::string error;
    auto segment = media::SegmentVideoEncoder::Create(path, {mjpeg, media::ParseEncoderOptions(*mjpeg, quality)}, kW,
                                                      kH, 30, 1, &error);
    ASSERT_NE(segment, nullptr) << error;
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(segment->Encode(picture, 0));
    // The size is taken only after closing, when the file is complete.
    ASSERT_TRUE(segment->Close());
    bytes.push_back(std::filesystem::file_size(path));
  }
  // Asks for less than half the bytes, so a small difference between the two files would not pass.
  EXPECT_LT(bytes[1] * 2, bytes[0]);
}

// A null entry selects the uncompressed formats. The odd 33x17 size suits BGR24, which has no
// shared chroma samples that would call for even sides, while a width of 0 is refused.
TEST(EncoderOpen, TheUncompressedChoiceIsBgrPicturesAndSixteenBitSound) {
  std::string error;
  AVCodecContext* video = media::OpenVideoEncoder(nullptr, {33, 17, 24, 1}, {}, &error);
  AVCodecContext* audio = media::OpenAudioEncoder(nullptr, {48000, 2}, {}, &error);
  ASSERT_TRUE(video && audio) << error;
  EXPECT_EQ(video->codec_id, AV_CODEC_ID_RAWVIDEO);
  EXPECT_EQ(video->pix_fmt, AV_PIX_FMT_BGR24);
  EXPECT_EQ(audio->codec_id, AV_CODEC_ID_PCM_S16LE);
  avcodec_free_context(&video);
  avcodec_free_context(&audio);
  EXPECT_EQ(media::OpenVideoEncoder(nullptr, {0, 17, 24, 1}, {}, &error), nullptr);
}

}  // namespace
