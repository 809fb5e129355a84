/*
 * Muxes packets into an AVI file through one FFmpeg format context, which the object owns from
 * Create until its destructor. The calls follow a fixed order: Create opens the file, AddStream
 * describes the streams, Begin writes the header, Write passes packets to the muxer, and Finish
 * writes the trailer and closes. The results of Write and Finish go through Note, which remembers
 * the first system error for OsError.
 */
#include "platform/media/avi_output.h"

#include <cerrno>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

std::unique_ptr<AviOutput> AviOutput::Create(const std::filesystem::path& path, AviOutputError* error,
                                             int* osError) {
  std::unique_ptr<AviOutput> out(new AviOutput());
  *error = AviOutputError::kNone;
  // From here on out owns the context, so each early return below frees it through the destructor.
  if (avformat_alloc_output_context2(&out->m_format, nullptr, "avi", nullptr) < 0 || !out->m_format) {
    *error = AviOutputError::kOutOfMemory;
    return nullptr;
  }
  // "file:" and the protocol list keep any name a plain local file.
  const std::string url = "file:" + path.string();
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int r = avio_open2(&out->m_format->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
  av_dict_free(&options);
  if (r < 0) {
    *error = r == AVERROR(ENOMEM) ? AviOutputError::kOutOfMemory : AviOutputError::kCannotCreate;
    // FFmpeg's errors of the system are its errno negated.
    if (osError) *osError = r > -4096 ? -r : 0;
    return nullptr;
  }
  return out;
}

AviOutput::~AviOutput() {
  if (!m_format) return;
  // After Finish the pointer is already null and this does nothing; otherwise it closes the file
  // that was left open.
  avio_closep(&m_format->pb);
  avformat_free_context(m_format);
}

int AviOutput::AddStream(const AVCodecContext* encoder) {
  AVStream* st = avformat_new_stream(m_format, nullptr);
  if (!st || avcodec_parameters_from_context(st->codecpar, encoder) < 0) return -1;
  // This is a request: the muxer may choose another time base when the header is written, which is
  // why Write rescales to the stream's own.
  st->time_base = encoder->time_base;
  if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) st->avg_frame_rate = encoder->framerate;
  return st->index;
}

int AviOutput::AddStream(const AVCodecParameters* parameters, AVRational timeBase, AVRational frameRate) {
  AVStream* st = avformat_new_stream(m_format, nullptr);
  if (!st || avcodec_parameters_copy(st->codecpar, parameters) < 0) return -1;
  st->time_base = timeBase;
  if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) st->avg_frame_rate = frameRate;
  return st->index;
}

bool AviOutput::Begin() {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "flipped_raw_rgb", "1", 0);
  const int r = avformat_write_header(m_format, &options);
  av_dict_free(&options);
  // Finish relies on this flag, since a trailer may not be written without a successful header.
  m_begun = r >= 0;
  return m_begun;
}

bool AviOutput::Write(AVPacket* packet, const AVCodecContext* encoder, int stream) {
  return Write(packet, encoder->time_base, stream);
}

bool AviOutput::Write(AVPacket* packet, AVRational timeBase, int stream) {
  AVStream* st = m_format->streams[stream];
  // Times keep their instant and change their unit: 3 in units of 1/30 s becomes 100 in units of
  // 1/1000 s.
  av_packet_rescale_ts(packet, timeBase, st->time_base);
  packet->stream_index = stream;
  return Note(av_interleaved_write_frame(m_format, packet));
}

// Passes success through and turns a failure into false. The first errno found stays, so a later
// failure that follows from it cannot hide the cause: a result of -28 is kept as 28.
bool AviOutput::Note(int result) {
  if (result >= 0) return true;
  // A failed write leaves its error on the file's context as well.
  const int e = m_format->pb && m_format->pb->error < 0 ? m_format->pb->error : result;
  // FFmpeg's own codes lie far below the negated errno values.
  if (m_osError == 0 && e > -4096) m_osError = -e;
  return false;
}

bool AviOutput::Finish() {
  if (!m_begun) return false;
  bool ok = Note(av_write_trailer(m_format));
  m_begun = false;
  // The close comes first in the expression so that it runs even after a failed trailer. Its
  // result counts because buffered bytes may reach the disk only now.
  ok = Note(avio_closep(&m_format->pb)) && ok;
  return ok;
}

}  // namespace media
