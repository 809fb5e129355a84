#include "platform/media/movie_audio_track.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/media/audio_file_decoder.h"
#include "platform/media/avi_output.h"

namespace media {
namespace {

constexpr int64_t kUnitsPerSecond = 10000000;
// Frames read at a time while a file that cannot seek is read up to its start.
constexpr size_t kSkipFrames = 4096;
// Frames per encoded frame for encoders that take any size.
constexpr int kDefaultFrameSize = 1024;

int64_t UnitsToFrames(int64_t units) { return av_rescale(units, kMovieAudioRate, kUnitsPerSecond); }

SwrContext* StereoS16Resampler(int fromRate, AVSampleFormat toFormat, int toRate) {
  AVChannelLayout stereo{};
  av_channel_layout_default(&stereo, kMovieAudioChannels);
  SwrContext* swr = nullptr;
  const int r =
      swr_alloc_set_opts2(&swr, &stereo, toFormat, toRate, &stereo, AV_SAMPLE_FMT_S16, fromRate, 0, nullptr);
  av_channel_layout_uninit(&stereo);
  if (r < 0 || swr_init(swr) < 0) swr_free(&swr);
  return swr;
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The decoder as the sound reader reads it: a stream that ended on an error
// is a read that failed, not the sound's end.
class DecoderSource : public PcmSource {
 public:
  explicit DecoderSource(AudioFileDecoder& decoder) : m_decoder(decoder) {}
  int64_t Read(uint8_t* out, size_t frames) override {
    const size_t got = m_decoder.Read(out, frames);
    return got < frames && m_decoder.Failed() ? -1 : int64_t(got);
  }

 private:
  AudioFileDecoder& m_decoder;
};

}  // namespace

std::unique_ptr<MovieAudioTrack> MovieAudioTrack::Open(const MovieAudioPlacement& placement, AVCodecContext* encoder,
                                                       std::string* error) {
  std::unique_ptr<MovieAudioTrack> t(new MovieAudioTrack());
  t->m_encoder = encoder;
  t->m_decoder = AudioFileDecoder::Open(placement.file, error);
  if (!t->m_decoder) return nullptr;
  if (!t->m_decoder->SetOutput(PcmFormat::kS16, kMovieAudioChannels)) {
    SetError(error, "the decoder cannot give stereo sound");
    return nullptr;
  }
  const int rate = t->m_decoder->Info().sampleRate;
  t->m_source = std::make_unique<DecoderSource>(*t->m_decoder);
  // The file's rate to the movie's (a plain copy where they are the same).
  if (!t->m_sound.Start(t->m_source.get(), {kMovieAudioChannels, rate, PcmSampleType::kS16})) {
    SetError(error, "its sound at " + std::to_string(rate) + " Hz cannot be converted to the movie's rate");
    return nullptr;
  }
  if (encoder->sample_fmt != AV_SAMPLE_FMT_S16) {
    t->m_convert = StereoS16Resampler(kMovieAudioRate, encoder->sample_fmt, kMovieAudioRate);
    if (!t->m_convert) {
      SetError(error, "the sound cannot be converted to the audio encoder's samples");
      return nullptr;
    }
  }
  t->m_frame = av_frame_alloc();
  t->m_packet = av_packet_alloc();
  if (!t->m_frame || !t->m_packet) {
    SetError(error, "out of memory");
    return nullptr;
  }
  const int64_t start = std::max<int64_t>(UnitsToFrames(placement.timelineStart), 0);
  t->m_silenceLeft = start;
  t->m_soundLeft = std::max<int64_t>(UnitsToFrames(placement.timelineStop) - start, 0);
  if (placement.mediaStart > 0) {
    const int64_t first = av_rescale(placement.mediaStart, rate, kUnitsPerSecond);
    t->m_firstFrame = first;
    // A file that cannot seek is read up to the start instead.
    if (!t->m_decoder->SeekToFrame(first)) {
      std::vector<int16_t> skip(kSkipFrames * kMovieAudioChannels);
      for (int64_t left = first; left > 0;) {
        const size_t got = t->m_decoder->Read(skip.data(), size_t(std::min<int64_t>(left, int64_t(kSkipFrames))));
        if (t->m_decoder->Failed()) {
          SetError(error, "the file could not be read up to the sound's start");
          return nullptr;
        }
        if (got == 0) {
          t->m_firstFrame = first - left;
          break;
        }
        left -= int64_t(got);
      }
    }
  }
  // An encoder with a start-up delay puts that much silence before what it is
  // given when decoded, and AVI cannot say so. The stream's first samples of
  // that length are left out instead, so that the decoded sound keeps to the
  // pictures and the stream ends with them.
  // PCM has no delay: nothing is dropped.
  const int64_t delay = std::max(encoder->initial_padding, 0);
  if (delay > 0) {
    std::vector<int16_t> dropped(size_t(delay) * kMovieAudioChannels);
    if (!t->Produce(dropped.data(), delay)) {
      SetError(error, t->m_error);
      return nullptr;
    }
  }
  t->m_written = delay;
  return t;
}

MovieAudioTrack::~MovieAudioTrack() {
  swr_free(&m_convert);
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_encoder);
}

int64_t MovieAudioTrack::NextTime() const { return av_rescale(m_written, kUnitsPerSecond, kMovieAudioRate); }

bool MovieAudioTrack::Produce(int16_t* out, int64_t n) {
  const int64_t silence = std::min(n, m_silenceLeft);
  std::memset(out, 0, size_t(silence) * kMovieAudioChannels * sizeof(int16_t));
  m_silenceLeft -= silence;
  out += silence * kMovieAudioChannels;
  n -= silence;
  if (n > 0 && m_soundLeft > 0) {
    const int64_t want = std::min(n, m_soundLeft);
    const int64_t got = m_sound.Take(out, want);
    if (got < 0) {
      m_error = m_sound.failure() == MovieSoundReader::Failure::kRead
                    ? "the file could not be read on"
                    : "its sound could not be converted to the movie's rate";
      return false;
    }
    out += got * kMovieAudioChannels;
    n -= got;
    // A file that ends before the stretch's stop: silence from there on.
    if (got < want) m_unheard = m_soundLeft - got;
    m_soundLeft = got < want ? 0 : m_soundLeft - got;
    // A stretch that stops where the file's sound stops (its length as the
    // container or the project measures it) reads on a little, so that a
    // file cut short shows, however it was measured.
    if (m_soundLeft == 0 && got == want) m_sound.Take(nullptr, kSoundEndSlackFrames);
  }
  // After the stretch's stop: silence.
  std::memset(out, 0, size_t(n) * kMovieAudioChannels * sizeof(int16_t));
  return true;
}

std::optional<double> MovieAudioTrack::CutShortAt() const {
  return m_sound.CutShortAt(m_firstFrame, ClaimedFrames(m_decoder->Info()));
}

std::optional<double> MovieAudioTrack::EndedBeforeStopAt() const {
  if (m_unheard <= kSoundEndSlackFrames) return std::nullopt;
  return m_sound.EndedAt(m_firstFrame);
}

int MovieAudioTrack::FrameSize() const {
  const bool anySize = m_encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
  return anySize || m_encoder->frame_size <= 0 ? kDefaultFrameSize : m_encoder->frame_size;
}

bool MovieAudioTrack::TakesShortLastFrame() const {
  return m_encoder->codec->capabilities & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME);
}

