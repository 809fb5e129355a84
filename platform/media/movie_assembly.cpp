/*
 * Feeds the pictures of successive segments and the sounds placed along them to one AVI muxer.
 * Prepare opens the first segment, the encoders, the sound tracks and the output; Run then encodes
 * each decoded picture anew or copies its packet under a new time. Before a picture goes in, the
 * sound up to its end is pumped. m_frames counts on across the segments and gives each picture's
 * time, the job's position and the movie's length. After the last picture the sounds are brought
 * to that length and flushed, and the output is finished.
 */
#include "platform/media/movie_assembly.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include "platform/media/avi_output.h"
#include "platform/media/local_media_file.h"
#include "platform/media/encoder_open.h"
#include "platform/media/ffmpeg_allocation_cap.h"
#include "platform/media/video_file_decoder.h"

namespace media {
namespace {

constexpr int64_t kUnitsPerSecond = 10000000;
// Atomic because the encoding reads it on the job's thread while another thread may set it;
// negative switches the hook off.
std::atomic<int> g_failAfterFrames{-1};


MovieAssemblyError FromOutputError(AviOutputError e) {
  return e == AviOutputError::kOutOfMemory ? MovieAssemblyError::kOutOfMemory : MovieAssemblyError::kCannotCreate;
}

}  // namespace

void SetMovieAssemblyFailureForTesting(int afterFrames) { g_failAfterFrames = afterFrames; }

std::unique_ptr<MovieAssembly> MovieAssembly::Prepare(const MovieAssemblyPlan& plan, MovieAssemblyStart* start) {
  *start = MovieAssemblyStart{};
  // Fills in the start report and yields the null result. The early return then destroys the
  // half-built assembly, whose destructor frees whatever was opened up to that point.
  auto fail = [&](MovieAssemblyError e, std::string detail, const std::filesystem::path& file = {}) {
    start->error = e;
    start->detail = std::move(detail);
    start->file = file;
    return nullptr;
  };
  std::unique_ptr<MovieAssembly> a(new MovieAssembly());
  a->m_plan = plan;
  a->m_frame = av_frame_alloc();
  a->m_packet = av_packet_alloc();
  if (!a->m_frame || !a->m_packet) return fail(MovieAssemblyError::kOutOfMemory, "out of memory");
  std::string error;
  if (plan.segments.empty()) return fail(MovieAssemblyError::kNoVideo, "no segment");
  if (plan.copyVideo) {
    if (!OpenLocalMediaFile(plan.segments.front(), &a->m_firstFile) ||
        (a->m_firstStream = av_find_best_stream(a->m_firstFile, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)) < 0)
      return fail(MovieAssemblyError::kNoVideo, plan.segments.front().string() + ": no picture stream",
                  plan.segments.front());
  } else {
    if (!(a->m_first = VideoFileDecoder::Open(plan.segments.front(), &error)))
      return fail(MovieAssemblyError::kNoVideo, error, plan.segments.front());
    // The first segment sets the picture size of the whole movie; EncodeFrame scales later
    // segments of another size to it.
    const VideoEncoderSetup video{a->m_first->Info().width, a->m_first->Info().height, plan.fpsNum, plan.fpsDen};
    a->m_video = OpenVideoEncoder(plan.videoEncoder.entry, video, plan.videoEncoder.values, &error);
    // Only a chosen encoder gets a second try: with a null entry the first call already asked for
    // uncompressed pictures, so its failure is final.
    if (!a->m_video && plan.videoEncoder.entry && plan.uncompressedWhenRefused) {
      start->videoEncoderRefused = true;
      a->m_video = OpenVideoEncoder(nullptr, video, {}, &error);
    }
    if (!a->m_video) return fail(MovieAssemblyError::kEncoder, error);
  }

  for (size_t i = 0; i < plan.audio.size(); ++i) {
    const MovieEncoderChoice none;
    const MovieEncoderChoice& choice = i == 0 ? plan.audioEncoder : none;
    AVCodecContext* encoder = OpenAudioEncoder(choice.entry, {}, choice.values, &error);
    if (!encoder && choice.entry && plan.uncompressedWhenRefused) {
      start->audioEncoderRefused = true;
      encoder = OpenAudioEncoder(nullptr, {}, {}, &error);
    }
    if (!encoder) return fail(MovieAssemblyError::kSoundEncoder, error);
    auto track = MovieAudioTrack::Open(plan.audio[i], encoder, &error);
    if (!track)
      return fail(MovieAssemblyError::kNoAudio, plan.audio[i].file.string() + ": " + error, plan.audio[i].file);
    a->m_audio.push_back(std::move(track));
  }

  // The output is created only once every sound, the encoders and the first segment have opened,
  // so a failure on one of those never gets as far as the output file.
  AviOutputError outputError = AviOutputError::kNone;
  a->m_output = AviOutput::Create(plan.output, &outputError, &start->osError);
  if (!a->m_output) return fail(FromOutputError(outputError), "the output file cannot be created", plan.output);
  // Copied packets get a time base of one tick per frame, the inverse of the rate: 1001/30000 s
  // for a movie at 30000/1001.
  a->m_videoStream =
      plan.copyVideo
          ? a->m_output->AddStream(a->m_firstFile->streams[a->m_firstStream]->codecpar, AVRational{plan.fpsDen, plan.fpsNum},
                                   AVRational{plan.fpsNum, plan.fpsDen})
          : a->m_output->AddStream(a->m_video);
  // Filled in the order of m_audio, which follows plan.audio, so one index serves all three lists
  // in PumpAudio, CutShortSounds and Run.
  for (const auto& track : a->m_audio) a->m_audioStreams.push_back(a->m_output->AddStream(track->Encoder()));
  if (a->m_videoStream < 0 || std::count(a->m_audioStreams.begin(), a->m_audioStreams.end(), -1) > 0 ||
      !a->m_output->Begin())
    return fail(MovieAssemblyError::kEncoder, "the AVI muxer refused the streams");
  return a;
}

// Also runs on an assembly that Prepare gave up halfway or whose m_firstFile RunCopying took over;
// each of these FFmpeg calls accepts a pointer that is still null.
MovieAssembly::~MovieAssembly() {
  avformat_close_input(&m_firstFile);
  sws_freeContext(m_sws);
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_video);
}

