/*
 * Crops each 32-bit picture to the movie's part, converts it to the encoder's pixel format,
 * compresses it and writes the packets to an AVI. Create builds the whole chain before handing out
 * an object, so the other methods rely on encoder, scaler, frame and output being there. Encode
 * then sends one picture at a time through the single reused frame, and Drain moves finished
 * packets to the file. A failure in Encode is sticky: later calls are refused. Close must come
 * last, as it flushes the pictures the encoder still holds.
 */
#include "platform/media/segment_video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "platform/media/avi_output.h"
#include "platform/media/encoder_open.h"
#include "platform/media/ffmpeg_allocation_cap.h"

namespace media {

std::unique_ptr<SegmentVideoEncoder> SegmentVideoEncoder::Create(const std::filesystem::path& path,
                                                                 const MovieEncoderChoice& choice, int32_t width,
                                                                 int32_t height, int fpsNum, int fpsDen,
                                                                 std::string* error) {
  if (!choice.entry || width < 1 || height < 1) {
    if (error) *error = "no encoder or no picture";
    return nullptr;
  }
  // Held by the unique_ptr from here on, so each early return below frees whatever was already
  // made.
  std::unique_ptr<SegmentVideoEncoder> s(new SegmentVideoEncoder());
  s->m_width = width;
  s->m_height = height;
  // Four threads: the encoder works beside the rendering, whose rasteriser
  // takes the machine's processors; on every one of them it would slow the
  // frames down, on one it would hold them up (a lower priority as well).
  s->m_encoder = OpenVideoEncoder(choice.entry, {width, height, fpsNum, fpsDen, 4}, choice.values, error);
  if (!s->m_encoder) return nullptr;
  s->m_sws = MakeEncoderScaler(width, height, AV_PIX_FMT_BGRA, s->m_encoder);
  s->m_frame = av_frame_alloc();
  s->m_packet = av_packet_alloc();
  if (!s->m_sws || !s->m_frame || !s->m_packet) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  s->m_frame->format = s->m_encoder->pix_fmt;
  s->m_frame->width = width;
  s->m_frame->height = height;
  if (av_frame_get_buffer(s->m_frame, 0) < 0) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  AviOutputError outputError = AviOutputError::kNone;
  s->m_output = AviOutput::Create(path, &outputError);
  if (!s->m_output) {
    if (error) *error = "the segment file cannot be created";
    return nullptr;
  }
  s->m_stream = s->m_output->AddStream(s->m_encoder);
  if (s->m_stream < 0 || !s->m_output->Begin()) {
    if (error) *error = "the AVI muxer refused the stream";
    return nullptr;
  }
  return s;
}

// Also runs on a half-built object from Create; these free functions accept null.
SegmentVideoEncoder::~SegmentVideoEncoder() {
  sws_freeContext(m_sws);
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_encoder);
}

// Takes packets until the encoder has none ready. EAGAIN means it wants another picture first, EOF
// that the flush is complete; both count as success.
bool SegmentVideoEncoder::Drain() {
  for (;;) {
    const int r = avcodec_receive_packet(m_encoder, m_packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0 || !m_output->Write(m_packet, m_encoder, m_stream)) return false;
  }
}

bool SegmentVideoEncoder::Encode(const Bgra32View& picture, int32_t left) {
  if (m_failed || m_closed) return false;
  // The sum is widened so that a large left cannot overflow. A 1280-wide movie at left 320 in a
  // 1920-wide picture passes, as 1600 <= 1920.
  if (!picture.pixels || left < 0 || int64_t(left) + m_width > picture.width || m_height > picture.height ||
      picture.pitch < uint64_t(picture.width) * 4) {
    m_failed = true;
    return false;
  }
  // An encoder that keeps the frame it was given (its threads work on it)
  // leaves it shared: the next picture then gets a buffer of its own.
  if (av_frame_make_writable(m_frame) < 0) {
    m_failed = true;
    return false;
  }
  // Four bytes per pixel: left 320 starts 1280 bytes into each row, while the full pitch still
  // steps between rows.
  const uint8_t* src[4] = {picture.pixels + size_t(left) * 4, nullptr, nullptr, nullptr};
  const int srcPitch[4] = {int(picture.pitch), 0, 0, 0};
  if (sws_scale(m_sws, src, srcPitch, 0, m_height, m_frame->data, m_frame->linesize) != m_height) {
    m_failed = true;
    return false;
  }
  m_frame->pts = m_frames;
  SetFixedQuality(m_encoder, m_frame);
  const EncoderAllocations wide(av_max_alloc);
  if (avcodec_send_frame(m_encoder, m_frame) < 0 || !Drain()) {
    m_failed = true;
    return false;
  }
  ++m_frames;
  return true;
}

int SegmentVideoEncoder::OsError() const { return m_output ? m_output->OsError() : 0; }

bool SegmentVideoEncoder::Close() {
  if (m_closed) return !m_failed;
  m_closed = true;
  const EncoderAllocations wide(av_max_alloc);
  // The null frame starts the flush; Drain then runs to EOF.
  bool ok = !m_failed && avcodec_send_frame(m_encoder, nullptr) >= 0 && Drain();
  // Finish stands before ok so that it runs even after a failed encode.
  ok = m_output->Finish() && ok;
  return ok;
}

}  // namespace media