bool MovieAudioTrack::EncodeUntil(int64_t end, bool last, AviOutput& out, int stream) {
  const int64_t until = UnitsToFrames(end);
  const int64_t frameSize = FrameSize();
  while (m_written + frameSize <= until)
    if (!EncodeFrame(frameSize, frameSize, out, stream)) return false;
  const int64_t left = until - m_written;
  if (!last || left <= 0) return true;
  // Encoders of fixed frames take a short last frame only when they say so;
  // otherwise it is filled up with silence.
  return EncodeFrame(left, TakesShortLastFrame() ? left : frameSize, out, stream);
}

bool MovieAudioTrack::EncodeFrame(int64_t n, int64_t coded, AviOutput& out, int stream) {
  std::vector<int16_t> pcm(size_t(coded) * kMovieAudioChannels, 0);
  if (!Produce(pcm.data(), n)) return false;

  av_frame_unref(m_frame);
  m_frame->nb_samples = int(coded);
  m_frame->format = m_encoder->sample_fmt;
  m_frame->sample_rate = m_encoder->sample_rate;
  if (av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout) < 0 || av_frame_get_buffer(m_frame, 0) < 0)
    return false;
  if (m_convert) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(pcm.data());
    if (swr_convert(m_convert, m_frame->extended_data, int(coded), &src, int(coded)) != int(coded)) return false;
  } else {
    std::memcpy(m_frame->data[0], pcm.data(), pcm.size() * sizeof(int16_t));
  }
  m_frame->pts = m_written;
  m_written += n;
  if (avcodec_send_frame(m_encoder, m_frame) < 0) return false;
  return Drain(out, stream);
}

bool MovieAudioTrack::Flush(AviOutput& out, int stream) {
  if (avcodec_send_frame(m_encoder, nullptr) < 0) return false;
  return Drain(out, stream);
}

bool MovieAudioTrack::Drain(AviOutput& out, int stream) {
  for (;;) {
    const int r = avcodec_receive_packet(m_encoder, m_packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0 || !out.Write(m_packet, m_encoder, stream)) return false;
  }
}

}  // namespace media