// Worked out from the whole count, so rounding does not add up frame by frame: at 30/1 one frame
// is 333333 units, yet 90 frames are exactly 30000000.
int64_t MovieAssembly::VideoLength() const {
  return av_rescale(m_frames, kUnitsPerSecond * m_plan.fpsDen, m_plan.fpsNum);
}

// Returns false in every case, so that callers can return its result directly. An error of the
// output file replaces both the kind and the file the caller gave.
bool MovieAssembly::Fail(MediaJob& job, MovieAssemblyFailure::What what, const std::string& reason,
                         const std::filesystem::path& file) {
  job.SetError(reason);
  m_failure = {what, file, 0};
  // A packet that could not be written failed on the file, whichever stream
  // it came from.
  if (m_output && m_output->OsError() != 0) m_failure = {MovieAssemblyFailure::What::kOutput, {}, m_output->OsError()};
  return false;
}

// Writes out every packet the encoder has ready. EAGAIN (it wants another picture first) and EOF
// (it is fully flushed) are both the normal end of the loop.
bool MovieAssembly::DrainVideo() {
  for (;;) {
    const int r = avcodec_receive_packet(m_video, m_packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0 || !m_output->Write(m_packet, m_video, m_videoStream)) return false;
  }
}

bool MovieAssembly::EncodeFrame(const Rgb24Frame& in) {
  const int w = m_video->width;
  const int h = m_video->height;
  // Clears the fields of the last picture, so that neither its buffers nor its row pointer carry
  // over into this one.
  av_frame_unref(m_frame);
  // No scaling or conversion is needed here. With 1080 rows of 5760 bytes the frame starts at byte
  // 6215040, the last row, and steps back 5760 bytes a row.
  if (m_video->pix_fmt == AV_PIX_FMT_BGR24 && in.width == w && in.height == h) {
    // Uncompressed pictures are stored bottom row first: the frame walks the
    // decoded rows backwards (the encoder copies it).
    m_frame->data[0] = const_cast<uint8_t*>(in.pixels.data()) + size_t(h - 1) * size_t(in.pitch);
    m_frame->linesize[0] = -in.pitch;
  } else {
    m_frame->format = m_video->pix_fmt;
    m_frame->width = w;
    m_frame->height = h;
    if (av_frame_get_buffer(m_frame, 0) < 0) return false;
    // The scaler is kept from picture to picture and remade only when the input size changes, as
    // it may from one segment to the next.
    if (!m_sws || m_swsWidth != in.width || m_swsHeight != in.height) {
      sws_freeContext(m_sws);
      m_sws = MakeEncoderScaler(in.width, in.height, AV_PIX_FMT_BGR24, m_video);
      if (!m_sws) return false;
      m_swsWidth = in.width;
      m_swsHeight = in.height;
    }
    const uint8_t* src[4] = {in.pixels.data(), nullptr, nullptr, nullptr};
    const int srcPitch[4] = {in.pitch, 0, 0, 0};
    uint8_t* dst[4] = {m_frame->data[0], m_frame->data[1], m_frame->data[2], m_frame->data[3]};
    int dstPitch[4] = {m_frame->linesize[0], m_frame->linesize[1], m_frame->linesize[2], m_frame->linesize[3]};
    if (m_video->pix_fmt == AV_PIX_FMT_BGR24) {
      // Scaled uncompressed pictures: bottom row first as well.
      dst[0] += size_t(h - 1) * size_t(dstPitch[0]);
      dstPitch[0] = -dstPitch[0];
    }
    // sws_scale returns the number of rows it wrote; fewer than h would leave part of the picture
    // unfilled.
    if (sws_scale(m_sws, src, srcPitch, 0, in.height, dst, dstPitch) != h) return false;
  }
  // Needed for the direct path above, which set only the pointer and the row step; the encoder
  // reads format and size from the frame.
  m_frame->format = m_video->pix_fmt;
  m_frame->width = w;
  m_frame->height = h;
  m_frame->pts = m_frames;
  SetFixedQuality(m_video, m_frame);
  // This scope lasts through DrainVideo, since an encoder may allocate its packet on the send or
  // on the receive. The frame buffer and the scaler above were made before it began.
  const EncoderAllocations wide(av_max_alloc);
  const bool sent = avcodec_send_frame(m_video, m_frame) >= 0;
  // In the direct path the frame points into the caller's pixels, which the next decoded picture
  // may overwrite, so the pointer is dropped at once.
  av_frame_unref(m_frame);
  return sent && DrainVideo();
}

