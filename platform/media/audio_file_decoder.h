#pragma once
// Decodes the audio of a media file (WAV, WMA, Ogg Vorbis, MP3 and whatever
// else FFmpeg reads) to interleaved PCM at the file's own sampling rate, with
// the file's duration, exact seeking and a probe for a picture stream. Only
// local files are opened: the name is never taken as a URL or a protocol.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace media {

enum class PcmFormat { kU8, kS16 };

struct AudioFileInfo {
  // Of the stored audio stream.
  int channels = 0;
  int sampleRate = 0;
  // Sample size of the PCM a decoder hands on: the stored width for PCM
  // streams (8, 16, 24, 32), 16 for compressed ones.
  int bitsPerSample = 0;
  // A moving-picture stream beside the audio (a cover picture does not count).
  bool hasVideo = false;
  // Length in seconds; 0 when the file does not tell.
  double durationSeconds = 0.0;
  // Sample frames the file's header declares (a WAV's "data" chunk, the
  // frame count of an MP3's tag, a stream's own length), which a file cut
  // short on disk no longer holds; 0 when it declares none (a length guessed
  // from the bit rate declares nothing).
  int64_t declaredFrames = 0;
  // The file ends inside its stream (an Ogg file whose last whole page does
  // not end it): it was cut short, whatever length it declares.
  bool endsInsideStream = false;
};

// The frames a file claims to hold, against which a sound that ended early
// was cut short: its declared length, more than any when it ends inside its
// stream, 0 when it claims none.
inline int64_t ClaimedFrames(const AudioFileInfo& info) {
  return info.endsInsideStream ? INT64_MAX : info.declaredFrames;
}

// Why Open refused a file.
enum class AudioOpenRefusal {
  kNone,
  kNotMedia,    // it cannot be opened as media (missing, unreadable, of no kind FFmpeg knows)
  kNoAudio,     // media, but with no audio stream that can be decoded
  kDecoder,     // the audio decoder could not be opened
  kNoFormat,    // the stream gives no channels or no rate
  kRateTooLow,  // the stream's rate is below kMinAudioSampleRate
};

struct AudioOpenError {
  AudioOpenRefusal refusal = AudioOpenRefusal::kNone;
  int sampleRate = 0;  // the stream's rate, for kRateTooLow
  std::string text;    // the developer's words
};

class AudioFileDecoder {
 public:
  // Opens the file's main audio stream; null (error filled when given) when
  // the file cannot be read, holds no audio that can be decoded or its rate
  // is below kMinAudioSampleRate.
  static std::unique_ptr<AudioFileDecoder> Open(const std::filesystem::path& path, AudioOpenError* error);
  // The same with the developer's words of the refusal.
  static std::unique_ptr<AudioFileDecoder> Open(const std::filesystem::path& path, std::string* error = nullptr);
  ~AudioFileDecoder();
  AudioFileDecoder(const AudioFileDecoder&) = delete;
  AudioFileDecoder& operator=(const AudioFileDecoder&) = delete;

  const AudioFileInfo& Info() const { return m_info; }

  // The PCM that Read delivers: format and 1 or 2 channels (more are mixed
  // down, mono is spread). Default: 16-bit, the stream's channels up to 2.
  bool SetOutput(PcmFormat format, int channels);
  PcmFormat OutputFormat() const { return m_format; }
  int OutputChannels() const { return m_channels; }
  size_t OutputFrameBytes() const;

  // Decodes up to frames sample frames into out; the number delivered, fewer
  // only at the end of the stream (0 from then on) or after a decoding error.
  size_t Read(void* out, size_t frames);
  bool AtEnd() const;
  // The stream ended on an error (the file could not be read, the decoder or
  // the sample conversion failed) rather than at its end.
  bool Failed() const;
  // How often the sample conversion was set up since the file was opened:
  // once for the first decoded frame, again only after SetOutput, a seek or
  // frames of another format, rate or channel layout.
  int ConverterSetUps() const;

  // Sample frames delivered since the start of the stream (or since the frame
  // a seek moved to).
  int64_t Position() const { return m_position; }
  // Moves to a sample frame: the next Read starts there. False (position
  // unchanged, reading may go on) when the file cannot be positioned.
  bool SeekToFrame(int64_t frame);

 private:
  struct Impl;
  AudioFileDecoder();
  bool Refill();

  std::unique_ptr<Impl> m_impl;
  AudioFileInfo m_info;
  PcmFormat m_format = PcmFormat::kS16;
  int m_channels = 0;
  int64_t m_position = 0;
};

// The sample frames the file delivers from start to end, counted by decoding
// it once: the container's own length is an estimate that chained, damaged or
// cut files contradict. 0 when the file cannot be decoded. The rate they play
// at goes to sampleRate when given.
int64_t CountDecodedAudioFrames(const std::filesystem::path& path, int* sampleRate = nullptr);

}  // namespace media