bool MovieAssembly::PumpAudio(MediaJob& job, int64_t until, bool last) {
  for (size_t i = 0; i < m_audio.size(); ++i) {
    if (m_audio[i]->EncodeUntil(until, last, *m_output, m_audioStreams[i])) continue;
    const std::filesystem::path& file = m_plan.audio[i].file;
    // A track with an error text failed on its sound file; without one, the encoder or the output
    // failed. The first track that fails ends the loop.
    if (!m_audio[i]->Error().empty())
      return Fail(job, MovieAssemblyFailure::What::kSoundFile, file.string() + ": " + m_audio[i]->Error(), file);
    return Fail(job, MovieAssemblyFailure::What::kSound, "the sound could not be encoded or written");
  }
  return true;
}

std::vector<MovieSoundCut> MovieAssembly::CutShortSounds() const {
  std::vector<MovieSoundCut> cuts;
  for (size_t i = 0; i < m_audio.size(); ++i) {
    const std::optional<double> cut = m_audio[i]->CutShortAt();
    const std::optional<double> at = cut ? cut : m_audio[i]->EndedBeforeStopAt();
    if (!at) continue;
    // Only a sound that ends before the movie does leaves silence in it.
    const MovieAudioPlacement& p = m_plan.audio[i];
    // Turns seconds into the file into a time on the movie. A sound placed at 5 s, played from 2 s
    // into its file and ending at 10 s there, ends at 50000000 + 100000000 - 20000000 = 130000000,
    // or 13 s, and is listed only if the movie runs longer.
    const int64_t endsAt = p.timelineStart + int64_t(*at * kUnitsPerSecond) - p.mediaStart;
    if (endsAt < VideoLength()) cuts.push_back({p.file, *at, !cut});
  }
  return cuts;
}

bool MovieAssembly::BeforePicture(MediaJob& job, int64_t* end) {
  // A cancel returns false without Fail, so Failure() stays kNone and can be told from an error.
  if (!job.Checkpoint()) return false;
  const int failAfter = g_failAfterFrames.load();
  if (failAfter >= 0 && m_frames >= failAfter) return Fail(job, MovieAssemblyFailure::What::kPicture, "encoding failed");
  // The sound up to the end of this frame goes first, so that the muxer
  // never holds more than a frame's worth of either.
  *end = av_rescale(m_frames + 1, kUnitsPerSecond * m_plan.fpsDen, m_plan.fpsNum);
  return PumpAudio(job, *end, false);
}

bool MovieAssembly::RunEncoding(MediaJob& job) {
  Rgb24Frame frame;
  for (size_t s = 0; s < m_plan.segments.size(); ++s) {
    // Prepare has already opened the first segment, so its decoder is taken over here; the later
    // ones are opened one at a time as their turn comes.
    std::unique_ptr<VideoFileDecoder> decoder = s == 0 ? std::move(m_first) : nullptr;
    std::string error;
    if (!decoder) decoder = VideoFileDecoder::Open(m_plan.segments[s], &error);
    if (!decoder)
      return Fail(job, MovieAssemblyFailure::What::kSegment, m_plan.segments[s].string() + ": " + error,
                  m_plan.segments[s]);
    while (decoder->NextFrame(&frame)) {
      int64_t end = 0;
      if (!BeforePicture(job, &end)) return false;
      if (!EncodeFrame(frame))
        return Fail(job, MovieAssemblyFailure::What::kPicture, "a frame could not be encoded or written");
      // Raised only after the picture went in: until then m_frames is that picture's own number,
      // which EncodeFrame uses as its pts.
      ++m_frames;
      job.SetPosition(end);
    }
  }
  // A null frame makes the encoder hand out the pictures it still holds back. It comes after the
  // last segment only, because all segments share the encoder and it takes no more pictures once
  // flushed.
  const EncoderAllocations wide(av_max_alloc);
  if (avcodec_send_frame(m_video, nullptr) >= 0 && DrainVideo()) return true;
  return Fail(job, MovieAssemblyFailure::What::kPicture, "the last frames could not be encoded or written");
}

bool MovieAssembly::RunCopying(MediaJob& job) {
  const AVRational timeBase{m_plan.fpsDen, m_plan.fpsNum};
  for (size_t s = 0; s < m_plan.segments.size(); ++s) {
    AVFormatContext* file = nullptr;
    int stream = -1;
    if (s == 0) {
      // Moves the file into the local variable, so that the closing calls below serve every
      // segment and the destructor finds null.
      std::swap(file, m_firstFile);
      stream = m_firstStream;
    } else if (OpenLocalMediaFile(m_plan.segments[s], &file)) {
      stream = av_find_best_stream(file, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    }
    if (!file || stream < 0) {
      avformat_close_input(&file);
      return Fail(job, MovieAssemblyFailure::What::kSegment, m_plan.segments[s].string() + ": no picture stream",
                  m_plan.segments[s]);
    }
    bool ok = true;
    while (ok && av_read_frame(file, m_packet) >= 0) {
      if (m_packet->stream_index != stream) {
        av_packet_unref(m_packet);
        continue;
      }
      int64_t end = 0;
      // When this fails or the job is cancelled, the packet is not written but still released
      // below, and no second failure is recorded.
      ok = BeforePicture(job, &end);
      // The pictures follow one another whatever times the segments gave them.
      m_packet->pts = m_packet->dts = m_frames;
      // One tick of timeBase, so each picture lasts until the next one's pts.
      m_packet->duration = 1;
      if (ok && !m_output->Write(m_packet, timeBase, m_videoStream))
        ok = Fail(job, MovieAssemblyFailure::What::kPicture, "a frame could not be written");
      av_packet_unref(m_packet);
      if (!ok) break;
      ++m_frames;
      job.SetPosition(end);
    }
    avformat_close_input(&file);
    if (!ok) return false;
  }
  return true;
}

bool MovieAssembly::Run(MediaJob& job) {
  if (!(m_plan.copyVideo ? RunCopying(job) : RunEncoding(job))) return false;
  // Every sound stream ends with the pictures as they came out, whatever the
  // segments' headers claimed their length to be: cut there, or filled up with
  // silence when its sound ended sooner.
  if (!PumpAudio(job, VideoLength(), true)) return false;
  // An encoder may still hold sound after its last samples went in. Flushing must come before
  // Finish, which closes the movie to further packets.
  for (size_t i = 0; i < m_audio.size(); ++i)
    if (!m_audio[i]->Flush(*m_output, m_audioStreams[i]))
      return Fail(job, MovieAssemblyFailure::What::kSound, "the sound's end could not be encoded or written");
  if (!m_output->Finish()) return Fail(job, MovieAssemblyFailure::What::kOutput, "the movie could not be finished");
  return true;
}

}  // namespace media
